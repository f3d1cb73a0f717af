// InGameCreatures_G's draw: the two bone paths smoothed into uniform cubic B-spline curves in
// camera space (more points where the tip moves fast), then the head quad from the newest raw
// samples (texture band u 0.02 to 0.25) and the body quads along the curves (band 0.5 to 0.95),
// transparent at the old end.
#include "Engine/Includes/Color.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/InGameCreatures_G.h"

namespace {
// The uniform cubic B-spline of four points at t.
Vec3f TrailSpline(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, f32 t) {
    const f32 t2 = t * t, t3 = t2 * t, u = 1.0f - t;
    const f32 w0 = u * u * u / 6.0f;
    const f32 w1 = (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f;
    const f32 w2 = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
    const f32 w3 = t3 / 6.0f;
    return a * w0 + b * w1 + c * w2 + d * w3;
}

inline void TrailVertex(Vertex3D& out, const Vec3f& p, const Color& c, f32 a, f32 u, f32 v) {
    out = Vertex3D{p.x, p.y, p.z, 0.0f, c.r, c.g, c.b, a, u, v};
}
}  // namespace

s32 InGameCreatures_G::BuildCurves(const Mat4x4& M) {
    Curve1.Empty();
    Curve2.Empty();
    const s32 n = Path1.GetSize() < Path2.GetSize() ? Path1.GetSize() : Path2.GetSize();
    for (s32 i = 1; i <= n - 3; ++i) {
        const f32 d2 = (Path2[i] - Path2[i + 1]).GetNorm2();
        const f32 ts[4] = {0.0f, 0.25f, 0.5f, 0.75f};
        const bool use[4] = {true, d2 > 0.15f, d2 > 0.1f, d2 > 0.15f};
        for (s32 k = 0; k < 4; ++k) {
            if (!use[k]) continue;
            const Vec3f p1 = M * TrailSpline(Path1[i - 1], Path1[i], Path1[i + 1], Path1[i + 2], ts[k]);
            const Vec3f p2 = M * TrailSpline(Path2[i - 1], Path2[i], Path2[i + 1], Path2[i + 2], ts[k]);
            if (Curve1.Add(p1) < 0 || Curve2.Add(p2) < 0) {
                // No memory: the curves stay of one length.
                if (Curve1.GetSize() > Curve2.GetSize()) Curve1.Remove(Curve1.GetSize() - 1);
                return Curve1.GetSize();
            }
        }
    }
    return Curve1.GetSize();
}

void InGameCreatures_G::Draw(const Viewport_Z* vp) {
    InGameDatas_Z::Draw(vp);
    Renderer_Z* rdr = vp && vp->GetRenderer() ? vp->GetRenderer() : (Rdr ? Rdr : gData.MainRdr);
    const Mat4x4* view = vp ? vp->GetMatrixInv() : nullptr;
    LastFaces = 0;
    if (!view) return;
    DrawWith(rdr, *view);
}

void InGameCreatures_G::DrawWith(Renderer_Z* rdr, const Mat4x4& M) {
    LastFaces = 0;
    MaterialAnim_Z* anim = TrailMat;
    Material_Z* mat = anim ? static_cast<Material_Z*>(*anim->GetMaterial()) : nullptr;
    if (!rdr || !mat || !Bone1 || Path1.GetSize() < 4) return;
    if (!CreatureNode() || !OwnsBone(Bone1) || !OwnsBone(Bone2)) {
        Clear();
        return;
    }
    const s32 m = BuildCurves(M);
    if (m < 1) return;
    rdr->SetActiveMaterial(mat);
    const Color col = mat->Diffuse;
    const s32 n = Path1.GetSize() < Path2.GetSize() ? Path1.GetSize() : Path2.GetSize();
    // The head: the newest raw samples to the curves' ends.
    TrailVertex(Face[0], M * Path2[n - 1], col, 0.8f, 0.02f, 0.0f);
    TrailVertex(Face[1], Curve2[m - 1], col, 0.8f, 0.25f, 0.0f);
    TrailVertex(Face[2], M * Path1[n - 1], col, 0.8f, 0.02f, 1.0f);
    TrailVertex(Face[3], Curve1[m - 1], col, 0.8f, 0.25f, 1.0f);
    rdr->DrawFace(Face[0], Face[1], Face[2]);
    rdr->DrawFace(Face[2], Face[1], Face[3]);
    LastFaces += 2;
    // The body, its alpha rising from the old end.
    for (s32 j = 0; j + 1 < m; ++j) {
        const f32 a0 = 0.8f * static_cast<f32>(j) / static_cast<f32>(m);
        const f32 a1 = 0.8f * static_cast<f32>(j + 1) / static_cast<f32>(m);
        TrailVertex(Face[0], Curve2[j], col, a0, 0.5f, 0.0f);
        TrailVertex(Face[1], Curve2[j + 1], col, a1, 0.95f, 0.0f);
        TrailVertex(Face[2], Curve1[j], col, a0, 0.5f, 1.0f);
        TrailVertex(Face[3], Curve1[j + 1], col, a1, 0.95f, 1.0f);
        rdr->DrawFace(Face[0], Face[1], Face[2]);
        rdr->DrawFace(Face[2], Face[1], Face[3]);
        LastFaces += 2;
    }
}
