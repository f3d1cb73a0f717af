// Mission_CookingSoupYesNo: the soup tasting station (kind 25, "COOKINGSOUPYESNO"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CookingSoupYesNo : public MissionTemplate_G {
public:
    Mission_CookingSoupYesNo() { Type = MISSION_TYPE_COOKINGSOUPYESNO; }
};
