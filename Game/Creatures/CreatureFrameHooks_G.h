// CreatureFrameHooks_G: what the creature frame and its collision pass call that other code
// completes: the state tools of the animations, water and ranks, the player extras (the rat
// update, dialogs), the head and pelvis orientation, the sound manager's agent update, the light
// volumes, the particle manager, the physics world's force fields and the debug toggle that hides
// the player (the level's freeze is the AI commands' call-back, CommandHooks_G). Each call-back is installed
// by the code that answers it; a null one is the least form named beside it (no water, no lock
// bone, nothing to do), so that the frame runs whole without them. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Vec3f.h"

class Creatures_G;
class CreaturesMove_G;
class LightVolumeAgent_G;
class Node_Z;
class SeadZone_Z;
struct PCommand_Z;

// A force field the player's weight adds to the physics world.
struct CreatureForceField_G {
    Node_Z* Node = nullptr;  // the emitter (the field does not act on it)
    Vec3f Pos{0, 0, 0};
    Vec3f Dir{0, -1, 0};
    f32 Strength = 0.0f;
    f32 Second = 0.0f;
    f32 Radius = 0.0f;
    u32 Flags = 0;
};

struct CreatureFrameHooks_G {
    // ---- state tools ----
    // The lock bone of the current animation; null: none (-1).
    s32 (*GetAnimLockNode)(CreaturesMove_G* creature) = nullptr;
    // The water depth below the creature and the height of its surface; null: no water (0).
    f32 (*GetWaterDepth)(CreaturesMove_G* creature) = nullptr;
    f32 (*GetRealWaterDepth)(CreaturesMove_G* creature) = nullptr;
    // Switches to an animation with a blend, without lag; null: nothing.
    void (*SwitchAnimSmoothNoLag)(CreaturesMove_G* creature, s32 anim, f32 blend) = nullptr;
    // ---- player extras, head and bones ----
    // (Null UpdateRat, OrientPelvisFromGround, OrientHead: the mover's own operations run; an installed
    // one replaces them, as tests do. PlayDialog and HasDialogGroup come with the game's services.)
    void (*UpdateRat)(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad) = nullptr;
    void (*PlayDialog)(CreaturesMove_G* creature) = nullptr;
    // The wanted dialogue leads to a dialogue group; null: none does.
    bool (*HasDialogGroup)(CreaturesMove_G* creature) = nullptr;
    void (*OrientPelvisFromGround)(CreaturesMove_G* creature, f32 dt) = nullptr;
    void (*OrientHead)(CreaturesMove_G* creature, f32 dt) = nullptr;
    // ---- services ----
    void (*SoundUpdateAgent)(Creatures_G* agent) = nullptr;
    // The smallest light volume holding the sphere; null: none found.
    LightVolumeAgent_G* (*GetSmallestLightVolume)(SeadZone_Z& zone, const Sphere_Z& sphere) = nullptr;
    // Lights the node from the volume with a blend factor (1000: at once).
    void (*SetVolumeLight)(Node_Z* node, LightVolumeAgent_G* volume, f32 factor) = nullptr;
    // A particle effect on a node: restart a running one or not, at a point (null: the node's), on a
    // skeleton bone (-1: none).
    void (*PlayParticle)(const char* name, Node_Z* node, bool restart, const Vec3f* pos, s32 bone) = nullptr;
    void (*StopParticle)(const char* name, Node_Z* node) = nullptr;
    // Adds a force field to the physics world; null: there is no physics world.
    void (*AddForceField)(const CreatureForceField_G& field) = nullptr;
    // The debug toggle that hides the player; null: shown.
    bool (*PlayerInvisible)() = nullptr;
    // The three countdowns the player agent keeps; null: none.
    f32* (*PlayerCountdowns)(Creatures_G* agent) = nullptr;
};

extern CreatureFrameHooks_G gCreatureFrameHooks;

// The frame calls the state tools (StateTools_G.h) for the lock bone, the water depths and the
// landing animation; an installed call-back above stands in for the tool (tests, neighbours).
