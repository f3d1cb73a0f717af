// Mission_CookingSoup: the soup cooking station (kind 24, "COOKINGSOUP"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CookingSoup : public MissionTemplate_G {
public:
    Mission_CookingSoup() { Type = MISSION_TYPE_COOKINGSOUP; }
    // The cooking session's time-out asks whether the station may be failed now (least form: at once).
    bool LooseByTime() { return true; }
};
