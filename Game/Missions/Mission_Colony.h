// Mission_Colony: the colony mission (kind 4, "COLONY"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Colony : public MissionTemplate_G {
public:
    Mission_Colony() { Type = MISSION_TYPE_COLONY; }
};
