// CreaturesMove_G: construction, Init, the variables' defaults, Reset, destruction, fast pointers,
// placements, speed setters, collision switches, mission hand-over, fire, tuning, camera and bones.
#include "Game/Creatures/CreaturesMove_G.h"

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"

namespace {
// The object ray's extra downward length of a creature.
constexpr f32 CREATURE_RAY_ADD_DOWN = 0.02f;
// The creature's standard bone ids (the last two: the ledge-cling test's bones).
constexpr s32 CREATURE_BONE_IDS[3] = {17, 80, 76};
// Offsets for GetParameter, which adds the creature's own parameter base, not direct indexes into
// the tuning table.
constexpr s32 PARAM_DASH_FACTOR = 109;
constexpr s32 PARAM_DASH_FACTOR_CHASE = 110;
constexpr s32 PARAM_CLING_BACK = 212;
constexpr s32 PARAM_CLING_LAND_DIST = 213;
constexpr s32 PARAM_CLING_RAY_ADD = 214;
const char* const FX_BURN = "FX_Burn";
const char* const FX_BURN_STOP = "FX_Burn_Stop";

// Without the hook installed, every mission type reads as inactive.
bool MissionActive(s32 type) { return gCreatureHooks.IsMissionActive && gCreatureHooks.IsMissionActive(type); }
}  // namespace

// TimeSinceState has no default in the class, so it is filled here. The state table stays null
// until Init.
CreaturesMove_G::CreaturesMove_G() {
    for (f32& t : TimeSinceState) t = -1.0f;
}

CreaturesMove_G::~CreaturesMove_G() {
    // Gives back this creature's share of the state table; otherwise its count would never reach
    // zero and the table would never be freed.
    ReleaseStateFuncs();
    CommandStack.Flush();
}

void CreaturesMove_G::Init() {
    InitStateFuncs();
    LodMove_Z::Init();
    SetFocusCameraEnable(true);
    SetFixCameraEnable(true);
    InitVariables();
    // Has to come after InitVariables, which sets both fast pointers to null.
    UpdateFastPtrs();
    RaftWorkInt = 0;
    ImpactPoint = VEC3F_NULL;
    SetGroup(CREATURE_GROUP);
    CarryBone = CREATURE_BONE_IDS[0];
    ClingBone1 = CREATURE_BONE_IDS[1];
    ClingBone2 = CREATURE_BONE_IDS[2];
    Object_Ray_Add_Down = CREATURE_RAY_ADD_DOWN;
    StopSpeeded();
    StopFlashing();
    // InitVariables leaves the rope and point-jump fields alone, so Init and Reset each restore
    // them. Slot 0 is RopeLoad, where 1 is the normal sag; slot 3 is RopeCatchDelay.
    CurrentRope = nullptr;
    RopeWork[0] = 1.0f;
    RopeWork[3] = -1.0f;
    CurrentPointJump = ObjPointJump_GHdl();
    PointJumpTime = -1.0f;
}

