// ObjRopes_G: building a rope from its node's spline (or a polyline), and its two queries.
#include "Game/Creatures/ObjRopes_G.h"

#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Services/SplineTangent_G.h"

// Turns a node's spline, or a bare list of points, into a chain of vertices whose fractions run
// from 0 to 1, then answers two questions about it: the point at a fraction and the point nearest
// a position. InitRope or SetPoints has to run before either query, and both end up in
// InitAllSegments for the segment lengths. The shape is kept in node space; the queries work there
// and convert their answers with ToWorld and DirToWorld. They read the displayed Pos, so the
// answers follow the sag. Init and the destructor maintain the class-wide list that HandleOf
// searches.
DynPtrArray_Z<ObjRopes_G*, 8, 4> ObjRopes_G::Instances;

namespace {
// The two ends of a loop lie within this of each other.
constexpr f32 RopeLoopTolerance = 0.01f;
// Subdivision steps of soft and of rigid ropes.
constexpr f32 RopeSoftStep = 0.15f, RopeRigidStep = 0.25f;
// The world line test's kinds (bits 1, 32, 37, 38, 39, 41).
constexpr u64 RopeLineInclude = (static_cast<u64>(0x2E1) << 32) | 0x2;

// Applies the upper 3x3 of the matrix to a row vector and leaves the translation out, as a
// direction needs. The matrix's scale stays in the result.
Vec3f RopeRotate(const Mat4x4& m, const Vec3f& v) {
    return Vec3f(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
}

// Vectors of length 0.001 or less come back unchanged, so the result is not guaranteed to be of
// unit length.
Vec3f RopeNormalised(const Vec3f& v) {
    const f32 l2 = v.GetNorm2();
    return l2 > 1e-6f ? v * InvSqrt(1.0f, l2) : v;
}

// (0.6, 0.8, 0) gives (1, 0, 0). A nearly vertical vector has no usable horizontal part and is
// returned whole, y included.
Vec3f RopeHorizontal(const Vec3f& t) {
    const f32 h2 = t.x * t.x + t.z * t.z;
    return h2 > 1e-6f ? Vec3f(t.x, 0.0f, t.z) * InvSqrt(1.0f, h2) : t;
}

}  // namespace

// Listing happens here and not at construction, so HandleOf cannot find a rope before its Init.
void ObjRopes_G::Init() { InstanceListAdd(Instances, this); }

ObjRopes_G::~ObjRopes_G() { InstanceListRemove(Instances, this); }

// Compares addresses and reads the handle from the list's own entry, never through p, so p may be
// stale or point to something else.
ObjRopes_GHdl ObjRopes_G::HandleOf(const void* p) {
    if (!p) return ObjRopes_GHdl();
    for (u32 i = 0; i < Instances.GetSize(); ++i)
        if (Instances[i] == p) return ObjRopes_GHdl(Instances[i]->GetHandle());
    return ObjRopes_GHdl();
}

Node_Z* ObjRopes_G::GetNode() const { return static_cast<Node_Z*>(NodeHdl.GetPtr()); }

Vec3f ObjRopes_G::ToWorld(const Vec3f& p) const {
    const Node_Z* n = GetNode();
    return n ? n->GetWorldMatrix() * p : p;
}

Vec3f ObjRopes_G::DirToWorld(const Vec3f& d) const {
    const Node_Z* n = GetNode();
    return n ? RopeRotate(n->GetWorldMatrix(), d) : d;
}

Sphere_Z ObjRopes_G::WorldSphere() const {
    const Node_Z* n = GetNode();
    return n ? n->GetWorldMatrix() * Sphere : Sphere;
}

// Gives the first and last vertex the same directions, so that a creature crossing the seam of a
// loop sees no jump in direction.
void ObjRopes_G::SetEndTangents(const Vec3f& d) {
    const s32 last = Vertices.GetSize() - 1;
    if (last < 1) return;
    const Vec3f t = RopeNormalised(d), h = RopeHorizontal(d);
    Vertices[0].Tangent = Vertices[last].Tangent = t;
    Vertices[0].HorizDir = Vertices[last].HorizDir = h;
}

bool ObjRopes_G::InitRope() {
    Node_Z* node = GetNode();
    Spline_Z* spline = Spline;
    if (!node || !spline || spline->GetNbSegments() < 1) return false;
    const Mat4x4& inv = node->GetInverseWorldMatrix();
    Vec3f w0(0, 0, 0), w1(0, 0, 0);
    spline->GetSplineExtremity(NodeHdl, w0, w1);
    const Vec3f p0 = inv * w0, p1 = inv * w1;
    const f32 scale = node->GetWorldScale();
    const f32 best = spline->GetBestLength(NodeHdl);
    // A spline of no length (one point, or all its points together) or a node scaled to nothing
    // would give every fraction a division by zero: no rope.
    if (!(Abs(scale) >= 1e-6f) || !(best / scale >= 1e-6f)) {
        ExceptionBool_Z(false, "rope node 0x%08x: its spline has no length (or its node no scale): no rope",
                        static_cast<unsigned>(node->GetName().GetID()));
        ++NoLengthReports;
        return false;
    }
    // The best length is divided by the node's scale to bring it into node space: 6 on a node
    // scaled by 2 gives 3.
    Length = best / scale;
    Vertices.SetSize(0, true);
    Segments.SetSize(0, true);
    const Vec3f mid = (p0 + p1) * 0.5f;
    // The seed radius is the distance from the ends' middle to the node's origin, at least 0.1;
    // each vertex added below can only widen it.
    Sphere = Sphere_Z(mid, Max(0.1f, Sqrt(mid.GetNorm2())));
    const s32 pieces = spline->GetNbSegments();
    const f32 step = Rigidity < 1.0f ? RopeSoftStep : RopeRigidStep;
    f32 before = 0.0f;
    for (s32 i = 0; i < pieces; ++i) {
        const f32 li = spline->GetSegment(i).Length;
        // The division truncates: a rigid piece of length 1.1 gets 4 steps of 0.275, and a piece
        // shorter than one step still gets 1.
        s32 n = static_cast<s32>(li / step);
        if (n < 1) n = 1;
        // A single piece whose chord equals its length is straight, so its two end vertices are
        // enough.
        if (pieces == 1 && Abs(Sqrt((p1 - p0).GetNorm2()) / Length - 1.0f) < 1e-6f) n = 1;
        const bool lastPiece = i == pieces - 1;
        for (s32 k = 0; k <= n; ++k) {
            // The end of an inner piece is left out because the next piece adds the same point as
            // its k = 0.
            if (k == n && !lastPiece) break;
            f32 f = (before + static_cast<f32>(k) * li / static_cast<f32>(n)) / Length;
            // Absorbs the rounding of the summed lengths. If the last fraction stopped just short
            // of 1, GetRopePos would find no interval for t = 1. On a long rope several vertices
            // may snap to 1, which leaves intervals of no width.
            if (f > 0.999f) f = 1.0f;
            ObjRopesVertex_G v;
            v.Fraction = f;
            Vec3f world(0, 0, 0), tangent(0, 0, 1);
            spline->GetValueOnTrack(NodeHdl, f, world);
            EXT_GetTangentFromSpline(spline, NodeHdl, f, tangent);
            v.RestPos = v.Pos = v.SagPos = inv * world;
            v.Tangent = RopeRotate(inv, tangent);
            v.HorizDir = RopeHorizontal(v.Tangent);
            const s32 at = Vertices.Add(v);
            if (at < 0) return false;
            Sphere.Add(v.RestPos);
            if (k == 0) {
                // The new piece's first vertex also closes the previous piece: two pieces of 4
                // steps become vertices 0..4 and 4..8.
                if (Segments.GetSize() > 0) Segments[Segments.GetSize() - 1].Last = at;
                ObjRopesSegment_G s;
                s.First = s.Last = at;
                if (Segments.Add(s) < 0) return false;
            } else if (k == n) {
                Segments[Segments.GetSize() - 1].Last = at;
            }
        }
        before += li;
    }
    // Has to follow the loop, since a piece's Last is known only once the next piece starts or the
    // rope ends.
    InitAllSegments();
    Looped = 0;
    if (pieces > 1) {
        Vec3f a(0, 0, 0), b(0, 0, 0), c(0, 0, 0);
        spline->GetValueOnTrack(NodeHdl, 0.0f, a);
        spline->GetValueOnTrack(NodeHdl, 1.0f, b);
        spline->GetValueOnTrack(NodeHdl, 0.99f, c);
        a = inv * a, b = inv * b, c = inv * c;
        if ((a - b).GetNorm2() < RopeLoopTolerance * RopeLoopTolerance) {
            Looped = 1;
            // The direction from fraction 0.99 to the seam serves as the tangent of both ends.
            SetEndTangents(a - c);
        }
    }
    // Replaces any Sound set before this call.
    if (CanFall == 0) Sound = 77;
    return true;
}

// Needs Length, the fractions and the rest positions in place. With Length 4, a segment from
// fraction 0.25 to 0.75 has an arc of 2. Clearing Resting makes the frames visit the segments
// again.
void ObjRopes_G::InitAllSegments() {
    Resting = 0;
    for (s32 i = 0; i < Segments.GetSize(); ++i) {
        ObjRopesSegment_G& s = Segments[i];
        s.ArcLength = Length * (Vertices[s.Last].Fraction - Vertices[s.First].Fraction);
        s.ChordLength = Sqrt((Vertices[s.Last].RestPos - Vertices[s.First].RestPos).GetNorm2());
    }
}

bool ObjRopes_G::SetPoints(const Vec3f* points, s32 count) {
    if (!points || count < 2 || count > kMaxPoints) return false;
    // If either array cannot be sized, both are emptied, so no half-built rope is left for the
    // queries.
    if (!Vertices.SetSize(count, false) || !Segments.SetSize(count - 1, false)) {
        Vertices.SetSize(0, false);
        Segments.SetSize(0, false);
        return false;
    }
    f32 total = 0.0f;
    for (s32 i = 0; i < count; ++i) {
        ObjRopesVertex_G& v = Vertices[i];
        v = ObjRopesVertex_G();
        v.Pos = v.RestPos = v.SagPos = points[i];
        if (i > 0) total += Sqrt((points[i] - points[i - 1]).GetNorm2());
        // Holds the running distance for now; the next loop divides it by the total. Points at 0,
        // 1 and 4 along a line end with fractions 0, 0.25 and 1.
        v.Fraction = total;
    }
    Length = total;
    // A rope of no length spreads its fractions evenly, so that every fraction still names a point.
    for (s32 i = 0; i < count; ++i)
        Vertices[i].Fraction =
            total > 1e-6f ? Vertices[i].Fraction / total : static_cast<f32>(i) / static_cast<f32>(count - 1);
    Vertices[count - 1].Fraction = 1.0f;
    for (s32 i = 0; i + 1 < count; ++i) {
        Segments[i] = ObjRopesSegment_G();
        Segments[i].First = i;
        Segments[i].Last = i + 1;
    }
    InitAllSegments();
    const Vec3f ends = points[count - 1] - points[0];
    Looped = count > 2 && ends.GetNorm2() <= RopeLoopTolerance * RopeLoopTolerance;
    // A vertex's tangent runs from its previous vertex to its next one (around the loop's seam on a
    // looped rope, along the end segment at an open end).
    for (s32 i = 0; i < count; ++i) {
        Vec3f prev = points[i > 0 ? i - 1 : 0], next = points[i < count - 1 ? i + 1 : count - 1];
        // The first and last points of a loop coincide, so the neighbours across the seam are the
        // second-last and the second point. For A B C D A, both ends take the direction from D to
        // B.
        if (Looped && (i == 0 || i == count - 1)) {
            prev = points[count - 2];
            next = points[1];
        }
        Vec3f t = next - prev;
        const f32 l2 = t.GetNorm2();
        t = l2 > 1e-12f ? t * InvSqrt(1.0f, l2) : Vec3f(0, 0, 1);
        Vertices[i].Tangent = t;
        Vertices[i].HorizDir = RopeHorizontal(t);
    }
    // The polyline's sphere grows from its ends' middle (a spline rope's seed reaches its node's
    // origin, which a polyline without node does not have).
    Sphere = Sphere_Z((points[0] + points[count - 1]) * 0.5f, 0.1f);
    for (s32 i = 0; i < count; ++i) Sphere.Add(points[i]);
    return true;
}

bool ObjRopes_G::GetRopePos(f32 t, ColRopeInfo_G& info, f32 margin) const {
    // Written as a negated range test so that NaN is refused too.
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const s32 count = Vertices.GetSize();
    if (count < 2) return false;
    // With Length 4 and margin 1 the factor is 0.75, so t = 0 becomes 0.125 and t = 1 becomes
    // 0.875: half the margin is kept free at each end.
    if (UseMargin && margin > 0.0f && !Looped && Length > 0.0f) {
        // Kept within 0..1: a margin beyond twice the length shrinks the usable part to the middle.
        const f32 k = Clamp(1.0f - margin / Length, 0.0f, 1.0f);
        t = 0.5f + (t - 0.5f) * k;
    }
    s32 found = -1;
    f32 w = 0.0f;
    // The search does not stop at the first match: at a shared fraction the later interval
    // replaces the earlier one, with w = 0.
    for (s32 i = 0; i + 1 < count; ++i) {
        const f32 fi = Vertices[i].Fraction, fj = Vertices[i + 1].Fraction;
        if (!(fi <= t && t <= fj)) continue;
        const f32 span = fj - fi;
        // An interval of no width (duplicated end vertices) is passed over, unless it is the only
        // one holding t: the vertex itself.
        if (!(span > 0.0f)) {
            if (found < 0) found = i, w = 0.0f;
            continue;
        }
        found = i;
        w = (t - fi) / span;
    }
    if (found < 0) return false;
    const ObjRopesVertex_G& a = Vertices[found];
    const ObjRopesVertex_G& b = Vertices[found + 1];
    const Vec3f local = a.Pos + (b.Pos - a.Pos) * w;
    const Vec3f dir = RopeNormalised(b.Tangent * w + a.Tangent * (1.0f - w));
    info.LocalPos = local;
    info.Pos = ToWorld(local);
    // The direction is normalised before the conversion, so on a scaled node the world direction
    // carries that scale.
    info.Dir = DirToWorld(dir);
    // This is the index of the vertex pair, not an index into Segments. Param likewise holds t
    // after the margin was applied.
    info.Segment = found;
    info.Param = t;
    return true;
}

bool ObjRopes_G::GetNearestRopeInfos(const Vec3f& pos, ColRopeInfo_G& info, bool testLine, const Vec3f* from,
                                     f32 maxDistSq) const {
    f32 best = maxDistSq > 0.0f ? maxDistSq : 1e10f;
    bool found = false;
    Node_Z* node = GetNode();
    const Vec3f q0 = node ? node->GetInverseWorldMatrix() * pos : pos;
    World_Z* world = nullptr;
    // World stays null unless every condition holds, and a null world turns the line test off for
    // the whole search.
    if (testLine && TestCollisions && from && node && gGlobals.WorldMgr) world = gGlobals.WorldMgr->GetWorldPtr(node->GetWorldId());
    Vec3f point = pos, dir(0, 0, 1);
    const s32 count = Vertices.GetSize();
    for (s32 i = 0; i + 1 < count; ++i) {
        const ObjRopesVertex_G& a = Vertices[i];
        const ObjRopesVertex_G& b = Vertices[i + 1];
        const Vec3f d = b.Pos - a.Pos;
        const f32 d2 = d.GetNorm2();
        // Coincident vertices have no perpendicular.
        if (d2 < 1e-12f) continue;
        // The product of two vectors is their dot product. For a = (0,0,0), b = (2,0,0) and q0 =
        // (0.5,1,0), s is 1 and d2 is 4, so u = 0.25 and the foot is (0.5,0,0), at squared
        // distance 1.
        const f32 s = (q0 - a.Pos) * d;
        if (s < 0.0f) continue;
        const f32 u = s / d2;
        if (u > 1.0f) continue;
        const Vec3f q = a.Pos + d * u;
        const f32 e = (q - q0).GetNorm2();
        // Comes before the world test, so lines are cast just for pairs that would win. On a tie
        // the earlier pair stays.
        if (e >= best) continue;
        if (world) {
            const Vec3f target = ToWorld(q);
            Vec3f ray = target - *from;
            const f32 l2 = ray.GetNorm2();
            const f32 len = Sqrt(l2);
            if (l2 > 1e-12f) ray = ray * (1.0f / len);
            ColLineResult_Z hit;
            // A hidden pair leaves best as it was, so a visible pair farther away can still be
            // chosen.
            if (world->GetCollisionLines(Segment_Z(*from, ray, len), hit, RopeLineInclude, 0) && hit.Hit) continue;
        }
        info.Param = Clamp(a.Fraction + u * (b.Fraction - a.Fraction), 0.0f, 1.0f);
        info.Segment = i;
        point = q;
        dir = RopeNormalised(b.Tangent * u + a.Tangent * (1.0f - u));
        found = true;
        best = e;
    }
    // Without a result Pos is still written, as the position asked about, while Dir, Param and
    // Segment keep the caller's values.
    info.Pos = found ? ToWorld(point) : pos;
    if (found) info.Dir = DirToWorld(dir);
    return found;
}
