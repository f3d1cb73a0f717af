// Mission_Multi_Race: the multiplayer race (kind 15, "MULTI_RACE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

class Mission_Multi_Race : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Race() { Type = MISSION_TYPE_MULTI_RACE; }
};