// Expects the caller to refresh the fast pointers afterwards, as Init and Reset do, since both are
// cleared here. The words that remember reported faults (CommandFaults, ToolFaults, FrameFaults)
// are not touched, so a fault already reported is not reported again after a reset.
void CreaturesMove_G::InitVariables() {
    for (f32& t : TimeSinceState) t = -1.0f;
    StateWorkTimer1 = StateWorkTimer2 = 0.0f;
    StateStep = -1;
    StateWorkFlag2 = false;
    StateWorkDir = VEC3F_NULL;
    TimeSmellowAction = 0.0f;
    StateWorkVec1 = StateWorkVec2 = VEC3F_NULL;
    StateWorkNode = Node_ZHdl();
    FastAgent = nullptr;
    FastNode = nullptr;
    CommandNode = Node_ZHdl();
    for (f32& w : CommandWork) w = 0.0f;
    CommandWorkVec1 = CommandWorkVec2 = VEC3F_NULL;
    CommandWorkNode = Node_ZHdl();
    CurrentBumper = IT_BumperHdl();
    PerceptionTimer = AttackTimer = NoticeTimer = 0.0f;
    PressedFight = false;
    EnemyDeathDone = 0;
    SurprisedTime = 0.0f;
    JumpFlag = false;
    DebugJumpMeasuring = DebugJumpRising = false;
    DebugJumpStart = VEC3F_NULL;
    ImpactType = 1;
    ImpactCauseFlags = 0;
    CurrentBall = IT_BallWalkMove_GHdl();
    LinkStart = LinkTarget = VEC3F_NULL;
    LinkDuration = LinkSpeed = 0.0f;
    BumperPower = 0.0f;
    StateTimer = 0.0f;
    BallLandingHold = -1.0f;
    SlideWork2 = 0.0f;
    RaftWorkInt = 0;
    WanderingSplineSet = false;
    WanderingSplineIndex = -1;
    WanderingEyeHeight = 0.0f;
    CarryStartWork = 0;
    CarryWork = 0.0f;
    FireRunTime = 0.0f;
    // Forgetting that the answer is known makes GetPlayerId ask the agent again instead of using
    // the stored flag.
    IsPlayerKnown = IsPlayer = false;
    IsSkelKnown = IsSkel = false;
    RaceRaftWork = 0.0f;
    Dead = false;
    Killed = false;
    LightVolume = nullptr;
    LightVolumeSearch = LightVolumeAtOnce = true;
    RatWork = -1.0f;
    OnRope = false;
    GroundFlagsHigh = GroundFlags = 0;
    for (s32& g : GroundData) g = 0;
    GroundNormal1 = GroundNormal = GroundNormal3 = CollisionUp = VEC3F_UP;
    GroundUnderFeet = true;
    CollisionWork = GroundWork1 = GroundWork2 = 0.0f;
    for (bool& b : GroundBytes) b = false;
    AnimBlindage = false;
    RunFlag = false;
    InPlatformCameraZone = InBehindCameraZone = false;
    CollisionEnabled = true;
    WallHit = false;
    SphereHitObject = nullptr;
    WallHitNormal = VEC3F_NULL;
    LineHitObject = nullptr;
    LineHitNormal = VEC3F_NULL;
    DepthOrigin = DepthValue = 0.0f;
    DialogCooldown = DialogDelay = 0.0f;
    WantedDialog = LastDialog = DialogGroup_GHdl();
    FutureRotSet = FutureApplied = FuturePosSet = false;
    HasPositionToFace = false;
    ResetEffectiveSpeed = true;
    TurnRate = 12.0f;
    EventFlagsHigh = EventFlags = 0;
    LandingAnim = 0;
    StaticWaitAnim = 322;
    LockBone = -1;
    LockBonePos = VEC3F_NULL;
    RaftWorkFlag = false;
    RaftWorkTime = 0.0f;
    InRaftJumpZone = false;
    RaftWorkInt2 = 0;
    AnimSpeed = AnimSpeedFactor = 1.0f;
    AnimChanged = false;
    RaftImmobileTime = 0.0f;
    CurrentRaft = ObjectMove_ZHdl();
    RaftTurn = VEC3F_NULL;
    RaftForcedAnim = 0;
    RaftFastPaddleTimer = 0.0f;
    RaftFastPaddle = false;
    RaftAnimTimer = 0.0f;
    WalkDirWork = 0.0f;
    EffectsWork = 0.0f;
    WaitFlag = false;
    SpeedWork1 = SpeedWork2 = SpeedWork3 = SpeedWork4 = 0.0f;
    for (bool& b : SpeedBytes) b = false;
    SkelCheckTimer = 0.0f;
    SkipGroundUpdate = false;
    SpeedCounter = 2;
    HeadFlag = true;
    HeadTarget = VEC3F_NULL;
    HeadValue = 0.0f;
    HeadTurnReset = true;
    HeadLookDir = VEC3F_FRONT;
    ManagerData = 0.0f;
    CloseEnemyRank = 1;
    PantValue = 0.0f;
    PantRank = 0;
    WatchTime = 0.0f;
    FramePos = Vec3f(10000.0f, 10000.0f, 10000.0f);
    WatchTotalSpeed = NormalizedTotalSpeed = TotalSpeed = EffectiveSpeed = VEC3F_NULL;
    EffectiveSpeedWork2 = VerySmoothEffectiveSpeed = EffectiveSpeedWork3 = EffectiveSpeedWork4 = VEC3F_NULL;
    LastEffectiveSpeed = VEC3F_NULL;
    VerySmoothSpeedLength = 0.0f;
    for (Vec3f& w : WalkDirection) w = VEC3F_NULL;
    WalkDirectionSet = false;
    // The next GetRunSpeed reads the agent's speed again; RunSpeed itself keeps its old value
    // until then.
    RunSpeedComputed = false;
    for (bool& b : StateCollisionFlags) b = false;
    PelvisWork = HeadWork = 0.0f;
    SpeedWork6 = 0.0f;
    LinkWork = 0.0f;
    CollisionWork2 = 0.0f;
    ReflexLimitAngle = 0.707f;
    GroundNormalBelow = VEC3F_UP;
    // The slides' and the skid's own fields.
    ProbeUp = VEC3F_UP;
    StateVelocity = StateAccel = VEC3F_NULL;
    SlideMovingTime = SlideCoastTime = SlideOffTime = 0.0f;
    SlideKind = 0;

    EnableFlag(CREATURE_MOVE_FLAGS);
    // The field was already set directly above; this virtual call also lets a subclass that
    // replaces the setter take the value.
    SetReflexLimitAngle(0.707f);
    Speed = VEC3F_NULL;
    SetLastRot(QUAT_NULL);
    LastNormal = VEC3F_UP;
    CameraFocus = VEC3F_NULL;
    SetRunForce(VEC3F_NULL);
    // The state that was running gets no leaving call. RunningState becomes INVALIDSTATE, so the
    // next dispatcher pass treats INIT as a new state and enters it with StateFirstFrame set.
    ResetStates();
    ReStartCommandStack();
}

