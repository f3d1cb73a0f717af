// Mission_Global: the level's always-running mission: the level-wide reactions (life and bonus collectables, the markers of the open missions) (kind 0, "GLOBAL"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Global : public MissionTemplate_G {
public:
    Mission_Global() { Type = MISSION_TYPE_GLOBAL; }
};
