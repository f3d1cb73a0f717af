// Mission_PreFenworthMaking: the pre-cooking sequence (kind 35, "PREFENWORTHMAKING"): the stations
// listed as node parameters of its node "DEF_FENWORTHMAKING" (at most 8, one report for more) are
// opened one at a time: entering one of its end volumes opens the current station (un-won, again
// on each entry) and queues "CheckAutoStart"; winning it moves on to the next. A parameter that
// is no station leaves its slot empty, which stops the chain there. No page, no time limit.
// Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

constexpr s32 PRECOOKING_SLOTS = 8;

class Mission_PreFenworthMaking : public MissionTemplate_G {
public:
    Mission_PreFenworthMaking() { Type = MISSION_TYPE_PREFENWORTHMAKING; }
    ~Mission_PreFenworthMaking() override = default;

    void Update(f32 dt, bool frozen) override;
    bool MissionMustBeCleaned(MissionDef_G*, s32) override { return true; }
    void SetUpMission(bool restart) override;
    void RegisterPlayer(Player_G*) override {}
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;

    MissionDef_G* Stations[PRECOOKING_SLOTS] = {};
    u8 Current = 0;
};