void CreaturesMove_G::Reset() {
    LodMove_Z::Reset();
    StopSpeeded();
    StopFlashing();
    CurrentRope = nullptr;
    RopeWork[0] = 1.0f;
    RopeWork[3] = -1.0f;
    CurrentPointJump = ObjPointJump_GHdl();
    PointJumpTime = -1.0f;
    InitVariables();
    // InitVariables has just cleared both pointers, and the node, colour and sound steps below are
    // skipped when they are null.
    UpdateFastPtrs();
    RaftWorkInt = 0;
    if (FastNode) FastNode->UnHide(false);
    if (Agent_Z* a = Agent) {
        a->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
        a->Restore();
    }
    if (FastNode) {
        if (ObjectDatas_Z* d = FastNode->GetObjectDatas()) {
            d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
            // The mark belongs to the node's instance data, not to this object, so InitVariables
            // does not reach it and it has to be taken off here.
            d->DisableFlag(CREATURE_ODATA_SKEL_BUDGET);
        }
    }
    UnHideNeededMesh();
    if (FastAgent && FastNode) FastAgent->StopSoundOnNode(Node_ZHdl(FastNode->GetHandle()), false);
    Object_Ray_Add_Down = CREATURE_RAY_ADD_DOWN;
}

bool CreaturesMove_G::MarkHandles() { return BaseObject_Z::MarkHandles(); }

void CreaturesMove_G::ActionOnActivate() {
    StopSpeeded();
    StopFlashing();
}

