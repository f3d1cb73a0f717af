// The AI command functions of the creatures' command table (CommandFuncs) and the tools they share:
// the steering step every moving command ends with, the node and spline look-ups, the spline run
// of the constrained spline commands, the enemy gate and the enemy's perception test. The path
// commands are in CreaturesMovePathCommands_G.cpp, the spline commands in
// CreaturesMoveSplineCommands_G.cpp, the enemy commands in CreaturesMoveEnemyCommands_G.cpp.
// Every command takes (creature, frame time, pad, record) and answers false when it has steered
// the creature for the frame, true when it has moved the stack. Main thread only.
#pragma once

#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

class Spline_Z;

// The rows of the command table.
enum CommandType_G : s32 {
    COMMAND_GOTO_ABS_POS = 0,
    COMMAND_GOTO_REL_DIR = 1,
    COMMAND_GOTO_NODE = 2,
    COMMAND_WAIT_FOR = 3,
    COMMAND_SAY = 4,
    COMMAND_RESTART = 5,
    COMMAND_AVOID_NODE = 6,
    COMMAND_FOLLOW_SPLINE = 7,
    COMMAND_FOLLOW_SPLINE_CONSTRAINT = 8,
    COMMAND_GO_ROUND = 9,
    COMMAND_GO_LINE = 10,
    COMMAND_GO_SQUARE = 11,
    COMMAND_DONT_MOVE = 12,
    COMMAND_DO_NOTHING = 13,
    COMMAND_STAY_ATTACK = 14,
    COMMAND_CHASE = 15,
    COMMAND_CHASE_ON_SPLINE = 16,
    COMMAND_HIDE = 17,
    COMMAND_THIEF = 18,
    COMMAND_RACE_RAFT = 19,
    COMMAND_WANDERING_SPLINE = 20,
    COMMAND_THROWING_GUARD = 21,
    COMMAND_RESPAWN_ON_SPLINE = 22,
    COMMAND_TAPETTE = 23,
};

// Bits of a creature's EventFlagsHigh the watchers use.
constexpr u32 WATCH_EVENT_SIGHTING = 0x1;      // a sighting was reported to the creature
constexpr u32 WATCH_EVENT_SEES = 0x4;          // it sees the player (in the player's sight list)
constexpr u32 WATCH_EVENT_DANGER = 0x8;        // the player is in its view (in the player's danger list)
constexpr u32 WATCH_EVENT_TURNED = 0x10;       // the throwing guard has turned toward the player
constexpr u32 WATCH_EVENT_NO_WATCH = 0x80;     // the creature does not watch
// Bits of EventFlags the swatter and the throwing guard write.
constexpr u32 SWATTER_EVENT_STRUCK = 0x80000000;  // struck (the victim's impact states react)
constexpr u32 SWATTER_EVENT_STICK = 0x80000;      // the swatter's own bit when it strikes an enemy
constexpr u32 THROWER_EVENT_PUSHED = 0x4000000;   // pushed off the throwing guard

// The rank above which the enemy and constrained spline commands leave a creature idle.
constexpr s32 COMMAND_ACTIVE_RANK = 12;

