// Mission_CookingPlate: the plate-dressing station (kind 36, "COOKINGPLATE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CookingPlate : public MissionTemplate_G {
public:
    Mission_CookingPlate() { Type = MISSION_TYPE_COOKINGPLATE; }
    // The cooking session's time-out asks whether the station may be failed now (least form: at once).
    bool LooseByTime() { return true; }
};
