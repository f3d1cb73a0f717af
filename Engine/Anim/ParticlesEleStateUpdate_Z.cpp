// ParticlesEleState_Z::Update: one frame of an element: its cycle, its emission, and the one walk
// over its live particles (death, life curves, motion, gravity, rotation, wobble, the collision
// planes and the cluster spheres).
#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesEleState_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"

namespace {

constexpr f32 kBoxEmpty = 65536.0f;

inline f32 Sign(f32 v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The running box of the current cluster.
struct ClusterBox {
    Vec3f Min{kBoxEmpty, kBoxEmpty, kBoxEmpty};
    Vec3f Max{-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    void Empty() {
        Min = Vec3f(kBoxEmpty, kBoxEmpty, kBoxEmpty);
        Max = Vec3f(-kBoxEmpty, -kBoxEmpty, -kBoxEmpty);
    }
    void Grow(const Vec3f& d) {
        Min = Vec3f(Min.x < d.x ? Min.x : d.x, Min.y < d.y ? Min.y : d.y, Min.z < d.z ? Min.z : d.z);
        Max = Vec3f(Max.x > d.x ? Max.x : d.x, Max.y > d.y ? Max.y : d.y, Max.z > d.z ? Max.z : d.z);
    }
    // The cluster's sphere: the middle of the box and half its diagonal.
    void Close(ParticlesSphList_Z& c) const {
        c.Sph.Center = (Min + Max) * 0.5f;
        c.Sph.Radius = (Max - Min).GetNorm() * 0.5f;
    }
};

using Item = ParticlesManager_Z::Item;

// The particle moved from o to d: each plane it crossed stops it there, pushes it back to its
// side and bounces its velocity (restitution across, retention along).
void CollidePlanes(Item& p, const Vec3f& o, Vec3f& d, const DynArray_Z<Vec3f, 8, 0, 0, 4>& planes, f32 reflex0,
                   f32 reflex1) {
    Vec3f m = d - o;
    const f32 len2 = m.GetNorm2();
    if (!(len2 > 0.0f)) return;
    m *= InvSqrt(1.0f, len2);
    const s32 nbPlanes = planes.GetSize() / 2;
    for (s32 j = 0; j < nbPlanes; ++j) {
        const Vec3f& Q = planes[2 * j];
        const Vec3f& N = planes[2 * j + 1];
        const f32 a = N * (o - Q);
        const f32 b = N * (d - Q);
        const f32 sa = Sign(a);
        if (sa == Sign(b)) continue;
        const f32 nm = N * m;
        if (nm == 0.0f) continue;  // (no crossing along the plane itself)
        const Vec3f h = o - m * (a / nm);
        d = h;
        const Vec3f pushed = h + N * (sa * PARTICLES_PLANE_PUSH);
        p.Pos = Vec4f(pushed.x, pushed.y, pushed.z, p.Pos.w);
        const Vec3f v(p.Vel.x, p.Vel.y - p.FallSpeed, p.Vel.z);
        p.FallSpeed = 0.0f;
        const Vec3f vn = N * (v * N);
        const Vec3f vt = v - vn;
        const Vec3f nv = vt * reflex1 - vn * reflex0;
        p.Vel = Vec4f(nv.x, nv.y, nv.z, p.Vel.w);
    }
}

}  // namespace

s32 ParticlesEleState_Z::Update(f32 dt, const Mat4x4& world, f32 scale, const DynArray_Z<Vec3f, 8, 0, 0, 4>& planes) {
    const ParticlesEle_Z* ele = Ele;
    ParticlesDataEle_Z* de = DataEle;
    if (!ele || !de) return 0;
    const u32 flags = ele->GetFlag();

    // The end of the cycle, judged on the time before this frame's advance.
    if (EmitTime > EmitRange) {
        if (flags & PARTICLES_ELE_LOOP) AtT0();
        else Paused = 1;
    }
    const bool collide = (flags & PARTICLES_ELE_COLLIDE) && planes.GetSize() > 0;
    const bool local = (flags & PARTICLES_ELE_LOCAL) != 0;
    if (!Paused) DoEmit(dt, world, scale, flags);
    if (NbAlive == 0) {
        EmitTime += dt;
        return 0;
    }
    ParticlesManager_Z* pool = gGlobals.ParticlesMgr;
    ParticlesManager_Z::Entry* entry = pool ? pool->UpdateObjectEntry(de->GetDataHdl()) : nullptr;
    if (!entry) return 0;
    NbAlive = static_cast<u32>(entry->GetNbUsed());

    // The most particles a cluster takes, from the entry's own capacity (8 clusters always hold
    // them all).
    const s32 capacity = s32(entry->NbUsed) + s32(entry->NbFree);
    const s32 perCluster = static_cast<s32>(static_cast<f32>(capacity) / 8.0f + 0.5f + 0.99999f);
    ParticlesSphList_Z* clusters = de->GetSphList();
    const s32 lastCluster = ParticlesDataEle_Z::GetSphListNb() - 1;
    s32 cluster = -1;
    s32 inCluster = perCluster;
    ClusterBox box;

    const KeyframerVec4fLinearComp_Z& sxrva = ele->GetPartSxRVA();
    const KeyframerFloatLinearComp_Z& sy = ele->GetPartSy();
    const KeyframerFloatLinearComp_Z& gravity = ele->GetPartGravity();
    const KeyframerVec3fLinear_Z& colour = ele->GetPartColor();
    const f32 reflex0 = ele->GetReflex0(), reflex1 = ele->GetReflex1();

    Item* const items = entry->GetArrayPtr();
    for (s16 i = entry->GetFirst(); i >= 0;) {
        Item& p = items[i];
        const s16 next = p.Next;
        if (p.Age > p.Life) {
            entry->ReleaseEle(i);
            --NbAlive;
            i = next;
            continue;
        }
        const f32 tl = p.Age * p.InvLife;
        Vec4f q(0.0f, 0.0f, 0.0f, 0.0f);
        f32 fy = 0.0f, g = 0.0f;
        Vec3f col(0.0f, 0.0f, 0.0f);
        sxrva.GetValue(tl, q);
        sy.GetValue(tl, fy);
        gravity.GetValue(tl, g);
        colour.GetValue(tl, col);

        p.Color = Vec4f(p.BaseColor.x * col.x, p.BaseColor.y * col.y, p.BaseColor.z * col.z, q.w);
        p.SizeX = p.BaseSizeX * q.x;
        p.SizeY = p.BaseSizeY * fy;
        p.Age += dt;
        const Vec3f o(p.Pos.x, p.Pos.y, p.Pos.z);
        const f32 move = dt * q.z;
        p.Pos.x += p.Vel.x * move;
        p.Pos.y += p.Vel.y * move;
        p.Pos.z += p.Vel.z * move;
        p.FallSpeed += g * p.GravityFactor * dt;
        p.Pos.y -= p.FallSpeed * dt;
        p.Angle += q.y * p.RotSpeed * dt;

        Vec3f d(p.Pos.x, p.Pos.y, p.Pos.z);
        if (p.WobbleAmplitude > 0.01f) {
            const f32 swing = p.WobbleAmplitude * Sin(p.Age * p.WobbleFreq);
            d += Vec3f(p.WobbleDir.x, p.WobbleDir.y, p.WobbleDir.z) * swing;
        }
        if (local) d = world * d;
        else if (collide) CollidePlanes(p, o, d, planes, reflex0, reflex1);

        if (inCluster >= perCluster && cluster < lastCluster) {
            if (cluster >= 0) box.Close(clusters[cluster]);
            ++cluster;
            clusters[cluster].First = i;
            clusters[cluster].Nb = 0;
            inCluster = 0;
            box.Empty();
        }
        // (Past the last cluster the others join it.)
        ++clusters[cluster].Nb;
        ++inCluster;
        p.DrawPos = d;
        box.Grow(d);
        i = next;
    }
    EmitTime += dt;
    if (cluster >= 0 && clusters[cluster].Nb > 0) box.Close(clusters[cluster]);
    if (cluster < lastCluster) {
        clusters[cluster + 1].First = -1;
        clusters[cluster + 1].Nb = 0;
    }
    return 1;
}
