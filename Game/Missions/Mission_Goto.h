// Mission_Goto: a mission to reach a place (kind 7, "GOTO"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Goto : public MissionTemplate_G {
public:
    Mission_Goto() { Type = MISSION_TYPE_GOTO; }
};
