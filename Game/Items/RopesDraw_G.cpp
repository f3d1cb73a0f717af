// Ropes_G: drawing the ropes that name a material as six-sided tubes in camera space, one strip
// of two rings per piece, fewer rings on far ropes, faded when thin on screen, fogged by their
// node's height fog.
#include "Game/Items/Ropes_G.h"

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/ObjRopes_G.h"

// Draws ropes as textured tubes through one shared strip of 14 vertices, two rings of seven. Draw
// gathers the viewport's matrix, camera and fog context into a RopeView_G; DrawRopes culls the
// ropes and walks the segments of those left, ring by ring. Even slots hold one ring and odd slots
// the other: a new ring overwrites the older one, then the strip is submitted. The buffer is
// static, so one draw must finish before another begins.
Vertex3D Ropes_G::Strip[14];

namespace {
constexpr f32 RopeTwoPi = 6.2831853f;

Vec3f RopeDrawRotate(const Mat4x4& m, const Vec3f& v) {
    return Vec3f(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
}

Material_Z* RopeMaterial(const ObjRopes_G& rope) {
    MaterialAnim_Z* anim = dynamic_cast<MaterialAnim_Z*>(rope.Material.GetPtr());
    return anim ? static_cast<Material_Z*>(anim->GetMaterial()->GetPtr()) : nullptr;
}
}  // namespace

// The step grows with the squared distance outside the rope's sphere and is 1 with the camera
// inside it. A centre 10 away with radius 5 gives 1 + 0.2 * (100 - 25) = 16, so a rope of 12
// vertices is capped at 12.
s32 Ropes_G::RingStep(const Vec3f& centre, f32 radius, s32 vertexCount) {
    // In float, clamped to the vertex count before it becomes an integer.
    f32 step = 1.0f + Max(0.0f, 0.2f * (centre.GetNorm2() - radius * radius));
    const f32 most = static_cast<f32>(vertexCount > 1 ? vertexCount : 1);
    // The negated test also sends a NaN step to the cap.
    if (!(step <= most)) step = most;
    return static_cast<s32>(step);
}

void Ropes_G::DrawRopes(const RopeView_G& view) {
    Renderer_Z* rdr = view.Rdr;
    if (!rdr) return;
    Vec2f ring[7];
    // Six sides need seven directions: the last repeats the first after a full turn, closing the
    // tube while its u reaches 1 instead of 0.
    for (s32 i = 0; i < 7; ++i) O_SinCos(ring[i], RopeTwoPi * static_cast<f32>(i) / 6.0f);
    for (s32 i = 0; i < 7; ++i) {
        Vertex3D& even = Strip[2 * i];
        Vertex3D& odd = Strip[2 * i + 1];
        even.u = odd.u = static_cast<f32>(i) / 6.0f;
        even.v = 0.0f;
        odd.v = 1.0f;
        even.w = odd.w = 0.0f;
    }
    const Mat4x4& V = view.View;
    const Vec3f upCam = RopeDrawRotate(V, Vec3f(0, 1, 0));
    const f32 F = view.TanHalfFov;
    for (u32 r = 0; r < ObjRopes_G::Instances.GetSize(); ++r) {
        const ObjRopes_G& rope = *ObjRopes_G::Instances[r];
        if (rope.Hidden || rope.Vertices.GetSize() < 2 || !rope.Material.IsValid()) continue;
        // The cheap culling first: a rope off screen costs its sphere's test only.
        const Node_Z* node = rope.GetNode();
        const Sphere_Z sw = node ? node->GetWorldMatrix() * rope.Sphere : rope.Sphere;
        const Sphere_Z sc(V * sw.Center, sw.Radius);
        u32 flags = 0;
        if (view.Frustum && !SphereVsFrustrum(*view.Frustum, sc, flags)) continue;
        if (view.OcclusionCam && view.OcclusionCam->GetOccluder().IsValid() &&
            Occluder_Z::IsOccludedSphere(view.OcclusionCam->GetOccludedFrustum(), sw))
            continue;
        Material_Z* material = RopeMaterial(rope);
        if (!material) continue;
        Mat4x4 M;
        if (node) M = node->GetWorldMatrix();
        else M.SetIdentity();
        // With radius 0.05 and F 0.5, A is 0.1; at depth 20 the fade below gives 100 * 0.1 / 20 =
        // 0.5.
        const f32 A = F != 0.0f ? rope.Radius / F : 0.0f;
        rdr->SetActiveMaterial(material);
        HFogData_Z* fogData = node ? node->GetHFog() : nullptr;
        const bool fog = fogData && view.Info;
        Vec4f fogPlane(0, 0, 0, 255);
        if (fog) fogPlane = HFog_Z::GetFogVec(*view.Info, fogData);
        Vec2f off[7];
        for (s32 i = 0; i < 7; ++i) {
            off[i] = Vec2f(rope.Radius * ring[i].x, rope.Radius * ring[i].y);
            Strip[2 * i].r = Strip[2 * i + 1].r = rope.Colour.r;
            Strip[2 * i].g = Strip[2 * i + 1].g = rope.Colour.g;
            Strip[2 * i].b = Strip[2 * i + 1].b = rope.Colour.b;
            Strip[2 * i].w = Strip[2 * i + 1].w = 0.0f;
        }
        const s32 step = RingStep(sc.Center, sc.Radius, rope.Vertices.GetSize());
        // Counted over the whole rope, not per segment, so the strip carries on across segment
        // joints.
        s32 rings = 0;
        const s32 nbSeg = rope.Segments.GetSize();
        for (s32 sIdx = 0; sIdx < nbSeg; ++sIdx) {
            const ObjRopesSegment_G& seg = rope.Segments[sIdx];
            // A segment leaves out its Last vertex unless it is the final one, so a joint where
            // the next segment starts at that vertex gets one ring.
            const s32 end = sIdx == nbSeg - 1 ? seg.Last + 1 : seg.Last;
            for (s32 k = seg.First; k < end;) {
                const ObjRopesVertex_G& vx = rope.Vertices[k];
                const Vec3f P = V * (M * vx.Pos);
                const Vec3f side = RopeDrawRotate(V, RopeDrawRotate(M, Vec3f(0, 1, 0) ^ vx.HorizDir));
                f32 alpha = 1.0f;
                if (rope.FadeAlpha && Abs(P.z) > 0.01f) alpha = Min(1.0f, 100.0f * Abs(A / P.z));
                f32 fogW = 0.0f;
                if (fog) {
                    Vertex3D probe{P.x, P.y, P.z, 0.0f, 0, 0, 0, 0, 0, 0};
                    rdr->ApplyFogOnVertex(&probe, fogPlane);
                    fogW = probe.w;
                }
                const s32 half = rings & 1;
                for (s32 i = 0; i < 7; ++i) {
                    Vertex3D& o = Strip[2 * i + half];
                    const Vec3f q = P + side * off[i].x + upCam * off[i].y;
                    o.x = q.x, o.y = q.y, o.z = q.z;
                    o.a = alpha;
                    o.w = fogW;
                }
                // The first ring has nothing to join to; from then on 14 vertices make 12
                // triangles.
                if (rings > 0) rdr->DrawStrip(Strip, 12, true);
                ++rings;
                // The segment's final vertex is ringed whatever the step, which keeps the tube's
                // end in place: with First 0, end 10 and step 4 the rings fall on 0, 4, 8 and 9.
                if (k + step >= end && k != end - 1) k = end - 1;
                else k += step;
            }
        }
    }
}

void Ropes_G::Draw(const DrawInfo_Z& info) {
    Viewport_Z* vp = info.Vp;
    if (!vp) return;
    if (const World_Z* world = vp->GetWorld(); world && (world->WorldFlags & 1)) return;
    const Mat4x4* inv = vp->GetMatrixInv();
    if (!inv) return;
    RopeView_G view;
    view.Rdr = vp->GetRenderer();
    view.View = *inv;
    const Camera_Z* cam = info.Cam ? info.Cam : vp->GetCameraObject();
    view.Frustum = cam ? &cam->Frustrum : nullptr;
    view.OcclusionCam = cam;
    // Without a camera nothing is culled, and 0.5 stands in for the tangent that scales the
    // thin-rope fade.
    view.TanHalfFov = cam ? O_Tan(cam->GetFov() * 0.5f) : 0.5f;
    view.Info = &info;
    DrawRopes(view);
}
