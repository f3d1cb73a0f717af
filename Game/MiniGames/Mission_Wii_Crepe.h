// Mission_Wii_Crepe: the remote's crepe game (kind 21, "WII_CREPE"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Wii_Crepe : public MissionTemplate_G {
public:
    Mission_Wii_Crepe() { Type = MISSION_TYPE_WII_CREPE; }
};
