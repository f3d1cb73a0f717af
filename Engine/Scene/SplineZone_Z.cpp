// SplineZone_Z: the zone queries: the grid cell lookup, the zone holding a position, the state
// reset and the drawing of the edges into a bitmap.
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/SplineZone_Z.h"

namespace {

// The cell coordinate of a grid: the integer part (towards zero) of f as a signed 16-bit value;
// false when f is no number or lies beyond that range.
bool CellOf(f32 f, s32& cell) {
    if (!(f > -32769.0f && f < 32768.0f)) return false;
    cell = s32(f);
    return true;
}

}  // namespace

s32 SplineZoneSead_Z::IsRef(const Vec2f& point, u16** list) {
    s32 cx, cz;
    if (!CellOf(InvWidth * f32(NX) * (point.x - OriginX), cx) || !CellOf(InvDepth * f32(NZ) * (point.y - OriginZ), cz))
        return 0;
    if (cx < 0 || cx >= NX || cz < 0 || cz >= NZ) return 0;
    const SplineZoneVoxel_Z& c = Cells[cz * NX + cx];
    if (c.Count <= 0) return 0;
    *list = &Index[c.First];
    return c.Count;
}

const Vec3f& SplineZone_Z::GetEdgeEnd(const SplineZone& zone, s32 j) const {
    const CornerSpline& e = Edges[EdgeLists[zone.FirstEdge + j]];
    return Points[(zone.Direction >> j) & 1 ? e.B : e.A];
}

bool SplineZone_Z::IsInZone(s32 index, f32 px, f32 pz) const {
    const SplineZone& z = Zones[index];
    if (z.NbEdges <= 0) return false;
    const CornerSpline& first = Edges[EdgeLists[z.FirstEdge]];
    const Vec3f* from = &Points[z.Direction & 1 ? first.A : first.B];
    u32 crossings = 0;
    for (s32 j = 0; j < z.NbEdges; ++j) {
        const Vec3f* to = &GetEdgeEnd(z, j);
        // L: the end with the smaller z (the current end on a tie), U the other.
        const Vec3f& L = from->z < to->z ? *from : *to;
        const Vec3f& U = from->z < to->z ? *to : *from;
        if (L.z < pz && pz <= U.z) {
            if (L.x < px && U.x < px) {
                ++crossings;
            } else if (((L.x <= px && U.x >= px) || (L.x >= px && U.x <= px)) && U.z != L.z) {
                if (L.x + (pz - L.z) * (U.x - L.x) / (U.z - L.z) < px) ++crossings;
            }
        }
        from = to;
    }
    return (crossings & 1) != 0;
}

bool SplineZone_Z::GetZone(const Vec3f& position, s32& zone) {
    zone = -1;
    f32 best = 1e11f;
    bool found = false;
    u16* list = nullptr;
    const s32 n = Grid.IsRef(Vec2f(position.x, position.z), &list);
    for (s32 i = 0; i < n; ++i) {
        const s32 z = list[i];
        if (!IsInZone(z, position.x, position.z)) continue;
        const f32 d = Zones[z].Top - position.y;
        const bool lower = d > 0.0f && d < best;
        if (!found || lower) {
            found = true;
            zone = z;
        }
        if (lower) best = d;
    }
    return found;
}

void SplineZone_Z::Reset() {
    for (s32 i = 0; i < Zones.GetSize(); ++i)
        if (Zones[i].State & SPLINEZONE_STATE_0) Zones[i].State |= SPLINEZONE_STATE_1;
}

void SplineZone_Z::DrawBitmap(Bitmap_Z* bitmap, const Sphere_Z& area, const Vec2f& scale) {
    if (!bitmap) return;
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    // Far beyond any bitmap: an edge reaching there is corrupt and not drawn (the line walk would
    // be endless and the conversion to pixels undefined).
    constexpr f32 Limit = 65536.0f;
    auto place = [&](const Vec3f& p, Vec2f& out) {
        out = Vec2f((p.x - area.Center.x + area.Radius) * scale.x, (p.z - area.Center.z + area.Radius) * scale.y);
        return out.x > -Limit && out.x < Limit && out.y > -Limit && out.y < Limit;
    };
    for (s32 i = 0; i < Edges.GetSize(); ++i) {
        Vec2f a, b;
        if (place(Points[Edges[i].A], a) && place(Points[Edges[i].B], b)) bitmap->DrawLine(a, b, black);
    }
}
