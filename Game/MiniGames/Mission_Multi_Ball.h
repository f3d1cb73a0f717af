// Mission_Multi_Ball: the multiplayer ball game (kind 17, "MULTI_BALL"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

class Mission_Multi_Ball : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Ball() { Type = MISSION_TYPE_MULTI_BALL; }
};
