// Mission_CollectTrigger: a collect mission over the volume's direct sons that are clones of
// "IT_COLLECT_G" (kind 6, "COLLECTTRIGGER"): every set-up shows them again from 0; it succeeds once
// all are hidden (taken), won or not. No page, no line. Its code:
// Game/Framework/Mission_CollectFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CollectTrigger : public MissionTemplate_G {
public:
    Mission_CollectTrigger() { Type = MISSION_TYPE_COLLECTTRIGGER; }
    void SetUpMission(bool restart) override;
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;

    s32 Total = 0;
    s32 Collected = 0;
};
