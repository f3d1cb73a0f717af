// Mission_Goto: a mission to reach places (kind 7, "GOTO"): every end volume among the volume's
// direct sons once, in any order; the info box shows at each first entry and the last one wins.
// Only the first 32 end volumes count (bits 0 to 31 of the reached mask). Its code:
// Game/Framework/Mission_GotoFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

// The most end volumes a destination mission tells apart.
constexpr s32 GOTO_MAX_VOLUMES = 32;

class Mission_Goto : public MissionTemplate_G {
public:
    Mission_Goto() { Type = MISSION_TYPE_GOTO; }
    void SetUpMission(bool restart) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;

    // The mask of the first count volumes: 0 for none, every bit from 32 on.
    static u32 FullMask(s32 count) {
        if (count <= 0) return 0u;
        return count >= GOTO_MAX_VOLUMES ? 0xFFFFFFFFu : (1u << count) - 1u;
    }

    s32 Count = 0;
    u32 Reached = 0;
    u32 All = 0;
    // Diagnostics (tests): the info boxes shown.
    s32 InfoBoxes = 0;
};
