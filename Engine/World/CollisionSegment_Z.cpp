// Segment and static-sphere tests against one primitive, and the early overlap tests of the
// object queries.
#include <cmath>

#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

// The centre is projected onto the segment's line, and the entry lies half a chord before that
// point. For a start at the origin, direction +x, centre (5, 0, 0) and radius 2: t = 5, m2 = 0, s
// = 5 - 2 = 3 and the normal is (-1, 0, 0).
s32 SegmentVsSphere(const Segment_Z& seg, const Sphere_Z& sphere, CollisionReport_Z& report) {
    if (!Finite(seg) || !Finite(sphere) || !Moves(seg)) return 0;
    const Vec3f& O = seg.Origin;
    const Vec3f& d = seg.Direction;
    const Vec3f& c = sphere.Center;
    const float r2 = sphere.Radius * sphere.Radius;
    const float t = (c - O) * d;
    const Vec3f M = O + d * t;
    const float m2 = (M - c).GetNorm2();
    // Written negated so that a NaN also leaves; past it r2 - m2 is not negative, as the root
    // below needs.
    if (!(m2 <= r2)) return 0;
    const float s = t - Sqrt(r2 - m2);
    // A start inside the sphere makes s negative, which is refused here.
    if (!Within(s, seg.Length, report.Dist)) return 0;
    const Vec3f P = O + d * s;
    Record(report, P, UnitOr(P - c, -d), s);
    return 1;
}

// The infinite cylinder is rejected first, then the one disc the segment can enter is tried, then
// the side.
s32 SegmentVsCylindre(const Segment_Z& seg, const Cylindre_Z& cyl, CollisionReport_Z& report) {
    if (!Finite(seg) || !Finite(cyl) || !Moves(seg)) return 0;
    const Vec3f& O = seg.Origin;
    const Vec3f& d = seg.Direction;
    const float len = seg.Length;
    const Vec3f& C0 = cyl.Base;
    const Vec3f& u = cyl.Axis;
    const Vec3f C1 = cyl.GetTop();
    const float R2 = cyl.Radius * cyl.Radius;

    // In the base plane the side is a circle.
    const Vec3f E = O + d * len;
    const Vec3f Q0 = O - u * ((O - C0) * u);
    const Vec3f Q1 = E - u * ((E - C0) * u);
    const Vec3f V = Q1 - Q0;
    const float L = Sqrt(V.GetNorm2());
    // Nearly parallel to the axis, V is left undivided. M then stays practically at Q0, so the
    // test below asks whether the line itself runs within the radius.
    const Vec3f w = L > 1e-6f ? V / L : V;
    const float m = (C0 - Q0) * w;
    const Vec3f M = Q0 + w * m;
    if (!((M - C0).GetNorm2() <= R2)) return 0;

    // The disc facing the start, as a plane.
    const float k = d * u;
    // Moving along the axis, only the base can be entered; otherwise only the top. With k = 0
    // above the top, t becomes minus infinity and is refused.
    if (k > 0.0f) {
        const float a = O * u - C0 * u;
        if (a < 0.0f) {
            const float t = -a / k;
            // Returning at once is sound: the start is outside this disc's plane, so the side can
            // only be reached after crossing it.
            if (!Within(t, len, report.Dist)) return 0;
            const Vec3f P = O + d * t;
            // A crossing on or beyond the rim falls through to the side test.
            if ((P - C0).GetNorm2() < R2) {
                Record(report, P, -u, t);
                return 1;
            }
        }
    } else {
        const float a = O * u - C1 * u;
        if (a > 0.0f) {
            const float t = -a / k;
            if (!Within(t, len, report.Dist)) return 0;
            const Vec3f P = O + d * t;
            if ((P - C1).GetNorm2() < R2) {
                Record(report, P, u, t);
                return 1;
            }
        }
    }

    // The side; a segment parallel to the axis has none to enter.
    if (!(L > 1e-6f)) return 0;
    // m1 is the entry distance measured in the base plane; len / L turns it into distance along
    // the segment. With len = 10, L = 6 and m1 = 3, t = 5.
    const float m1 = m - Sqrt(R2 - (M - C0).GetNorm2());
    const float t = m1 * len / L;
    if (!Within(t, len, report.Dist)) return 0;
    const Vec3f P = O + d * t;
    const float y = (P - C0) * u;
    if (!(y >= 0.0f && y <= cyl.Height)) return 0;
    // Q0 + w * m1 is the entry point in the base plane, so the normal has no part along the axis.
    Record(report, P, UnitOr(Q0 + w * m1 - C0, -w), t);
    return 1;
}

