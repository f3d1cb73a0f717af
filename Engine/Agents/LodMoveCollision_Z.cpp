// LodMove_Z: the character's collision pass (how it collides this frame, the sphere list, the
// sub-steps, the re-link to the ground, the facing), the vehicle's suspension during the pass and
// the reaction to the ground surface.
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// Below this squared length a motion has no part across the down vector.
constexpr f32 NoAcrossSq = 0.000001f;
// Added before taking the integer part of the sub-step count: a length just above a multiple of
// the half radius gives one more step.
constexpr f32 SubStepRound = 0.99999988f;

Vec3f Across(const Vec3f& v, const Vec3f& down) { return v - down * (v * down); }
}  // namespace

s32 LodMove_Z::SubStepCount(f32 len, f32 r) {
    if (!(r > 0.0f)) return 1;
    const f32 q = len / (0.5f * r) + SubStepRound;
    // Clamped before the conversion so that a huge motion stays defined.
    if (!(q < static_cast<f32>(MaxSubSteps))) return MaxSubSteps;
    const s32 n = static_cast<s32>(q);
    return n < 1 ? 1 : n;
}

void LodMove_Z::DisableCollision(World_Z* world, f32 dt, s32 index) {
    ObjectThrow_Z::DisableCollision(world, dt, index);
    ObjectMove_Z* v = GetVehicule();
    if (v) SuspendNodeCollision(v->Node);
}

void LodMove_Z::RestoreCollision(SeadZone_Z& zone, s32 index) {
    ObjectThrow_Z::RestoreCollision(zone, index);
    ObjectMove_Z* v = GetVehicule();
    if (v) RestoreNodeCollision(v->Node);
}

void LodMove_Z::UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir, f32 dt,
                                s32 index) {
    const Node_Z* own = Node;
    if ((own && (own->GetFlag() & (LOD_NODE_PLAIN | LOD_NODE_PLAIN_OFF)) == LOD_NODE_PLAIN) || (Flags & LOD_FLAG_PLAIN)) {
        ObjectMove_Z::UpdateCollision(zone, pos, newPos, front, dir, dt, index);
        return;
    }
    if (Flags & MOVE_FLAG_LIVE_TIME) {
        ObjectThrow_Z::UpdateCollision(zone, pos, newPos, front, dir, dt, index);
        return;
    }
    if (static_cast<ObjectThrow_Z*>(Carrier)) {
        newPos = pos;
        EndUpdateCollision(zone, pos, pos, newPos, dt, index);
        return;
    }
    const Vec3f start = pos;
    if (!(Flags & LOD_FLAG_COLLIDE)) {
        front = pos + dir;
        EndUpdateCollision(zone, pos, start, newPos, dt, 0);
        return;
    }
    Vec3f m = newPos - pos;
    if (Across(m, DownVec).GetNorm2() < NoAcrossSq) Flags |= LOD_FLAG_NO_ACROSS;
    if (UpdateCollisionCling(zone, pos, m, dir, front, dt)) {
        newPos = pos + m;
        EndUpdateCollision(zone, pos, start, newPos, dt, 0);
        return;
    }

    ObjectMove_Z* vehicule = GetVehicule();
    Sphere_Z main;
    if (!(vehicule ? vehicule->GetSphere(main, MOVE_SPHERE_DURL, 0) : GetSphere(main, MOVE_SPHERE_DURL, 0))) return;
    main.Center -= pos;

    const Vec3f depl = UpdateCollisionNode(zone, pos, main, dir, front, index, true);
    SetNodeDepl(depl, dt);
    m += depl;

    StaticArray_Z<Sphere_Z, 10, 0, 1> spheres;
    f32 r = main.Radius;
    Sphere_Z s;
    if ((Flags & LOD_FLAG_DUR_ADD) && GetSphere(s, MOVE_SPHERE_DUR_ADD, 0)) {
        s.Center -= pos;
        spheres.Add(s);
        if (s.Radius > r) r = s.Radius;
    }
    ObjectThrow_Z* carried = Carrying;
    if ((Flags & LOD_FLAG_CARRIED_SPHERE) && carried && carried->HasFlag(MOVE_FLAG_CARRY_STATE) &&
        carried->GetSphere(s, MOVE_SPHERE_DURL, 0)) {
        s.Center -= pos;
        spheres.Add(s);
    }
    spheres.Add(main);

    m += ExtraDepl;

    // At most MaxSubSteps steps of at most half the radius: a longer motion is cut to that length
    // and what is left is dropped for this frame.
    const f32 len = m.GetNorm();
    const s32 n = SubStepCount(len, r);
    if (r > 0.0f) {
        const f32 longest = static_cast<f32>(MaxSubSteps) * 0.5f * r;
        if (len > longest) {
            DroppedMotion += len - longest;
            m *= longest / len;
        }
    }
    const Vec3f step = m * (1.0f / static_cast<f32>(n));
    ColLineResult.Reset();
    HitConverted = false;
    Vec3f at = start;
    for (s32 i = 0; i < n; ++i) {
        UpdateCollisionMovingSphere(zone, at, step, r, spheres, main, newPos);
        at = newPos;
    }

    EndCollisionNode(true, 0);
    if (!(Flags & LOD_FLAG_NO_GROUND_LINK) && ColLineResult.Node && ColLineResult.Hit &&
        !(ColLineResult.Flags & LOD_SURFACE_NO_LINK))
        InitLinkCollisionNode(ColLineResult, dir, 0);

    if (!(Flags & (LOD_FLAGS_GOTO | MOVE_FLAG_LINK_ROTATED))) {
        if (Across(m, DownVec).GetNorm2() < NoAcrossSq) m = dir;
        front = newPos + m;
    }
    EndUpdateCollision(zone, pos, start, newPos, dt, 0);
}

bool LodMove_Z::UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) {
    const bool r = ObjectThrow_Z::UpdateCollisionLineFlag(hit, pos, index);
    if (hit.Flags & LOD_SURFACE_UPRIGHT) {
        Flags |= LOD_FLAG_ON_SURFACE_8;
        LastNormal = Vec3f(0.0f, 1.0f, 0.0f);
        Agent_Z* from = hit.Node ? static_cast<Agent_Z*>(hit.Node->GetAgent()) : nullptr;
        if (from) from->Send(LOD_MSG_UPRIGHT_GROUND, GetAgentPtr(), MOVE_MSG_NO_VALUE);
    }
    if ((hit.Flags & LOD_SURFACE_ANIMATE) && hit.Node && gGlobals.WorldMgr)
        gGlobals.WorldMgr->StartAnimationOnNode(Node_ZHdl(hit.Node->GetHandle()));
    return r;
}
