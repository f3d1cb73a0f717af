// Mission_CookingFenworth: the cooking-station mission (kind 33, "COOKINGFENWORTH"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CookingFenworth : public MissionTemplate_G {
public:
    Mission_CookingFenworth() { Type = MISSION_TYPE_COOKINGFENWORTH; }
};