namespace AiCommand {
// ---- shared tools ----
// Unit vector, normalised only above 1e-6 squared length (a shorter one is returned as it is).
inline Vec3f Unit(const Vec3f& v) {
    const f32 n2 = v.GetNorm2();
    return n2 > 1e-6f ? v * (1.0f / Sqrt(n2)) : v;
}
// The vector with its height dropped.
inline Vec3f Flat(Vec3f v) {
    v.y = 0.0f;
    return v;
}
// The steering step: Move and Stick towards command.Pos, horizontal, times max(Speed, 0.1); true
// when arrived within Precision (a negative one never arrives), Move and Stick then null.
bool Steer(CreaturesMove_G* c, PCommand_Z& pad, const PCom_Z& command);
// Ends the command: the next one runs in the same frame.
bool End(CreaturesMove_G* c);
// On the first call resolves CommandNode from the record's node, else by its name in the
// creature's world; answers the node (null when none or dead).
Node_Z* ResolveNode(CreaturesMove_G* c, PCom_Z& command);
// The spline of CommandNode, null when the node is missing, carries no spline, or the spline has
// no length (below 1e-6: it has no ratio to follow).
Spline_Z* NodeSpline(Node_Z* node);
// The first-call set-up of the spline commands: the wander amplitude from Precision, the wander
// clock and offsets and the progress at 0, the node resolved.
void SplineSetUp(CreaturesMove_G* c, PCom_Z& command);
// The nearest-point search of the spline commands in the node's local space: the ratio nearest
// q in [from, from + window], first 5 samples a segment over the window's segments, then 20 over
// the segment found and the next.
f32 NearestRatio(const Spline_Z& spline, const Vec3f& q, f32 from, f32 window);
// The wander offset: the clock goes down by dt; at 0 it restarts at 3 s and draws a new offset
// (x, y, z in that order, each amplitude x (2 Random() - 1)); answers the offset glided from the
// old one to the new one.
Vec3f Wander(CreaturesMove_G* c, f32 dt);
// The looped spline run of FollowSplineConstraint and ChaseOnSpline after their set-up and gate:
// aims command.Pos (world) at the look-ahead, rewrites Precision; false when the spline is
// missing (the caller holds).
bool LoopedSplineAim(CreaturesMove_G* c, f32 dt, PCom_Z& command);
// The look-ahead of the looped run: min(3, 0.5 + 0.5 VerySmoothSpeedLength), at most a fifth of
// the spline's length.
f32 LoopLookAhead(const CreaturesMove_G* c, f32 length);

// The debug toggle that holds the movement commands still is set.
inline bool CommandsFrozen() { return gCommandHooks.FreezeTheCons && *gCommandHooks.FreezeTheCons; }

// ---- enemies ----
// True when the enemy commands must hold with a neutral pad and do nothing else: the freeze
// toggle is on, or the creature is not among the 12 nearest.
bool EnemyGateHolds(const CreaturesMove_G* c);
// The creature's agent is an enemy agent.
bool IsEnemyAgent(CreaturesMove_G* c);
// The player's mover of the creature's game (null: none).
CreaturesMove_G* PlayerOf(CreaturesMove_G* c);
// The node linked from a node (null: none).
Node_Z* LinkedNode(Node_Z* node);
// The agent of a node when it is a detect volume, else null.
Agent_Z* DetectVolumeOf(Node_Z* node);
// The enemy perceives the player: raises the notice bit of EventFlags when true.
bool EnemyPerception(CreaturesMove_G* c);
// The pace of ChaseOnSpline against the player (the Speed it writes).
f32 ChaseOnSplinePace(CreaturesMove_G* c, CreaturesMove_G* player, f32 param);

// ---- the rows ----
bool GotoAbsPos(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool GotoRelDir(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool GotoNode(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool WaitFor(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool HoldNeutral(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool Restart(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool AvoidNode(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool FollowSpline(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool FollowSplineConstraint(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool GoRound(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool GoLine(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool GoSquare(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool DontMove(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool DoNothing(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool StayAttack(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool Chase(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool ChaseOnSpline(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool Hide(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool Thief(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool RaceRaft(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool WanderingSpline(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool ThrowingGuard(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool RespawnOnSpline(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);
bool Tapette(CreaturesMove_G*, f32, PCommand_Z&, PCom_Z&);

// ---- the scripted commands' tools (CreaturesMoveScriptedCommands_G.cpp) ----
// The track ratio nearest a world position over the whole spline, 8 samples a segment.
f32 WholeSplineRatio(const Spline_Z& spline, Node_Z* node, const Vec3f& world);
// The human's eye and look direction: the skeleton's "YEUX" sphere and its offset from "NUQUE",
// else FramePos and the facing.
void HumanEye(CreaturesMove_G* c, Vec3f& eye, Vec3f& look);
// The wanderer's watch: true when it reported a sighting this frame (the command then holds).
bool WandererWatch(CreaturesMove_G* c);
// Both reports withdrawn (bits 0x4 and 0x8 cleared).
void LoseSight(CreaturesMove_G* c, CreaturesMove_G* player);
}  // namespace AiCommand
