// The state tools: free functions the state functions, the AI commands, the player extras and the
// cutscene scripts call on a creature's mover to do what many states share. They keep no state of
// their own (every value lives in the mover, its agent or what they query) and allocate nothing.
//
// Code by concern: StateToolsSpeed_G.cpp (walking, dashing and jumping speeds, the jump prediction,
// the magnet, the jump and dash buttons), StateToolsAnim_G.cpp (animation starters, durations, the
// note messages of the playing animation, the ground particle effects), StateToolsWorld_G.cpp
// (ground, water, platforms, bumpers, rays, the first player, stream zones, wandering splines,
// the seen-by-human test, the state lookup). The rank test is in StateToolsQueries_G.h.
//
// What the tools ask of the folders above the creature core (the first player, bumpers, carriable objects, the
// particle manager, the level's cutscene list, the wandering network, the player's detection, the
// sub-level records of the shown world) goes through gStateToolHooks; a null call-back answers
// "none": no player, no bumper, no magnet point, no particle manager, no cutscene entry, no wandering record,
// an empty detection, no shown world. Main thread only.
#pragma once

#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateToolsQueries_G.h"

class Agent_Z;
class Creatures_G;
class IT_Bumper;
class MissionDef_G;
class Node_Z;
class Object_Z;

// ---- tuning offsets the tools read (from the creature's parameter base) ----
constexpr s32 TOOL_PARAM_FALL_SPEED = 104;
constexpr s32 TOOL_PARAM_GROUND_TOLERANCE = 111;
constexpr s32 TOOL_PARAM_FLOAT_DEPTH = 121;
constexpr s32 TOOL_PARAM_BUOYANCY = 123;
constexpr s32 TOOL_PARAM_WATER_DAMPING = 124;
constexpr s32 TOOL_PARAM_MAGNET_PULL = 130;
constexpr s32 TOOL_PARAM_MAGNET_RANGE = 131;
constexpr s32 TOOL_PARAM_MAGNET_DEAD = 132;

// Bits the tools read.
constexpr u32 TOOL_HIGH_GROUND_CONTACT = 0x800;  // high movement word: the mover touches the ground
constexpr u32 TOOL_HIGH_GRAB_EDGE = 0x10;        // high movement word: an edge to hang on was found
constexpr u32 TOOL_HIGH_NORMAL_STATE = 0x80;     // high movement word: set by InitNormalState
constexpr u32 TOOL_GROUND_KIND_MASK = 0x3C0000;  // GroundFlags bits 18-21: the surface kind
constexpr u32 TOOL_GROUND_KIND_WATER = 0x40000;  // kind 1
constexpr u32 TOOL_EVENT_HIGH_CONSTANT_FALL = 0x2;  // EventFlagsHigh: a constant small fall speed
constexpr u32 TOOL_AGENT_KIND_PLATFORM = 0x800;  // second agent flag word of a moving platform
constexpr s32 TOOL_MSG_ON_PLATFORM = 105;
constexpr s32 TOOL_MSG_ADDED_ANIM = 199;
constexpr f32 TOOL_NO_PARAM = -1612.0f;
// The creature faults the tools report, once per creature (GetToolFaults).
constexpr u32 TOOL_FAULT_WATER_DAMPING = 0x1;  // a water damping below 1, taken as 1
constexpr u32 TOOL_FAULT_JUMP_SHAPE = 0x2;     // a jump length, speed or damping out of range, clamped

// One side of a wandering spline: what a creature does at that end.
struct WanderingSide_G {
    s32 Anim = 0;
    f32 Wait = 0.0f;
    MissionDef_G* MissionWin = nullptr;   // must be won before going on; null: none
    MissionDef_G* MissionOpen = nullptr;  // must be opened before going on; null: none
};