void CreaturesMove_G::ResetPosAndRot(const Vec3f& pos, const Quat& rot) {
    LodMove_Z::ResetPosAndRot(pos, rot);
    // UpdateFastPtrs fills only null pointers; without clearing them first, it would keep an agent
    // or node cached before the placement.
    FastAgent = nullptr;
    FastNode = nullptr;
    UpdateFastPtrs();
    if (FastAgent) FastAgent->UpdateLinkedObjects();
}

void CreaturesMove_G::RestoreCollision(SeadZone_Z& zone, s32) { LodMove_Z::RestoreCollision(zone, 0); }

// ---- cached pointers ----

void CreaturesMove_G::UpdateFastPtrs() {
    // A pointer already set is kept without looking whether the agent or node has changed, which
    // makes the call cheap enough to repeat before each use. Code that needs a fresh look-up must
    // null the pointers first. FastAgent stays null when the agent is not a Creatures_G.
    if (!FastAgent) FastAgent = dynamic_cast<Creatures_G*>(Agent.GetPtr());
    if (!FastNode) FastNode = GetNode(0);
}

bool CreaturesMove_G::GetIsPlayerFlag() {
    UpdateFastPtrs();
    // Without an agent the answer is false but IsPlayerKnown is left as it was, so a creature
    // asked too early is not recorded as a non-player.
    if (!FastAgent) return false;
    IsPlayer = FastAgent->IsPlayer();
    IsPlayerKnown = true;
    return IsPlayer;
}

s32 CreaturesMove_G::GetPlayerId() {
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    // The result is also -1 for a player while the hook is not installed.
    if (!player || !FastAgent || !gCreatureHooks.GetPlayerId) return -1;
    return gCreatureHooks.GetPlayerId(FastAgent);
}

bool CreaturesMove_G::GetIsSkelFlag() {
    UpdateFastPtrs();
    const Object_Z* o = FastNode ? FastNode->GetObject() : nullptr;
    // A missing node or object counts as no skeleton, and that answer is marked as known too.
    IsSkel = o && (o->GetFlags() & CREATURE_OBJ_SKELETON);
    IsSkelKnown = true;
    return IsSkel;
}

// ---- placements ----

void CreaturesMove_G::SetMyPos(const Vec3f& pos, bool linked, bool, bool reset) {
    // Cleared before the node test, so a placement left pending by an earlier call cannot override
    // this one at the next collision pass, even if there is no node now.
    FutureRotSet = false;
    FuturePosSet = false;
    UpdateFastPtrs();
    if (!FastNode) return;
    SetPos(pos, 0);
    // The node is brought up to date before the linked objects, which are then updated from its
    // new position.
    FastNode->Update();
    if (reset) ResetEffectiveSpeed = true;
    if (linked && FastAgent) FastAgent->UpdateLinkedObjects();
}

void CreaturesMove_G::SetMyPosAndRot(const Vec3f& pos, const Quat& rot, bool linked, bool unused, bool reset) {
    FutureRotSet = false;
    FuturePosSet = false;
    UpdateFastPtrs();
    if (!FastNode) return;
    Quat q = rot;
    // Works on a copy: the caller's rotation keeps its length, while the node gets a unit
    // quaternion.
    q.Normalize();
    FastNode->SetFromWorldTransRot(pos, q);
    FastNode->Update();
    // The carried object is linked with the rotation read back from the updated node. SetMyPos
    // then sets the position again and does the linked and reset steps, so these are not repeated
    // here.
    if (Carrying.IsValid()) LinkCarrying(pos, FastNode->GetRotInWorld());
    SetMyPos(pos, linked, unused, reset);
}

