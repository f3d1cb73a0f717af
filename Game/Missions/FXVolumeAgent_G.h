// FXVolumeAgent_G: a trigger volume that plays a particle effect on the player standing in it.
// (Least form: its effect name and the condition it answers; the volume's own entering and leaving
// come with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class PlayerMove_G;

class FXVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new FXVolumeAgent_G; }
    // The volume's condition holds for the player (its settings decide; here the field).
    virtual bool ConditionOK(PlayerMove_G* player) {
        (void)player;
        ++ConditionCalls;
        return Condition;
    }
    const char* GetEffectName() const { return Effect; }

    char Effect[32] = "";
    bool Condition = true;
    s32 ConditionCalls = 0;
};
