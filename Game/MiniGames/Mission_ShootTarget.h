// Mission_ShootTarget: the target-shooting station (kind 29, "SHOOTTARGET"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_ShootTarget : public MissionTemplate_G {
public:
    Mission_ShootTarget() { Type = MISSION_TYPE_SHOOTTARGET; }
};
