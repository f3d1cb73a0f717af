// The console patch surface: its entry ids and the tessellation of a patch into a cache entry.
#include "Engine/Wii/SurfaceGC_Z.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/SurfaceCache_Z.h"

SurfaceGC_Z::~SurfaceGC_Z() {
    if (gData.SurfaceCache)
        for (s32 i = 0; i < EntryIds.GetSize(); ++i)
            if (EntryIds[i] != SURFACE_CACHE_FREE) gData.SurfaceCache->FreeEntry(EntryIds[i]);
    EntryIds.Flush();
}

void SurfaceGC_Z::Load(ReadCursor_Z& cursor) {
    Surface_Z::Load(cursor);
    EntryIds.Flush();
    SyncEntryIds();
}

void SurfaceGC_Z::SyncEntryIds() {
    const s32 old = EntryIds.GetSize(), n = GetNbPatches();
    if (old == n) return;
    if (!EntryIds.SetSize(n, false)) return;
    for (s32 i = old; i < n; ++i) EntryIds[i] = SURFACE_CACHE_FREE;
}

namespace {

// Truncation toward zero, saturated to the range of the stored integer (NaN gives 0).
template <class T> T Quantise(f32 v, f32 scale) {
    const f32 x = v * scale;
    if (!(x == x)) return 0;
    constexpr f32 lo = f32(std::numeric_limits<T>::min()), hi = f32(std::numeric_limits<T>::max());
    if (x <= lo) return std::numeric_limits<T>::min();
    if (x >= hi) return std::numeric_limits<T>::max();
    return T(x);
}

u8 UnitByte(f32 v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return u8(255.0f * v);
}

// C0 + u (C1 - C0) + v (C3 - C0) + u v (C0 + C2 - C1 - C3), per component.
template <class V> V Bilinear(const V c[4], f32 u, f32 v) {
    return c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v + (c[0] + c[2] - c[1] - c[3]) * (u * v);
}

}  // namespace

void SurfaceGC_Z::FillCache(SurfaceCacheGCEntry_Z* e, const Patch& p) {
    const s32 n = s32(e->Level);
    if (n < 1 || n > MaxLevel || e->GetNbVertices() < (n + 1) * (n + 1)) return;
    ++FillCount;
    const f32 h = 1.0f / f32(n);
    QuadCtrlPoint_Z cp;
    GetQuadPatchCtrlPoint(p, cp);

    Vec3f normals[4], colours[4];
    Vec2f uv[4], uv2[4];
    for (int k = 0; k < 4; ++k) {
        normals[k] = Normals[p.NormalIds[k]];
        colours[k] = Colors[p.ColorIds[k]];
        uv[k] = UVs[p.UVIds[k]];
        uv2[k] = UVs[p.UV2Ids[k]];
    }

    // Positions by forward differencing, then the bilinear attributes vertex by vertex.
    Vec3f pos[(MaxLevel + 1) * (MaxLevel + 1)];
    ForwardDifferences(cp, n, pos);
    SurfacePatchVertex_Z* out = e->GetVerticesPtr();
    for (s32 j = 0; j <= n; ++j) {
        const f32 v = f32(j) * h;
        for (s32 i = 0; i <= n; ++i) {
            const f32 u = f32(i) * h;
            SurfacePatchVertex_Z& vx = out[j * (n + 1) + i];
            const Vec3f& q = pos[j * (n + 1) + i];
            vx.SetPosition(q.x, q.y, q.z);
            vx.SetRest(q.y);
            const Vec3f c = Bilinear(colours, u, v);
            vx.Bytes[16] = UnitByte(c.x);
            vx.Bytes[17] = UnitByte(c.y);
            vx.Bytes[18] = UnitByte(c.z);
            vx.Bytes[19] = 255;
            const Vec3f nm = Bilinear(normals, u, v);
            vx.Bytes[20] = u8(Quantise<s8>(nm.x, 63.0f));
            vx.Bytes[21] = u8(Quantise<s8>(nm.y, 63.0f));
            vx.Bytes[22] = u8(Quantise<s8>(nm.z, 63.0f));
            vx.Bytes[23] = 0;
            const Vec2f t0 = Bilinear(uv, u, v), t1 = Bilinear(uv2, u, v);
            StoreBE16(vx.Bytes + 24, u16(Quantise<s16>(t0.x, 1024.0f)));
            StoreBE16(vx.Bytes + 26, u16(Quantise<s16>(t0.y, 1024.0f)));
            StoreBE16(vx.Bytes + 28, u16(Quantise<s16>(t1.x, 1024.0f)));
            StoreBE16(vx.Bytes + 30, u16(Quantise<s16>(t1.y, 1024.0f)));
        }
    }
}

