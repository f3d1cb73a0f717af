// Mission_CookingCake: the cake cooking station (kind 23, "COOKINGCAKE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CookingCake : public MissionTemplate_G {
public:
    Mission_CookingCake() { Type = MISSION_TYPE_COOKINGCAKE; }
    // The cooking session's time-out asks whether the station may be failed now (least form: at once).
    bool LooseByTime() { return true; }
};
