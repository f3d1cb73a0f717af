// PaddleChecker_G: the pad checker, which gives each player index its physical pad. (Least form:
// the table, player i on pad i until told otherwise; pad connection checks come with the game
// services.) Main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class PaddleChecker_G : public Manipulator_Z {
public:
    static constexpr s32 NbPads = 4;
    static BaseObject_Z* NewObject() { return new PaddleChecker_G; }
    void Update(f32) override {}
    // The pad of a player index; -1 when none or out of the table.
    s32 GetPad(s32 player) const { return player >= 0 && player < NbPads ? Pads[player] : -1; }
    void SetPad(s32 player, s32 pad) {
        if (player >= 0 && player < NbPads) Pads[player] = pad;
    }
    // The first game of the program: the inputs outside the menus are the basic ones.
    virtual void SetBasicInputs() { BasicInputs = true; }

    s32 Pads[NbPads] = {0, 1, 2, 3};
    bool BasicInputs = false;
};