void CreaturesMove_G::SetMyPositionToFaceNow(const Vec3f& target, bool linked, bool) {
    FutureRotSet = false;
    FuturePosSet = false;
    UpdateFastPtrs();
    if (!FastNode) return;
    const Vec3f at = FastNode->GetWorldTranslation();
    // The direction to the target is not flattened: for a target higher or lower than the creature
    // it keeps its vertical part, and the turn is not purely a heading.
    FastNode->SetFromWorldTransRot(at, Quat(VEC3F_FRONT, target - at));
    FastNode->Changed();
    FastNode->Update();
    WatchTotalSpeed = VEC3F_NULL;
    if (linked && FastAgent) FastAgent->UpdateLinkedObjects();
}

void CreaturesMove_G::SetMyFuturePos(const Vec3f& pos, bool reset) {
    // Must come first: SetMyPos clears both pending flags, so setting FuturePosSet before it would
    // lose the request.
    SetMyPos(pos, true, true, reset);
    FuturePos = pos;
    FuturePosSet = true;
}

void CreaturesMove_G::SetMyFuturePosAndRot(const Vec3f& pos, const Quat& rot, bool reset) {
    SetMyPosAndRot(pos, rot, true, true, reset);
    FuturePos = pos;
    FutureRot = rot;
    // This flag alone marks the pending pose; FuturePosSet stays false after the call above.
    // FutureRot holds the rotation as given, not the normalised copy the node received.
    FutureRotSet = true;
    LightVolumeSearch = LightVolumeAtOnce = true;
}

void CreaturesMove_G::SetMyFuturePosAndRotToCheckPoint() {
    UpdateFastPtrs();
    if (!FastAgent || !GetIsPlayerFlag() || !gCreatureHooks.GetCheckPoint) return;
    Vec3f pos;
    Quat rot;
    // Nothing has been moved yet, so when the hook finds no checkpoint the creature and its
    // pending placement stay as they were.
    if (!gCreatureHooks.GetCheckPoint(FastAgent, pos, rot)) return;
    SetMyPosAndRot(pos, rot, true, true, true);
    FuturePos = pos;
    FutureRot = rot;
    FutureRotSet = true;
    LightVolumeSearch = LightVolumeAtOnce = true;
    // The old run force is dropped and the watched direction is taken from the checkpoint's
    // rotation, so neither comes from the movement before the jump.
    SetRunForce(VEC3F_NULL);
    SetWatchTotalSpeed(rot * VEC3F_FRONT);
    if (gCreatureHooks.PlayerToCheckPoint) gCreatureHooks.PlayerToCheckPoint(FastAgent);
}

// ---- speeds ----

void CreaturesMove_G::SetRunForce(const Vec3f& v) {
    RunForce = v;
    // Overwritten as well, so an earlier dash force does not outlive the new run force.
    DashRunForce = v;
}

void CreaturesMove_G::SetTotalSpeed(const Vec3f& v) {
    Vec3f s = v;
    // Only a fast fall is limited: (1, -9, 0) is stored as (1, -4, 0), while rising and horizontal
    // speeds pass unchanged. TotalSpeed and the mover's Speed both get the limited value.
    if (s.y < CREATURE_MIN_VERTICAL_SPEED) s.y = CREATURE_MIN_VERTICAL_SPEED;
    TotalSpeed = s;
    Speed = s;
}

void CreaturesMove_G::SetEffectiveSpeed(const Vec3f& v) {
    EffectiveSpeed = v;
    LastEffectiveSpeed = v;
}

void CreaturesMove_G::SetPositionToFace(const Vec3f& p) {
    WatchTotalSpeed = VEC3F_NULL;
    PositionToFace = p;
    HasPositionToFace = true;
}

void CreaturesMove_G::GetComputeRunSpeed() {
    // Cached until the variables are reset (RunSpeedComputed).
    if (RunSpeedComputed) return;
    UpdateFastPtrs();
    // RunSpeedComputed stays false here, so a later call tries again once there is an agent; until
    // then GetRunSpeed returns the value RunSpeed already has, 0 at first.
    if (!FastAgent) return;
    RunSpeed = FastAgent->GetParameterSPEED();
    RunSpeedComputed = true;
}

