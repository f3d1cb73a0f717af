// Mission_Dream: a dream mission (kind 13, "DREAM"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Dream : public MissionTemplate_G {
public:
    Mission_Dream() { Type = MISSION_TYPE_DREAM; }
};
