// Mission_Tutorial: a tutorial mission (kind 1, "TUTORIAL"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Tutorial : public MissionTemplate_G {
public:
    Mission_Tutorial() { Type = MISSION_TYPE_TUTORIAL; }
};
