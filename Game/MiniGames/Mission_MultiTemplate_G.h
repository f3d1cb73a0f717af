// Mission_MultiTemplate_G: the base of the multiplayer mini-games' missions. (Least form: the base
// mission's behaviour; its own comes with the mini-games.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_MultiTemplate_G : public MissionTemplate_G {};