f32 CreaturesMove_G::GetRunSpeed() {
    GetComputeRunSpeed();
    return RunSpeed;
}

f32 CreaturesMove_G::GetDashSpeed() {
    // GetRunSpeed is virtual, so a subclass's run speed carries over to the dash. With a run speed
    // of 4 and a factor of 1.5 the dash speed is 6.
    return GetRunSpeed() * GetParameter(MissionActive(MISSION_TYPE_CHASE) ? PARAM_DASH_FACTOR_CHASE : PARAM_DASH_FACTOR);
}

// ---- collision ----

void CreaturesMove_G::CollisionOff() {
    UpdateFastPtrs();
    World_Z* world = nullptr;
    if (FastNode && gData.WorldMgr) world = gData.WorldMgr->GetWorldPtr(FastNode->GetWorldId());
    DisableCollision(world, 1.0f, 0);
    CollisionEnabled = false;
}

void CreaturesMove_G::CollisionOn() {
    // Storage for the zone, which lives only during this call. The buffer is declared first so
    // that it outlives the zone using it.
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, 0, 0);
    RestoreCollision(zone, 0);
    CollisionEnabled = true;
}

// ---- mission hand-over ----

namespace {
// Both mission hand-overs leave a player in these states alone, so landing on or walking a ball is
// not cut short by a mission change.
bool OnBall(MOVE_STATES s) { return s == LANDBALL || s == LANDBALLEND || s == BALLWALKING; }
}  // namespace

void CreaturesMove_G::StartMissionInteractiveState(bool) {
    UpdateFastPtrs();
    const bool player = GetIsPlayerFlag();
    const bool ia = player && gCreatureHooks.IsIAControlled && gCreatureHooks.IsIAControlled(FastAgent);
    // Non-players and players under IA control restart in INIT whatever they were doing, and their
    // command stack is not emptied here.
    if (!player || ia) {
        SetCurrentState(INIT);
    } else {
        ResetCommandStack();
        const bool carrying = gCreatureHooks.IsCarrying && gCreatureHooks.IsCarrying(this);
        // A player who carries something, is on a ball or hangs keeps the present state. Of the
        // others, one in DEATHEND goes to CHECKPOINT; the rest go to INIT, except during a chase
        // mission, when the state runs on.
        if (!carrying && !OnBall(CurrentState) && !StateHasFlag(CurrentState, STATE_FLAG_HANGING)) {
            if (CurrentState == DEATHEND) SetCurrentState(CHECKPOINT);
            else if (!MissionActive(MISSION_TYPE_CHASE)) SetCurrentState(INIT);
        }
    }
    if (FastNode) FastNode->UnHide(false);
}

void CreaturesMove_G::StartMissionNonInteractiveState(bool, bool, bool, bool) {
    UpdateFastPtrs();
    if (!OnBall(CurrentState) && !StateHasFlag(CurrentState, STATE_FLAG_HANGING)) {
        if (gCreatureHooks.IsCarrying && gCreatureHooks.StopCarry && gCreatureHooks.IsCarrying(this))
            gCreatureHooks.StopCarry(this, false, false, -1.0f);
        // DEATHEND is kept so that StartMissionInteractiveState can still recognise it and send
        // the player to CHECKPOINT.
        if (CurrentState != DEATHEND) SetCurrentState(WAITRTC);
    }
    if (FastNode) FastNode->UnHide(false);
}

// ---- fire ----

void CreaturesMove_G::SetFireRunTime(f32 t) {
    UpdateFastPtrs();
    // Tests the old time, before the new one is stored. Going from 2 to 0 stops the burn effect
    // and starts the stop effect; a second call with 0 finds 0 and does neither. A new positive
    // time given while the old one still runs passes the test too.
    if (FireRunTime > 0.0f && GetIsPlayerFlag() && FastNode) {
        if (gCreatureHooks.StopEffect) gCreatureHooks.StopEffect(FX_BURN, FastNode);
        if (gCreatureHooks.StartEffect) gCreatureHooks.StartEffect(FX_BURN_STOP, FastNode);
    }
    FireRunTime = t;
}

