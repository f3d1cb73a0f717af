// Mission_Wii_Wash: the remote's washing game (kind 20, "WII_WASH"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Wii_Wash : public MissionTemplate_G {
public:
    Mission_Wii_Wash() { Type = MISSION_TYPE_WII_WASH; }
};
