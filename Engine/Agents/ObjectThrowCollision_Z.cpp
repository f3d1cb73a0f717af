// ObjectThrow_Z: the collision of a thrown object in the move pass: the suspension of its carrier
// and carried object, the swept-sphere sweep, the hit response, the recorded surface and the
// collision messages.
#include "Engine/Agents/ObjectThrow_Z.h"

#include "Engine/Agents/ObjectMoveSweep_Z.h"

#include "Engine/Core/Trigo_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// A move shorter than this is not swept.
constexpr f32 MinSweep = 0.000001f;
// How far a contact position is pushed off the surface.
constexpr f32 ContactLift = 0.01f;
// The ground normal leans at most 20 degrees from the vertical.
constexpr f32 GroundNormalCos = 0.9396926f;
constexpr f32 GroundNormalAngle = 0.34906585f;
// Below this the ground factor lets an object bounce for ever: after ten ground contacts it stops.
constexpr f32 EndlessGroundFactor = 0.99f;
constexpr u32 MaxGroundBounces = 10;
// Hit nodes that tell their agent who touched them: 0x2000 without 0x10000000.
constexpr u32 TouchedNodeMask = 0x10002000;
constexpr u32 TouchedNodeValue = 0x2000;

// Surface classes of the sweep (mask pairs by the mover's flags 0x400 and 0x1000).
constexpr u64 SweepInclude = 0xE000000002ull;
constexpr u64 SweepIncludeAll = 0x7E000000002ull;
constexpr u64 SweepIncludeExtra = 0x200000000ull;
constexpr u64 SweepExclude = 0x70000000008ull;
constexpr u64 SweepExcludeAll = 0x8ull;

Node_Z* NodeOf(const ObjectThrow_ZHdl& mover) {
    ObjectThrow_Z* m = mover;
    return m ? static_cast<Node_Z*>(m->Node) : nullptr;
}

Vec3f Xyz(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }
}  // namespace

void ObjectThrow_Z::DisableCollision(World_Z* world, f32 dt, s32 index) {
    ObjectMove_Z::DisableCollision(world, dt, index);
    SuspendNodeCollision(NodeOf(Carrier));
    SuspendNodeCollision(NodeOf(Carrying));
    if (static_cast<ObjectThrow_Z*>(Carrying)) CarryTime += dt;
}

void ObjectThrow_Z::RestoreCollision(SeadZone_Z& zone, s32 index) {
    ObjectMove_Z::RestoreCollision(zone, index);
    RestoreNodeCollision(NodeOf(Carrier));
    RestoreNodeCollision(NodeOf(Carrying));
}

void ObjectThrow_Z::EndUpdateCollision(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& start, const Vec3f& newPos,
                                       f32 dt, s32 index) {
    ObjectMove_Z::EndUpdateCollision(zone, pos, start, newPos, dt, index);
    if (Flags & MOVE_FLAG_CARRY_COLLISION) UpdateCollisionCarrying(zone, start, newPos);
}

void ObjectThrow_Z::UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir,
                                    f32 dt, s32 index) {
    if (!(Flags & (MOVE_FLAG_SWEEP_400 | MOVE_FLAG_SWEEP_800))) {
        EndUpdateCollision(zone, pos, newPos, newPos, dt, index);
        return;
    }
    Sphere_Z sphere;
    if (!GetSphere(sphere, MOVE_SPHERE_DURL, 0)) return;
    const Sphere_Z local(sphere.Center - pos, sphere.Radius);
    const Vec3f depl = UpdateCollisionNode(zone, pos, local, dir, front, index, true);
    SetNodeDepl(depl, dt);

    const Vec3f move = (newPos - pos) + depl;
    const f32 length = move.GetNorm();
    World_Z* world = zone.GetWorld();
    if (length > MinSweep && world) {
        const u64 include = ((Flags & MOVE_FLAG_SWEEP_400) ? SweepIncludeAll : SweepInclude) |
                            ((Flags & MOVE_FLAG_SWEEP_1000) ? SweepIncludeExtra : 0);
        const u64 exclude = (Flags & MOVE_FLAG_SWEEP_400) ? SweepExcludeAll : SweepExclude;
        ObjectMoveSphereColl_Z sweep;
        sweep.Sphere = local;
        sweep.Dir = move * (1.0f / length);
        sweep.Length = length;
        sweep.Start = pos + depl;
        sweep.End = newPos + depl;
        SweepMovingSphere(*world, zone, sweep, include, exclude,
                          [&](const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& s) { return UpdateCollision(hit, s, dt, 0); });
        newPos = sweep.End;
    }
    UpdateCollisionNode(zone, newPos, local, dir, front, index, false);
    EndUpdateCollision(zone, pos, pos + depl, newPos, dt, index);
}

