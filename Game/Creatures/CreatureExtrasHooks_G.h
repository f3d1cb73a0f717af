// CreatureExtrasHooks_G: what the player's extras, the head orientation and the creature agent's
// behaviours ask of the folders above the creature core: ropes and beams, jump points, walking
// balls, action prompts, guards, dialogue lines, footprints, the weapon trail, mission volumes,
// the shop's cheats, the HUD's fade, the cutscene script and the player's checkpoint. Each
// call-back is installed by the folder that answers it; a null one answers "none": no rope, no
// jump point, no ball, no guard, no line said, nothing printed, no cheat, nothing told. Main thread
// only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"

class Agent_Z;
class BoneNode_Z;
class Creatures_G;
class CreaturesMove_G;
class IT_BallWalk_G;
class Node_Z;
class ObjPointJump_G;
class ObjRopes_G;
class Skel_Z;

// A footprint decal to print: where, its size, lifetime and opacity, the ground normal and the
// creature's horizontal facing that orient its quad.
struct CreatureFootPrint_G {
    Vec3f Pos{0, 0, 0};
    f32 Size = 0.0f;
    f32 Life = 0.0f;
    f32 Opacity = 0.0f;
    Vec3f Normal{0, 1, 0};
    Vec3f Dir{0, 0, 1};
};

struct CreatureExtrasHooks_G {
    // ---- ropes and beams ----
    // The nearest rope to pos within radius (dir: the facing to prefer, null: none), of the type,
    // flag as the rope manager takes it; null: none.
    ObjRopes_G* (*GetNearestRopeFromPos)(const Vec3f& pos, const Vec3f* dir, f32 radius, s32 type, bool flag) = nullptr;
    // The same over count positions; hit: the point found.
    ObjRopes_G* (*GetNearestRopeFromArrayPos)(const Vec3f* positions, s32 count, const Vec3f* dir, f32 radius, s32 type,
                                             bool flag, Vec3f& hit) = nullptr;
    // The rope's nearest point to from: its parameter (0 to 1) and position; false when it fails.
    bool (*GetNearestRopeInfos)(ObjRopes_G* rope, const Vec3f& from, f32& param, Vec3f& point) = nullptr;
    // The rope's point at a parameter.
    Vec3f (*GetRopePos)(ObjRopes_G* rope, f32 param) = nullptr;
    // The rope's kind byte: set for a rope, clear for a beam.
    bool (*IsRope)(ObjRopes_G* rope) = nullptr;
    f32 (*GetRopeLength)(ObjRopes_G* rope) = nullptr;
    // The rope's own footstep sound number.
    s32 (*GetRopeStepSound)(ObjRopes_G* rope) = nullptr;
    Node_Z* (*GetRopeNode)(ObjRopes_G* rope) = nullptr;
    // ---- jump points ----
    // The nearest jump point to the positions within radius with a clear line from from.
    ObjPointJump_G* (*GetNearestPointJumpFromArrayPos)(const Vec3f* positions, s32 count, f32 radius, const Vec3f& from) = nullptr;
    // ---- walking balls ----
    s32 (*GetBallCount)() = nullptr;
    IT_BallWalk_G* (*GetBall)(s32 i) = nullptr;
    Node_Z* (*GetBallNode)(IT_BallWalk_G* ball) = nullptr;
    // One of the game's players rides the ball.
    bool (*IsBallRidden)(IT_BallWalk_G* ball) = nullptr;
    // The creature's move object remembers the ball it rides.
    void (*SetRiddenBall)(CreaturesMove_G* creature, IT_BallWalk_G* ball) = nullptr;
    // ---- action prompts ----
    // Hides (or shows again) every action prompt on the node.
    void (*HideAllHelpersOnNode)(Node_Z* node, bool hide) = nullptr;
    // ---- guards ----
    s32 (*GetGuardCount)() = nullptr;
    Node_Z* (*GetGuardNode)(s32 i) = nullptr;
    // ---- dialogue lines (the game script manager's groups) ----
    void (*WantGroupDialog)(CreaturesMove_G* creature, const char* name) = nullptr;
    void (*StopLastDialog)(CreaturesMove_G* creature) = nullptr;
    // ---- the player ----
    // Stores the player's checkpoint pose.
    void (*SetCheckPoint)(Creatures_G* agent, const Vec3f& pos, const Quat& rot) = nullptr;
    bool (*IsPlayerDead)() = nullptr;
    // The agent of the object the creature carries, null when none.
    Agent_Z* (*GetCarriedAgent)(CreaturesMove_G* creature) = nullptr;
    // Resets the camera agent of the player's viewport.
    void (*ResetPlayerCamera)(Creatures_G* agent) = nullptr;
    // The on-fire cheat is on, or the debug fire toggle.
    bool (*IsFireCheatOn)() = nullptr;
    // ---- cutscene, HUD, missions ----
    // The cutscene script agent interprets its next commands; false when there is none.
    bool (*RtcInterpNextCommand)() = nullptr;
    // A fade from black on the game's HUD data.
    void (*StartFadeFromBlack)(Creatures_G* agent, f32 time) = nullptr;
    // Starts every mission volume named name whose mission is not running.
    void (*StartMissionsNamed)(u32 name) = nullptr;
    // ---- effects ----
    // A particle effect attached to the node at a bone index of the skeleton.
    void (*PlayParticleOnBone)(u32 name, Node_Z* node, s32 boneIndex, Skel_Z* skel) = nullptr;
    // A particle effect at a point, turned by rot.
    void (*PlayParticleOriented)(const char* name, Node_Z* node, const Vec3f& pos, const Quat& rot) = nullptr;
    void (*AddFootPrint)(Creatures_G* agent, const CreatureFootPrint_G& print) = nullptr;
    // ---- the weapon trail ----
    // Creates the creature's trail (activated, textures set); false when it cannot.
    bool (*CreateWeaponTrail)(Creatures_G* agent) = nullptr;
    // The trail's bones (0 or 1), switch and value.
    void (*SetTrailBone)(Creatures_G* agent, s32 which, BoneNode_Z* bone) = nullptr;
    BoneNode_Z* (*GetTrailBone)(Creatures_G* agent, s32 which) = nullptr;
    void (*SetTrailOn)(Creatures_G* agent, bool on, u32 value) = nullptr;
    // ---- poles (ropes of type 2 of the rope manager) ----
    // The rope's point and unit tangent at the fraction (its usable part shortened by margin where
    // the rope uses margins); false, both left, outside 0 to 1 or when it fails.
    bool (*GetRopePosInfo)(ObjRopes_G* rope, f32 param, f32 margin, Vec3f& pos, Vec3f& dir) = nullptr;
    // The rope manager still holds the rope (false for one deleted since it was caught). Null: a
    // rope once found is taken as live.
    bool (*IsRopeAlive)(ObjRopes_G* rope) = nullptr;
};

extern CreatureExtrasHooks_G gCreatureExtrasHooks;
