// GuardAgent_G: the script agent of a human guard. (Least form: what the player's awareness asks of a
// watching guard: its detection overrides, its fixed detection time and the material its volume
// shows; the sight test and the guard's reactions come with the guards.) Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

class MaterialAnim_Z;

DECLARE_HDL_Z(GuardAgent_G, AnimatedAgent_ZHdl);

class GuardAgent_G : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(GuardAgent_G, AnimatedAgent_Z)
    static BaseObject_Z* NewObject() { return new GuardAgent_G; }

    // Each override above 0 replaces the caller's value; the others leave it.
    void UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const {
        if (GuardDistMin > 0.0f && distMin) *distMin = GuardDistMin;
        if (GuardDistMax > 0.0f && distMax) *distMax = GuardDistMax;
        if (GuardValueMin > 0.0f && valueMin) *valueMin = GuardValueMin;
        if (GuardValueMax > 0.0f && valueMax) *valueMax = GuardValueMax;
    }
    // The material of that index of the object of the node's link node (null: none).
    static MaterialAnim_Z* GetVolumeMaterial(Node_Z* node, s32 index) {
        (void)node, (void)index;
        return nullptr;
    }

    // A killer guard fills the player's gauge in KillTime seconds, whatever the distance.
    bool Kills = false;
    f32 KillTime = 0.5f;
    f32 GuardDistMin = -1.0f, GuardDistMax = -1.0f, GuardValueMin = -1.0f, GuardValueMax = -1.0f;
};
