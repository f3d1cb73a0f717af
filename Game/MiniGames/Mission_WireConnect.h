// Mission_WireConnect: the wire-connecting heist station (kind 31, "WIRECONNECT"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_WireConnect : public MissionTemplate_G {
public:
    Mission_WireConnect() { Type = MISSION_TYPE_WIRECONNECT; }
};
