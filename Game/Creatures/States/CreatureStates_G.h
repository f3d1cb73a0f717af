// The creature states: one free function per MOVE_STATES id, s32 PST_Func_<State>(CreaturesMove_G*,
// f32 dt, PCommand_Z&), called by the dispatcher (CreaturesMove_G::ManageStates) and by nothing
// else, and the tools one family of states calls in another. A state function keeps nothing
// outside the movement object (no statics, no globals) and answers 1 after it changed the state,
// else 0 (the ground and dash states answer 0 after a change to FALL); nobody reads the answer.
//
// The shape of every state function:
//   1. StateLeaving set: undo only what the state keeps running (looping sounds, effects, layer-1
//      animations, fields it changed for its own use) and return 0; no exit tests, no motion.
//   2. StateFirstFrame set: the entry (most states: PST_TOOLS_InitNormalState, PST_TOOLS_SetAnim,
//      StateWorkTimer1 = PST_GETCURANIMDURATION); the entry frame then runs the per-frame part.
//   3. The exit tests in the state's order of priority; the first that holds changes state
//      (PST_TOOLS_ChangeState) and returns.
//   4. The motion of the frame (one speed tool), the animation and the sounds.
//   5. PST_TOOLS_ManageEffects(dt, the state's context); return 0.
//
// The dispatcher's fields as the states read them: RunningState is the state whose function ran
// last (INVALIDSTATE forces a re-entry), PreviousState the state before the current one
// (INVALIDSTATE after a re-entry), StateFirstFrame and StateLeaving the entry and leaving calls,
// TimeInState 0 throughout the entry frame, StateStep -1 after every SetCurrentState,
// TimeSinceState[s] the time since s was last current (-1: never since the reset).
//
// The scratch fields belong to the current state, which sets on entry every one it reads later:
//   StateWorkTimer1  end time of the state (often the duration of its animation)
//   StateWorkTimer2  a second end time (WAIT: end of the idle cycle; DASH: end of the start)
//   StateWorkValue2  the highest FramePos.y since the ground was left (falls, jumps; the enemies'
//                    perception and the impact tests read it)
//   StateWorkValue1  a second value (WAIT: earliest time of the next idle variation)
//   StateWorkFlag, StateWorkFlag2   one-shot flags
//   StateWorkInt     an id the state keeps, -1 for none
//   StateWorkDir     a direction or velocity kept from entry (U-turns, dashes, decaying pushes)
//   StateWorkVec1, StateWorkVec2    further vectors (RUN: the previous FramePos; DASH: the wall
//                    normal the collision pass writes into StateWorkVec2)
// The mover's other fields keep the core's names: FastAgent is the owner, LineHitObject the ground
// node of the last collision pass, GroundFlags / GroundFlagsHigh its surface flags (low / high
// word), AnimSpeedFactor the speed the next PST_TOOLS_SetAnim applies, AnimChanged the walk
// animation's phase keeping, LandingAnim the animation of the next ground contact; the pad's
// buttons are Button(PAD_...) with Down / Pressed / Released, its sticks Stick and CamStick, its
// world direction Move.
//
// Code by family: CreatureStandStates_G.cpp (INIT, INVALIDSTATE, INACTIVE, WAITRTC, WAIT,
// SMELLOSEARCH and the smell request), CreatureWalkStates_G.cpp (WALK, RUN, RUNEND and the running
// animation), CreatureStateTools_G.cpp (the tools shared by every family and the exit tests'
// stand-in), one file for each further family (each Part's states, named after it), among them
// CreatureHideStates_G.cpp (the hiding enemies), CreatureGuardStates_G.cpp (the surprised creatures
// and the throwing guards), CreatureMissionStates_G.cpp (the poses missions hold creatures in). Main
// thread only.
#pragma once

#include "Engine/Runtime/Language_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Creatures/States/CreatureStateNames_G.h"

// ---- tuning parameters: parameter n of a creature is ParameterValues[(ParamBase + n) & 0x3FFF] ----
constexpr s32 STATE_PARAM_MASK = 0x3FFF;
// The downward speed beyond which a creature without ground counts as falling.
constexpr s32 STATE_PARAM_FALL_SPEED = TOOL_PARAM_FALL_SPEED;  // 104
// The ground distance within which the ground counts as under the feet.
constexpr s32 STATE_PARAM_GROUND_TOLERANCE = TOOL_PARAM_GROUND_TOLERANCE;  // 111
static_assert(STATE_PARAM_FALL_SPEED == 104 && STATE_PARAM_GROUND_TOLERANCE == 111);
// The time after the start of a fall in which the creature may still jump (or be caught by a
// repulsion).
constexpr s32 STATE_PARAM_LATE_JUMP = 105;
// The player's reference dash speed for the dash's animation speed.
constexpr s32 STATE_PARAM_DASH_ANIM_SPEED = 107;

