// Mission_MiniGame: a mini-game played from a volume of the level (kind 2, "MINIGAME"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_MiniGame : public MissionTemplate_G {
public:
    Mission_MiniGame() { Type = MISSION_TYPE_MINIGAME; }
};
