// Mission_FenworthMaking: the dish-making station (kind 34, "FENWORTHMAKING"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_FenworthMaking : public MissionTemplate_G {
public:
    Mission_FenworthMaking() { Type = MISSION_TYPE_FENWORTHMAKING; }
};