struct StateToolHooks_G {
    // ---- players (the player agent's class installs it) ----
    // The first player and the index of its viewport (null: none).
    Creatures_G* (*GetFirstPlayer)(s32& viewport) = nullptr;
    // ---- cutscenes ----
    // The kind word of the playing cutscene's entry in the current level's cutscene list; false
    // when it has none.
    bool (*GetPlayingRtcKind)(s32& kind) = nullptr;
    // ---- bumpers and carriable objects ----
    IT_Bumper* (*GetNearestBumper)(const Vec3f& pos) = nullptr;
    bool (*GetBumperMagnetPos)(IT_Bumper* bumper, Vec3f& pos) = nullptr;
    // The bumper a node's agent is (null: none) and its mode.
    IT_Bumper* (*GetBumperOfAgent)(Agent_Z* agent) = nullptr;
    s32 (*GetBumperMode)(IT_Bumper* bumper) = nullptr;
    // The nearest carriable object's magnet point; false when none or it has none.
    bool (*GetNearestCarryingMagnet)(const Vec3f& pos, Vec3f& point) = nullptr;
    // ---- the particle manager (all null: there is none) ----
    Agent_Z* (*GetParticlesAgent)(const Name_Z& effect, Node_Z* node) = nullptr;
    void (*FreeParticlesAgent)(const Name_Z& effect, Node_Z* node) = nullptr;
    void (*FreeParticlesFrom)(Node_Z* node) = nullptr;
    bool (*IsParticlesPaused)(Agent_Z* particles) = nullptr;
    void (*FollowParticles)(Agent_Z* particles, Node_Z* node) = nullptr;
    void (*ResumeParticles)(Agent_Z* particles) = nullptr;
    // ---- the wandering network (in record order) ----
    s32 (*WanderingCount)() = nullptr;
    Node_Z* (*WanderingNode)(s32 record) = nullptr;
    const WanderingSide_G* (*WanderingSide)(s32 record, bool end) = nullptr;
    // The weighted pick among the side's next splines: the picked spline's node, null for none.
    Node_Z* (*WanderingNext)(s32 record, bool end) = nullptr;
    // ---- the player's detection ----
    f32 (*DetectionGauge)(CreaturesMove_G* player) = nullptr;
    s32 (*SeeingGuards)(CreaturesMove_G* player) = nullptr;
    s32 (*SeeingCreatureCount)(CreaturesMove_G* player) = nullptr;
    CreaturesMove_G* (*SeeingCreature)(CreaturesMove_G* player, s32 i) = nullptr;
    // ---- the sub-level records of the world the renderer shows ----
    // The number of records; -1 when no world is shown.
    s32 (*SubLevelCount)() = nullptr;
    s32 (*SubLevelKind)(s32 record) = nullptr;   // 1: a streamed sub-level
    u32 (*SubLevelState)(s32 record) = nullptr;  // 0x2 loaded, 0x1 being loaded
    bool (*SubLevelInside)(s32 record, f32 x, f32 z) = nullptr;
};

extern StateToolHooks_G gStateToolHooks;

// The tool faults a creature has reported (TOOL_FAULT_* bits).
u32 GetToolFaults(const CreaturesMove_G* creature);

// ---- speeds, jumps and magnet (StateToolsSpeed_G.cpp) ----
void PST_TOOLS_UpdateWalkSpeed(CreaturesMove_G* creature, f32 dt, f32 speedFactor, bool flag);
void PST_TOOLS_UpdateDashSpeed(CreaturesMove_G* creature, f32 dt, bool flag);
void PST_TOOLS_UpdateJumpSpeed(CreaturesMove_G* creature, f32 dt, const Vec3f& hSpeed, bool backward);
void PST_TOOLS_ForceHSpeed(CreaturesMove_G* creature, f32 dt, const Vec3f& hSpeed, bool backward);
void PST_TOOLS_ResetHSpeed(CreaturesMove_G* creature, f32 dt);
void PST_TOOLS_ResetSpeed(CreaturesMove_G* creature);
void PST_TOOLS_InitNormalState(CreaturesMove_G* creature);
// count positions at first, first + step, ...; a jump time constant at or below 1e-6 predicts no
// motion (every position is the current one).
void PST_TOOLS_GetNextJumpPositions(CreaturesMove_G* creature, s32 count, Vec3f* positions, f32 first, f32 step);
s32 PST_TOOLS_CheckMagnet(CreaturesMove_G* creature, f32 dt);
bool PST_DoesJump(CreaturesMove_G* creature, const PCommand_Z& pad);
bool PST_DoesDash(CreaturesMove_G* creature, const PCommand_Z& pad);

