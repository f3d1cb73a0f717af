// Mission_Check: the check mission (kind 3, "CHECK"). Its volume marks its record won by itself; a
// check mission is made only when the manager is asked directly (a sub-mission of another mission,
// the console's "LaunchMission"). Its set-up places nobody and fixes no camera; the rest is the
// base mission's. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Check : public MissionTemplate_G {
public:
    Mission_Check() { Type = MISSION_TYPE_CHECK; }
    void SetUpMission(bool restart) override { (void)restart; }
};
