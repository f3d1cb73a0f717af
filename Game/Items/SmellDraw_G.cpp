// Smell_G's ribbons: the trail's spline sampled in camera space into four ribbons (two flat, two
// upright) and a spinning square per sample, tapered at the ends, wobbling, fading near the eye
// and where seen edge-on.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Items/Smell_G.h"
#include "Game/Services/SplineTangent_G.h"

namespace {
inline f32 SmellClamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The taper of a sample s along a path of length L over the given end length, in [0.1, 1].
inline f32 SmellTaper(f32 s, f32 L, f32 end) {
    f32 e = 1.0f;
    // With an end length of 0.75 a sample at 0.3 gives 0.4, while one at 0 gets the 0.1 floor.
    // Where the two ends overlap on a short path, the start's slope wins.
    if (s < end)
        e = s / end;
    else if (s > L - end)
        e = (L - s) / end;
    return SmellClamp(e, 0.1f, 1.0f);
}

inline void SmellVertex(Vertex3D& out, const Vec3f& p, f32 alpha, f32 u, f32 v) {
    out.x = p.x, out.y = p.y, out.z = p.z;
    out.w = 0.0f;
    out.r = COLOR_SMELLO.r, out.g = COLOR_SMELLO.g, out.b = COLOR_SMELLO.b, out.a = alpha;
    out.u = u, out.v = v;
}

inline Vec3f SmellPos(const Vertex3D& v) { return Vec3f(v.x, v.y, v.z); }
}  // namespace

// Dims a strip in place where it is seen edge-on. In camera space the eye is the origin, so a
// face's normalised centre is its viewing direction; the root of its cosine with the normal scales
// three vertices. Shared vertices are scaled repeatedly: three faces at cosine 0.25 leave 0.5 *
// 0.5 * 0.5 = 0.125. The strip must hold faceCount + 2 vertices, with alpha filled afresh before
// another call.
void AlphaDownFacesTrancheCam(Vertex3D* v, int faceCount) {
    if (!v || faceCount <= 0) return;
    const int last = faceCount + 1;  // the strip's last vertex
    for (int f = 0; f < faceCount; ++f) {
        int c0, c1, c2;
        Vec3f n, g;
        if ((f & 1) == 0) {
            c0 = f, c1 = f + 1, c2 = f + 2;
            n = (SmellPos(v[f + 1]) - SmellPos(v[f])) ^ (SmellPos(v[f + 2]) - SmellPos(v[f]));
            // The mean takes the vertex after the face; an odd count's last face has none: its own third.
            const int fourth = f + 3 <= last ? f + 3 : f + 2;
            g = (SmellPos(v[f]) + SmellPos(v[f + 1]) + SmellPos(v[fourth])) * (1.0f / 3.0f);
        } else {
            c0 = f - 1, c1 = f + 1, c2 = f + 2;
            n = (SmellPos(v[f + 1]) - SmellPos(v[f - 1])) ^ (SmellPos(v[f + 2]) - SmellPos(v[f - 1]));
            g = (SmellPos(v[f - 1]) + SmellPos(v[f + 1]) + SmellPos(v[f + 2])) * (1.0f / 3.0f);
        }
        n.CNormalize();
        g.CNormalize();
        const f32 dot = std::fabs(n * g);
        const f32 k = dot > 0.0f ? Sqrt(dot) : 0.0f;
        v[c0].a *= k;
        v[c1].a *= k;
        v[c2].a *= k;
    }
    // A second factor fades by depth, from 0 at z 0.25 to 1 at z 0.75; at 0.5 it is one half.
    for (int i = 0; i < faceCount; ++i) v[i].a *= SmellClamp((v[i].z - 0.25f) / 0.5f, 0.0f, 1.0f);
}

void Smell_G::DrawSmelloSpline(const DrawInfo_Z& info, const Mat4x4& model, const Vec3f& heroPos, Spline_Z* spline) {
    Renderer_Z* rdr = info.Vp && info.Vp->GetRenderer() ? info.Vp->GetRenderer() : TintRenderer();
    const Mat4x4* view = info.Vp ? info.Vp->GetMatrixInv() : nullptr;
    Mat4x4 identity;
    identity.SetIdentity();
    DrawSmelloSplineWith(rdr, view ? *view : identity, model, heroPos, spline);
}

