// Mission_Collect: the collect mission (kind 5, "COLLECT"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Collect : public MissionTemplate_G {
public:
    Mission_Collect() { Type = MISSION_TYPE_COLLECT; }
};
