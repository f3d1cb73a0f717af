// World_Z: the collision queries put to the whole world. Each gathers the candidate nodes through a
// zone over the collision grid and asks every collidable node's object through its GetCollision*
// slot; the temporary forms build a zone of their own on the stack (zone flag WORLD_QUERY_ZONE_FLAG).
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// A box over the XZ plane from a to b on each axis, widened by r, the ends swapped where b < a.
void SweepBox(const Vec3f& a, const Vec3f& b, const Vec3f& dir, f32 r, Vec2f& lo, Vec2f& hi) {
    lo = Vec2f(a.x - r, a.z - r);
    hi = Vec2f(b.x + r, b.z + r);
    if (dir.x < 0.0f) lo.x = b.x - r, hi.x = a.x + r;
    if (dir.z < 0.0f) lo.y = b.z - r, hi.y = a.z + r;
}

// The entries asked: in-zone (when tested), a live object, a collidable node.
bool Asked(const SeadZoneData_Z& d, bool testInZone) {
    if (testInZone && d.InZone == 0) return false;
    return d.Node && d.Object && (d.Node->GetFlag() & NODE_COLLIDES);
}

// The world's temporary query zone. Its buffer is left unset (every entry is written when collected,
// its in-zone word by the gathering): clearing 32 KB per query would cost more than most queries.
// Asks a segment of every in-zone entry of a zone already gathered (and validated for it).
bool AskLines(const SeadZone_Z& zone, const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude) {
    res.Hit = false;
    for (s32 i = 0; i < zone.GetCount(); ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!Asked(d, true)) continue;
        d.Object->GetCollisionLines(d.Node, d.ObjectDatas, seg, res, include, exclude);
        if ((include & COL_STOP_AT_FIRST) && res.Hit) break;
    }
    return res.Hit;
}

struct QueryZone {
    alignas(SeadZoneData_Z) unsigned char Raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    SeadZone_Z Zone;
    explicit QueryZone(World_Z* world)
        : Zone(reinterpret_cast<SeadZoneData_Z*>(Raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, world->GetHiddenMask()) {
        Zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
        Zone.SetWorld(world);
    }
};
}  // namespace

u32 World_Z::GetHiddenMask() const {
    u32 mask = NODE_HIDDEN;
    if (NbVp >= 1 && NbVp <= 4) mask |= NODE_HIDDEN_VP1 << (NbVp - 1);
    return mask;
}

s32 World_Z::GetCollisionZone(SeadZone_Z& zone, const Vec2f& min, const Vec2f& max, u32 include, u32 exclude) {
    zone.SetZone(min, max);
    return CollisionGrid.SetZone(zone, include, exclude | GetHiddenMask());
}

bool World_Z::GetCollisionLines(SeadZone_Z& zone, const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude) {
    zone.ValidSegment(CollisionGrid, seg);
    return AskLines(zone, seg, res, include, exclude);
}

bool World_Z::GetCollisionLinesGathered(const SeadZone_Z& zone, const Segment_Z& seg, ColLineResult_Z& res, u64 include,
                                        u64 exclude, bool& covered) {
    res.Hit = false;
    const f32 ex = seg.Origin.x + seg.Direction.x * seg.Length, ez = seg.Origin.z + seg.Direction.z * seg.Length;
    const f32 x0 = seg.Origin.x < ex ? seg.Origin.x : ex, x1 = seg.Origin.x < ex ? ex : seg.Origin.x;
    const f32 z0 = seg.Origin.z < ez ? seg.Origin.z : ez, z1 = seg.Origin.z < ez ? ez : seg.Origin.z;
    // A full zone may have left nodes out: then the segment is asked alone too.
    covered = zone.Valid && zone.Count < zone.Capacity && x0 >= zone.Min.x && x1 <= zone.Max.x && z0 >= zone.Min.y && z1 <= zone.Max.y;
    if (!covered) return false;
    return AskLines(zone, seg, res, include, exclude);
}

bool World_Z::GetCollisionLines(const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude) {
    QueryZone q(this);
    return GetCollisionLines(q.Zone, seg, res, include, exclude);
}

bool World_Z::GetCollisionSphere(SeadZone_Z& zone, const Sphere_Z& sphere, ColSphereResultArray_Z& out, u64 include,
                                 u64 exclude) {
    const f32 r = sphere.Radius;
    zone.ValidZone(CollisionGrid, Vec2f(sphere.Center.x - r, sphere.Center.z - r), Vec2f(sphere.Center.x + r, sphere.Center.z + r));
    out.Empty();
    const bool merge = (include & COL_MERGE_SPHERE) != 0;
    ColSphereResultArray_Z local;
    ColSphereResultArray_Z& fill = merge ? local : out;
    for (s32 i = 0; i < zone.GetCount(); ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!Asked(d, true)) continue;
        d.Object->GetCollisionSphere(d.Node, d.ObjectDatas, sphere, fill, include, exclude);
        if ((include & COL_STOP_AT_FIRST) && fill.GetSize() > 0) break;
    }
    if (merge) FilterSphereResult(sphere, local, out);
    return out.GetSize() > 0;
}

bool World_Z::GetCollisionSphere(const Sphere_Z& sphere, ColSphereResultArray_Z& out, u64 include, u64 exclude) {
    QueryZone q(this);
    return GetCollisionSphere(q.Zone, sphere, out, include, exclude);
}