s32 SegmentVsInfinySeg(const Segment_Z& seg, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report) {
    if (!Finite(seg) || !Finite(a) || !Finite(b) || !Moves(seg)) return 0;
    const Vec3f A = V3(a), B = V3(b);
    const Vec3f E = B - A;
    // Horizontal and perpendicular to the edge: E = (1, 0, 0) gives N = (0, 0, 1).
    const Vec3f N(-E.z, 0.0f, E.x);
    if (!(N.GetNorm2() > 0.0f)) return 0;  // a vertical edge raises no wall
    const Vec3f& O = seg.Origin;
    // The sign of ap tells which side of the wall the start is on, and later turns the normal
    // towards it.
    const float ap = N * O - N * A;
    const float t = -ap / (N * seg.Direction);
    if (!Within(t, seg.Length, report.Dist)) return 0;
    const Vec3f P = O + seg.Direction * t;
    const Vec3f PA = P - A;
    // In order: P is above the edge's line, not before A, not past B. N is not unit length, so the
    // distance this tolerance allows depends on the edge's length.
    if (!(((E ^ PA) * N) >= -1e-4f && ((PA ^ VEC3F_UP) * N) >= -1e-4f && ((VEC3F_UP ^ (P - B)) * N) >= -1e-4f))
        return 0;
    const Vec3f n = UnitOr(N, VEC3F_RIGHT);
    Record(report, P, ap < 0.0f ? -n : n, t);
    return 1;
}

s32 SphereVsSphere(const Sphere_Z& query, const Sphere_Z& obstacle, CollisionReport_Z& report) {
    if (!Finite(query) || !Finite(obstacle)) return 0;
    const Vec3f D = query.Center - obstacle.Center;
    const float d2 = D.GetNorm2();
    const float R = query.Radius + obstacle.Radius;
    if (!(d2 < R * R)) return 0;
    // Negative once the query's centre is inside the obstacle, so deeper overlaps win over
    // shallower ones. Centres 4 apart with an obstacle radius of 3 give 1.
    const float e = Sqrt(d2) - obstacle.Radius;
    if (!(e <= report.Dist)) return 0;
    const Vec3f n = UnitOr(D, VEC3F_UP);
    Record(report, obstacle.Center + n * obstacle.Radius, n, e);
    return 1;
}

namespace {
// The nearest point of a disc (centre C, radius R, in the plane of Q) to Q.
Vec3f ClampToDisc(const Vec3f& Q, const Vec3f& C, float R) {
    const Vec3f V = Q - C;
    const float L = Sqrt(V.GetNorm2());
    // The lower bound on L keeps a tiny V from being divided when R is zero or nearly so.
    if (L >= 1e-6f && L > R) return C + (V / L) * R;
    return Q;
}
}  // namespace

s32 SphereVsCylindre(const Sphere_Z& sphere, const Cylindre_Z& cyl, CollisionReport_Z& report) {
    if (!Finite(sphere) || !Finite(cyl)) return 0;
    const Vec3f& c = sphere.Center;
    const Vec3f& C0 = cyl.Base;
    const Vec3f& u = cyl.Axis;
    const float R = cyl.Radius;
    const float h = (c - C0) * u;
    if (h < 0.0f || h > cyl.Height) {
        const bool below = h < 0.0f;
        // The centre is slid along the axis onto the disc's plane, then pulled in to the rim if it
        // lies beyond it.
        const Vec3f Q = below ? ClampToDisc(c - u * h, C0, R) : ClampToDisc(c + u * (cyl.Height - h), cyl.GetTop(), R);
        const Vec3f D = c - Q;
        const float e = Sqrt(D.GetNorm2());
        if (!(e < sphere.Radius) || !(e <= report.Dist)) return 0;
        Record(report, Q, UnitOr(D, below ? -u : u), e);
        return 1;
    }
    const Vec3f X = C0 + u * h;
    const Vec3f D = c - X;
    const float e = Sqrt(D.GetNorm2());
    // e is measured from the axis, so e - R is the signed distance to the side. With e = 2.5, R =
    // 2 and a sphere radius of 1, the overlap is recorded at 0.5.
    if (!(e < sphere.Radius + R) || !(e - R <= report.Dist)) return 0;
    Vec3f across, other;
    u.Get2OrthoVector(across, other);
    const Vec3f n = UnitOr(D, across);
    Record(report, X + n * R, n, e - R);
    return 1;
}

