// Surface_Z: the collision tessellation of a patch (forward differences over its bicubic surface),
// its place in the global cache, and the local point at (u, v) of a patch.
#include <cmath>

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"

namespace {
// A cubic in power form stepped by forward differences: value, first, second, third difference.
struct ForwardCubic {
    Vec4f F, D1, D2, D3;

    // The cubic Bezier p0..p3 with the step h; all four components (the control points' w of 1
    // gives coefficients a, b, c of w 0, so the values keep w 1).
    void Set(const Vec4f& p0, const Vec4f& p1, const Vec4f& p2, const Vec4f& p3, f32 h) {
        const f32 h2 = h * h, h3 = h2 * h;
        for (int k = 0; k < 4; ++k) {
            const f32 q0 = (&p0.x)[k], q1 = (&p1.x)[k], q2 = (&p2.x)[k], q3 = (&p3.x)[k];
            const f32 a = -q0 + 3.0f * q1 - 3.0f * q2 + q3;
            const f32 b = 3.0f * q0 - 6.0f * q1 + 3.0f * q2;
            const f32 c = -3.0f * q0 + 3.0f * q1;
            (&F.x)[k] = q0;
            (&D1.x)[k] = a * h3 + b * h2 + c * h;
            (&D2.x)[k] = 6.0f * a * h3 + 2.0f * b * h2;
            (&D3.x)[k] = 6.0f * a * h3;
        }
    }
    void Step() {
        Vec4_Add(F, F, D1);
        Vec4_Add(D1, D1, D2);
        Vec4_Add(D2, D2, D3);
    }
};

// The patch on (nv + 1) rows of (nu + 1) points, row-major: columns stepped in v, each row's
// cubic in u. withW: the whole vector is written (w = 1), else x, y and z only.
void ForwardGrid(const QuadCtrlPoint_Z& cp, s32 nu, s32 nv, Vec4f* out, bool withW) {
    ForwardCubic column[4];
    const f32 hv = 1.0f / f32(nv), hu = 1.0f / f32(nu);
    for (int j = 0; j < 4; ++j) column[j].Set(cp.Pt[j], cp.Pt[4 + j], cp.Pt[8 + j], cp.Pt[12 + j], hv);
    for (s32 r = 0; r <= nv; ++r) {
        ForwardCubic row;
        row.Set(column[0].F, column[1].F, column[2].F, column[3].F, hu);
        for (s32 c = 0; c <= nu; ++c) {
            Vec4f& o = *out++;
            if (withW) o = row.F;
            else o.x = row.F.x, o.y = row.F.y, o.z = row.F.z;
            row.Step();
        }
        for (ForwardCubic& col : column) col.Step();
    }
}

Vec4f Diff(const Vec4f& a, const Vec4f& b) { return Vec4f(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f); }

// v divided by its length with the length in w; the zero vector when at most 1e-6 long.
Vec4f UnitWithLength(const Vec4f& v) {
    const f32 l = Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(l > 1e-6f)) return VEC4F_NULL;
    const f32 inv = 1.0f / l;
    return Vec4f(v.x * inv, v.y * inv, v.z * inv, l);
}

Vec4f CrossUnit(const Vec4f& a, const Vec4f& b) {
    return UnitWithLength(Vec4f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f));
}

f32 Dist(const Vec4f& a, const Vec4f& b) {
    const Vec4f d = Diff(a, b);
    return Sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}  // namespace

