// PhysicObj_G: life cycle (defaults, reset, activation, placement), the node and agent caches and
// the owner agent's sleep and wake.
#include "Game/Physics/PhysicObj_G.h"

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicWorld_G.h"

// Objects made by class name take the host allocator as every BaseObject_Z (untagged).
BaseObject_Z* PhysicObj_G::NewObject() { return new PhysicObj_G; }

// Leaves the physics world before the arrays are freed, so the world no longer lists the body
// while its storage goes. A body with no world skips that step.
PhysicObj_G::~PhysicObj_G() {
    if (World) World->RemovePWObj(this);
    BodySpheres.Flush();
    WorldSpheres.Flush();
    BodyBoxes.Flush();
    WorldBoxes.Flush();
    SpecialSpheres.Flush();
    GroundBoxes.Flush();
    GroundSpheres.Flush();
    GroundTriangles.Flush();
    Neighbours.Flush();
    ForceFieldList.Flush();
    StreamZoneStates.Flush();
}

// The inertia used until the real one is computed: 0.66 times Radius2 on the diagonal. With Init's
// radius of 0.2, Radius2 is 0.04, so each term is 0.0264 and its inverse about 37.9. Radius2 must
// already be set and not zero, or the inverse divides by zero.
void PhysicObj_G::SetDefaultInertia() {
    InertiaBody.SetIdentity();
    const f32 d = 0.66f * Radius2;
    for (int i = 0; i < 3; ++i) InertiaBody.m[i][i] = d;
    InvInertiaBody.SetIdentity();
    for (int i = 0; i < 3; ++i) InvInertiaBody.m[i][i] = 1.0f / d;
    // The world frame is the body frame until the body turns.
    InertiaWorld = InertiaBody;
    InvInertiaWorld = InvInertiaBody;
}

// Run by both Init and Reset, so a setting written here, such as MaxSpeed, CenterOfMassOffset or
// FarSleepDistance, does not survive a Reset and has to be applied again. Values that must survive
// belong in Init alone.
void PhysicObj_G::SetRestDefaults() {
    // The cleared mask holds bit 0x2000, so the trigger-volume pass stays off after Init or Reset
    // until that bit is set again.
    Flags = (Flags & ~PHYS_MOVE_FLAGS_CLEARED) | PHYS_MOVE_FLAGS_SET;
    GroundUnder = 0;
    GroundSearched = 0;
    WarmCount = 0;
    PlayerKnown = 0;
    RefreshFlagsA = 1;
    RefreshFlagsNear = 1;
    RefreshDepth = 1;
    RefreshKeepAwake = 0;
    AgentAwake = 0;
    RefreshTimer = 0.0f;
    DepthKnown = 0;
    RefreshStarted = 0;
    // The cast comes before the shift because 0x87e3 is a 32-bit int, and shifting that by 32 is
    // undefined.
    GroundColMask = (static_cast<u64>(0x87e3) << 32) | 2u;
    // Dropping both caches makes the next GetNodePtr and GetAgentPtr resolve their handles again.
    NodeCache = nullptr;
    AgentCache = nullptr;
    MaxSpeed = -1.0f;
    CenterOfMassOffset = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    Destroyed = 0;
    Gravity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    ContactNormal = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    State = DYN_STATE{};
    Forces = DYN_FORCES{};
    ForceFieldPower = 0.0f;
    ForceFieldClock = -1.0f;
    ExplodeTimer = -1.0f;
    NeverSleep = 0;
    NoGroundCheck = 0;
    ForceSleep = 0;
    Asleep = 0;
    Stored = 0;
    SleepTimer = 1000.0f;
    FarSleepDistance = 100.0f;
    NearAwakeDistance = 0.0f;
    AssumeVisible = 0;
    SmoothSurfaceSpeed = 0.0f;
    SurfaceSpeed = 0.0f;
    ContactNow = 0;
    TouchedNow = 0;
    Touched = 0;
    UntouchedTime = 0.0f;
    HitNow = 0;
    UseContactNormal = 0;
    DepthOrigin = -100000.0f;
    TimeStep = PHYS_MIN_STEP;
    Mass = 1.0f;
    InvMass = 1.0f;
}

