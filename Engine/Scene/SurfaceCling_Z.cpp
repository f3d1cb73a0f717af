// Surface_Z: the cling edges in world space: the ledge a segment crosses, and positions along a
// ledge by arc length over its chords.
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ClingLineResult_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// Finds where a query segment meets a surface's cling edges and converts between a curve parameter
// and an arc length along one of them. All three methods build the edge's world curve from its
// control points, then walk the same equal parameter steps as straight chords. GetClingLines
// stores an index into ClingEdges and a curve parameter in the result, the form
// GetEdgeLengthAndPosFromT takes. GetEdgePosAndTFromLen is the inverse of that one, so both must
// keep the same chords.
constexpr s32 kLevel = ColSurfaceCache_Z::TessellationLevel;
constexpr f32 kStep = 1.0f / f32(kLevel + 1);
// The segment passes within 0.02282 of the piece.
constexpr f32 kClingDist2 = 0.0005207524f;

struct Curve {
    Vec3f a, b, c, d, end;
    Vec3f At(f32 t) const { return ((a * t + b) * t + c) * t + d; }
};

// The world curve of an edge through the matrix.
Curve WorldCurve(const Surface_Z& s, const Surface_Z::Edge& e, const Mat4x4& w) {
    // Moving the four control points and then expanding gives the same curve as moving each
    // sample, at four matrix products per edge. The far end is kept apart because evaluating the
    // polynomial at 1 can miss it by rounding.
    const Vec3f p0 = w * s.GetVertex(e.EndIds[0]), p1 = w * s.GetVertex(e.CtrlIds[0]);
    const Vec3f p2 = w * s.GetVertex(e.CtrlIds[1]), p3 = w * s.GetVertex(e.EndIds[1]);
    return {p3 - p0 + (p1 - p2) * 3.0f, (p0 + p2) * 3.0f - p1 * 6.0f, (p1 - p0) * 3.0f, p0, p3};
}

f32 Length(const Vec3f& v) { return Sqrt(v.GetNorm2()); }

}  // namespace

bool Surface_Z::GetClingLines(Node_Z* node, ObjectDatas_Z*, const Segment_Z& seg, ClingLineResult_Z& result) {
    if (!node) return false;
    const Mat4x4& w = node->GetWorldMatrix();
    const Vec3f& o = seg.Origin;
    const Vec3f& dir = seg.Direction;
    const Sphere_Z bound = w * BSphere;
    if (!SphereVsSphere(Sphere_Z(o, seg.Length), bound) || !SegmentVsSphere(seg, bound)) return false;
    bool found = false;
    const Vec3f up(0.0f, 1.0f, 0.0f);
    for (s32 i = 0; i < ClingEdges.GetSize(); ++i) {
        const EdgeCol& ec = ClingEdges[i];
        Sphere_Z q = w * Sphere_Z(Vec3f(ec.ColSphere.x, ec.ColSphere.y, ec.ColSphere.z), ec.ColSphere.w);
        q.Center.y = o.y;  // the pre-test ignores the edge's height
        if (!SegmentVsSphere(seg, q)) continue;
        const Curve curve = WorldCurve(*this, Edges[s32(ec.EdgeId)], w);
        Vec3f prev = curve.d;
        for (f32 t = kStep; t <= 1.0f; t += kStep) {
            const Vec3f cur = curve.At(t);
            const Segment_Z piece(prev, cur);
            const Vec3f& f = piece.Direction;
            const f32 le = piece.Length;
            const f32 k = f * dir;
            const f32 den = 1.0f - k * k;
            // A piece of no length or parallel to the query line has no single closest point.
            if (le > 1e-6f && den > 1e-6f) {
                // Closest points of two lines with unit directions: s runs along the chord, u
                // along the query. With prev (0,0,0), f (1,0,0), o (0.5,0,-1) and dir (0,0,1), k
                // is 0, wf 0.5 and wd -1, so s is 0.5 and u is 1.
                const Vec3f wv = o - prev;
                const f32 wf = wv * f, wd = wv * dir;
                const f32 s = (wf - k * wd) / den;
                f32 u = (k * wf - wd) / den;
                if (s >= 0.0f && s <= le) {
                    u = u < 0.0f ? 0.0f : (u > seg.Length ? seg.Length : u);
                    const Vec3f pe = prev + f * s, pq = o + dir * u;
                    const f32 d2 = (pe - o).GetNorm2();
                    if ((pq - pe).GetNorm2() < kClingDist2 && (!result.Hit || d2 < result.Dist * result.Dist)) {
                        // Dist is measured from the query's origin to the edge point, not across
                        // the gap, so a result already holding a nearer hit is left alone.
                        result.Dist = Sqrt(d2);
                        result.Pos = pe;
                        result.Side = (ec.EdgeFlags & 1) ? (up ^ f) : (f ^ up);
                        result.Hit = true;
                        result.Node = node;
                        result.Surface = this;
                        result.Edge = u32(i);
                        result.EdgePos = (t - kStep) + kStep * Length(pe - prev) / le;
                        found = true;
                    }
                }
            }
            prev = cur;
        }
    }
    return found;
}

// Whole chords are added until less than one step of t remains, then that fraction of the next
// chord: t of two and a half steps gives two chords and half the third. From t = 1 the answer is
// the full world length. A bad edge index gives 0 and leaves pos unwritten.
f32 Surface_Z::GetEdgeLengthAndPosFromT(const Mat4x4& world, s32 edge, f32 t, Vec3f* pos) const {
    if (edge < 0 || edge >= ClingEdges.GetSize()) return 0.0f;
    const Curve curve = WorldCurve(*this, Edges[s32(ClingEdges[edge].EdgeId)], world);
    f32 length = 0.0f, remaining = t;
    Vec3f prev = curve.d;
    for (s32 k = 1; k <= kLevel + 1; ++k) {
        const Vec3f cur = curve.At(f32(k) * kStep);
        const f32 c = Length(cur - prev);
        if (kStep > remaining) {
            length += (remaining / kStep) * c;
            if (pos) *pos = curve.At(t);
            return length;
        }
        length += c;
        remaining -= kStep;
        prev = cur;
    }
    if (pos) *pos = curve.end;
    return length;
}

f32 Surface_Z::GetEdgePosAndTFromLen(const Mat4x4& world, s32 edge, f32 length, Vec3f& pos) const {
    if (edge < 0 || edge >= ClingEdges.GetSize()) return 0.0f;
    const Curve curve = WorldCurve(*this, Edges[s32(ClingEdges[edge].EdgeId)], world);
    f32 remaining = length;
    Vec3f prev = curve.d;
    for (s32 k = 1; k <= kLevel + 1; ++k) {
        const Vec3f cur = curve.At(f32(k) * kStep);
        const f32 c = Length(cur - prev);
        if (c > remaining) {
            // With chords of length 2 and a length of 5, two chords are used up and 1 remains, so
            // t is two and a half steps. A chord of no length is passed over when remaining is not
            // negative, which keeps c from being zero here.
            const f32 t = f32(k - 1) * kStep + kStep * remaining / c;
            pos = curve.At(t);
            return t;
        }
        remaining -= c;
        prev = cur;
    }
    pos = curve.end;
    return 1.0f;
}
