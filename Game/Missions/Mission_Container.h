// Mission_Container: a mission made of sub-missions (kind 11, "CONTAINER"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Container : public MissionTemplate_G {
public:
    Mission_Container() { Type = MISSION_TYPE_CONTAINER; }
};
