// ObjectMove_Z: the named collision spheres and the collision operations of the move pass.
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/World_Z.h"

namespace {
constexpr u64 ObjGroundInclude = 0xE000000002ull;
constexpr u64 ObjGroundExclude = 0x200000008ull;
constexpr u64 PartnerInclude = 0x70000000002ull;
constexpr u64 FreeInclude = 0x70200000002ull;
constexpr u64 FreeExclude = 0x8ull;
constexpr u64 DynamicInclude = 0x70000010000ull;
constexpr u64 DynamicExclude = 0x100000000ull;
constexpr u64 DepthInclude = 0xE000000008ull;
constexpr u64 DepthSecondInclude = 0xE000000000ull;
// A surface flag that keeps a hit from being reported to the agent.
constexpr u64 SurfaceSilent = 0x8ull;
// The speed a push away from the collision partner may reach.
constexpr f32 MaxPushSpeed = 100.0f;

// Indexed directly by the sphere kind in GetSphere, so the order here must match the values of
// MOVE_SPHERE_DURL, MOVE_SPHERE_DUR_ADD and MOVE_SPHERE_COLLECT.
const Name_Z SphereNames[] = {Name_Z("DURL"), Name_Z("DUR_ADD"), Name_Z("COLLECT")};

Node_Z* PartnerNode(const ObjectMove_ZHdl& partner) {
    ObjectMove_Z* p = partner;
    return p ? static_cast<Node_Z*>(p->GetNode(0)) : nullptr;
}
}  // namespace

// The kept bit remembers that the node was colliding, so the restore does not switch collision on
// for a node that had it off. A second call in a row changes nothing: NODE_COLLIDES is already
// clear and the kept bit stays.
void SuspendNodeCollision(Node_Z* n) {
    if (n && (n->GetFlag() & NODE_COLLIDES)) {
        n->EnableFlag(MOVE_NODE_COLLIDE_KEPT);
        n->DisableFlag(NODE_COLLIDES);
    }
}

void RestoreNodeCollision(Node_Z* n) {
    if (!n) return;
    if (n->GetFlag() & MOVE_NODE_COLLIDE_KEPT) n->EnableFlag(NODE_COLLIDES);
    n->DisableFlag(MOVE_NODE_COLLIDE_KEPT);
}

// Answers a world-space sphere for the node. An object that is not a LOD gives its bounding sphere
// whatever the kind; a LOD is searched for the sphere named after the kind. Callers must test the
// result, since a missing node, object or named sphere returns before out is written.
bool ObjectMove_Z::GetSphere(Sphere_Z& out, u16 kind, s32) {
    Node_Z* n = Node;
    if (!n) return false;
    Object_Z* obj = n->GetObject();
    if (!obj) return false;
    const Mat4x4& world = n->GetWorldMatrix();
    if (obj->GetType() != OBJ_LOD) {
        out = world * obj->GetBSphere();
        return true;
    }
    const Lod_Z* lod = static_cast<const Lod_Z*>(obj);
    if (kind == MOVE_SPHERE_SHADOW) return lod->GetWorldShadowSphere(n, out);
    Name_Z name;
    if (kind <= MOVE_SPHERE_COLLECT) name = SphereNames[kind];
    else if (kind == MOVE_SPHERE_STRENGTH) name = Name_Z("STRENGTH");
    else return false;
    s32 it = 0;
    const SphereCol_Z* sc = lod->ItSphere(it, name);
    if (!sc) return false;
    const Vec3f t = world.GetMatrixTrans();
    // Used by the two DUR kinds only. With a scale of 2, the node at height 5, a centre height of
    // 1 and a radius of 0.5, the sphere sits at height 7 with radius 1.
    const f32 s = n->GetWorldScale();
    switch (kind) {
    case MOVE_SPHERE_DURL:
    case MOVE_SPHERE_DUR_ADD:
        // Only the height counts: the sphere stays on the node's vertical axis.
        out = Sphere_Z(Vec3f(0.0f, sc->Sphere.Center.y * s, 0.0f) + t, sc->Sphere.Radius * s);
        return true;
    case MOVE_SPHERE_COLLECT:
        // Only the node's translation is applied: its rotation and scale change neither the centre
        // nor the radius.
        out = Sphere_Z(sc->Sphere.Center + t, sc->Sphere.Radius);
        return true;
    default:
        out = world * sc->Sphere;
        return true;
    }
}