bool World_Z::GetCollisionMovingSphere(SeadZone_Z& zone, const Capsule_Z& cap, ColLineResult_Z& res, u64 include,
                                       u64 exclude) {
    Vec2f lo, hi;
    SweepBox(cap.Origin, cap.Origin + cap.Direction * cap.Length, cap.Direction, cap.Radius, lo, hi);
    zone.ValidZone(CollisionGrid, lo, hi);
    res.Hit = false;
    for (s32 i = 0; i < zone.GetCount(); ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!Asked(d, true)) continue;
        d.Object->GetCollisionMovingSphere(d.Node, d.ObjectDatas, cap, res, include, exclude);
    }
    return res.Hit;
}

bool World_Z::GetCollisionMovingSphere(const Capsule_Z& cap, ColLineResult_Z& res, u64 include, u64 exclude) {
    QueryZone q(this);
    return GetCollisionMovingSphere(q.Zone, cap, res, include, exclude);
}

bool World_Z::GetClingLines(SeadZone_Z& zone, const Segment_Z& seg, ClingLineResult_Z& res) {
    const f32 l = seg.Length;
    zone.ValidZone(CollisionGrid, Vec2f(seg.Origin.x - l, seg.Origin.z - l), Vec2f(seg.Origin.x + l, seg.Origin.z + l));
    res.Hit = false;
    for (s32 i = 0; i < zone.GetCount(); ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!Asked(d, false)) continue;
        d.Object->GetClingLines(d.Node, d.ObjectDatas, seg, res);
    }
    return res.Hit;
}

s32 World_Z::GetCollisions(SeadZone_Z& zone, const Sphere_Z& sphere, const Vec3f& dir, f32 dist, ColLineResult_Z* out,
                           s32 max, u64 include, u64 exclude) {
    Vec2f lo, hi;
    SweepBox(sphere.Center, sphere.Center + dir * dist, dir, sphere.Radius, lo, hi);
    zone.ValidZone(CollisionGrid, lo, hi);
    s32 total = 0;
    if (!out || max <= 0) return 0;
    for (s32 i = 0; i < zone.GetCount() && total < max; ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!Asked(d, false)) continue;
        const s32 n = d.Object->GetCollisions(d.Node, d.ObjectDatas, sphere, dir, dist, out + total, max - total, include, exclude);
        // An object never writes more than the room it was given.
        if (n > 0) total += n < max - total ? n : max - total;
    }
    return total;
}

s32 World_Z::GetCollisions(const Sphere_Z& sphere, const Vec3f& dir, f32 dist, ColLineResult_Z* out, s32 max, u64 include,
                           u64 exclude) {
    QueryZone q(this);
    return GetCollisions(q.Zone, sphere, dir, dist, out, max, include, exclude);
}

void World_Z::FilterSphereResult(const Sphere_Z& sphere, ColSphereResultArray_Z& in, ColSphereResultArray_Z& out) {
    out.Empty();
    const s32 n = in.GetSize();
    for (s32 i = 0; i < n; ++i) {
        ColSphereResult_Z& c = in[i];
        c.Dist = sphere.Radius - c.Dist;
        if ((c.Flags & 0xC00u) && (c.Pos - sphere.Center) * c.Normal > 0.0f) c.Dist = 0.0f;
    }
    for (s32 pass = 0; pass < 10; ++pass) {
        s32 best = -1;
        f32 bestDepth = 0.0f;
        for (s32 i = 0; i < n; ++i)
            if (in[i].Dist > 0.0f && (best < 0 || in[i].Dist > bestDepth)) best = i, bestDepth = in[i].Dist;
        const Vec3f v = best >= 0 ? in[best].Normal * bestDepth : Vec3f(0, 0, 0);
        const f32 len = Sqrt(v * v);
        if (!(len >= 1e-4f)) break;
        const Vec3f u = v * (1.0f / len);
        f32 largest = -1.0f, weights = 0.0f;
        Vec3f posSum(0, 0, 0), normalSum(0, 0, 0);
        Node_Z* node = nullptr;
        u64 flags = 0;
        for (s32 i = 0; i < n; ++i) {
            ColSphereResult_Z& c = in[i];
            const f32 w = (u * c.Normal) * c.Dist;
            if (!(w > 0.0f)) continue;
            if (w > largest) largest = w, node = c.Node, flags = c.Flags;
            posSum += c.Pos * w;
            weights += w;
            normalSum += c.Normal * (w * c.Dist);
            c.Dist -= w;
        }
        if (!(weights > 1e-6f)) continue;
        const Vec3f normal = normalSum / weights;
        const f32 nl = Sqrt(normal * normal);
        // A merged normal that cancels out gives no push direction: no contact for it.
        if (!(nl >= 1e-6f)) continue;
        ColSphereResult_Z& m = out[out.Add()];
        m.Pos = posSum / weights;
        m.Dist = nl;
        m.Normal = normal / nl;
        m.Node = node;
        m.Flags = flags | COL_MERGE_SPHERE;
        m.Index = 0;
    }
    for (s32 i = 0; i < out.GetSize(); ++i) out[i].Dist = sphere.Radius - out[i].Dist;
}
