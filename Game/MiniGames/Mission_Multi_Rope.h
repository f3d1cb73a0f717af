// Mission_Multi_Rope: the multiplayer rope game (kind 18, "MULTI_ROPE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

class Mission_Multi_Rope : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Rope() { Type = MISSION_TYPE_MULTI_ROPE; }
};
