// Mission_PushLift: the push-lift mission (type 26): the hero pushes a lift up in two stages at the
// rate the mission asks for. (Least form: the values its push states read; the mission itself comes
// with its subsystem.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_PushLift : public MissionTemplate_G {
public:
    Mission_PushLift() { Type = MISSION_TYPE_PUSHLIFT; }

    // How fast the player pushes against the rate asked for, 0 to 1 (capped at 1).
    f32 PushLevel = 0.0f;
    // The first and the second stage of the lift are reached.
    bool PushStage1 = false, PushStage2 = false;
    // After the first stage the player has not pushed for more than 1 s.
    bool PushStopped = false;
};
