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

struct Cubic {
    // Current value and its three forward differences, per coordinate.
    f32 f[3], d1[3], d2[3], d3[3];
    void Init(const Vec4f& p0, const Vec4f& p1, const Vec4f& p2, const Vec4f& p3, f32 h) {
        const f32 P0[3] = {p0.x, p0.y, p0.z}, P1[3] = {p1.x, p1.y, p1.z}, P2[3] = {p2.x, p2.y, p2.z},
                  P3[3] = {p3.x, p3.y, p3.z};
        const f32 h2 = h * h, h3 = h2 * h;
        for (int k = 0; k < 3; ++k) {
            const f32 a = -P0[k] + 3.0f * P1[k] - 3.0f * P2[k] + P3[k];
            const f32 b = 3.0f * P0[k] - 6.0f * P1[k] + 3.0f * P2[k];
            const f32 c = -3.0f * P0[k] + 3.0f * P1[k];
            f[k] = P0[k];
            d1[k] = a * h3 + b * h2 + c * h;
            d2[k] = 6.0f * a * h3 + 2.0f * b * h2;
            d3[k] = 6.0f * a * h3;
        }
    }
    void Step() {
        for (int k = 0; k < 3; ++k) {
            f[k] += d1[k];
            d1[k] += d2[k];
            d2[k] += d3[k];
        }
    }
    Vec4f Point() const { return Vec4f(f[0], f[1], f[2], 1.0f); }
};

}  // namespace

void SurfaceGC_Z::FillCache(SurfaceCacheGCEntry_Z* e, const Patch& p) {
    const s32 n = s32(e->Level);
    if (n < 1 || e->GetNbVertices() < (n + 1) * (n + 1)) return;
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

    // The four column curves in v (P[0..3][i]), stepped once per row.
    Cubic column[4];
    for (int i = 0; i < 4; ++i) column[i].Init(cp.Pt[i], cp.Pt[4 + i], cp.Pt[8 + i], cp.Pt[12 + i], h);
    SurfacePatchVertex_Z* out = e->GetVerticesPtr();
    for (s32 j = 0; j <= n; ++j) {
        Cubic row;
        row.Init(column[0].Point(), column[1].Point(), column[2].Point(), column[3].Point(), h);
        const f32 v = f32(j) * h;
        for (s32 i = 0; i <= n; ++i) {
            const f32 u = f32(i) * h;
            SurfacePatchVertex_Z& vx = out[j * (n + 1) + i];
            vx.SetPosition(row.f[0], row.f[1], row.f[2]);
            vx.SetRest(row.f[1]);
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
            row.Step();
        }
        for (Cubic& c : column) c.Step();
    }
}