// Pairs with RestoreCollision, which looks up the same handles again. If IgnoredNode or
// CollisionPartner changes in between, the old node must be restored by whoever changes it, as
// EndUpdateCollision does for the partner.
void ObjectMove_Z::DisableCollision(World_Z*, f32, s32) {
    SuspendNodeCollision(Node);
    SuspendNodeCollision(IgnoredNode);
    SuspendNodeCollision(PartnerNode(CollisionPartner));
}

// The order matters for the free test: the ignored node and the partner collide again before the
// query, so touching them still counts as not free, while the mover's own node comes back only
// after it.
void ObjectMove_Z::RestoreCollision(SeadZone_Z& zone, s32) {
    RestoreNodeCollision(IgnoredNode);
    RestoreNodeCollision(PartnerNode(CollisionPartner));
    Sphere_Z sphere;
    if ((Flags & MOVE_FLAG_WAIT_FREE) && GetSphere(sphere, MOVE_SPHERE_DURL, 0)) {
        if (World_Z* w = zone.GetWorld()) {
            ColSphereResultArray_Z contacts;
            w->GetCollisionSphere(zone, sphere, contacts, FreeInclude, FreeExclude);
            if (contacts.GetSize() == 0) {
                // Cleared before the message, so it is sent once per wait and a handler that asks
                // for a new wait does not have its flag wiped here.
                Flags &= ~MOVE_FLAG_WAIT_FREE;
                SendToAgent(MOVE_MSG_FREE, MOVE_MSG_NO_VALUE);
            }
        }
    }
    RestoreNodeCollision(Node);
    ColLineResult.Reset();
}

void ObjectMove_Z::BeforeUpdateCollision(SeadZone_Z& zone, const Vec3f& curPos) {
    if (Flags & MOVE_FLAG_COLLECT) UpdateCollisionCollectable(zone, curPos);
}

void ObjectMove_Z::UpdateCollisionCollectable(SeadZone_Z& zone, const Vec3f&) {
    Sphere_Z sphere;
    if (GetSphere(sphere, MOVE_SPHERE_COLLECT, 0)) UpdateSphereCollisionCollectable(zone, sphere);
}

void ObjectMove_Z::UpdateCollision(SeadZone_Z& zone, const Vec3f& curPos, Vec3f& newPos, Vec3f&, Vec3f&, f32 dt,
                                   s32 index) {
    Sphere_Z sphere;
    World_Z* w = zone.GetWorld();
    if (w && (Flags & MOVE_FLAG_GROUND) && GetSphere(sphere, MOVE_SPHERE_DURL, 0)) {
        const Vec3f off = sphere.Center - curPos;
        const Vec3f up(0.0f, sphere.Radius, 0.0f);
        // The ray starts one radius above the sphere's centre at the new position and reaches 5
        // down. Ground farther below is not found, and newPos then stays as it was integrated.
        const Segment_Z seg(newPos + off + up, Vec3f(0.0f, -1.0f, 0.0f), 5.0f);
        ColLineResult_Z hit;
        if (w->GetCollisionLines(zone, seg, hit, ObjGroundInclude, ObjGroundExclude) && hit.Hit) {
            Vec3f p;
            p = hit.Pos;
            // Puts the sphere's centre one radius above the ground. With the centre 1 above the
            // position, a radius of 0.5 and ground at 0.2, newPos.y becomes 0.2 - 1 + 0.5 = -0.3
            // and the centre 0.7.
            newPos = p - off + up;
        }
    }
    EndUpdateCollision(zone, curPos, curPos, newPos, dt, index);
}

