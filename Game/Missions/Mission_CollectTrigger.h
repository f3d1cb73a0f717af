// Mission_CollectTrigger: a collect mission whose items are set off by triggers (kind 6, "COLLECTTRIGGER"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_CollectTrigger : public MissionTemplate_G {
public:
    Mission_CollectTrigger() { Type = MISSION_TYPE_COLLECTTRIGGER; }
};
