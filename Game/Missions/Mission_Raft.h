// Mission_Raft: the raft mission (kind 12, "RAFT"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Raft : public MissionTemplate_G {
public:
    Mission_Raft() { Type = MISSION_TYPE_RAFT; }
};
