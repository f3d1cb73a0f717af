// CreaturesMove_G: the movement manipulator of every animated character (the player's rats,
// friends, enemies, humans). Its agent, Creatures_G, creates it and binds it to the character's
// node; the manipulator manager then updates it once a frame. It holds everything the movement
// needs between frames: the state machine over the 147 MOVE_STATES with its dispatcher, the frame's
// virtual pad and the AI command stack, speeds and forces, the results of the last collision pass,
// and the work fields the state functions and the state tools share (each family of states gives
// them its own meaning; the fields below only fix their names, order, types and defaults).
//
// Code by concern: CreaturesMove_G.cpp (life cycle, fast pointers, placements, speeds, collision
// switches, mission hand-over, tuning, camera and bones), CreaturesMoveStates_G.cpp (the state
// requests, the dispatcher and the shared state-function tables), CreaturesMoveCommand_G.cpp (the
// command stack), CreaturesMoveFrame_G.cpp (the frame update, its contact hooks, the skeleton
// budget), CreaturesMoveSpeed_G.cpp (the per-frame mover set-up, run force, speeds) and
// CreaturesMovePlace_G.cpp (the collision pass's placement and the creature's own collision
// queries). The state functions share the tables: one interned copy for every creature that
// uses the same functions. Main thread only. Agent and node are reached through the fast pointers,
// refreshed (UpdateFastPtrs) before use; without either, every operation that needs it does nothing.
#pragma once

#include "Game/Services/MissionEnum_G.h"
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Segment_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"
#include "Game/Creatures/CarryingHdl_G.h"
#include "Game/Creatures/DialogGroupHdl_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/PCommand_Z.h"
#include "Game/Creatures/RopeHdl_G.h"
#include "Game/Creatures/BumperHdl_G.h"
#include "Game/Creatures/DialogGroupHdl_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/PCommand_Z.h"
#include "Game/Creatures/PointJumpHdl_G.h"

class Creatures_G;
class CreaturesBoneManip;
class CreaturesMove_G;
class IT_BallWalk_G;
class LightVolumeAgent_G;
class ObjRopes_G;

DECLARE_HDL_Z(CreaturesMove_G, LodMove_ZHdl);

// The object flag of a node's object that is a skeleton.
constexpr u32 CREATURE_OBJ_SKELETON = 0x100000;
// The instance-data flag of the skeleton budget (the frame marks a skeleton it does not draw).
constexpr u32 CREATURE_ODATA_SKEL_BUDGET = 0x2;
// The low movement bits InitVariables switches on: the three world collisions, the depth probe and
// the collectables.
constexpr u64 CREATURE_MOVE_FLAGS = 0x400ull | 0x800ull | 0x1000ull | 0x40000ull | 0x80000ull;
// The manipulator group creatures run in.
constexpr s32 CREATURE_GROUP = 8;
// The lowest vertical speed a creature takes.
constexpr f32 CREATURE_MIN_VERTICAL_SPEED = -4.0f;

// The slots of DynJumpWork, the flight of the creature's current jump (the dynamic-jump tools write
// them, the jump prediction reads them); DynJumpTarget is the jump's fixed horizontal direction.
constexpr s32 DYNJUMP_DECAY_TIME = 0;    // time scale of the horizontal speed's decay (s)
constexpr s32 DYNJUMP_GRAVITY = 1;       // the jump's downward acceleration
constexpr s32 DYNJUMP_HSPEED_SCALE = 2;  // the horizontal speed at the start
constexpr s32 DYNJUMP_TIME = 3;          // time since the start (s)
constexpr s32 DYNJUMP_HSPEED = 4;        // the horizontal speed of the last update

// The command faults reported once per creature.
constexpr u32 COMMAND_FAULT_FULL = 0x1;
constexpr u32 COMMAND_FAULT_TYPE = 0x2;
constexpr u32 COMMAND_FAULT_LOOP = 0x4;
constexpr u32 COMMAND_FAULT_NAME = 0x8;

// The frame's faults, each reported once per creature.
constexpr u32 FRAME_FAULT_RUN_RESPONSE = 0x1;  // a run-force response factor below 1 (taken as 1)

// A command function: holds the frame (false) or has moved the stack (true).
using CommandFunc_G = bool (*)(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad, PCom_Z& command);
constexpr s32 COMMAND_FUNC_COUNT = 24;
extern const CommandFunc_G CommandFuncs[COMMAND_FUNC_COUNT];

