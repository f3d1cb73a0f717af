// ObjectsMove_Z: the collision of each object in the move pass: the suspended partners, the
// object's sweep (the shared swept-sphere loop with the object's own flags and masks), the
// collision report, the node link and the object's shadow.
#include "Engine/Agents/ObjectMoveSweep_Z.h"
#include "Engine/Agents/ObjectsMove_Z.h"
#include "Engine/Scene/LodData_Z.h"

namespace {
// A move shorter than this is not swept.
constexpr f32 MinSweep = 0.000001f;
// How far a contact position is pushed off the surface.
constexpr f32 ContactLift = 0.01f;
// Surface classes of an object's sweep.
constexpr u64 SweepIncludeAll = 0xE200000002ull;   // with 0x1000
constexpr u64 SweepIncludeBouncy = 0x70000000000ull;  // with 0x400
constexpr u64 SweepExcludeAll = 0x8ull;            // with 0x400
constexpr u64 SweepExclude = 0x70000000008ull;
// The message of the target's agent at each collision.
constexpr u32 DataReflectA = 0x20;
constexpr u64 SurfaceReflect40 = 0x40ull;
// Having any one of these bits makes UpdateShadow probe the ground; they are cleared together once
// the object rests.
constexpr u64 ObjectShadowBits = MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION | MOVE_FLAG_LIGHTING;

// Null when the handle gives no mover or the mover has no node, so callers need no test of their
// own on the mover.
Node_Z* NodeOf(const ObjectMove_ZHdl& mover) {
    ObjectMove_Z* m = mover;
    return m ? static_cast<Node_Z*>(m->Node) : nullptr;
}

Agent_Z* AgentOf(const ObjectMove_ZHdl& mover) {
    ObjectMove_Z* m = mover;
    return m ? static_cast<Agent_Z*>(m->Agent) : nullptr;
}

Vec3f Xyz(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }
}  // namespace

// RestoreCollision reads Ignored from the record again, so the field must stay the same between
// the two calls for the same node to be restored.
void ObjectsMove_Z::DisableCollision(World_Z* world, f32 dt, s32 index) {
    ObjectMove_Z::DisableCollision(world, dt, index);
    if (const ObjectMove* r = GetObjectMove(index)) SuspendNodeCollision(NodeOf(r->Ignored));
}

void ObjectsMove_Z::RestoreCollision(SeadZone_Z& zone, s32 index) {
    ObjectMove_Z::RestoreCollision(zone, index);
    if (const ObjectMove* r = GetObjectMove(index)) RestoreNodeCollision(NodeOf(r->Ignored));
}

void ObjectsMove_Z::UpdateDynamic(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    // Looked up once and kept in a local: the node suspended here is the one restored below, even
    // if the record is gone after the base's call.
    Node_Z* owner = r ? NodeOf(r->Owner) : nullptr;
    SuspendNodeCollision(owner);
    ObjectMove_Z::UpdateDynamic(zone, oldPos, newPos, index);
    RestoreNodeCollision(owner);
}

// A ground object takes the base's path. One without a sweep flag, or without a sphere, ends its
// collision with the move unchanged. The rest are swept, and the hit response decides where they
// stop.
void ObjectsMove_Z::UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir,
                                    f32 dt, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (!r) return;
    const u64 f = r->Flags;
    if (f & MOVE_FLAG_GROUND) {
        ObjectMove_Z::UpdateCollision(zone, pos, newPos, front, dir, dt, index);
        return;
    }
    Sphere_Z sphere;
    if (!(f & (MOVE_FLAG_SWEEP_400 | MOVE_FLAG_SWEEP_800)) || !GetSphere(sphere, MOVE_SPHERE_DURL, index)) {
        EndUpdateCollision(zone, pos, pos, newPos, dt, index);
        return;
    }
    // The sphere is kept relative to the object, so Start and End can be object positions. With
    // pos (10,0,0) and a centre at (10,1,0), local is centred at (0,1,0).
    const Sphere_Z local(sphere.Center - pos, sphere.Radius);
    const Vec3f depl = UpdateCollisionNode(zone, pos, local, dir, front, index, true);
    const Vec3f move = (newPos - pos) + depl;
    const f32 length = move.GetNorm();
    // This also protects the division by length below, which would be by zero for an object at
    // rest.
    if (length < MinSweep) return;

    // The bouncy classes are refused by default and change sides with the 400 flag. With the 800
    // flag alone, include is 0 and exclude 0x70000000008; with 400 and 1000 together, include is
    // 0x7E200000002 and exclude only 0x8.
    const u64 include = ((f & MOVE_FLAG_SWEEP_1000) ? SweepIncludeAll : 0) | ((f & MOVE_FLAG_SWEEP_400) ? SweepIncludeBouncy : 0);
    const u64 exclude = (f & MOVE_FLAG_SWEEP_400) ? SweepExcludeAll : SweepExclude;
    ObjectMoveSphereColl_Z sweep;
    sweep.Sphere = local;
    sweep.Dir = move * (1.0f / length);
    sweep.Length = length;
    sweep.Start = pos + depl;
    sweep.End = newPos + depl;
    if (World_Z* world = zone.GetWorld())
        SweepMovingSphere(*world, zone, sweep, include, exclude,
                          [&](const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& s) { return UpdateCollision(hit, s, dt, index); });
    // The hit response hands its result back through End. When the zone has no world nothing is
    // swept, and End still is newPos + depl.
    newPos = sweep.End;
    // The hit response may have removed the object.
    if (!GetObjectMove(index)) return;
    EndUpdateCollision(zone, pos, pos + depl, newPos, dt, index);
    UpdateCollisionNode(zone, newPos, local, dir, front, index, false);
}