void Surface_Z::FillColCache(Vec4f* out, const Patch& patch) const {
    const s32 l = ColSurfaceCache_Z::TessellationLevel, n = l + 1;
    QuadCtrlPoint_Z cp;
    GetQuadPatchCtrlPoint(patch, cp);
    ForwardGrid(cp, l, l, out, true);
    const Vec4f* g = out;
    Vec4f* o = out + n * n;
    for (s32 r = 0; r < l; ++r)
        for (s32 c = 0; c < l; ++c) {
            const Vec4f &p00 = g[r * n + c], &p01 = g[r * n + c + 1], &p10 = g[(r + 1) * n + c], &p11 = g[(r + 1) * n + c + 1];
            Vec4f centre((p00.x + p10.x + p01.x + p11.x) * 0.25f, (p00.y + p10.y + p01.y + p11.y) * 0.25f,
                         (p00.z + p10.z + p01.z + p11.z) * 0.25f, 0.0f);
            f32 radius = Dist(p00, centre);
            for (const Vec4f* q : {&p10, &p01, &p11}) radius = Max(radius, Dist(*q, centre));
            centre.w = radius;
            *o++ = centre;
            *o++ = CrossUnit(Diff(p10, p00), Diff(p11, p00));
            *o++ = CrossUnit(Diff(p11, p00), Diff(p01, p00));
        }
    for (s32 c = 0; c < l; ++c) *o++ = UnitWithLength(Diff(g[c + 1], g[c]));
    for (s32 r = 0; r < l; ++r) {
        *o++ = UnitWithLength(Diff(g[(r + 1) * n], g[r * n]));
        for (s32 c = 0; c < l; ++c) {
            const Vec4f &p01 = g[r * n + c + 1], &p10 = g[(r + 1) * n + c], &p11 = g[(r + 1) * n + c + 1];
            *o++ = UnitWithLength(Diff(p11, p01));
            *o++ = UnitWithLength(Diff(p11, p10));
            *o++ = UnitWithLength(Diff(p10, p01));
        }
    }
}

Vec4f* Surface_Z::GetCollisionPtr(u16 patch) {
    ColSurfaceCache_Z* cache = gGlobals.ColSurfaceCache;
    if (!cache || !cache->IsReady() || patch >= Patches.GetSize()) return nullptr;
    Patch& p = Patches[patch];
    cache->CountLookup();
    u16 slot = p.ColCacheSlot;
    if (slot == PATCH_NOT_CACHED) {
        slot = cache->GetFreeEntry(this, patch);
        cache->MoveToFront(slot);
        FillColCache(cache->GetEntry(slot), p);
        cache->CountFill();
        p.ColCacheSlot = slot;
    } else {
        cache->MoveToFront(slot);
    }
    return cache->GetEntry(slot);
}

bool Surface_Z::GetQuickCollisionEdges(u16 patch, Vec4f* out, s32 nu, s32 nv) const {
    if (nu < 1 || nu > 4 || nv < 1 || nv > 4 || patch >= Patches.GetSize()) return false;
    QuadCtrlPoint_Z cp;
    GetQuadPatchCtrlPoint(Patches[patch], cp);
    ForwardGrid(cp, nu, nv, out, false);
    return true;
}

Vec3f Surface_Z::GetLocalCoordFromPatchIdAndUV(ObjectDatas_Z*, u32 patch, Vec2f uv) {
    if (patch >= u32(Patches.GetSize())) return Vec3f(0.0f, 0.0f, 0.0f);
    const s32 l = ColSurfaceCache_Z::TessellationLevel, n = l + 1;
    // Without the cache the tessellation is written here instead.
    Vec4f local[ColSurfaceCache_Z::EntrySizeFor(ColSurfaceCache_Z::TessellationLevel)];
    const Vec4f* g = GetCollisionPtr(u16(patch));
    if (!g) {
        FillColCache(local, Patches[int(patch)]);
        g = local;
    }
    f32 s = uv.x * f32(l), t = uv.y * f32(l);
    const f32 top = f32(l) - 1e-4f;
    if (s > top) s = top;
    if (!(s >= 0.0f)) s = 0.0f;
    if (t > top) t = top;
    if (!(t >= 0.0f)) t = 0.0f;
    const s32 c = s32(std::floor(s)), r = s32(std::floor(t));
    const f32 fu = s - f32(c), fv = t - f32(r);
    const Vec3f p00(g[r * n + c]), p01(g[r * n + c + 1]), p10(g[(r + 1) * n + c]), p11(g[(r + 1) * n + c + 1]);
    if (fu + fv < 1.0f) return p00 + (p01 - p00) * fu + (p10 - p00) * fv;
    return p11 + (p10 - p11) * (1.0f - fu) + (p01 - p11) * (1.0f - fv);
}
