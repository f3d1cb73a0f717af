// SubLevelVolumeAgent_Z: the volume agent of a sub-level streaming zone. Its hooks do nothing (the
// game manager streams sub-levels by position); message 58 still resets the volume's animations.
// It keeps its own copy of the game it joined. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

DECLARE_HDL_Z(SubLevelVolumeAgent_Z, VolumeAgent_ZHdl);

class SubLevelVolumeAgent_Z : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(SubLevelVolumeAgent_Z, VolumeAgent_Z)

    ~SubLevelVolumeAgent_Z() override = default;
    // Made with no game.
    static BaseObject_Z* NewObject() {
        SubLevelVolumeAgent_Z* a = new SubLevelVolumeAgent_Z;
        if (a) a->SubLevelGame = Game_ZHdl();
        return a;
    }
    static void InitClass() {
        VolumeAgent_Z::InitClass();
        SubLevelVolumeAgent_Z temporary;
        (void)temporary;
    }

    void RegisterWithGame(Game_ZHdl& game) override {
        Agent_Z::RegisterWithGame(game);
        SubLevelGame = game;
    }
    void Entering(const Agent_ZHdl&) override {}
    void Inside(const Agent_ZHdl&) override {}
    void Exiting(const Agent_ZHdl&) override {}

    const Game_ZHdl& GetSubLevelGame() const { return SubLevelGame; }

protected:
    Game_ZHdl SubLevelGame;
};