// The centre offset is taken off again to turn the hit into an object position: a hit at height 2
// with an upward normal and a local centre 0.5 up gives 2 - 0.5 + 0.01 = 1.51. The report has to
// come before the removal, because UpdateCollisionMsg sends nothing without a live record. Without
// a bank the object is not removed and stays at End.
bool ObjectsMove_Z::UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32, s32 index) {
    sweep.End = Xyz(hit.Pos) - sweep.Sphere.Center + Xyz(hit.Normal) * ContactLift;
    UpdateCollisionMsg(hit.Node, sweep.End, hit.Flags, index);
    RemoveObjectMove(index);
    return true;
}

void ObjectsMove_Z::UpdateCollisionMsg(Node_Z* node, const Vec3f& pos, u64 surfaceFlags, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (!r) return;
    ObjectMoveCollData_Z data;
    data.Vec = pos;
    // The 64 surface bits travel as two words, low half first: 0x70000000008 becomes Word0 0x8 and
    // Word1 0x700.
    data.Word0 = static_cast<u32>(surfaceFlags);
    data.Word1 = static_cast<u32>(surfaceFlags >> 32);
    data.F0 = r->Speed.x;
    data.F1 = r->Speed.y;
    data.F2 = r->Speed.z;
    // Stored before any message goes out, so that a receiver can already read this collision's
    // data.
    ObjectMove_Z::SetCollideData(data, index);
    if (Agent_Z* owner = AgentOf(r->Owner)) Send(CollisionMsg, owner, MOVE_MSG_NO_VALUE);
    if (Agent_Z* target = AgentOf(r->Target)) Send(THROW_MSG_TARGET_MOVER, target, MOVE_MSG_NO_VALUE);
    // The value is the object's index, which tells the mover's agent which of its many objects hit
    // the node.
    if (Agent_Z* own = GetAgentPtr(); own && node) node->Send(CollisionMsg, own, static_cast<f32>(index));
}

// ---- the node link ----

void ObjectsMove_Z::InitLinkCollisionNode(ColLineResult_Z& hit, const Vec3f& offset, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    Node_Z* n = hit.Node;
    if (!r || !n) return;
    // The points are stored in the node's space so that they can follow it when it moves. For an
    // unrotated, unscaled node at (5,0,0), a hit at (7,0,0) with offset (0,1,0) gives local points
    // (2,0,0) and (2,1,0).
    const Mat4x4& inv = n->GetInverseWorldMatrix();
    const Vec3f p = Xyz(hit.Pos);
    r->LinkNode = Node_ZHdl(n->GetHandle());
    r->LinkPoint[0] = p;
    r->LinkPoint[1] = inv * p;
    r->LinkPoint[2] = inv * (p + offset);
}

bool ObjectsMove_Z::EndCollisionNode(bool, s32 index) {
    // Only the handle is cleared; the link points keep their old values and mean nothing while
    // LinkNode is empty.
    if (ObjectMove* r = GetObjectMove(index)) r->LinkNode = Node_ZHdl();
    return true;
}

Node_Z* ObjectsMove_Z::GetLinkCollisionNode(Vec3f& hitPoint, Vec3f& localHit, Vec3f&, Vec3f& front, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    // A dead index leaves the output vectors untouched, so test the answer before using them.
    if (!r) return nullptr;
    hitPoint = r->LinkPoint[0];
    localHit = r->LinkPoint[1];
    front = r->LinkPoint[2];
    return r->LinkNode;
}

// ---- the object's shadow ----

void ObjectsMove_Z::UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    Sphere_Z sphere;
    if (!r || !(r->Flags & ObjectShadowBits) || !GetSphere(sphere, MOVE_SPHERE_SHADOW, index)) return;
    Node_Z* n = r->Node;
    const Vec3f start = sphere.Center + Vec3f(0.0f, 0.1f, 0.0f);
    ColLineResult_Z hit;
    if (n && ProbeShadowGround(zone, start, r->GroundDist, hit)) {
        // Measured from the raised start, not from the sphere's centre, and handed to the next
        // probe. A centre at height 2 starts the probe at 2.1; ground at 0.5 gives 1.6.
        r->GroundDist = start.y - hit.Pos.y;
        ObjectDatas_Z* data = n->GetObjectDatas();
        const Object_Z* obj = n->GetObject();
        // The type test is what makes the cast to LodData_Z valid.
        if ((r->Flags & MOVE_FLAG_LIGHTING) && data && obj && obj->GetType() == OBJ_LOD)
            static_cast<LodData_Z*>(data)->SetLightingData(n, hit.Node, dt);
        if (data) data->SetShadowData(n, start, hit, sphere.Radius);
        // An object that asked only for reflection or lighting still passes through SetShadowData,
        // so its node's shadow flag is switched off afterwards.
        if (!(r->Flags & MOVE_FLAG_SHADOW)) n->DisableFlag(NODE_SHADOW_DATA);
        if (data) {
            // Set or cleared at each probe, so the reflection ends as soon as the object is over
            // ground without the surface bit.
            if ((r->Flags & MOVE_FLAG_REFLECTION) && (hit.Flags & SurfaceReflect40)) data->EnableFlag(DataReflectA);
            else data->DisableFlag(DataReflectA);
        }
    } else if (n) {
        // With no ground found, the shadow and reflection flags of the last ground must not
        // linger. GroundDist keeps its last value.
        n->DisableFlag(NODE_SHADOW_DATA);
        if (ObjectDatas_Z* data = n->GetObjectDatas()) data->DisableFlag(DataReflectA);
    }
    // At rest: placed this last time, then left alone.
    if (r->Flags & MOVE_FLAG_FRAME_100) r->Flags &= ~ObjectShadowBits;
}
