// Mission_Wii_Fish: the remote's fishing game (kind 19, "WII_FISH"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Wii_Fish : public MissionTemplate_G {
public:
    Mission_Wii_Fish() { Type = MISSION_TYPE_WII_FISH; }
};
