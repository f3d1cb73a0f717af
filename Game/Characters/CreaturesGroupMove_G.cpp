// CreaturesGroupMove_G: life cycle, the frame pipeline (velocity step, confinement, mode step,
// light lookup), the random zone points and the five set-up operations.
#include "Game/Characters/CreaturesGroupMove_G.h"

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/Collision_Z.h"

// Drives one member of a creature group through its frame and sets up the five kinds of behaviour.
// A Begin operation stores two member pointers, SpeedStep and ModeStep, along with the timers,
// destination and speed they work on. In a frame, Update(dt) runs the speed step and publishes its
// Velocity as Speed, ComputeNewPos refuses moves that leave the box, and the long Update hands the
// accepted positions to the mode step. Start clears both pointers, so a Begin operation has to
// come after Init, Reset or Start, or the creature stays without steps.
GroupHooks_G gGroupHooks;

// Start comes last because it clears the steps, the speeds and the animation link whatever was set
// before it. MemberIndex stays at -1 until the owner writes one; the separation step ignores a
// negative index.
void CreaturesGroupMove_G::Init() {
    ObjectMove_Z::Init();
    DisableFlag(MOVE_FLAG_ZONE_ANY);
    TurnSharpness = 1.2f;
    RandomizeTurn = false;
    TurnTimer = 0.0f;
    TurnPeriod = Random();
    CruiseSpeed = 0.0f;
    KeepInBox = false;
    CarriesFood = false;
    Velocity = Vec3f(0, 0, 0);
    MemberIndex = -1;
    Activate();
    Start();
}

// Puts the creature back at its starting position in the GROUP_GONE state with no steps.
// MemberIndex, CruiseSpeed and TurnSharpness are left as they were, so the next set-up has to
// choose the last two where its kind needs them.
void CreaturesGroupMove_G::Reset() {
    RestoreStartingPos(0);
    SpeedStepOn = true;
    Destination = Vec3f(0, 0, 0);
    StateTime = TargetTime = StateDuration = 0.0f;
    State = GROUP_GONE;
    Scale = 0.5f + 0.5f * Random();
    KeepInBox = false;
    Start();
}

void CreaturesGroupMove_G::Start() {
    Velocity = Vec3f(0, 0, 0);
    ModeStep = nullptr;
    SpeedStep = nullptr;
    Speed = Vec3f(0, 0, 0);
    // Rearms the one-time light lookup that UpdateShadow makes.
    NeedsLight = true;
    DisableFlag(MOVE_FLAG_ZONE_ANY);
    AnimFollowsSpeed = false;
}

void CreaturesGroupMove_G::Update(f32 dt) {
    if (RandomizeTurn) {
        // The timer grows by dt until it passes the period, then a new period and a new sharpness
        // are drawn. A draw of 0.5 gives 1.05 + 0.1 = 1.15 for the sharpness.
        if (TurnTimer > TurnPeriod) {
            TurnPeriod = Random();
            TurnTimer = 0.0f;
            TurnSharpness = 1.05f + Random() / 5.0f;
        } else {
            TurnTimer += dt;
        }
    }
    // Speed is zeroed first, so a creature whose step is missing or switched off stands still,
    // even though Velocity keeps its last value.
    Speed = Vec3f(0, 0, 0);
    if (SpeedStep && SpeedStepOn) {
        (this->*SpeedStep)(dt);
        Speed = Velocity;
    }
    // Cleared by each member that has a zone, whether or not its speed step ran.
    if (GroupTriggerZone_G* zone = GetZone()) zone->PairsRefreshed = false;
}

void CreaturesGroupMove_G::ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt, s32 index) {
    ObjectMove_Z::ComputeNewPos(curPos, newPos, dir, dt, index);
    if (!KeepInBox) return;
    // Only the crossing from inside to outside is refused. A creature that is already outside
    // keeps its move and can therefore come back in.
    if (!PointVsBox(newPos, BoundBox) && PointVsBox(curPos, BoundBox)) newPos = curPos;
    if (State != GROUP_SHELTER) return;
    GroupTriggerZone_G* zone = GetZone();
    if (!zone) return;
    const Vec3f lift(0.0f, 0.05f, 0.0f);
    // Only sheltering creatures test the obstacles. Both ends are raised by 0.05 before the test,
    // and a box counts only when the move goes from outside it to inside it.
    for (s32 i = 0; i < zone->ObstacleBoxes.GetSize(); ++i) {
        const Box_Z& box = zone->ObstacleBoxes[i];
        // Recomputed for each box because an earlier box may have set newPos back to curPos. From
        // then on both ends are equal and the remaining boxes are skipped.
        const Vec3f a = newPos + lift;
        const Vec3f b = curPos + lift;
        if (!PointVsBox(a, box) || PointVsBox(b, box)) continue;
        const Vec3f d = b - a;
        const f32 len2 = d.GetNorm2();
        // Written as a negated comparison so that a NaN length is skipped too, before the division
        // by len.
        if (!(len2 > 1e-12f)) continue;
        const f32 len = Sqrt(len2);
        CollisionReport_Z report;
        if (SegmentVsBox(Segment_Z(a, d * (1.0f / len), len), box, report)) newPos = curPos;
    }
}

