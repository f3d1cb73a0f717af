// ObjRopes_G: the rope's polyline, its points by fraction and its nearest point.
#include "Game/Creatures/ObjRopes_G.h"

#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/InstanceList_G.h"

DynPtrArray_Z<ObjRopes_G*, 8, 4> ObjRopes_G::Instances;

namespace {
// The first and last vertices of a looped rope lie within this of each other.
constexpr f32 RopeLoopTolerance = 0.01f;

Vec3f RopeUnit(const Vec3f& v, const Vec3f& fallback) {
    const f32 l2 = v * v;
    return l2 > 1e-12f ? v * (1.0f / std::sqrt(l2)) : fallback;
}
}  // namespace

void ObjRopes_G::Init() { InstanceListAdd(Instances, this); }

ObjRopes_G::~ObjRopes_G() { InstanceListRemove(Instances, this); }

ObjRopes_GHdl ObjRopes_G::HandleOf(const void* p) {
    if (!p) return ObjRopes_GHdl();
    for (u32 i = 0; i < Instances.GetSize(); ++i)
        if (Instances[i] == p) return ObjRopes_GHdl(Instances[i]->GetHandle());
    return ObjRopes_GHdl();
}

bool ObjRopes_G::SetPoints(const Vec3f* points, s32 count) {
    if (!points || count < 2 || count > kMaxPoints) return false;
    PointCount = count;
    f32 total = 0.0f;
    Fractions[0] = 0.0f;
    for (s32 i = 0; i < count; ++i) {
        Points[i] = points[i];
        if (i > 0) {
            const Vec3f d = points[i] - points[i - 1];
            total += std::sqrt(d * d);
            Fractions[i] = total;
        }
    }
    Length = total;
    // A rope of no length spreads its fractions evenly, so that every fraction still names a point.
    for (s32 i = 0; i < count; ++i)
        Fractions[i] = total > 1e-6f ? Fractions[i] / total : static_cast<f32>(i) / static_cast<f32>(count - 1);
    Fractions[count - 1] = 1.0f;
    const Vec3f ends = points[count - 1] - points[0];
    Looped = count > 2 && ends * ends <= RopeLoopTolerance * RopeLoopTolerance;
    // A vertex's tangent runs from its previous vertex to its next one (around the loop's seam on a
    // looped rope, along the end segment at an open end).
    const Vec3f along = RopeUnit(ends, Vec3f(0, 0, 1));
    for (s32 i = 0; i < count; ++i) {
        Vec3f prev = points[i > 0 ? i - 1 : 0], next = points[i < count - 1 ? i + 1 : count - 1];
        if (Looped && (i == 0 || i == count - 1)) {
            prev = points[count - 2];
            next = points[1];
        }
        Tangents[i] = RopeUnit(next - prev, along);
    }
    return true;
}

Node_Z* ObjRopes_G::GetNode() const { return static_cast<Node_Z*>(NodeHdl.GetPtr()); }

Vec3f ObjRopes_G::ToWorld(const Vec3f& p) const {
    const Node_Z* n = GetNode();
    return n ? n->GetWorldMatrix() * p : p;
}

Vec3f ObjRopes_G::DirToWorld(const Vec3f& d) const {
    const Node_Z* n = GetNode();
    if (!n) return d;
    const Mat4x4& m = n->GetWorldMatrix();
    return RopeUnit(m * d - m * VEC3F_NULL, d);
}

s32 ObjRopes_G::GetRopePos(f32 t, ColRopeInfo_G& info, f32 margin) const {
    if (!(t >= 0.0f && t <= 1.0f) || PointCount < 2) return 0;
    if (UseMargin && margin > 0.0f && !Looped && Length > 1e-6f) {
        f32 k = 1.0f - margin / Length;
        if (k < 0.0f) k = 0.0f;
        t = 0.5f + (t - 0.5f) * k;
    }
    s32 i = 0;
    while (i < PointCount - 2 && t > Fractions[i + 1]) ++i;
    const f32 span = Fractions[i + 1] - Fractions[i];
    f32 u = span > 1e-9f ? (t - Fractions[i]) / span : 0.0f;
    if (u < 0.0f) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    const Vec3f local = Points[i] + (Points[i + 1] - Points[i]) * u;
    const Vec3f dir = RopeUnit(Tangents[i] + (Tangents[i + 1] - Tangents[i]) * u, Tangents[i]);
    info.LocalPos = local;
    info.Pos = ToWorld(local);
    info.Dir = DirToWorld(dir);
    info.Segment = i;
    info.Param = t;
    return 1;
}

s32 ObjRopes_G::GetNearestRopeInfos(const Vec3f& pos, ColRopeInfo_G& info, bool, Vec3f*, f32 maxDistSq) const {
    if (PointCount < 2) return 0;
    f32 best = -1.0f, bestT = 0.0f;
    for (s32 i = 0; i + 1 < PointCount; ++i) {
        const Vec3f a = ToWorld(Points[i]), b = ToWorld(Points[i + 1]);
        const Vec3f ab = b - a;
        const f32 l2 = ab * ab;
        f32 u = l2 > 1e-12f ? ((pos - a) * ab) / l2 : 0.0f;
        if (u < 0.0f) u = 0.0f;
        if (u > 1.0f) u = 1.0f;
        const Vec3f d = pos - (a + ab * u);
        const f32 d2 = d * d;
        if (best < 0.0f || d2 < best) {
            best = d2;
            bestT = Fractions[i] + (Fractions[i + 1] - Fractions[i]) * u;
        }
    }
    if (maxDistSq > 0.0f && best > maxDistSq) return 0;
    return GetRopePos(bestT, info, 0.0f);
}
