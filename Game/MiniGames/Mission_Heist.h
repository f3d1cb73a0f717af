// Mission_Heist: the heist (kind 22, "HEIST"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Heist : public MissionTemplate_G {
public:
    Mission_Heist() { Type = MISSION_TYPE_HEIST; }
};
