// Mission_CuttingPotatoes: the potato-cutting station (kind 32, "CUTTINGPOTATOES"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CuttingPotatoes : public MissionTemplate_G {
public:
    Mission_CuttingPotatoes() { Type = MISSION_TYPE_CUTTINGPOTATOES; }
};