// A shared state-function table: the 147 functions and the number of creatures using it.
struct StateFuncSharedTab {
    StateFunc_G Funcs[MOVE_STATE_COUNT];
    s32 Count;
};

class CreaturesMove_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new CreaturesMove_G; }
    // Handles null, the command stack empty, the pad neutral, no state table.
    CreaturesMove_G();
    // Releases the state table, frees the command stack.
    ~CreaturesMove_G() override;

    // ---- replaced operations ----
    void Init() override;
    bool MarkHandles() override;
    void Reset() override;
    void ActionOnActivate() override;
    void ActionOnDeactivate() override {}
    // The frame: nothing while the script manager is paused, else Update_Master.
    void Update(f32 dt) override;
    using LodMove_Z::Update;
    // The collision pass's placement: the collided position turned into the node's pose (heading at
    // a limited rate, tilt, pending placements, lean, pelvis and head, the player's weight).
    void Update(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& newPos, const Vec3f& aim, f32 dt, s32 index) override;
    // The light-volume update (the mover's shadow slot).
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) override;
    // Contact reports of the collision pass; both answer true.
    bool UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) override;
    bool UpdateCollisionSphereFlag(const ColSphereResult_Z& contact, const Vec3f& pos) override;
    void ResetPosAndRot(const Vec3f& pos, const Quat& rot) override;
    // The mover's own restore with index 0: the index is ignored.
    void RestoreCollision(SeadZone_Z& zone, s32 index) override;
    f32 GetDepthAdd() override { return 0.1f; }
    f32 GetDepthOrigin() override { return DepthOrigin; }
    void SetDepthValue(f32 v) override { DepthValue = v; }
    void SetDepthOrigin(f32 v) override { DepthOrigin = v; }
    f32 GetSLidingSlopeAngle() override { return 0.5f; }
    f32 GetSLidingMaxSlopeAngle() override { return 0.5f; }
    f32 GetReflexLimitAngle() override { return ReflexLimitAngle; }
    f32 GetHCollMinAngle() override { return 0.5f; }
    void SetCameraDirFromZone(Vec3f&) override {}
    void SetCameraPos(Vec3f&) override {}
    Vec3f GetCameraDirFromZone() override { return VEC3F_NULL; }
    Vec3f GetCameraPos() override { return VEC3F_NULL; }
    // Tuning parameters 212, 213 and 214 of the creature's parameter base; AddY is -0.02.
    f32 ClingEdgeBack() override;
    f32 ClingEdgeAddY() override { return -0.02f; }
    f32 ClingEdgeRayAdd() override;
    f32 ClingEdgeLandDist() override;

    // ---- added operations ----
    // Fills the frame's pad: the AI command stack here; the player's mover reads its controllers.
    virtual void GetCurrentCommand(f32 dt, PCommand_Z& pad);
    virtual f32 GetRunSpeed();
    // The run speed times parameter 110 while a chase mission runs, else times parameter 109.
    virtual f32 GetDashSpeed();
    virtual void SetReflexLimitAngle(f32 angle) { ReflexLimitAngle = angle; }

    // ---- the frame (CreaturesMoveFrame_G.cpp) ----
    // Bookkeeping, pad, mover set-up, run force, dispatcher, speed limit, lock bone; dt > 0.
    void Update_Master(f32 dt);
    // Moves the node against the animation's lock bone so that the bone stays still in the world.
    void MoveNodeFromAnim(f32 dt);
    // Every frame, also while paused (the creature manager's call): the skeleton budget.
    void PermanentUpdate(f32 dt);
    // Non-players: every 0.1 s to 1.1 s, keeps the skeleton only among the 20 nearest creatures.
    void ManageMaxSkelToDraw(f32 dt);

    // ---- speeds and forces (CreaturesMoveSpeed_G.cpp) ----
    // Chooses the frame's collisions and passes, probes the ground, measures the speed; false only
    // when a creature on water lost it in a state without flag 0x2 (no dispatch this frame).
    bool UpdateMovingObjectParams(f32 dt);
    void ComputeRunForce(f32 dt, PCommand_Z& pad);
    void ComputeEffectiveSpeed(f32 dt);
    void LimitTotalSpeed();
    void SetVerySmoothEffectiveSpeed(const Vec3f& v);
    void SetWalkDirection(const Vec3f& dir);
    // The horizontal facing; false (out unflattened) when the front is vertical.
    bool GetPersoHDir(Vec3f& out);
    // The smoothing factor of a slow run force (at least 1: a factor below gives no response, and is
    // reported once per creature).
    f32 RunForceResponse(f32 multiplier);

    // ---- collision queries (CreaturesMovePlace_G.cpp) ----
    // The nearest world hit along the segment, the creature itself left out; null outputs are not
    // written, result is filled also on a miss. Leaves no zone alive.
    bool GetCollisionLinesGround(const Segment_Z& seg, f32* dist, Vec3f* normal, bool unused, ColLineResult_Z* result);
    // The first world contact of the creature's sphere moved to pos; the node's collision flag kept.
    bool DoesPositionCollide(Vec3f& pos, ColSphereResult_Z& result);

    // ---- movement flags as the creature speaks of them: two words of the one 64-bit value ----
    u32 GetMoveFlagsLow() const { return GetFlagLow(); }
    u32 GetMoveFlagsHigh() const { return GetFlagHigh(); }
    void EnableMoveFlagsLow(u32 bits) { Flags |= static_cast<u64>(bits); }
    void DisableMoveFlagsLow(u32 bits) { Flags &= ~static_cast<u64>(bits); }
    void EnableMoveFlagsHigh(u32 bits) { Flags |= static_cast<u64>(bits) << 32; }
    void DisableMoveFlagsHigh(u32 bits) { Flags &= ~(static_cast<u64>(bits) << 32); }
    void SetMoveFlagsLow(u32 word) { Flags = (Flags & 0xFFFFFFFF00000000ull) | word; }
    void SetMoveFlagsHigh(u32 word) { Flags = (Flags & 0xFFFFFFFFull) | (static_cast<u64>(word) << 32); }

    // The frame's cost controls (collision sleep, distance refreshes, saved ground data) for every
    // creature; only the benchmark switches them off to measure what they save.
    static bool CostControls;

    // ---- life cycle ----
    // Every field to its default, the creature movement bits on, the mover's speed, last rotation,
    // ground normal and camera focus reset, the states reset, the command stack restarted.
    void InitVariables();

    // ---- cached pointers and flags ----
    void UpdateFastPtrs();
    bool GetIsPlayerFlag();
    // -1 for a non-player, else the player agent's id.
    s32 GetPlayerId();
    bool GetIsSkelFlag();

    // ---- the state machine (CreaturesMoveStates_G.cpp) ----
    MOVE_STATES GetCurrentState() const { return CurrentState; }
    // Takes effect at the next dispatcher pass; validates nothing. The state's step restarts (-1).
    void SetCurrentState(MOVE_STATES s) {
        CurrentState = s;
        StateStep = -1;
    }
    // As SetCurrentState, unless the current state is protected (STATE_FLAG_PROTECTED).
    void SetExtCurrentState(MOVE_STATES s);
    // Puts the creature on the nearest raft that has no driver (raftToCreature: the raft is moved
    // under the creature instead) and makes it the driver; false, nothing changed, when the
    // creature drives a raft already or every raft has a driver.
    bool ForcePlayerOnNearestRaft(bool raftToCreature);
    // The velocity of the nearest raft without a driver within 1.5 units (ties to the later raft);
    // false and (0, 0, 0) when there is none.
    bool GetNearestRaftSpeed(Vec3f& speed);
    // A switch from outside that re-enters s even when it is current; drops a carried object and
    // resets the rope and point-jump values.
    void ForceCurrentState(MOVE_STATES s);
    void ResetStates();
    // Interns the table's own functions.
    void InitStateFuncs() { InitStateFuncs(DefaultStateFuncs()); }
    // Interns a set of 147 functions (equal sets share one entry).
    void InitStateFuncs(const StateFunc_G* funcs);
    // The dispatcher: at most nine passes of leaving and entering, then the time step.
    void ManageStates(f32 dt, PCommand_Z& pad);
    // The number of distinct shared tables, and the count of the one a creature uses (0 without).
    static s32 GetSharedStateTableCount();
    s32 GetStateTableUsers() const;

    // ---- the command stack (CreaturesMoveCommand_G.cpp) ----
    // Runs the stack into the pad; false when it is empty or exhausted (the pad left as it was).
    bool GetMachineCommand(f32 dt, PCommand_Z& pad);
    void PCom_AddCommand(bool clear, PCom_Z& command);
    // Empties the stack (its storage kept).
    void ResetCommandStack();
    // Runs the stack again from its first command; the records stay.
    void ReStartCommandStack();
    // The builders: each fills a record (Node null) and appends it as PCom_AddCommand does. A name
    // longer than 31 characters is reported and nothing is pushed.
    void PCom_WAITFOR(bool clear, f32 time);
    void PCom_RESTART(bool clear);
    void PCom_GOTOABSPOS(bool clear, const Vec3f& pos, f32 speed, f32 precision);
    void PCom_FOLLOWSPLINE(bool clear, const char* spline, f32 speed, f32 wander);
    void PCom_FS_CONST(bool clear, const char* spline, f32 speed, f32 wander);
    void PCom_GOTONODE(bool clear, const char* node, f32 speed, f32 precision);
    void PCom_AVOIDNODE(bool clear, const char* node, f32 speed, f32 precision, f32 param);
    void PCom_RaceRaft(bool clear);
    // The faults of the stack, each reported once per creature (COMMAND_FAULT_* bits).
    u32 GetCommandFaults() const { return CommandFaults; }
    // The text of the last command fault reported by any creature.
    static const char* GetLastCommandReport();
    // The creature's position for the commands: its node's world position, null without a node.
    Vec3f GetCommandPosition();

    // ---- positioning ----
    // Each cancels a pending future placement first.
    void SetMyPos(const Vec3f& pos, bool linked, bool unused, bool reset);
    void SetMyPosAndRot(const Vec3f& pos, const Quat& rot, bool linked, bool unused, bool reset);
    void SetMyPositionToFaceNow(const Vec3f& target, bool linked, bool unused);
    // Placed now, and imposed again at the next collision pass.
    void SetMyFuturePos(const Vec3f& pos, bool reset);
    void SetMyFuturePosAndRot(const Vec3f& pos, const Quat& rot, bool reset);
    // Players only: at the player's checkpoint, and the mission manager told.
    void SetMyFuturePosAndRotToCheckPoint();

    // ---- speeds ----
    void SetRunForce(const Vec3f& v);
    // The vertical part raised to at least CREATURE_MIN_VERTICAL_SPEED.
    void SetTotalSpeed(const Vec3f& v);
    void SetEffectiveSpeed(const Vec3f& v);
    void SetNormalizedTotalSpeed(const Vec3f& v) { NormalizedTotalSpeed = v; }
    void SetPositionToFace(const Vec3f& p);
    void ClearPositionToFace() { HasPositionToFace = false; }
    // RunSpeed = the agent's GetParameterSPEED, cached until InitVariables; nothing changes without an
    // agent.
    void GetComputeRunSpeed();

    // ---- collision ----
    // Off until the creature's next frame.
    void CollisionOff();
    void CollisionOn();

    // ---- mission hand-over ----
    void StartMissionInteractiveState(bool);
    void StartMissionNonInteractiveState(bool, bool, bool, bool);

    // ---- death and fire ----
    // While dead the frame asks for no pad (the neutral one goes through the edges).
    void SetDead(bool dead);
    // A burning player's fire is put out with its stop effect, once; then the time is stored.
    void SetFireRunTime(f32 t);

    // ---- tuning ----
    f32 GetGroundStickyness() { return 1.0f; }
    f32 GetGroundGrip() { return 1.0f; }
    f32 GetDepthValue() const { return DepthValue; }
    // Parameter n of the creature: entry (ParamBase + n) mod 16384 of the tuning table.
    f32 GetParameter(s32 n);

    // ---- camera and bones ----
    // The world position of the camera of the first player's viewport in the creature's game; the
    // null vector without one.
    const Vec3f& GetCameraPosition();
    // The bone's position in the world, the null vector for a bad index or no skeleton.
    Vec3f GetBoneOrgPosInWorld(s32 bone);
    // The bone's rest rotation in the shared reference skeleton, QUAT_NULL when missing.
    Quat GetBoneOrgRotLocal(s32 bone);


    // Subclasses unhide extra meshes after a reset; nothing here.
    virtual void UnHideNeededMesh() {}
    void StartDebugJumpLength();
    // The speed boost off, its effect stopped (players only).
    void StopSpeeded();
    // The blinking off; a player's body shown again.
    void StopFlashing();
    // The watched total speed: replaced when it is horizontal enough or old, else only once the
    // creature faces the old one.
    void SetWatchTotalSpeed(const Vec3f& v);
    // Asks for a companion dialog on the event (the dialogs' own rules decide whether one plays).
    void WantGroupDialog(const Name_Z& event);

    // ---- the player's extras (CreaturesMoveRat_G.cpp) ----
    // The per-frame extras of a player: blinking, footprint timer, unsticking, platforms, bumpers,
    // the grab cooldowns, grabbing ropes, beams and jump points, two players kept apart on a rope.
    void Update_Rat(f32 dt, PCommand_Z& cmd);
    // Players only: blinks the body for duration seconds.
    void StartFlashing(f32 duration);
    void UpdateFlashing(f32 dt);
    void UpdateMeshVisibility();
    // The protective animation (18 on layer 1) while the player is stuck in a fall.
    void StartAnimBlindageIfNeeded();
    void StopAnimBlindageIfNeeded();
    // The spoken lines (their groups live above the creatures: the installed call-backs choose,
    // play and stop them; none installed, nothing is said).
    void WantGroupDialog(const char* name);
    void PlayDialog();
    void StopLastDialog();
    // Puts the player on the nearest walking ball nobody rides (BALLWALKING); null when none is free.
    IT_BallWalk_G* ForcePlayerOnNearestBall();
    // Puts the player on the nearest rope (WAITROPE) or beam (WAITBEAMRUN) within 10; always true.
    bool ForcePlayerOnNearestRope();
    // The rope or beam the creature is on (null: none), the prompts of the rope it is on hidden.
    void SetCurrentRope(ObjRopes_G* rope);
    // The rope set last: through its handle when it is a listed rope (null once it is deleted or
    // CurrentRope was changed behind SetCurrentRope's back), else the bare pointer.
    ObjRopes_G* GetCurrentRope() const;

    // ---- head, pelvis and bones (CreaturesMoveHead_G.cpp) ----
    // Players only: the head looks at a taller character or a guard nearby, else into the turn.
    void OrientHead(f32 dt);
    // Turns head bone 82 of the node's character toward wanted (or back to the animated pose when
    // returning) through the bone manipulator, with the weight; current keeps the smoothed look.
    void TurnHeadTowards(f32 dt, bool& seed, const Vec3f& wanted, Vec3f& current, Node_Z* node, bool returning,
                         f32 weight);
    // Turns head bone 83 of the node's character toward the first player (or back to its own
    // front when returning), writing its rotation; the guards' manipulator and the humans' states
    // call it every frame. The calls and the last returning flag are counted (diagnostics, tests).
    static void TurnHeadTowardsPlayer(f32 dt, bool& seed, Vec3f& current, Node_Z* node, bool returning);
    static inline s32 HeadTurnCalls = 0;
    static inline bool LastHeadTurnReturning = false;
    // Players only: the pelvis follows the ground's slope and a foot is kept out of it.
    void OrientPelvisFromGround(f32 dt);
    // The agent's bone manipulator, null without one.
    CreaturesBoneManip* GetBoneManip();

    // ---- the fields, in order ----
    const StateFuncSharedTab* StateFuncs = nullptr;
    f32 TimeSinceState[MOVE_STATE_COUNT];
    MOVE_STATES CurrentState = INIT;
    MOVE_STATES PreviousState = INVALIDSTATE;
    MOVE_STATES RunningState = INVALIDSTATE;
    bool StateFirstFrame = false;
    bool StateLeaving = false;
    f32 TimeInState = 0.0f;
    f32 StateWorkTime = 0.0f;
    f32 StateWorkTimer1 = 0.0f, StateWorkTimer2 = 0.0f;
    Vec3f StateWorkVec1{0, 0, 0}, StateWorkVec2{0, 0, 0};
    bool StateWorkFlag = false;
    f32 StateWorkValue1 = 0.0f;
    f32 StateWorkValue2 = 0.0f;
    Node_ZHdl StateWorkNode;
    s32 StateWorkInt = 0;
    // The state's own step index, -1 after every SetCurrentState.
    s32 StateStep = -1;
    // A second one-shot flag and a direction kept from entry (the scratch of the state functions).
    bool StateWorkFlag2 = false;
    Vec3f StateWorkDir{0, 0, 0};
    // How long SEARCH has been held without a break (PST_DoesSmelloSearch), per creature.
    f32 TimeSmellowAction = 0.0f;
    // Set by the states that fade the screen out; the next WAIT fades it in and clears it.
    u8 FadedToBlack = 0;
    Creatures_G* FastAgent = nullptr;
    Node_Z* FastNode = nullptr;
    CommandStack_G CommandStack;
    s32 CommandIndex = 0, CommandLastIndex = -1;
    f32 CommandTime = 0.0f;
    bool CommandIsNew = false;
    Node_ZHdl CommandNode;
    PCommand_Z Command;
    bool CommandFrameFlag = false, CommandSplineFlag = false;
    f32 CommandWork[4] = {};
    Vec3f CommandWorkVec1{0, 0, 0}, CommandWorkVec2{0, 0, 0};
    Node_ZHdl CommandWorkNode;
    u32 CommandFaults = 0;
    // Faults of the state tools reported once per creature (TOOL_FAULT_*, StateTools_G.h).
    u32 ToolFaults = 0;
    bool Speeded = false;
    f32 SpeededTime = 0.0f;
    bool Flashing = false, FlashVisible = true;
    f32 FlashTime = 0.0f, FlashDuration = 0.0f;
    // The bumper the creature stands on or was thrown by (null: none; a stale handle is none).
    IT_BumperHdl CurrentBumper;
    f32 BumperTime = 0.0f;
    void* CurrentRope = nullptr;
    f32 RopeWork[6] = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
    f32 SmoothPosTime = 0.0f;
    Vec3f SmoothPosFrom{0, 0, 0}, SmoothPosTo{0, 0, 0};
    f32 LinkTime = 0.0f;
    // The jump point the creature flies to or waits on (null: none; a stale handle is none).
    ObjPointJump_GHdl CurrentPointJump;
    f32 PointJumpTime = -1.0f;
    f32 PerceptionTimer = 0.0f, AttackTimer = 0.0f, NoticeTimer = 0.0f;
    f32 SurprisedTime = 0.0f;
    bool JumpFlag = false;
    f32 DynJumpWork[5] = {};
    Vec3f DynJumpTarget{0, 0, 0};
    bool DebugJumpMeasuring = false, DebugJumpRising = false;
    Vec3f DebugJumpStart{0, 0, 0};
    s32 ImpactType = 1;
    Vec3f ImpactVector{0, 0, 0};
    // The impact request's cause bits, beside its kind and vector (a group creature's bite sets
    // 0x04000000); the state machine reads them with the request.
    u32 ImpactCauseFlags = 0;
    // The walking ball being landed on or ridden; null when none.
    IT_BallWalkMove_GHdl CurrentBall;
    s32 DeathType = 0;
    Vec3f SlideWorkVec1{0, 0, 0}, SlideWorkVec2{0, 0, 0};
    f32 SlideWork1 = 0.0f, SlideWork2 = 0.0f;
    bool GlissadeUnder = false;
    f32 SlideWork3 = 0.0f;
    f32 CarryWalkWork = 0.0f;
    bool FlyFlag = false;
    f32 RaftWork = 0.0f;
    s32 RaftWorkInt = 0;
    bool WanderingSplineSet = false;
    s32 WanderingSplineIndex = -1;
    f32 WanderingEyeHeight = 0.0f;
    s32 CarryStartWork = 0;
    f32 CarryWork = 0.0f;
    f32 FireRunTime = 0.0f;
    bool IsPlayerKnown = false, IsPlayer = false;
    bool IsSkelKnown = false, IsSkel = false;
    f32 RaceRaftWork = 0.0f;
    bool Dead = false;
    bool Killed = false;
    LightVolumeAgent_G* LightVolume = nullptr;
    bool LightVolumeSearch = true, LightVolumeAtOnce = true;
    f32 RatWork = -1.0f;
    bool OnRope = false;
    u32 GroundFlagsHigh = 0, GroundFlags = 0;
    s32 GroundData[4] = {};
    u32 SphereHitFlags[2] = {};
    Vec3f GroundNormal1{0, 1, 0}, GroundNormal{0, 1, 0}, GroundNormal3{0, 1, 0}, CollisionUp{0, 1, 0};
    bool GroundUnderFeet = true;
    f32 CollisionWork = 0.0f, GroundWork1 = 0.0f, GroundWork2 = 0.0f;
    bool GroundBytes[3] = {};
    Vec3f RatWorkVec{0, 0, 0};
    f32 RatWork2 = 0.0f;
    bool AnimBlindage = false;
    bool RunFlag = false;
    bool InPlatformCameraZone = false, InBehindCameraZone = false;
    bool CollisionEnabled = true;
    bool WallHit = false;
    void* SphereHitObject = nullptr;
    Vec3f WallHitNormal{0, 0, 0};
    void* LineHitObject = nullptr;
    Vec3f LineHitNormal{0, 0, 0};
    f32 DepthOrigin = 0.0f, DepthValue = 0.0f;
    f32 DialogCooldown = 0.0f, DialogDelay = 0.0f;
    DialogGroup_GHdl WantedDialog, LastDialog;
    Quat FutureRot{1, 0, 0, 0};
    Vec3f FuturePos{0, 0, 0};
    bool FutureRotSet = false, FutureApplied = false, FuturePosSet = false;
    Vec3f PositionToFace{0, 0, 0};
    bool HasPositionToFace = false;
    bool ResetEffectiveSpeed = true;
    f32 TurnRate = 12.0f;
    u32 EventFlagsHigh = 0, EventFlags = 0;
    s32 CurrentAnim = 0;
    s32 LandingAnim = 0;
    s32 StaticWaitAnim = 322, StaticActionAnim = 0;
    s32 LockBone = -1;
    Vec3f LockBonePos{0, 0, 0};
    bool RaftWorkFlag = false;
    f32 RaftWorkTime = 0.0f;
    bool InRaftJumpZone = false;
    s32 RaftWorkInt2 = 0;
    f32 AnimSpeed = 1.0f, AnimSpeedFactor = 1.0f;
    bool AnimChanged = false;
    bool JumpAnimFlag = false;
    f32 RaftImmobileTime = 0.0f;
    // The raft being ridden, held by handle (a raft deleted meanwhile reads as none); the raft's
    // velocity over the water and its spin, both scaled by the stick's length; the reaction
    // animation the raft asks for (0: none); the fast-paddling countdown that builds its boost.
    ObjectMove_ZHdl CurrentRaft;
    Vec3f RaftRelSpeed{0, 0, 0};
    Vec3f RaftTurn{0, 0, 0};
    s32 RaftForcedAnim = 0;
    f32 RaftFastPaddleTimer = 0.0f;
    // RAFT's own: the rider paddles fast this frame (written every frame), and the time since it
    // last changed the paddling animation.
    bool RaftFastPaddle = false;
    f32 RaftAnimTimer = 0.0f;
    f32 WalkDirWork = 0.0f;
    f32 EffectsWork = 0.0f;
    bool WaitFlag = false;
    f32 SpeedWork1 = 0.0f;
    bool SpeedBytes[3] = {};
    f32 SpeedWork2 = 0.0f, SpeedWork3 = 0.0f, SpeedWork4 = 0.0f;
    f32 SkelCheckTimer = 0.0f;
    bool SkipGroundUpdate = false;
    s32 SpeedCounter = 2;
    bool HeadFlag = true;
    Vec3f HeadTarget{0, 0, 0};
    f32 HeadValue = 0.0f;
    Vec3f HeadVec{0, 0, 0};
    f32 ManagerData = 0.0f;
    s32 CloseEnemyRank = 1;
    f32 PantValue = 0.0f;
    s32 PantRank = 0;
    Vec3f ImpactPoint{0, 0, 0};
    f32 WatchTime = 0.0f;
    Vec3f FramePos{10000.0f, 10000.0f, 10000.0f};
    Vec3f WatchTotalSpeed{0, 0, 0};
    Vec3f NormalizedTotalSpeed{0, 0, 0};
    Vec3f EffectiveSpeedWork{0, 0, 0};
    Vec3f TotalSpeed{0, 0, 0};
    Vec3f EffectiveSpeed{0, 0, 0};
    Vec3f EffectiveSpeedWork2{0, 0, 0};
    Vec3f VerySmoothEffectiveSpeed{0, 0, 0};
    Vec3f EffectiveSpeedWork3{0, 0, 0}, EffectiveSpeedWork4{0, 0, 0};
    Vec3f LastEffectiveSpeed{0, 0, 0};
    f32 VerySmoothSpeedLength = 0.0f;
    // The walking-direction data: three vectors and a flag.
    Vec3f WalkDirection[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool WalkDirectionSet = false;
    Vec3f RunForce{0, 0, 0}, DashRunForce{0, 0, 0}, InputDirection{0, 0, 0};
    bool RunSpeedComputed = false;
    f32 RunSpeed = 0.0f;
    bool StateCollisionFlags[2] = {};
    f32 PelvisWork = 0.0f, HeadWork = 0.0f;
    f32 SpeedWork5 = 0.0f, SpeedWork6 = 0.0f;
    f32 LinkWork = 0.0f;
    f32 EffectiveSpeedWork5 = 0.0f;
    f32 CollisionWork2 = 0.0f;
    f32 ReflexLimitAngle = 0.707f;
    // The normal of the ground the straight-down probe found (the creature's own; world up after
    // InitVariables).
    Vec3f GroundNormalBelow{0, 1, 0};
    // Faults of the frame reported once per creature (FRAME_FAULT_*).
    u32 FrameFaults = 0;
    // The stream track of the line PlayDialog started last (-1: none), which StopLastDialog stops.
    s32 LastDialogTrack = -1;
    // The player's remote-shake latch: set when a shake asked for a punch (or a stroke), cleared
    // when the remote swings back; each player has its own.
    bool PressedFight = false;
    // What a dying enemy has done once in this death (ENEMY_DEATH_* bits): the collectable
    // dropped, the enemy killed.
    u8 EnemyDeathDone = 0;
    // ---- carrying and gliding ----
    // The item the pick-up search found, held by handle for the whole reach (a deleted item reads
    // as none); the time spent stepping back since the last put-down request; the damping of the
    // carried walk on skid ground; an updraft has lifted the glide and it has not sunk since.
    IT_CarryingHdl CarryCandidate;
    f32 CarryBackTime = 0.0f;
    f32 CarryGrip = 0.0f;
    bool FlyInUpdraft = false;
    // The velocity a state integrates itself (the carried walk on skid ground, the slides, the skid)
    // and the frame's acceleration.
    Vec3f StateAccel{0, 0, 0};
    Vec3f StateVelocity{0, 0, 0};
    // The watching states' head turn toward the first player: while HeadTurnReset is set the next
    // turn takes its direction at once; HeadLookDir keeps the look between frames.
    bool HeadTurnReset = true;
    Vec3f HeadLookDir{0, 0, 1};
    // ---- the slides and skid ground ----
    // The up direction the slide probes run against (the slope's normal during a slide).
    Vec3f ProbeUp{0, 1, 0};
    // Time since last nearly stopped on a tilted slope; since the dash button was last held;
    // spent by a second-kind slide without slide ground.
    f32 SlideMovingTime = 0.0f, SlideCoastTime = 0.0f, SlideOffTime = 0.0f;
    // The slide kind the last successful slide test found: 0 (surface kind 1) or 1 (kind 2).
    u8 SlideKind = 0;
    // ---- ropes, beams and the timed links (the rope and beam states) ----
    // CurrentRope as a typed handle, written by SetCurrentRope: the states resolve it on use, so a
    // rope deleted meanwhile reads as none (CurrentRope stays the identity the catch compares).
    ObjRopes_GHdl CurrentRopeHdl;
    // The rope work slots by name: the rope's sag multiplier under the creature (1 normally), the
    // fraction along the rope (0 at its start, 1 at its end), the length the creature occupies on
    // it (passed to every rope point query) and the time before a rope may be caught again.
    f32& RopeLoad() { return RopeWork[0]; }
    f32& RopeParam() { return RopeWork[1]; }
    f32& RopeMargin() { return RopeWork[2]; }
    f32& RopeCatchDelay() { return RopeWork[3]; }
    // The sideways lean while balancing (radians; 0 upright, the sign gives the side).
    f32 LeanAngle = 0.0f;
    // The current link or smoothed approach: where it started, where it ends (rewritten every
    // frame, so a moving target is followed), how long it lasts and the entry speed it keeps.
    Vec3f LinkStart{0, 0, 0}, LinkTarget{0, 0, 0};
    f32 LinkDuration = 0.0f;
    f32 LinkSpeed = 0.0f;
    // ---- jump points, bumpers and the walking ball ----
    // Kind 2 bumpers: the share of the compression time the button was held (0 to 1).
    f32 BumperPower = 0.0f;
    // A state's own duration (LANDBALLEND: its animation's).
    f32 StateTimer = 0.0f;
    // A landing on a walking ball is refused while this lies in [0, 1); nothing here writes it, -1
    // allows the landing.
    f32 BallLandingHold = -1.0f;
    // The jump point whose action prompts WAITPOINTJUMP hid (shown again whenever it is left, also
    // after a forced change has cleared CurrentPointJump).
    ObjPointJump_GHdl PromptsHiddenOn;
    // The hit, death and catch states: what hurt the player last is DeathType (0 drowning, 1 a
    // human or the chase, 2 a dog, 3 a fall, 4 a long fall, 5 any other hit; the death cut-scene is
    // chosen by it); the burning run and the ball's rider tilt the body always (StateCollisionFlags[1]
    // toward GroundNormal3); the caught hero hangs in the catcher's hand (SkipGroundUpdate).

private:
    // The shared tables in use; each entry in its own allocation, never moved.
    static DynPtrArray_Z<StateFuncSharedTab*, 1, 4> StateFuncTabs;
    void ReleaseStateFuncs();
};
