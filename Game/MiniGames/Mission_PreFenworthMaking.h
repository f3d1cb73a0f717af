// Mission_PreFenworthMaking: the dish-preparing station (kind 35, "PREFENWORTHMAKING"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_PreFenworthMaking : public MissionTemplate_G {
public:
    Mission_PreFenworthMaking() { Type = MISSION_TYPE_PREFENWORTHMAKING; }
};
