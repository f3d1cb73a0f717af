// Mission_Colony: the colony mission (kind 4, "COLONY"): the collect mission's rules, shown on the
// main player's colony page, with the "COLLECT_COLONY" line. Its code:
// Game/Framework/Mission_CollectFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/Mission_Collect.h"

class Mission_Colony : public Mission_Collect {
public:
    Mission_Colony() { Type = MISSION_TYPE_COLONY; }
    bool IsMissionColony() override { return true; }
    PageCollect* GetCollectPage() override;
    void SayPlayerDialog(PlayerMove_G* move) override;
};