void SurfaceGC_Z::ForwardDifferences(const QuadCtrlPoint_Z& cp, s32 n, Vec3f* out) {
    // A cubic through Bezier points P0..P3 in power form (a, b, c, d) has, for step h, the forward
    // differences (a h^3 + b h^2 + c h, 6 a h^3 + 2 b h^2, 6 a h^3): each a fixed combination K of
    // the four points.
    const f32 h = 1.0f / f32(n), h2 = h * h, h3 = h2 * h;
    static constexpr f32 A[4] = {-1.0f, 3.0f, -3.0f, 1.0f}, B[4] = {3.0f, -6.0f, 3.0f, 0.0f}, C[4] = {-3.0f, 3.0f, 0.0f, 0.0f};
    f32 K[3][4];
    for (int r = 0; r < 4; ++r) {
        K[0][r] = A[r] * h3 + B[r] * h2 + C[r] * h;
        K[1][r] = 6.0f * A[r] * h3 + 2.0f * B[r] * h2;
        K[2][r] = 6.0f * A[r] * h3;
    }
    auto combine = [](const f32* k, const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3) {
        return Vec3f(k[0] * p0.x + k[1] * p1.x + k[2] * p2.x + k[3] * p3.x, k[0] * p0.y + k[1] * p1.y + k[2] * p2.y + k[3] * p3.y,
                     k[0] * p0.z + k[1] * p1.z + k[2] * p2.z + k[3] * p3.z);
    };
    // The four column curves in v (P[0..3][i]): value and three differences, stepped once per
    // row; each row's curve in u is built from the four column values and stepped along the row:
    // additions only in the loops.
    Vec3f f[4], d1[4], d2[4], d3[4];
    for (int i = 0; i < 4; ++i) {
        const Vec3f p0(cp.Pt[i].x, cp.Pt[i].y, cp.Pt[i].z), p1(cp.Pt[4 + i].x, cp.Pt[4 + i].y, cp.Pt[4 + i].z),
            p2(cp.Pt[8 + i].x, cp.Pt[8 + i].y, cp.Pt[8 + i].z), p3(cp.Pt[12 + i].x, cp.Pt[12 + i].y, cp.Pt[12 + i].z);
        f[i] = p0;
        d1[i] = combine(K[0], p0, p1, p2, p3);
        d2[i] = combine(K[1], p0, p1, p2, p3);
        d3[i] = combine(K[2], p0, p1, p2, p3);
    }
    for (s32 j = 0; j <= n; ++j) {
        Vec3f r0 = f[0];
        Vec3f r1 = combine(K[0], f[0], f[1], f[2], f[3]);
        Vec3f r2 = combine(K[1], f[0], f[1], f[2], f[3]);
        const Vec3f r3 = combine(K[2], f[0], f[1], f[2], f[3]);
        Vec3f* o = out + j * (n + 1);
        for (s32 i = 0; i <= n; ++i) {
            o[i] = r0;
            r0 += r1;
            r1 += r2;
            r2 += r3;
        }
        for (int i = 0; i < 4; ++i) {
            f[i] += d1[i];
            d1[i] += d2[i];
            d2[i] += d3[i];
        }
    }
}