// Walks the spline once, carrying samples from model to camera space. A sample in front of the eye
// adds a vertex pair to the four ribbons and draws its square at once from a reused buffer. The
// ribbons follow after the loop, since they need the whole run and use PathMaterial. Time drives
// the scroll, the wobble and the spin.
void Smell_G::DrawSmelloSplineWith(Renderer_Z* rdr, const Mat4x4& V, const Mat4x4& model, const Vec3f& heroPos,
                                   Spline_Z* spline) {
    LastStrips = 0;
    if (!rdr || !spline) return;
    Vec3f U;
    V.MulWithoutTrans(Vec3f(0.0f, 1.0f, 0.0f), U);
    U.CNormalize();
    const Vec3f Pc = V * heroPos;
    const f32 L = spline->GetTotalLength();
    // The texture runs one unit per unit of length, up to 62 over the path; the first two ribbons
    // take half of that.
    const f32 Lv = std::min(62.0f, L);
    if (L < 1e-6f) return;
    if (FrontMaterial) {
        FrontMaterial->EnableRenderFlag(SMELL_MATERIAL_FLAG);
        rdr->SetActiveMaterial(FrontMaterial);
    }
    // Climbs from 0 towards 1 over 10 units of Time and wraps, so v stays small however large Time
    // gets.
    const f32 f = 0.1f * Time - std::floor(0.1f * Time);
    s32 n = 0;
    f32 t = 0.0f;
    for (;;) {
        // Noted before t moves on, so the sample at exactly 1 is handled before the loop ends.
        const bool lastSample = t >= 1.0f;
        Vec3f local(0.0f, 0.0f, 0.0f);
        spline->GetValueOnTrack(t, local);
        const Vec3f Q = V * (model * local);
        const f32 d = (Q - Pc).GetNorm();
        // A skipped sample leaves n alone, so the samples before and after it are joined directly.
        if (Q.z > 0.0f) {
            Vec3f T, Tm;
            EXT_GetTangentFromSpline(spline, t, T);
            model.MulWithoutTrans(T, Tm);
            V.MulWithoutTrans(Tm, T);
            const Vec3f S = T ^ U;
            const f32 s = t * L;
            const f32 nearFade = SmellClamp(4.0f * (Q.z - 0.25f), 0.0f, 1.0f);
            const f32 eA = SmellTaper(s, L, 0.75f);
            const f32 eB = SmellTaper(s, L, 0.2f);
            const f32 h = 0.2f * eA;
            const Vec3f Sh = S * h, Uh = U * h, U1 = U * 0.01f, S1 = S * 0.01f;
            // Pins the path's ends: the wobble is 0 there and reaches its full size one unit in.
            const f32 w = std::min(1.0f, std::min(s, L - s));
            const Vec3f Wu = U * (0.05f * w * O_Sin(0.789f * Time + 1.5f * s));
            const Vec3f Ws = S * (0.05f * w * O_Sin(0.378f * Time + 1.195f * s));
            const f32 alpha = nearFade * eB * Intensity;
            const f32 v12 = 0.5f * Lv * t + f, v34 = Lv * t + f;
            SmellVertex(Ribbons[0][n], Q - Sh + Wu + Ws + U1, alpha, 0.0f, v12);
            SmellVertex(Ribbons[0][n + 1], Q + Sh + Wu + Ws + U1, alpha, 1.0f, v12);
            SmellVertex(Ribbons[1][n], Q - Uh + Wu + Ws + S1, alpha, 0.0f, v12);
            SmellVertex(Ribbons[1][n + 1], Q + Uh + Wu + Ws + S1, alpha, 1.0f, v12);
            // The second pair mirrors u, doubles the v rate, drops the Ws wobble and is offset the
            // other way, which sets it apart from the first pair.
            SmellVertex(Ribbons[2][n], Q - Sh + Wu - U1, alpha, 1.0f, v34);
            SmellVertex(Ribbons[2][n + 1], Q + Sh + Wu - U1, alpha, 0.0f, v34);
            SmellVertex(Ribbons[3][n], Q - Uh + Wu - S1, alpha, 1.0f, v34);
            SmellVertex(Ribbons[3][n + 1], Q + Uh + Wu - S1, alpha, 0.0f, v34);
            // The square turning about the sample.
            const f32 a = 2.0f * t + Time;
            const f32 ca = O_Cos(a), sa = O_Sin(a);
            const Vec3f R1 = (Sh * ca + Uh * sa) * 0.75f;
            const Vec3f R2 = (Uh * ca - Sh * sa) * 0.75f;
            const Vec3f W = Wu + Ws;
            const f32 sqAlpha = 0.1f * eB * Intensity;
            SmellVertex(Square[0], Q - R1 - R2 + W, sqAlpha, 0.0f, 0.0f);
            SmellVertex(Square[1], Q + R1 - R2 + W, sqAlpha, 1.0f, 0.0f);
            SmellVertex(Square[2], Q - R1 + R2 + W, sqAlpha, 0.0f, 1.0f);
            SmellVertex(Square[3], Q + R1 + R2 + W, sqAlpha, 1.0f, 1.0f);
            AlphaDownFacesTrancheCam(Square, 2);
            rdr->DrawStrip(Square, 2, true);
            ++LastStrips;
            n += 2;
        }
        if (lastSample || n + 1 > MaxRibbonVertices) break;
        // Samples lie closer together near heroPos: 0.05 apart at distance 0.1, 0.275 at 1.55, and
        // 0.5 from 3 onwards.
        const f32 step = SmellClamp(0.05f + 0.45f * (d - 0.1f) / 2.9f, 0.05f, 0.5f);
        t = SmellClamp(t + step / L, 0.0f, 1.0f);
    }
    if (n <= 0) return;
    if (PathMaterial) {
        PathMaterial->EnableRenderFlag(SMELL_MATERIAL_FLAG);
        rdr->SetActiveMaterial(PathMaterial);
    }
    for (s32 r = 0; r < 4; ++r) {
        // n vertices make n - 2 faces; a single sample gives 0, for which the fade returns at
        // once.
        AlphaDownFacesTrancheCam(Ribbons[r], n - 2);
        rdr->DrawStrip(Ribbons[r], static_cast<u32>(n - 2), true);
        ++LastStrips;
    }
}
