// ObjectGame_Z: the base of the per-game containers of movers, players and nodes. (Least form:
// the containers' own issue completes it.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"

DECLARE_HDL_Z(ObjectGame_Z, Manipulator_ZHdl);

class ObjectGame_Z : public Manipulator_Z {
public:
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(10);
    }
    void Update(f32) override {}
    virtual void SetGame(const Game_ZHdl& game) { Game = game; }
    virtual void AddGameObject(const ObjectMove_ZHdl&) {}
    virtual void RemoveGameObject(const ObjectMove_ZHdl&) {}
    virtual void UnregistredFromGame(const Agent_ZHdl&) {}

    Game_ZHdl Game;
    s32 NbVp = 0;
    s32 FirstVp = -1;
};