void CreaturesGroupMove_G::Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos,
                                  const Vec3f& frontPos, f32 dt, s32 index) {
    // A mode step replaces the base class's update entirely; the base version runs only while no
    // mode is set.
    if (ModeStep) {
        (this->*ModeStep)(oldPos, newPos, frontPos, dt);
        return;
    }
    ObjectMove_Z::Update(zone, oldPos, newPos, frontPos, dt, index);
}

// Makes one light lookup per request instead of one per frame. The request is dropped before the
// lookup, so a sphere that finds no volume is not tried again until Start or BeginSwarming raises
// NeedsLight.
void CreaturesGroupMove_G::UpdateShadow(SeadZone_Z&, f32, s32) {
    if (!NeedsLight) return;
    NeedsLight = false;
    DisableFlag(MOVE_FLAG_LIGHTING);
    Node_Z* node = GetNode(0);
    if (!node) return;
    ++LightLookups;
    Agent_Z* volume = nullptr;
    if (gGroupHooks.GetSmallestLightVolume)
        volume = gGroupHooks.GetSmallestLightVolume(node->GetWorldTranslation() + Vec3f(0.0f, 0.15f, 0.0f), 0.3f);
    if (volume && gGroupHooks.SetVolumeLight) gGroupHooks.SetVolumeLight(node, volume, 10.0f);
}

// ---- random points of the zone ----

Vec3f CreaturesGroupMove_G::VolumePoint(GroupTriggerZone_G* zone) const {
    // For draws from 0 to 1 each coordinate lies within 0.45 of the local origin: a draw of 1
    // gives 0.9 * 0.5 = 0.45. Without a node or a volume the local point is returned
    // untransformed.
    const f32 x = 0.9f * (Random() - 0.5f);
    const f32 y = 0.9f * (Random() - 0.5f);
    const f32 z = 0.9f * (Random() - 0.5f);
    const Vec3f local(x, y, z);
    Node_Z* node = zone ? zone->GetZoneNode() : nullptr;
    CollisionVol_Z* volume = zone ? zone->GetZoneVolume() : nullptr;
    if (!node || !volume) return local;
    return volume->GetWorldFromLocal(node, local, 0);
}

Vec3f CreaturesGroupMove_G::GroundPoint(GroupTriggerZone_G* zone) const {
    const f32 x = Random() - 0.5f;
    const f32 z = Random() - 0.5f;
    Vec3f p(x, 0.0f, z);
    Node_Z* node = zone ? zone->GetZoneNode() : nullptr;
    if (!node) return p;
    if (CollisionVol_Z* volume = zone->GetZoneVolume()) p = volume->GetWorldFromLocal(node, p, 0);
    // The height is taken from the zone's node after the transform, so a tilted or scaled volume
    // moves the point sideways but does not lift it.
    p.y = node->GetWorldTranslation().y;
    return p;
}

// ---- agent helpers ----

void CreaturesGroupMove_G::SetAnim(s32 id) {
    // The cast yields null both for a missing agent and for one that is not animated, so either
    // case does nothing.
    if (AnimatedAgent_Z* a = dynamic_cast<AnimatedAgent_Z*>(static_cast<Agent_Z*>(Agent.GetPtr()))) a->SetAnim(id, 0);
}

void CreaturesGroupMove_G::AddAnim(s32 id) {
    if (AnimatedAgent_Z* a = dynamic_cast<AnimatedAgent_Z*>(static_cast<Agent_Z*>(Agent.GetPtr()))) a->AddAnim(id, 0);
}

void CreaturesGroupMove_G::SetAnimRate(f32 rate) {
    Agent_Z* a = static_cast<Agent_Z*>(Agent.GetPtr());
    if (!a) return;
    // Changes the speed of layer 0 only; an agent without an animation player is left alone.
    if (PlayAnim_Z* p = a->GetAnimPlayer()) p->GetLayer(0).Speed = rate;
}

// ---- set-ups ----

namespace {
void GroupClearTimes(CreaturesGroupMove_G& m) { m.StateTime = m.TargetTime = m.StateDuration = 0.0f; }
}  // namespace

