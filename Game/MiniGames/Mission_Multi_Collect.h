// Mission_Multi_Collect: the multiplayer collect game (kind 16, "MULTI_COLLECT"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

class Mission_Multi_Collect : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Collect() { Type = MISSION_TYPE_MULTI_COLLECT; }
};