// The owner's parameter n (the default base without an owner); tests write the table directly.
inline f32 PST_TOOLS_GetParam(const CreaturesMove_G* creature, s32 n) {
    const s32 base = creature->FastAgent ? creature->FastAgent->ParamBase : CREATURE_PARAM_BASE;
    return ParameterValues[(base + n) & STATE_PARAM_MASK];
}

// ---- flag words: 64-bit values, read through the mover's word accessors ----
// The surface kind of a ground or hit surface: bits 22 to 25 of the low word.
constexpr u32 STATE_SURFACE_KIND_MASK = GROUND_CODE_IMPACT_MASK;  // 0x03C00000
constexpr s32 STATE_SURFACE_KIND_SHIFT = 22;
// The ground material: bits 18 to 21 of the low word (10: dusty ground).
constexpr u32 STATE_GROUND_MATERIAL_MASK = GROUND_CODE_KIND_MASK;  // 0x003C0000
constexpr s32 STATE_GROUND_MATERIAL_SHIFT = 18;
static_assert(STATE_SURFACE_KIND_MASK == 0x03C00000u && STATE_GROUND_MATERIAL_MASK == 0x003C0000u);
// The surface kinds.
constexpr s32 SURFACE_KIND_NONE = 0;
constexpr s32 SURFACE_KIND_SLIDE = 1;
constexpr s32 SURFACE_KIND_SLIDE_FAST = 2;
constexpr s32 SURFACE_KIND_WATER = 3;
constexpr s32 SURFACE_KIND_CLIMB_WALL = 4;
constexpr s32 SURFACE_KIND_SKID = 5;
constexpr s32 SURFACE_KIND_STICKY = 6;
constexpr s32 SURFACE_KIND_DASH_WALL = 8;
inline s32 PST_Tools_SurfaceKind(u32 lowFlags) {
    return static_cast<s32>((lowFlags & STATE_SURFACE_KIND_MASK) >> STATE_SURFACE_KIND_SHIFT);
}
inline s32 PST_Tools_GroundMaterial(u32 lowFlags) {
    return static_cast<s32>((lowFlags & STATE_GROUND_MATERIAL_MASK) >> STATE_GROUND_MATERIAL_SHIFT);
}
// The surface kind of the creature's ground (the last collision pass).
inline s32 PST_Tools_GroundSurfaceKind(const CreaturesMove_G* creature) {
    return PST_Tools_SurfaceKind(creature->GroundFlags);
}

// Movement flags, high word (GetMoveFlagsHigh / EnableMoveFlagsHigh / DisableMoveFlagsHigh).
constexpr u32 STATE_MOVE_HIGH_NORMAL_STATE = TOOL_HIGH_NORMAL_STATE;   // 0x80: set by InitNormalState
constexpr u32 STATE_MOVE_HIGH_GROUND_CONTACT = CMOVE_HIGH_GROUND_CONTACT;  // 0x800: ground in the last pass
static_assert(STATE_MOVE_HIGH_NORMAL_STATE == 0x80u && STATE_MOVE_HIGH_GROUND_CONTACT == 0x800u);
// Movement flags, low word: the edge-cling test of the collision pass may run (the jumps arm it
// during their descent).
constexpr u32 STATE_MOVE_LOW_CLING = static_cast<u32>(LOD_FLAG_CLING_ALLOWED);  // 0x200000
// Movement flags, high word: an edge was caught (PST_TOOLS_DoesGrab reads it).
constexpr u32 STATE_MOVE_HIGH_EDGE_CAUGHT = TOOL_HIGH_GRAB_EDGE;  // 0x10
static_assert(STATE_MOVE_LOW_CLING == 0x200000u && STATE_MOVE_HIGH_EDGE_CAUGHT == 0x10u);
// Event flags, low word (EventFlags): the chase mission has caught the hero (IMPACT turns it into
// TELEPORTFALL).
constexpr u32 STATE_EVENT_LOW_CHASE_CAUGHT = 0x800000;
// Event flags, high word (EventFlagsHigh).
constexpr u32 STATE_EVENT_HIGH_FLOATING = TOOL_EVENT_HIGH_CONSTANT_FALL;  // 0x2: the creature floats
constexpr u32 STATE_EVENT_HIGH_DANGEROUS_FALL = 0x100;  // a fall from a dangerous height is under way
// Event flags, low word (EventFlags): the action moment of the playing animation (message 215).
constexpr u32 STATE_EVENT_LOW_ANIM_ACTION = 0x100;

// ---- the effect contexts of PST_TOOLS_ManageEffects ----
constexpr u64 STATE_FX_RUNNING = 0x8000000000000000ull;  // running dust and grass
constexpr u64 STATE_FX_WALKING = 0x4000000000000000ull;  // walking dust and grass
constexpr u64 STATE_FX_STILL = 0x0800000000000000ull;    // none: this bit excludes the ground effects

