// Mission_Glissade: the slide mission (kind 14, "GLISSADE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Glissade : public MissionTemplate_G {
public:
    Mission_Glissade() { Type = MISSION_TYPE_GLISSADE; }
};