// Sets up free flight in the zone's volume. KeepInBox is not touched here, so what limits the
// creature is its destination, not the box.
void CreaturesGroupMove_G::BeginHovering() {
    ModeStep = &CreaturesGroupMove_G::HoveringUpdate;
    SpeedStep = &CreaturesGroupMove_G::SpaceSpeedUdate;
    SpeedStepOn = true;
    GroupClearTimes(*this);
    GroupTriggerZone_G* zone = GetZone();
    State = GROUP_HOVER;
    Destination = VolumePoint(zone);
    CruiseSpeed = 1.0f;
    Scale = 0.5f + 0.5f * Random();
    SetAnim(7);
    StateTime = TargetTime = 0.0f;
    // The duration is spread evenly around the base: a draw of 0.75 gives HoverBase + 0.5 *
    // HoverSpread. Without a zone it stays at the zero set above.
    if (zone) StateDuration = zone->HoverBase + (2.0f * Random() - 1.0f) * zone->HoverSpread;
}

// The start shared by the modes that wander inside their zone's box: the mode's and the speed's
// steps, the timers cleared, a first destination on the zone's ground, the box and the turn rate.
void CreaturesGroupMove_G::BeginBoxedWander(ModeStepFn mode, SpeedStepFn speed, f32 sharpness) {
    ModeStep = mode;
    SpeedStep = speed;
    SpeedStepOn = true;
    GroupClearTimes(*this);
    GroupTriggerZone_G* zone = GetZone();
    State = GROUP_WANDER;
    Destination = GroundPoint(zone);
    // Turns on the confinement in ComputeNewPos, which tests against the box copied on the next
    // line.
    KeepInBox = true;
    if (zone) BoundBox = zone->ZoneBox;
    TurnSharpness = sharpness;
}

// The shared start leaves speed and scale alone, so they are set after it. The low cruise speed
// also limits separation, since a push is capped at 1.5 times it: 0.075 here.
void CreaturesGroupMove_G::BeginClams() {
    BeginBoxedWander(&CreaturesGroupMove_G::ClamsUpdate, &CreaturesGroupMove_G::SpaceSpeedUdateSwarmCollision, 1.05f);
    CruiseSpeed = 0.05f;
    Scale = 0.75f + 0.5f * Random();
    SetAnimRate(0.7f + 0.3f * Random());
}

// Carriers walk slower and keep apart from each other, while the others take the plain swarm step
// without separation. MemberIndex must be written before the call because it chooses the load.
void CreaturesGroupMove_G::BeginAnts(bool carrying) {
    BeginBoxedWander(&CreaturesGroupMove_G::AntsUpdate,
                     carrying ? &CreaturesGroupMove_G::SpaceSpeedUdateSwarmCollision : &CreaturesGroupMove_G::SpaceSpeedUdateSwarm, 1.03f);
    CarriesFood = carrying;
    CruiseSpeed = carrying ? 0.075f : 0.2f;
    Scale = 0.75f + 0.5f * Random();
    SetAnimRate(0.7f + 0.3f * Random());
    Agent_Z* a = static_cast<Agent_Z*>(Agent.GetPtr());
    PlayAnim_Z* player = a ? a->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (!skel) return;
    // Even carriers keep BACON and odd ones keep BREAD; an ant that carries nothing has both
    // hidden. The test against zero also counts a negative odd index as odd.
    const bool odd = (MemberIndex % 2) != 0;
    if (!carrying || odd) skel->HideObjectNamed(Name_Z("BACON"), true);
    if (!carrying || !odd) skel->HideObjectNamed(Name_Z("BREAD"), true);
}

void CreaturesGroupMove_G::BeginSwarming() {
    BeginBoxedWander(&CreaturesGroupMove_G::SwarmingUpdate, &CreaturesGroupMove_G::SpaceSpeedUdateSwarmCollision, 1.2f);
    CruiseSpeed = 0.2f;
    Scale = 0.75f + 0.5f * Random();
    NeedsLight = true;
    // From here MovingUpdate rewrites the rate from the distance really covered, so the rate of 1
    // set below is only a starting value.
    AnimFollowsSpeed = true;
    SetAnim(5);
    SetAnimRate(1.0f);
}

// Pigeons use the direct speed step, which includes height, and head first for a spot that is not
// a refuge.
void CreaturesGroupMove_G::BeginPigeon() {
    ModeStep = &CreaturesGroupMove_G::PigeonUpdate;
    SpeedStep = &CreaturesGroupMove_G::DirSpeedUdate;
    SpeedStepOn = true;
    GroupClearTimes(*this);
    CruiseSpeed = 2.66f;
    Scale = 1.0f + 0.5f * Random();
    Destination = SpotPos(GetZone(), false);
    SetEatingState(false);
}
