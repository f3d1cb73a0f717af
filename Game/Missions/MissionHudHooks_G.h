// MissionHudHooks_G: how the objective missions feed the counters of the main player's HUD (the
// HUD sits above the missions; the framework installs these). Null: no HUD, nothing happens.
// Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Services/MissionEnum_G.h"

class MaterialAnim_Z;
class Node_Z;

struct MissionHudHooks_G {
    // The counter of the kind's page (COLLECT, TUTORIAL, CONTAINER, COLONY): the numbers, and the
    // fly-in from the node when there is one.
    void (*SetValCollected)(MISSION_TYPE type, s32 collected, s32 total, Node_Z* node) = nullptr;
    // The collectable's material on the kind's counter.
    void (*ChangeMaterial)(MISSION_TYPE type, MaterialAnim_Z* material) = nullptr;
    // A running container mission has switched its counter on.
    u8 ContainerCounterOn = 0;
};
inline MissionHudHooks_G gMissionHudHooks;