void PhysicObj_G::Init() {
    // The base runs first, so the mover flags and defaults written below have the last word.
    LodMove_Z::Init();
    SetRestDefaults();
    SleepRefPos = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
    BoundCenter = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    GroundContactParams = Vec4f(1.0f, 1.0f, 1000.0f, 1.0f);
    AirDrag = 200.0f;
    NbSphereDur = NbSpecialSphere = NbBoxDur = 0;
    UseWaterFlow = 1;
    HeightStabilized = 0;
    DurInitialized = 0;
    FxPlaying = 0;
    WaterPlanePoint = Vec3f(0.0f, -5000.0f, 0.0f);
    WaterPlaneNormal = Vec3f(0.0f, 1.0f, 0.0f);
    WaterFlow = Vec3f(0.0f, 0.0f, 0.0f);
    LodCache = nullptr;
    BoundingRay = 0.01f;
    Radius = 0.2f;
    // Derived values follow their sources: Radius2 becomes 0.04 here and InteractionRadius 0.2 +
    // 0.5 = 0.7 below. SetDefaultInertia reads Radius2, so it must stay after this line.
    Radius2 = Radius * Radius;
    Margin = 0.5f;
    BaseMargin = 0.1f;
    InteractionRadius = Radius + Margin;
    StepContactTerm = 0.0f;
    BodyKind = 0;
    SpeedFactor = 1.0f;
    SetDefaultInertia();
    BoundMin = BoundMax = Vec3f(0.0f, 0.0f, 0.0f);
    Density = 2000.0f;
    ExplodeDelay = -1.0f;
    Resistance = -1.0f;
    InitResistance = -1.0f;
    Volume = 0.0f;
    ImpactPower = 0.0f;
    CreatureImpactPower = 0.0f;
    SoundLevel = 0.0f;
    SingleSphere = 0;
    DynFlags = 0;
    ExplodeOnTouch = 0;
    FixedStep = 0;
    PositionReady = 0;
    ObjectReady = 0;
    NoMagnet = 0;
    CollideMarked = 0;
    NoImpactPower = 0;
    InWater = 0;
    ReplaceName = 0;
    ExplodeDamage = 0.0f;
    ExplodeNow = 0;
    PlayerDistance = 0.0f;
    DurFlag = 0;
    HRDepth = 0;
    NonPlanarWater = 0;
    HImmobile = 0;
    PenetrationBegin = PenetrationEnd = nullptr;
    PenetrationCount = 0;
    WaterFx = 0;
    SteppedThisFrame = 0;
    GroupIndex = IndexInGroup = 0;
    StartPos = Vec3f(0.0f, 0.0f, 0.0f);
    DepthValue = 0.0f;
}

// DurInitialized is left alone, so the shape arrays are kept and the next InitObject only moves
// them into the world again. Bounds, radius and mass are computed anew.
void PhysicObj_G::Reset() {
    if (Node_Z* n = Node) n->UnHide(false);
    LodMove_Z::Reset();
    SetRestDefaults();
    SteppedThisFrame = 1;
    Resistance = InitResistance;
    PositionReady = 0;
    ObjectReady = 0;
    // Comes after SetRestDefaults, which emptied the agent cache, so the agent is looked up afresh
    // here.
    WakeAgent();
}

// ---- caches ----

Node_Z* PhysicObj_G::GetNodePtr() {
    // A null result is not remembered: a body without a node tries the lookup again on each call.
    if (!NodeCache) NodeCache = static_cast<Node_Z*>(GetNode(0).GetPtr());
#ifndef NDEBUG
    // The cache is trusted while the body is registered; a stale one is a fault of the owner.
    else if (NodeCache != static_cast<Node_Z*>(GetNode(0).GetPtr()))
        ExceptionFonc_Z("NodeCache == GetNode(0)", "PhysicObj_G", __LINE__, "PhysicObj_G: the node cache no longer resolves");
#endif
    return NodeCache;
}

IT_DYNBASE_G* PhysicObj_G::GetAgentPtr() {
    // The dynamic_cast gives null for an agent of another class, so callers must test the result.
    if (!AgentCache) AgentCache = dynamic_cast<IT_DYNBASE_G*>(static_cast<Agent_Z*>(Agent.GetPtr()));
#ifndef NDEBUG
    else if (static_cast<Agent_Z*>(AgentCache) != static_cast<Agent_Z*>(Agent.GetPtr()))
        ExceptionFonc_Z("AgentCache == Agent", "PhysicObj_G", __LINE__, "PhysicObj_G: the agent cache no longer resolves");
#endif
    return AgentCache;
}

// ---- activation ----

bool PhysicObj_G::InitPhysics() {
    SteppedThisFrame = 0;
    Node_Z* n = GetNodePtr();
    // A node flagged NODE_WORLD_ANIM is read again at each activation, even when the body is
    // already placed.
    if (!PositionReady || (n && (n->GetFlag() & NODE_WORLD_ANIM))) {
        InitPosition();
        UponInitPosition();
    }
    // Placement comes first because InitObject ends by moving the shapes into the world from
    // State.
    if (!ObjectReady) InitObject();
    // A hidden body is still placed and built; it is only refused for the step. The next call that
    // finds the node visible clears ForceSleep.
    if (n && (n->GetFlag() & NODE_HIDDEN)) {
        ForceSleep = 1;
        return false;
    }
    ForceSleep = 0;
    return true;
}

