// Mission_TimeCount: a mission against the clock (kind 9, "TIMECOUNT"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_TimeCount : public MissionTemplate_G {
public:
    Mission_TimeCount() { Type = MISSION_TYPE_TIMECOUNT; }
};