bool ObjectThrow_Z::UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32, s32 index) {
    const Vec3f n = Xyz(hit.Normal);
    const f32 slope = GetSLidingSlopeAngle();
    if (n.y < -slope) Flags |= MOVE_FLAG_CONTACT_CEILING;
    else if (n.y > slope) Flags |= MOVE_FLAG_CONTACT_GROUND | MOVE_FLAG_CONTACT_80;
    else Flags |= MOVE_FLAG_CONTACT_WALL;

    sweep.End = Xyz(hit.Pos) - sweep.Sphere.Center + n * ContactLift;
    UpdateCollisionLineFlag(hit, sweep.End, index);
    sweep.Length -= (sweep.End - sweep.Start).GetNorm();

    const f32 into = Speed * n;
    if (into < 0.0f) Speed -= n * (2.0f * into);
    Speed.CMaximize(MaxSpeed);
    const f32 dirInto = sweep.Dir * n;
    if (dirInto < 0.0f) sweep.Dir -= n * (2.0f * dirInto);

    const bool bounce = n.y < 0.707f || (hit.Flags & THROW_SURFACE_BOUNCY);
    const f32 s = Speed.GetNorm();
    RotBlendTime = RotBlendDuration;
    // Still leaving the thrower: the motion is mirrored, the speed kept.
    if (static_cast<ObjectMove_Z*>(CollisionPartner)) return false;

    bool stop;
    if (bounce) {
        Speed *= BounceFactor;
        Speed.CMaximize(MaxSpeed);
        sweep.Length *= BounceFactor;
        stop = BounceFactor == 0.0f;
    } else {
        Speed *= GroundFactor;
        Speed.CMaximize(MaxSpeed);
        sweep.Length *= GroundFactor;
        stop = s < RestSpeed || GroundFactor == 0.0f;
        ++GroundBounceCount;
        if (GroundBounceCount > MaxGroundBounces && GroundFactor < EndlessGroundFactor) stop = true;
    }

    if (stop) {
        Abort();
        // Rides on what it landed on; ChangeLink refuses a hit node below the object itself.
        if (!(Flags & MOVE_FLAG_NO_RELINK) && !(hit.Flags & THROW_SURFACE_BOUNCY) && hit.Node)
            ChangeLink(Node, hit.Node, false, 0);
        StartRotBlendTowards(n);
        return true;
    }
    if (!Bounce(hit)) return true;
    return sweep.Length < MinSweep;
}

bool ObjectThrow_Z::UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) {
    const bool done = ObjectMove_Z::UpdateCollisionLineFlag(hit, pos, index);
    if (hit.Flags & THROW_SURFACE_SILENT) return done;
    const Vec3f n = Xyz(hit.Normal);
    LastNormal = n;
    if (n.y > 0.0f && n.y < GroundNormalCos) {
        Vec3f axis = VEC3F_UP ^ n;
        axis.Normalize();
        GroundNormal = Quat(GroundNormalAngle, axis) * VEC3F_UP;
    } else {
        GroundNormal = n;
    }
    if (n.y < GetSLidingSlopeAngle()) Flags |= MOVE_FLAG_SLIDING;
    return done;
}

void ObjectThrow_Z::UpdateCollisionMsg(Node_Z* node, const Vec3f&, u64 surfaceFlags, s32) {
    if (!node) return;
    Agent_Z* hitAgent = static_cast<Agent_Z*>(node->GetAgent());
    // Every row with this object's agent as sender or receiver needs one: without it they are left out.
    Agent_Z* own = GetAgentPtr();
    Agent_Z* thrower = AgentOf(Thrower);
    Agent_Z* target = AgentOf(Target);
    const bool silent = (surfaceFlags & THROW_SURFACE_SILENT) != 0;
    const s32 m70 = silent ? 0 : MOVE_MSG_HIT;
    const s32 m72 = silent ? 0 : THROW_MSG_THROWER_HIT;
    const f32 v = MOVE_MSG_NO_VALUE;
    const bool onTarget = target && target == hitAgent;

    if (hitAgent && own) {
        int m = 0;
        if (own->GetCollisionMessageContactActive(m)) (thrower ? thrower : own)->Send(m, hitAgent, v);
        if (hitAgent->GetCollisionMessageContactPassive(m)) hitAgent->Send(m, own, v);
        hitAgent->Send(m70, own, v);
        if ((node->GetFlag() & TouchedNodeMask) == TouchedNodeValue) own->Send(THROW_MSG_TOUCHED, hitAgent, v);
        if (onTarget) {
            target->Send(THROW_MSG_TARGET_HIT, own, v);
            if (thrower) target->Send(THROW_MSG_TARGET_HIT, thrower, v);
        }
    }
    if (!hitAgent && own) own->Send(m70, own, v);
    if (thrower && own) own->Send(m72, thrower, v);
    if (onTarget && own) {
        Send(THROW_MSG_TARGET_MOVER, own, v);
        if (thrower) Send(THROW_MSG_TARGET_MOVER, thrower, v);
    }
}