void PhysicObj_G::InitObject() {
    InitDurFlag();
    // Gravity is set here because SetRestDefaults zeroes it, so a body has none between a Reset
    // and its next build.
    Gravity = Vec4f(0.0f, -9.81f, 0.0f, 0.0f);
    GetBoundingDimensions(BoundMin, BoundMax);
    BoundCenter = Vec4f((BoundMin.x + BoundMax.x) / 2.0f, (BoundMin.y + BoundMax.y) / 2.0f,
                        (BoundMin.z + BoundMax.z) / 2.0f, 0.0f);
    UpdateBoundingRay();
    Radius = GetBoundingRay();
    Radius2 = Radius * Radius;
    InteractionRadius = Radius + Margin;
    UpdateMasse();
    ObjectReady = 1;
    // The ground and neighbour lists take their first storage now, not at the first contact in
    // the middle of the level; they keep it from then on.
    if (!GroundBoxes.GetArrayPtr()) GroundBoxes.SetReserve(32);
    if (!GroundSpheres.GetArrayPtr()) GroundSpheres.SetReserve(32);
    if (!GroundTriangles.GetArrayPtr()) GroundTriangles.SetReserve(32);
    if (!Neighbours.GetArrayPtr()) Neighbours.SetReserve(8);
    InitDynDur();
    LocalizeDynDur();
}

void PhysicObj_G::TakePoseFromNode() {
    State.Rot = GetRot(0);
    const Vec3f p = GetPos(0);
    // The offset is in body axes, so it is turned into the world before being added. With the node
    // at (10, 5, 0), an offset of (0, 1, 0) and a half turn about z, it becomes (0, -1, 0) and Pos
    // is (10, 4, 0).
    const Vec3f off = State.Rot * Vec3f(CenterOfMassOffset.x, CenterOfMassOffset.y, CenterOfMassOffset.z);
    State.Pos = Vec4f(p.x + off.x, p.y + off.y, p.z + off.z, 1.0f);
}

void PhysicObj_G::InitPosition() {
    TakePoseFromNode();
    // The rest reference restarts at the new place, so the jump itself is not measured as
    // movement.
    SleepRefPos = State.Pos;
    StartPos = Vec3f(State.Pos.x, State.Pos.y, State.Pos.z);
    PositionReady = 1;
}

// State takes the node's pose at once, but SleepRefPos and StartPos change only when the next
// InitPhysics places the body and calls UponInitPosition.
void PhysicObj_G::InvalidatePosition() {
    TakePoseFromNode();
    PositionReady = 0;
}

// ---- placements ----

void PhysicObj_G::ResetAndSetPos(const Vec3f& pos) {
    Reset();
    if (IT_DYNBASE_G* agent = GetAgentPtr()) agent->Reset();
    // Cleared after the agent's own Reset, so the placement starts awake whatever that call left
    // in these flags.
    Asleep = Stored = 0;
    WakeAgent();
    Node_Z* n = GetNodePtr();
    if (n) n->UnHide(false);
    SetPos(pos, 0);
    if (n) n->Update();
    // Must follow SetPos, since it reads the pose back. It sets PositionReady, while ObjectReady
    // stays clear for the next InitPhysics to build the body.
    InitPosition();
    UponInitPosition();
}

void PhysicObj_G::ResetAndSetPosAndRot(const Vec3f& pos, const Quat& rot) {
    Reset();
    if (IT_DYNBASE_G* agent = GetAgentPtr()) agent->Reset();
    SetMyPosAndRot(pos, rot);
}

// Only the pose is replaced: State's velocities are not cleared here, unlike in the two reset
// forms.
void PhysicObj_G::SetMyPosAndRot(const Vec3f& pos, const Quat& rot) {
    Asleep = Stored = 0;
    WakeAgent();
    Node_Z* n = GetNodePtr();
    if (n) n->UnHide(false);
    SetPosAndRot(pos, rot, 0);
    if (n) n->Update();
    InitPosition();
    UponInitPosition();
}

// ---- the owner agent's sleep ----

void PhysicObj_G::SleepAgent() {
    if (IT_DYNBASE_G* agent = GetAgentPtr()) {
        // Both flags are switched before Suspend so that it runs under them; WakeAgent sets the
        // opposite pair before Restore.
        agent->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        agent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        agent->Suspend();
    }
    AgentAwake = 0;
}

void PhysicObj_G::WakeAgent() {
    if (IT_DYNBASE_G* agent = GetAgentPtr()) {
        agent->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        agent->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        agent->Restore();
    }
}


bool PhysicObj_G::GetSphere(Sphere_Z& out, u16 kind, s32 index) {
    if (LodMove_Z::GetSphere(out, kind, index)) return true;
    if (kind != MOVE_SPHERE_COLLECT) return false;
    Node_Z* node = GetNodePtr();
    // Written as a negated comparison so that a NaN radius is refused as well as zero or a
    // negative one.
    if (!node || !(Radius > 0.0f)) return false;
    // Centred on the node's origin, not on State.Pos, so the two differ when CenterOfMassOffset is
    // not zero.
    out = Sphere_Z(node->GetWorldTranslation(), Radius);
    return true;
}

void PhysicObj_G::UpdateBodyVolumes() {
    // Needs a registered body, because the game world is reached through World.
    if (!(Flags & MOVE_FLAG_VOLUMES) || !World) return;
    Node_Z* node = GetNodePtr();
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return;
    if (World_Z* world = World->GetGameWorld()) UpdateCollisionVolume(world, false);
}