// ---- tuning ----

f32 CreaturesMove_G::GetParameter(s32 n) {
    UpdateFastPtrs();
    const s32 base = FastAgent ? FastAgent->ParamBase : CREATURE_PARAM_BASE;
    // The sum wraps round the table. With 16384 entries, base 16300 and n 109 give 16409, hence
    // entry 25. In C++ the remainder of a negative sum is negative, so -1 stays -1 and the next
    // line turns it into 16383.
    s32 i = (base + n) % PARAMETER_COUNT;
    if (i < 0) i += PARAMETER_COUNT;
    return ParameterValues[i];
}

f32 CreaturesMove_G::ClingEdgeBack() { return GetParameter(PARAM_CLING_BACK); }
f32 CreaturesMove_G::ClingEdgeLandDist() { return GetParameter(PARAM_CLING_LAND_DIST); }
f32 CreaturesMove_G::ClingEdgeRayAdd() { return GetParameter(PARAM_CLING_RAY_ADD); }

// ---- camera and bones ----

const Vec3f& CreaturesMove_G::GetCameraPosition() {
    // One vector serves all creatures: the returned reference changes with the next call on any of
    // them, so copy the value to keep it.
    static Vec3f position;
    position = VEC3F_NULL;
    UpdateFastPtrs();
    const Game_Z* game = FastAgent ? static_cast<Game_Z*>(FastAgent->GetGame()) : nullptr;
    if (!game || game->GetNbPlayers() <= 0 || game->CameraAgents.GetSize() <= 0) return position;
    const CameraAgent_Z* cam = game->CameraAgents[0];
    const Node_Z* n = cam ? static_cast<const Node_Z*>(cam->GetNode()) : nullptr;
    if (n) position = n->GetWorldTranslation();
    return position;
}

Vec3f CreaturesMove_G::GetBoneOrgPosInWorld(s32 bone) {
    UpdateFastPtrs();
    PlayAnim_Z* player = FastAgent ? FastAgent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    BoneNode_Z* b = skel ? skel->GetBoneNode(bone) : nullptr;
    if (!b || !b->GetWorldMatrixPtr() || !FastNode) return VEC3F_NULL;
    // The bone's translation is relative to the creature, and the node's matrix carries it into
    // the world: a bone at (0, 1, 0) under an unrotated, unscaled node at (10, 0, 0) gives (10, 1,
    // 0).
    return FastNode->GetWorldMatrix() * b->GetWorldTranslation();
}

Quat CreaturesMove_G::GetBoneOrgRotLocal(s32 bone) {
    UpdateFastPtrs();
    PlayAnim_Z* player = FastAgent ? FastAgent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (!skel || bone < 0) return QUAT_NULL;
    BoneNode_Z* b = skel->GetOrgBoneNode(bone);
    if (!b) return QUAT_NULL;
    // Copied before it is normalised, because the bone belongs to the reference skeleton that
    // others share and must not be altered.
    Quat q = *b->GetRotation();
    q.Normalize();
    return q;
}

void CreaturesMove_G::StartDebugJumpLength() {
    DebugJumpMeasuring = true;
    DebugJumpRising = true;
    UpdateFastPtrs();
    // Without a node the measurement still starts, from the null vector.
    DebugJumpStart = FastNode ? FastNode->GetWorldTranslation() : VEC3F_NULL;
}

void CreaturesMove_G::WantGroupDialog(const Name_Z& event) {
    // With no hook installed the request is dropped, not kept for later.
    if (gCreatureStateHooks.WantGroupDialog) gCreatureStateHooks.WantGroupDialog(this, event);
}
