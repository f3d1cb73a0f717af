// Particles_Z: the per-frame object update (bounding sphere, planes) and the collision query.
#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"

// Rebuilds an instance's world bounds and collision planes each update, then answers sphere
// queries from them. UpdateObject grows BSphere over the cluster spheres left by the particle
// walk, hands it to the node, and lets UpdatePlane refresh Planes unless the instance's flag stops
// it. GetCollisions tests BSphere first and the single clusters after, so its answer is as recent
// as the last walk and update.
void Particles_Z::UpdateObject(Node_Z* node, ObjectDatas_Z* data) {
    ParticlesData_Z* pd = dynamic_cast<ParticlesData_Z*>(data);
    if (!node || !pd || !node->GetWorldMatrixPtr()) return;
    const Mat4x4& world = node->GetWorldMatrix();
    // Restarting from radius 1 at the node's origin keeps old extents from piling up and leaves an
    // instance without live clusters a small sphere.
    pd->BSphere = Sphere_Z(world.GetMatrixTrans(), 1.0f);
    for (s32 i = 0; i < pd->DataEles.GetSize(); ++i) pd->DataEles[i].GetBSphere(pd->BSphere);
    node->SetWorldBSphere(pd->BSphere);
    if (!(pd->GetFlags() & PARTICLESDATA_NO_PLANE_UPDATE)) UpdatePlane(world, PlaneMatrices, pd->Planes);
}

void Particles_Z::UpdatePlane(const Mat4x4& world, const DynArray_Z<Mat4x4, 1, 0, 0, 16>& planeMatrices,
                              DynArray_Z<Vec3f, 8, 0, 0, 4>& out) {
    const s32 m = planeMatrices.GetSize();
    // Without plane matrices the output keeps its former content.
    if (m == 0 || !out.SetSize(2 * m, true)) return;
    for (s32 i = 0; i < m; ++i) {
        const Mat4x4 W = world * planeMatrices[i];
        out[2 * i] = W.GetMatrixTrans();
        Vec3f up;
        W.MulWithoutTrans(Vec3f(0.0f, 1.0f, 0.0f), up);
        // The world matrix may scale, and CollidePlanes needs a unit normal for its push and
        // bounce.
        const f32 k = InvSqrt(1.0f, up.x * up.x + up.y * up.y + up.z * up.z);
        out[2 * i + 1] = Vec3f(up.x * k, up.y * k, up.z * k);
    }
}

namespace {
bool Overlap(const Sphere_Z& a, const Sphere_Z& b) {
    const Vec3f d = a.Center - b.Center;
    const f32 r = a.Radius + b.Radius;
    // Comparing squares avoids a root; spheres that just touch do not overlap (radii 1 and 2,
    // centres 3 apart: 9 < 9 fails).
    return d.x * d.x + d.y * d.y + d.z * d.z < r * r;
}
}  // namespace

s32 Particles_Z::GetCollisions(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere, const Vec3f&, f32,
                               ColLineResult_Z* result, s32 max, u64 include, u64 exclude) {
    const ParticlesData_Z* pd = dynamic_cast<const ParticlesData_Z*>(data);
    if (!(include & PARTICLES_COLLISION_KIND) || !pd || !result || max < 1) return 0;
    if (!Overlap(sphere, pd->BSphere)) return 0;
    const u32 in = u32(include), out = u32(exclude);
    const s32 n = Elements.GetSize() < pd->DataEles.GetSize() ? Elements.GetSize() : pd->DataEles.GetSize();
    for (s32 i = 0; i < n; ++i) {
        const Material_Z* mat = Elements[i].Material;
        if (!mat) continue;  // no material: the element does not collide
        const u32 F = mat->CollisionFlags;
        // Exclusion wins: flags 0x6 with include 0x2 and exclude 0x4 are skipped.
        if (!(F & in) || (F & out)) continue;
        const ParticlesDataEle_Z& de = pd->DataEles[i];
        // A negative First ends the list; entries beyond it may hold spheres of earlier frames.
        for (s32 k = 0; k < ParticlesDataEle_Z::NbSphList && de.SphList[k].First >= 0; ++k) {
            if (!Overlap(sphere, de.SphList[k].Sph)) continue;
            result->Hit = true;
            result->Flags = PARTICLES_COLLISION_KIND | u64(F);
            result->Index = -1;
            result->Node = node;
            result->Object = this;
            return 1;
        }
    }
    return 0;
}
