// Mission_Switch: a mission of switches to work (kind 10, "SWITCH"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Switch : public MissionTemplate_G {
public:
    Mission_Switch() { Type = MISSION_TYPE_SWITCH; }
};