// ---- animations and effects (StateToolsAnim_G.cpp); animation id 0 is none ----
void PST_TOOLS_SetAnimEx(CreaturesMove_G* creature, s32 anim, f32 startFraction, f32 blendTime, bool loop, bool second);
void PST_TOOLS_SetAnimEx2(CreaturesMove_G* creature, s32 anim, f32 startTime, f32 blendTime, bool loop, bool second);
void PST_TOOLS_SetAnim(CreaturesMove_G* creature, s32 anim);
s32 PST_TOOLS_SwitchAnim(CreaturesMove_G* creature, s32 anim);
void PST_TOOLS_SwitchAnimNoSmooth(CreaturesMove_G* creature, s32 anim);
s32 PST_TOOLS_SwitchAnimSmooth(CreaturesMove_G* creature, s32 anim, f32 blendTime);
s32 PST_TOOLS_SwitchAnimSmoothNoLag(CreaturesMove_G* creature, s32 anim, f32 time);
void PST_TOOLS_SetWalkAnim(CreaturesMove_G* creature, s32 anim);
void PST_TOOLS_SetSameTimeAnim(CreaturesMove_G* creature, s32 anim, f32 blendTime);
void PST_TOOLS_SetMixAnim(CreaturesMove_G* creature, s32 anim);
void PST_TOOLS_AddAnim(CreaturesMove_G* creature, s32 anim);
void PST_TOOLS_StopAllAnims(CreaturesMove_G* creature);
void PST_TOOLS_SetAnimSpeed(CreaturesMove_G* creature, f32 speed);
f32 PST_GETCURANIMDURATION(CreaturesMove_G* creature);
f32 PST_GETANIMDURATION(CreaturesMove_G* creature, s32 anim);
f32 PST_TOOLS_GetAnimLength(CreaturesMove_G* creature, s32 anim, f32 minimum);
bool PST_TOOLS_InsideMessagesInAnim(CreaturesMove_G* creature, s32 startMessage, s32 endMessage);
bool PST_TOOLS_CanHitFromAnim(CreaturesMove_G* creature);
bool PST_TOOLS_IsRollingFromAnim(CreaturesMove_G* creature);
bool PST_TOOLS_IsAfterMsgInAnim(CreaturesMove_G* creature, s32 message);
void PST_TOOLS_GetAnimLockNode(CreaturesMove_G* creature, s32& bone);
// The same as a value (what the frame reads).
s32 PST_TOOLS_GetAnimLockNode(CreaturesMove_G* creature);
void PST_TOOLS_ManageEffects(CreaturesMove_G* creature, f32 dt, u64 mask);
void PST_TOOLS_RemoveAllEffects(CreaturesMove_G* creature);

// ---- ground, path and world queries (StateToolsWorld_G.cpp) ----
bool PST_TOOLS_IsGroundUnderFeetNow(CreaturesMove_G* creature);
bool PST_TOOLS_IsGroundUnderFeet(CreaturesMove_G* creature);
bool PST_TOOLS_IsFalling(CreaturesMove_G* creature, bool checkSpeed);
f32 PST_TOOLS_GetWaterDepth(CreaturesMove_G* creature);
f32 PST_TOOLS_GetRealWaterDepth(CreaturesMove_G* creature);
bool PST_TOOLS_DoesGrab(CreaturesMove_G* creature);
bool PST_TOOLS_CanGrab(CreaturesMove_G* creature);
bool PST_TOOLS_ManagePlatForm(CreaturesMove_G* creature);
IT_Bumper* PST_Tools_IsBumperOK(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_TOOLS_GetCreatureCollisionRay(CreaturesMove_G* creature, Segment_Z& seg, ColLineResult_Z& result, u64 want,
                                       u64 mask);
bool GetPlayerPos(Vec3f& pos);
bool GetPlayerFront(Vec3f& front);
f32 GetPlayerDist(const Vec3f& pos);
Object_Z* GetPlayerCamera();
s32 PST_TOOL_GetStateIdFromName(const char* name);
bool IsInActiveStreamZone(const Vec3f& pos);
bool IsStreamActive();
bool HasStreamZoneStateChanged(const Vec3f& pos, DynArray_Z<u16, 4, 0, 0, 4>& zones);
bool PST_TOOL_GetNearestWanderingSpline(CreaturesMove_G* creature);
bool PST_TOOL_SetUpWanderingSpline(CreaturesMove_G* creature);
bool PST_TOOL_GetNextWanderingSpline(CreaturesMove_G* creature);
s32 PST_TOOL_GetWanderingSplineAnim(CreaturesMove_G* creature);
f32 PST_TOOL_GetWanderingSplineWait(CreaturesMove_G* creature);
bool PST_TOOL_HasCondMissionSpline(CreaturesMove_G* creature);
bool PST_TOOL_CondMissionSpline(CreaturesMove_G* creature);
bool PST_TOOL_CondMissionSplineWin(CreaturesMove_G* creature);
bool PST_TOOL_CondMissionSplineOpen(CreaturesMove_G* creature);
bool PST_IsSeenByHuman(CreaturesMove_G* creature);
