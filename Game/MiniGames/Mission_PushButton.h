// Mission_PushButton: the push-button heist station (kind 27, "PUSHBUTTON"). (Least form: the base mission's behaviour; its own
// comes with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_PushButton : public MissionTemplate_G {
public:
    Mission_PushButton() { Type = MISSION_TYPE_PUSHBUTTON; }
};