void ObjectMove_Z::EndUpdateCollision(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f&, const Vec3f& newPos, f32,
                                      s32) {
    if (Flags & MOVE_FLAG_DYNAMIC) UpdateDynamic(zone, oldPos, newPos, 0);
    if (Flags & MOVE_FLAG_VOLUMES) {
        // A volume's reaction may delete this mover: nothing of it is touched after that.
        const BaseObject_ZHdl self = GetHandle();
        UpdateVolume(zone, false);
        if (self.GetPtr() != this) return;
    }
    if (Flags & MOVE_FLAG_DEPTH) UpdateDepth(zone, newPos);
    ObjectMove_Z* partner = CollisionPartner;
    if (!partner) return;
    Vec3f speed = Speed;
    Node_ZHdl partnerNode = partner->GetNode(0);
    // True means the two no longer touch, and the partnership ends on both sides. Otherwise the
    // speed comes back, possibly with a push added, and is capped below.
    if (UpdateRestoreNodeCollide(partnerNode, oldPos, newPos, speed)) {
        // The partner's node is restored here because the handle is cleared next, and
        // RestoreCollision could no longer reach the node through it.
        if (Node_Z* pn = partnerNode) {
            pn->EnableFlag(NODE_COLLIDES);
            pn->DisableFlag(MOVE_NODE_COLLIDE_KEPT);
        }
        partner->CollisionPartner = ObjectMove_ZHdl();
        CollisionPartner = ObjectMove_ZHdl();
        return;
    }
    Speed = speed;
    const f32 n2 = Speed.GetNorm2();
    // The comparison uses squares, so the root is needed only above the limit: a speed of 200
    // gives 40000 against 10000.
    if (n2 > MaxPushSpeed * MaxPushSpeed) Speed *= InvSqrt(MaxPushSpeed, n2);
}

// Answers true only when the sphere at its new place has no filtered contact left with the
// partner's object. When the sphere or that object cannot be had it answers false, which keeps the
// partnership and leaves the speed alone.
bool ObjectMove_Z::UpdateRestoreNodeCollide(Node_ZHdl& partnerNode, const Vec3f& oldPos, const Vec3f& newPos,
                                            Vec3f& speed) {
    Sphere_Z sphere;
    if (!GetSphere(sphere, MOVE_SPHERE_DURL, 0)) return false;
    // GetSphere works from the node's current matrix, so the step is added to test the place the
    // mover is going to.
    sphere.Center += newPos - oldPos;
    Node_Z* pn = partnerNode;
    Object_Z* obj = pn ? pn->GetObject() : nullptr;
    if (!obj) return false;
    ColSphereResultArray_Z contacts;
    ColSphereResultArray_Z filtered;
    obj->GetCollisionSphere(pn, pn->GetObjectDatas(), sphere, contacts, PartnerInclude, 0);
    World_Z::FilterSphereResult(sphere, contacts, filtered);
    if (filtered.GetSize() == 0) return true;
    const Vec3f& n = filtered[0].Normal;
    const f32 d = filtered[0].Dist;
    // A mover already leaving along the normal, with a horizontal speed of at least 0.001, gets no
    // further push; the limit is that speed squared.
    if (speed * n > 0.0f && speed.x * speed.x + speed.z * speed.z >= 0.000001f) return false;
    // With a radius of 0.5, a distance of -0.1 adds 2 * (0.5 + 0.1) = 1.2 along the normal, and a
    // distance of 0.2 adds 0.4.
    speed += n * (2.0f * (d < 0.0f ? sphere.Radius - d : d));
    return false;
}

