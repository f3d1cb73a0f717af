// Mission_TimeCount: a timed run (kind 9, "TIMECOUNT"): its own clock (counting while frozen) and
// the player's speed in km/h on the main player's time-count page; an end volume named "INTER" is
// a split gate that holds the shown time for 1.5 s; any other of its end volumes wins. Its code:
// Game/Framework/Mission_TimeCountFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

// How long a split gate holds the shown time, seconds.
constexpr f32 TIMECOUNT_SPLIT_HOLD = 1.5f;

class Mission_TimeCount : public MissionTemplate_G {
public:
    Mission_TimeCount() { Type = MISSION_TYPE_TIMECOUNT; }
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }

    f32 Hold = -1.0f;
    f32 Time = 0.0f;
};