s32 SphereVsEdge(const Sphere_Z& sphere, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report) {
    if (!Finite(sphere) || !Finite(a) || !Finite(b)) return 0;
    const Vec3f A = V3(a);
    const Vec3f E = V3(b) - A;
    const float h2 = E.x * E.x + E.z * E.z;
    if (!(h2 > 0.0f)) return 0;  // a vertical edge raises no strip
    const Vec3f& c = sphere.Center;
    const Vec3f D = c - A;
    // s is the position along the edge seen from above, not clamped yet; y is the height over the
    // edge's line there. For A at the origin, E = (4, 2, 0) and c = (2, 5, 1): s = 0.5, y = 4, Q =
    // (2, 5, 0) and the normal is (0, 0, 1).
    const float s = (D.x * E.x + D.z * E.z) / h2;
    const float y = D.y - s * E.y;
    const Vec3f Q = A + E * Clamp(s, 0.0f, 1.0f) + VEC3F_UP * Max(y, 0.0f);
    const float q2 = (c - Q).GetNorm2();
    if (!(q2 <= sphere.Radius * sphere.Radius)) return 0;
    // From the wall's plane to the centre, horizontal.
    Vec3f n = c - (A + E * s + VEC3F_UP * y);
    // The bound is on the squared length: a centre within 0.001 of the plane takes the wall's
    // normal.
    if (n.GetNorm2() > 1e-6f) {
        n.Normalize();
    } else {
        // On (or all but on) the plane: the wall's own horizontal normal, on the centre's side.
        const Vec3f wall = UnitOr(Vec3f(-E.z, 0.0f, E.x), VEC3F_RIGHT);
        n = (n * wall) < 0.0f ? -wall : wall;
    }
    Record(report, Q, n, Sqrt(q2));
    return 1;
}

namespace {
// The overlap computation of the three tests: a line from K along k (not necessarily unit) for
// l, against the point c within sqrt(R2); `flat` drops the heights.
s32 PointNearSegment(const Vec3f& c, Vec3f K, Vec3f k, float l, float R2, bool flat) {
    Vec3f p = c;
    if (flat) {
        p.y = 0.0f;
        K.y = 0.0f;
        k.y = 0.0f;
    }
    const float t = (p - K) * k;
    const Vec3f M = K + k * t;
    if (!((M - p).GetNorm2() <= R2)) return 0;
    // Touching counts between the ends, but the end points below need a strict overlap.
    if (t >= 0.0f && t <= l) return 1;
    if (t < 0.0f) return (K - p).GetNorm2() < R2 ? 1 : 0;
    if (t > l) return (K + k * l - p).GetNorm2() < R2 ? 1 : 0;
    return 0;
}
}  // namespace

s32 SphereVsCapsule(const Sphere_Z& sphere, const Capsule_Z& capsule) {
    // Adding the radii reduces the capsule to its centre segment and the sphere to a point.
    const float R = sphere.Radius + capsule.Radius;
    return PointNearSegment(sphere.Center, capsule.Origin, capsule.Direction, capsule.Length, R * R, false);
}

s32 CylinderSphereVsCapsule(const Sphere_Z& sphere, const Capsule_Z& capsule) {
    const float R = sphere.Radius + capsule.Radius;
    return PointNearSegment(sphere.Center, capsule.Origin, capsule.Direction, capsule.Length, R * R, true);
}

s32 CylinderSphereVsSegment(const Sphere_Z& sphere, const Segment_Z& seg) {
    return PointNearSegment(sphere.Center, seg.Origin, seg.Direction, seg.Length, sphere.Radius * sphere.Radius, true);
}