void ObjectMove_Z::UpdateDynamic(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, s32) {
    Sphere_Z sphere;
    if (!GetSphere(sphere, MOVE_SPHERE_STRENGTH, 0)) return;
    World_Z* w = zone.GetWorld();
    if (!w) return;
    const f32 moved = (oldPos - newPos).GetNorm();
    ColSphereResultArray_Z contacts;
    w->GetCollisionSphere(zone, sphere, contacts, DynamicInclude, DynamicExclude);
    // The radius is the lower bound, so a mover that stands still pushes too. With a radius of
    // 0.5, a step of 0.1 gives 10 and a step of 2 gives 40.
    const f32 strength = 20.0f * (moved > sphere.Radius ? moved : sphere.Radius);
    for (s32 i = 0; i < contacts.GetSize(); ++i) {
        const Node_Z* cn = contacts[i].Node;
        Agent_Z* a = cn ? static_cast<Agent_Z*>(cn->GetAgent()) : nullptr;
        if (!a || !(a->AgentFlags & AGENT_FLAG_PLAY_ANIM)) break;
        // An animated agent may have no player (its node is not animated): nothing to push there.
        if (PlayAnim_Z* player = a->GetAnimPlayer()) player->AddSphericForce(sphere, strength, 1.3f);
    }
}

void ObjectMove_Z::UpdateDepth(SeadZone_Z& zone, const Vec3f& pos) {
    World_Z* w = zone.GetWorld();
    const f32 add = GetDepthAdd();
    const Vec3f down(0.0f, -1.0f, 0.0f);
    ColLineResult_Z hit;
    // The extra length makes up for the raised start, so the probe always ends 4 below the
    // position: with add 1 and a position at 10 it runs from 11 down to 6.
    if (w && w->GetCollisionLines(zone, Segment_Z(Vec3f(pos.x, pos.y + add, pos.z), down, 4.0f + add), hit,
                                  DepthInclude, 0) &&
        hit.Hit) {
        SetDepthOrigin(hit.Pos.y);
        SetDepthValue(hit.Pos.y - pos.y);
        Flags |= MOVE_FLAG_DEPTH_FOUND;
        // The depth value is positive when the surface lies above the position, and only then is
        // the hit passed on to the agent.
        if (hit.Pos.y > pos.y) UpdateCollisionLineFlag(hit, pos, 0);
        return;
    }
    if (!(Flags & MOVE_FLAG_DEPTH_FOUND)) {
        SetNoDepthFound();
        return;
    }
    // This probe starts above the last surface found rather than above the position, for a mover
    // that has sunk too deep for the first one. With a surface at 10, add 1 and the position at 7,
    // the first starts at 8, below the surface, while this one starts at 11.
    const f32 y = add + GetDepthOrigin();
    if (Abs(y - pos.y) <= 0.000001f) return;
    ColLineResult_Z second;
    if (w && w->GetCollisionLines(zone, Segment_Z(Vec3f(pos.x, y, pos.z), down, 4.0f + add), second,
                                  DepthSecondInclude, 0) &&
        second.Hit) {
        UpdateCollisionLineFlag(second, pos, 0);
        SetDepthValue(second.Pos.y - pos.y);
    } else {
        // With the flag gone, the next update whose first probe misses takes the SetNoDepthFound
        // branch instead of using the old origin.
        Flags &= ~MOVE_FLAG_DEPTH_FOUND;
        SetDepthValue(0.0f);
    }
}

bool ObjectMove_Z::UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f&, s32 index) {
    Vec3f p;
    p = hit.Pos;
    UpdateCollisionMsg(hit.Node, p, hit.Flags, index);
    return true;
}

bool ObjectMove_Z::UpdateCollisionSphereFlag(const ColSphereResult_Z& contact, const Vec3f&) {
    const Vec3f p = contact.Pos;
    UpdateCollisionMsg(contact.Node, p, contact.Flags, 0);
    return true;
}

void ObjectMove_Z::UpdateCollisionMsg(Node_Z*, const Vec3f&, u64 surfaceFlags, s32) {
    if (surfaceFlags & SurfaceSilent) return;
    if (Agent_Z* a = Agent) a->Send(MOVE_MSG_HIT, a, MOVE_MSG_NO_VALUE);
}