// ---- sounds, animations and messages the states share ----
constexpr u32 STATE_SOUND_FLAGS = 15;
// The script message of the landings and its value.
constexpr s32 STATE_MSG_LANDED = 235;
constexpr f32 STATE_MSG_LANDED_VALUE = -1612.0f;
// The carried items' kinds (CarryFlags of the item, the item state flags of CommandHooks_G).
constexpr u32 CARRY_FLAG_HIDE = 0x2;
constexpr u32 CARRY_FLAG_FLY = 0x4;
constexpr u32 CARRY_FLAG_BATON = 0x8;
constexpr u32 CARRY_FLAG_CHILI = 0x10;
constexpr u32 CARRY_FLAG_SMALL = 0x80;
static_assert(CARRY_FLAG_HIDE == ITEM_STATE_SMELL_HIDDEN);
// A sturdy hiding object ("SHIELD", with "HIDE").
constexpr u32 CARRY_FLAG_SHIELD = 0x100;
// The hit requests a sturdy hiding object lets through (low word; the high word's 0x20 always):
// in CARRYWALK, and in the other carrying states.
constexpr u32 CARRY_IMPACT_SHIELD_MASK_WALK = 0xFCA00008u;
constexpr u32 CARRY_IMPACT_SHIELD_MASK = 0xF8A00008u;

// The shop's cheats by id (Shop::IsCheatOn).
constexpr s32 CHEAT_NO_DAMAGE = 5;
constexpr s32 CHEAT_SHIELDED = 6;
constexpr s32 CHEAT_STEALTH = 7;
constexpr s32 CHEAT_JUMP_SOUND = 8;
constexpr s32 CHEAT_PUNCH_ANIM = 9;

// ---- the state functions, in state order ----
// clang-format off
s32 PST_Func_Init(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Invalid(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Wait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_INACTIVE(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_TeleportFall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_UturnByCommand(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WaitRtc(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Walk(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Run(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_RunEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Fall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_NearFall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_RunUturnStart(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_RunUturnEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Repulsed(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Dash(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DashFall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DashBump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DashUturnStart(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DashUturnEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Jump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DashJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DegagJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DoubleJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Impact(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ImpactEnemies(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ImpactEjectEnemies(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ImpactHide(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ImpactWater(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DeathEnemies(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Dazed(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SeenByHuman(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CaughtByHuman(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ReleasedByDog(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ImpactFall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_FireRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurprisedByRat(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurprisedByRatTurn(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurprisedByRatEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurprisedByRatCaught(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurprisedByRatCaughtEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SurpriseThrowingGuard(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PrepareThrowingGuard(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ShootThrowingGuard(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_TauntThrowingGuard(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryStart(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryPickUp(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryEndBack(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryEndDrop(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryWalk(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryUseStick(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CarryHide(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandBall(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandBallEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_BallWalking(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandRopeJumpEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandRopeJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AggripRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_UpAggripRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WaitRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_UturnRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WalkRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_JumpRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_FallAggripRope(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_FlyLand(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Fly(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandBeamRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandBeamRunJumpEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandBeamRunJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WaitBeamRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WalkBeamRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_JumpBeamRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_UTurnBeamRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_GlisMove(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_GlisMoveImpact(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_GlisMoveOnObject(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_GlisJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandPointJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandPointJumpJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_LandPointJumpJumpEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WaitPointJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_JumpPointJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Grab(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Climb(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PoleGrab(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PoleLoop(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PoleJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PoleTurn(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WallClimbWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WallClimbMove(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WallClimbGetUp(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WallClimbGetDown(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_WallClimbLand(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Notice(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_NearAttack(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackSuccess(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackThrow(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackBounce(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackCharge(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackThief(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackChargeImpact(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_AttackChargeSlide(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideRattle(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideAttack(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideAttackEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideDeath(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_HideDeathAnim(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_TapetteAttack(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Punch(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SkidWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SkidRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SkidJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SkidDoubleJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_StickyWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_StickyRun(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_StickyJumpTry(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Semaphore_Init(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Semaphore_Core(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PushLiftStart(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PushLiftEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_PushLiftCurrent(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Raft(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Raft_Frappe(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_RaftExitJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_RaftExitDoubleJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_BumpersLink(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_BumpersEject(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_BumpersJump(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_BumpersCancel(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ShootTarget_Init(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_Drown(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ControlPanelWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ControlPanelStrafLeft(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ControlPanelStrafRight(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ControlPanelActionLeft(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_ControlPanelActionRight(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_FishingWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_StaticWait(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_StaticAction(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_SmelloSearch(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_CheckPoint(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DeathBlur(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
s32 PST_Func_DeathEnd(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
// clang-format on

// ---- the conventions (CreatureStateTools_G.cpp) ----
// The change-state idiom: to X, re-entered when X is already requested (RunningState =
// INVALIDSTATE first, so that its own leaving call does not run and it starts again with
// StateFirstFrame 1, TimeInState 0, PreviousState INVALIDSTATE); answers 1.
s32 PST_TOOLS_ChangeState(CreaturesMove_G* creature, MOVE_STATES state);
// The decaying push: PST_TOOLS_ForceHSpeed(dt, StateWorkDir * k), k = ((StateWorkTimer1 -
// TimeInState) / StateWorkTimer1)^2, 1 when StateWorkTimer1 is not positive; k is the answer.
f32 PST_TOOLS_DecayingPush(CreaturesMove_G* creature, f32 dt);
// The owner's sound id played (flags 15, the owner's own node) or stopped; the sound observer told.
void PST_TOOLS_PlaySound(CreaturesMove_G* creature, s32 id);
void PST_TOOLS_StopSound(CreaturesMove_G* creature, s32 id);
// The named effect played at a bone of the creature's skeleton (always, on its node); nothing without
// a particle manager or a skeleton that holds the bone.
void PST_TOOLS_PlayFxAtBone(CreaturesMove_G* creature, const Name_Z& name, s32 bone);
// The creature carries an item: its mover's Carrying, or the items' own answer (CreatureHooks_G).
bool PST_TOOLS_IsCarrying(CreaturesMove_G* creature);
// The carried item's kind flags (CARRY_FLAG_*); false, flags 0, when nothing is carried.
bool PST_TOOLS_GetCarryFlags(CreaturesMove_G* creature, u32& flags);
// The analog value of an input action of the creature's pad (0 without the input call-back).
f32 PST_TOOLS_GetInputAnalog(CreaturesMove_G* creature, const char* action);
// The horizontal length of WatchTotalSpeed: the creature's current ground speed.
f32 PST_TOOLS_GetGroundSpeed(const CreaturesMove_G* creature);

// ---- standing (CreatureStandStates_G.cpp) ----
// SEARCH held 0.2 s by a player allowed to smell. Counts the hold time in the mover
// (TimeSmellowAction), so calling it is not free of effect.
bool PST_DoesSmelloSearch(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);

// ---- walking and running (CreatureWalkStates_G.cpp) ----
// Nine unit directions of the creature's frame by octant: FRONT, FRONTLEFT, LEFT, BACKLEFT, BACK,
// BACKRIGHT, RIGHT, FRONTRIGHT, FRONT.
extern const Vec3f MoveAnimDirTab[9];
// The octant (0 to 8) of the angle from WatchTotalSpeed to TotalSpeed; 0 below speed 0.1.
s32 PST_TOOLS_GetAnimationDir(CreaturesMove_G* creature);
// Chooses and starts the running animation (RUN's only; the height change is not used).
void PST_TOOLS_ManageRunAnimation(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad, f32 heightChange);

// ---- falls, the edge wobble and repulsion (CreatureFallStates_G.cpp) ----
// A player stands at the edge of a drop in the direction it wants to go (three probes: ground just
// ahead, ground a step further along the front, no wall along the way). Only for a player that
// left WAIT at least 0.2 s ago and is not running at full speed.
bool PST_TOOLS_NearFalling(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);
// A repulsion pushes a player (RepulsedTime above 0) standing on a repulsive object: the ground
// node's agent has flag 0x80000000 or 0x2, or flag 0x01000000 and its mover is being carried.
bool PST_TOOLS_IsRepulsed(CreaturesMove_G* creature);

// ---- the dash (CreatureDashStates_G.cpp) ----
// The owner plays the sound: the sound manager's answer, or the sound observer's while one is
// installed (tests).
bool PST_TOOLS_IsSoundPlaying(CreaturesMove_G* creature, s32 id);
// ---- the dynamic jump (CreaturesJumpStates_G.cpp) ----
// Every jump of the game is one ballistic flight kept in the mover: DynJumpWork (DYNJUMP_* slots:
// decay time, gravity, start horizontal speed, time, last horizontal speed) and DynJumpTarget (the
// jump's fixed horizontal direction). The jumps' other fields: JumpAnimFlag is "the touch-down was
// handled", GroundWork2 the height above the ground, GroundWork1 its copy the dash jump reads (0
// over water), ClingBone1/2 the bones of the edge-cling test, LandingAnim the animation of the next
// ground contact.
// Starts a jump that rises height, covers length horizontally in length / speed seconds (its
// gravity chosen for it), loses the fraction damping of its horizontal speed over the flight and
// ends heightDelta higher. Length and speed below 1e-3 and damping outside [0.001, 0.999] (NaN
// included) are clamped into range, reported once per creature (TOOL_FAULT_JUMP_SHAPE) with the
// current state's name. The horizontal speed is left to the first update.
void PST_TOOLS_DynamicJump(CreaturesMove_G* creature, f32 height, f32 length, f32 speed, f32 damping, f32 heightDelta);
// A jump that lands on target: its horizontal distance is the length, DynJumpTarget the direction
// (kept when the target is straight above or below), every speed set to the start.
void PST_TOOLS_DynamicJumpGoto(CreaturesMove_G* creature, Vec3f& target, f32 height, f32 speed, f32 damping);
// One frame of a steered jump: the decayed horizontal speed along the stick (RunForce) or the
// jump's direction, its gravity; holdFall sinks at most 0.1 a second; a player's horizontal speed
// under 0.33 x the run speed is dropped; a blocked rise (PST_TOOLS_CheckCeil) turns to -0.1.
void PST_TOOLS_UpdateDynamicJumpSpeed(CreaturesMove_G* creature, f32 dt, bool useJumpDir, bool faceBackwards, bool holdFall);
// One frame of a jump that keeps its direction (its horizontal speed, or DynJumpTarget): the stick
// pushed against it brakes it (brake > 0), steer > 0 bends it toward the stick.
void PST_TOOLS_UpdateDynamicConstraintJumpSpeed(CreaturesMove_G* creature, f32 dt, bool setWatch, bool useJumpDir,
                                                f32 brake, f32 steer);
// A rising player meets a wall surface (WALLCOLFLAGS) within its height above the head. False for
// the others, and for a creature whose node is in no loaded world; the query's zones are flushed.
bool PST_TOOLS_CheckCeil(CreaturesMove_G* creature, f32 dt);

// ---- sticky ground (CreatureStickyStates_G.cpp) ----
// On the ground, an owner that HasSticky, the ground of surface kind 6 (the name is spelled so).
bool PST_Tools_IsSkickyUnder(CreaturesMove_G* creature);

// ---- carrying (CreatureCarry_G.cpp, CreatureCarryActions_G.cpp) and gliding (CreatureFlyStates_G.cpp) ----
// The carrying animation of a row (0 CARRYSTART, 1 CARRYPICKUP, 2 CARRYWALK, 3 CARRYWAIT, 4 CARRYEND,
// 5 CARRYENDDROP, 6 CARRYENDBACK) for the kind flags, the kinds tested in the row's order.
s32 PST_TOOLS_CarryAnimOf(s32 row, u32 flags);
// The animation of the carrying state for the carried item (CARRYSTART: the candidate).
s32 PST_TOOLS_CarryAnim(CreaturesMove_G* creature, MOVE_STATES state);
// Lets the carried item go (the items' StopCarryObject(dropped, respawn, -1)); nothing carried:
// nothing done.
void PST_TOOLS_CarryRelease(CreaturesMove_G* creature, bool dropped, bool respawn);
// The carried item's node is hidden.
bool PST_TOOLS_CarryItemHidden(CreaturesMove_G* creature);
// The carry impact handling of a player hit while carrying: a hiding object without "SHIELD"
// breaks (the hit consumed, WAIT); with "SHIELD" the requests of the high word's 0x20 and of
// shieldLow release it into IMPACT, the others are ignored (false: the state runs on); any other
// item is released into IMPACT (ImpactVector turned from the front on the low word's 0x10).
// True when the state changed.
bool PST_TOOLS_CarryImpact(CreaturesMove_G* creature, u32 shieldLow);
// ---- slides (CreatureSlideStates_G.cpp) and skid ground (CreatureSkidStates_G.cpp) ----
// Slide ground under the creature: from GroundFlags (surface kind 1 or 2; result and extraLength
// unused), or by two probes along -ProbeUp from 0.3 x its height above FramePos, (0.5 +
// extraLength) x its height long, the nearest hit of kind 1 and then of kind 2 (the hit left in
// result, which the caller passes cleared). SlideKind becomes 0 (kind 1) or 1 (kind 2) on success.
bool PST_Tools_IsGlissadeUnder(CreaturesMove_G* creature, ColLineResult_Z& result, bool fromGroundFlags,
                               f32 extraLength);
// Standing, not rising, on an object that creatures slide on (its agent has flag 0x10000000).
bool PST_Tools_IsGlissadeObjectUnder(CreaturesMove_G* creature);
// A player without the kitchen boy's ability on ground of surface kind 5.
bool PST_Tools_IsSkidUnder(CreaturesMove_G* creature);
// Samples the ground along DownVec: over slide ground GroundNormal, GroundNormal3 (the tilt target)
// and ProbeUp take its normal (no steeper than 60 degrees) and DownVec eases toward its negation
// (base 1.25); elsewhere DownVec eases back to straight down (base 1.05). True over slide ground.
bool PST_Tools_GetNormGround(CreaturesMove_G* creature, f32 dt);
// The frame-rate independent step of value toward target: value + (target - value) x (1 - 1 /
// base^(dt / 0.033)), the target itself once closer than 0.001.
Vec3f PST_Tools_SmoothToward(const Vec3f& value, const Vec3f& target, f32 base, f32 dt);
// In a slide mission, an acceleration pointing back along the mission's track loses that part.
void PST_Tools_SlideTrackConstraint(CreaturesMove_G* creature, Vec3f& accel);
// The volume factor of one of the owner's sounds; the volume observer told.
void PST_TOOLS_SetSoundVolume(CreaturesMove_G* creature, s32 id, f32 factor);
// ---- ropes, beams and the timed links (CreatureRatRope_G.cpp, CreatureBeamStates_G.cpp) ----
// A creature on a rope, beam or pole: CurrentRope (through its handle CurrentRopeHdl), RopeParam()
// the fraction along it, RopeMargin() the length it occupies there, its stand point the rope's
// point at that fraction raised by the rope's Radius. OnRope is the rope states' flag the movement
// update reads; StateCollisionFlags[0] / [1] are the tilt switches (on the ground / always);
// GroundNormal3 the tilt target, GroundNormal the ground normal, GroundNormalBelow the probes' up.
// Tuning: 180 the running speed on beams, 181 the lean's growth a second, 182 how much more the
// stick pushes a large lean, 183 the lean that loses the balance, 184 the walking speed on ropes,
// 185 the lean beyond which the wobble plays.
constexpr s32 STATE_PARAM_BEAM_SPEED = 180;
constexpr s32 STATE_PARAM_LEAN_GROWTH = 181;
constexpr s32 STATE_PARAM_LEAN_PUSH = 182;
constexpr s32 STATE_PARAM_LEAN_LOSS = 183;
constexpr s32 STATE_PARAM_ROPE_SPEED = 184;
constexpr s32 STATE_PARAM_LEAN_WOBBLE = 185;
// Movement flags, low word: set when the creature jumped off a beam; the other rope and beam
// frames clear it (the collision pass reads it).
constexpr u32 STATE_MOVE_LOW_ROPE_JUMPED = 0x800;
// The creature's rope: through its typed handle, null when none was set, it was deleted, or
// CurrentRope no longer names it.
ObjRopes_G* PST_Tools_GetRope(CreaturesMove_G* creature);
// The rope of a rope or beam state, its fraction brought back within 0..1; without one (or with one
// that has no two points to stand between) the creature falls (SetCurrentRope(null), RopeCatchDelay
// 0.3, FALL) and the answer is null.
ObjRopes_G* PST_Tools_RopeOrFall(CreaturesMove_G* creature);
// The stand point (and the tangent) at the creature's fraction; false without a rope point.
bool PST_Tools_RopeStandPoint(CreaturesMove_G* creature, Vec3f& point, Vec3f* tangent);
// The rope's up at the creature's fraction (square to the rope in its vertical plane); world up
// without a rope point.
Vec3f PST_Tools_RopeUp(CreaturesMove_G* creature);
// The creature on its stand point; 1.
s32 PutPersoOnRope(CreaturesMove_G* creature);
// One frame along the rope at speed (units a second), the way the creature faces: 0 with the stick
// idle, else 1 (moved, blocked by an end or a wall, fallen off an open end into FALL, or changed
// to backState when turnBackToState and the stick does not push forward). A rope of no length
// gives no step.
s32 MovePlayerOnRope(CreaturesMove_G* creature, f32 dt, f32 speed, bool turnBackToState, MOVE_STATES backState);
// Faces along the rope at once (turned around with turn, the lean mirrored); with balance, the
// balance's answer (1: changed to FALLAGGRIPROPE), else 0.
s32 OrientMoveOnRope(CreaturesMove_G* creature, f32 dt, bool balance, bool turn, bool toUpright);
// The sideways balance (toUpright: the lean eased back to 0 instead); 1 when it changed the state
// to FALLAGGRIPROPE. The first kick draws one Random().
s32 UpdateAnglePenche(CreaturesMove_G* creature, f32 dt, bool turned, bool toUpright);
// The timed parabolic link from the creature's position to target: started on a state's first
// frame (TimeInState 0), then placed every frame; on the target exactly at and after LinkDuration.
// A run speed at or below 1e-6 makes the duration the distance itself.
void PST_TOOLS_CalcTimeForLink(CreaturesMove_G* creature, const Vec3f& target);
void PST_TOOLS_UpdateTimeForLink(CreaturesMove_G* creature, const Vec3f& target);
// The smoothed straight approach to LinkTarget: started (keeping the entry speed when takeSpeed),
// placed for TimeInState (at the entry speed when that arrives within maxTime, else in maxTime; an
// approach of at most 1e-6 s is over at once), and the distance still to go.
void PST_ToolsInitSmoothPos(CreaturesMove_G* creature, const Vec3f& target, bool takeSpeed);
void PST_Tools_SmoothPos(CreaturesMove_G* creature, f32 maxTime);
f32 PST_Tools_DistToSmoothPos(CreaturesMove_G* creature);
// ---- poles (CreaturePoleStates_G.cpp) and climbable walls (CreaturesWallClimbStates_G.cpp) ----
// PST_TOOLS_CanGrabPole and PST_TOOLS_CanClimbWall are declared with the exit tests below.
// A pole can be caught now: CONTEXT_USE pressed less than window ago and at least 0.05 s after the
// current state began, a pole (rope type 2) within 0.2 of the hands (bones 77 and 81, the node's
// position for a skeleton without them), not behind a creature that moves (last speed above 0.05);
// the pole becomes CurrentRope (the caller changes to POLEGRAB).
// A straight link from the creature's position to target (LinkStart, LinkTarget, LinkDuration: the
// horizontal distance over the run speed, the distance itself at a run speed of 1e-6 or less).
void PST_TOOLS_CalcTimeForLinkNoUp(CreaturesMove_G* creature, const Vec3f& target);
// Places the creature on the straight link at TimeInState (on target from LinkDuration on, at once
// for a zero duration); the target followed when it moves.
void PST_TOOLS_UpdateTimeForLinkNoUp(CreaturesMove_G* creature, const Vec3f& target);
// PST_TOOLS_CanClimbWall: a climbable wall (surface kind 4) in front, hit by two rays along the
// facing 0.15 apart (from FramePos + offset, 0.2 + extraLength long); needUse asks CONTEXT_USE
// held (no ray cast without it); refine casts again straight into the wall along its normal (a hit
// with no horizontal part keeps the lower ray's hit). On true, result holds the lower ray's hit.
// While climbing (StateWorkDir into the wall): room to get up over the top, or down onto the ground
// below ("DURL", the body sphere of the creature's Lod object, clear of the world there; none: no
// room); on true the creature is put there.
bool PST_TOOLS_CanClimbWallGetUp(CreaturesMove_G* creature);
bool PST_TOOLS_CanClimbWallGetDown(CreaturesMove_G* creature);
// The wall-climb animations by the stick's octant (index (angle + pi) x 4 / pi + 0.5, 0 the stick
// down, 4 up).
extern const s32 WalClimbAnimTab[9];

// ---- the exit tests' stand-in (CreatureStateTools_G.cpp) ----
// A test (a rig) may install a stand-in that every exit test below tells its name and whose yes
// steers it (for the booleans: nonzero is true); the game installs none.
struct PendingExitTests_G {
    s32 (*Answer)(const char* test, CreaturesMove_G* creature) = nullptr;
};
extern PendingExitTests_G gPendingExitTests;
// A test its family has written still tells an installed stand-in its name (the order traces of
// the states read it); the stand-in's answer replaces the real one only when it differs from no
// (the booleans: true; the carry test: 0 or 1). Without a stand-in: no.
s32 PST_TOOLS_StandInAnswer(const char* test, CreaturesMove_G* creature, s32 no);

// 0: an item to pick up was found and stored (the caller changes to CARRYSTART).
s32 PST_TOOLS_CheckCarryObject(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_DoesImpactPlayer(CreaturesMove_G* creature);
bool PST_DoesImpactEnemy(CreaturesMove_G* creature);
bool PST_TOOLS_DoesNotice(CreaturesMove_G* creature, f32 dt);
bool PST_TOOLS_DoesLostObjective(CreaturesMove_G* creature);
bool PST_TOOLS_DoesNearAttack(CreaturesMove_G* creature);
bool PST_TOOLS_DoesAttackBounce(CreaturesMove_G* creature);
bool PST_TOOLS_DoesAttackThrow(CreaturesMove_G* creature);
bool PST_TOOLS_DoesAttackCharge(CreaturesMove_G* creature);
bool PST_TOOLS_DoesAttackThief(CreaturesMove_G* creature);
bool PST_TOOLS_DoesAttackSucceeded(CreaturesMove_G* creature);
bool PST_TOOLS_DoesPunch(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_TOOLS_CanClimbWall(CreaturesMove_G* creature, PCommand_Z& pad, ColLineResult_Z& result, bool needUse,
                            bool refine, Vec3f offset, f32 extraLength);
bool PST_DoesLandBall(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_Tools_IsGlissadeUnder(CreaturesMove_G* creature, ColLineResult_Z& result, bool fromGroundFlags,
                               f32 extraLength);
bool PST_Tools_IsGlissadeObjectUnder(CreaturesMove_G* creature);
bool PST_Tools_IsSkidUnder(CreaturesMove_G* creature);
bool PST_DoesImpactHeight(CreaturesMove_G* creature);
bool PST_TOOLS_CanGrabPole(CreaturesMove_G* creature, PCommand_Z& pad, f32 window);
bool PST_DoesFly(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_DoesUseStick(CreaturesMove_G* creature, PCommand_Z& pad);
bool PST_DoesUseHide(CreaturesMove_G* creature, PCommand_Z& pad);

// ---- the enemies' fights and the punch (CreatureEnemyStates_G.cpp, CreatureEnemyImpactStates_G.cpp,
// CreaturePunchState_G.cpp; their exit tests are declared with the pending ones above) ----
// Event bits, low word: the enemy perceives the first player this frame (its perception command
// sets it, the frame clears it); it has noticed the player (kept until the objective is lost).
constexpr u32 FIGHT_EVENT_LOW_PERCEIVES = CREATURE_EVENT_NOTICE;  // 0x20000
constexpr u32 FIGHT_EVENT_LOW_NOTICED = 0x40000;
// Event bits, high word: the notice delay is running.
constexpr u32 FIGHT_EVENT_HIGH_NOTICE_DELAY = 0x40;
static_assert(FIGHT_EVENT_LOW_PERCEIVES == 0x20000u);
// The hit requests an attacker leaves in its victim's event flags (low word, the explosion's
// second bit in the high word).
constexpr u32 FIGHT_HIT_TRAP = 0x80000000;        // the trap command, fall volumes: the whole life
constexpr u32 FIGHT_HIT_BALL = 0x40000000;        // the walking ball
constexpr u32 FIGHT_HIT_NEAR_ATTACK = 0x04000000;  // an enemy's blow within reach
constexpr u32 FIGHT_HIT_BOUNCE = 0x02000000;      // an enemy's lunge
constexpr u32 FIGHT_HIT_CHARGE = 0x01000000;      // an enemy's charge
constexpr u32 FIGHT_HIT_PUNCH = 0x00400000;       // the hero's punch
constexpr u32 FIGHT_HIT_STICK = 0x00080000;       // a swung stick
constexpr u32 FIGHT_HIT_BOMB = 0x00000008;        // an explosion
constexpr u32 FIGHT_HIT_HIGH_BOMB = 0x20;         // an explosion, high word
// Any of these low-word bits (or the high word's explosion bit) is a hit on an enemy.
constexpr u32 FIGHT_HIT_ENEMY_MASK = 0xFFF80008;
// What a dying enemy has done once in this death (CreaturesMove_G::EnemyDeathDone).
constexpr u8 ENEMY_DEATH_DROPPED = 0x1;
constexpr u8 ENEMY_DEATH_KILLED = 0x2;

// The first player of the creature's game: entry 0 of the game's player movement handles,
// resolved on every call; null when the owner, its game or the entry is missing.
CreaturesMove_G* PST_TOOLS_GetFirstPlayerMove(CreaturesMove_G* creature);
// The position of a creature: its node's world translation (FramePos without a node).
Vec3f PST_TOOLS_GetNodePos(CreaturesMove_G* creature);
// The creature's facing: its node's world rotation applied to the front axis (+z without a node).
Vec3f PST_TOOLS_GetFacing(CreaturesMove_G* creature);
// The owner answers IsEnemy and its fight settings were read into out.
bool PST_TOOLS_GetEnemyFight(CreaturesMove_G* creature, EnemyFight_G& out);
// The level has frozen the players' interactions.
bool PST_TOOLS_InteractionsFrozen();
// ---- jump points, bumpers and the walking ball (CreaturePointJumpStates_G.cpp,
// CreatureBumperStates_G.cpp, CreatureBallStates_G.cpp) ----
// The timed link (CreatureLinkTools_G.cpp until the rope family owns it): a parabolic arc from the
// creature's position to target; the caller starts it on its first frame, places the creature on
// it every frame toward the (possibly moved) target, and ends it when TimeInState passes
// LinkDuration. A run speed at or below 1e-6 gives the distance itself as the duration.
void PST_TOOLS_CalcTimeForLink(CreaturesMove_G* creature, const Vec3f& target);
void PST_TOOLS_UpdateTimeForLink(CreaturesMove_G* creature, const Vec3f& target);
// The smoothed approach: a straight glide from the creature's position to target (takeSpeed: at
// its current speed, which is then set to zero), placed for TimeInState, lasting at most maxTime;
// a duration at or below 1e-6 places the creature on LinkTarget at once.
void PST_ToolsInitSmoothPos(CreaturesMove_G* creature, const Vec3f& target, bool takeSpeed);
void PST_Tools_SmoothPos(CreaturesMove_G* creature, f32 maxTime);
f32 PST_Tools_DistToSmoothPos(CreaturesMove_G* creature);
// The walking ball's direction sector of the rolling against the rider's facing, 0 to 8 (8 is
// sector 0 again), -1 when the ball's velocity is below 0.1 or it does not resolve.
s32 PST_TOOLS_GetBallAnimation(CreaturesMove_G* creature);
// A falling or jumping player lands on a walking ball (the first of the list that accepts it, held
// in CurrentBall); never while BallLandingHold lies in [0, 1). A non-player's IgnoredNode is cleared.
bool PST_DoesLandBall(CreaturesMove_G* creature, PCommand_Z& pad);
// The top point T of the ball the creature lands on or rides; false when it does not resolve.
bool PST_Tools_BallTop(CreaturesMove_G* creature, Vec3f& top);
