// Fast collision triangles and the sphere penetration test on them.
#include "Engine/World/CollisionFastTriangle_Z.h"

#include <cmath>

namespace {
// Precomputes a triangle's edges, normal, edge planes and bounding sphere once, so that repeated
// sphere tests can reuse them. The penetration test finds the triangle point closest to the
// sphere's centre from the stored edge products, then measures depth in one of two ways, chosen by
// the sign of planeDist. It returns whether the sphere touches, and updates the caller's record
// only for a contact at least as deep as the one held.
Vec4f Sub4(const Vec4f& a, const Vec4f& b) { return Vec4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }

// An edge plane through `on` (relative to V0) with its normal scaled to unit length when it can be.
Vec4f EdgePlane(Vec4f n, const Vec4f& on) {
    const float l2 = n.GetNorm2();
    // A near-zero normal stays unscaled, which avoids dividing by almost nothing.
    if (l2 > 0.000001f) {
        const float f = InvSqrt(1.0f, l2);
        n.x *= f;
        n.y *= f;
        n.z *= f;
    }
    return Vec4f(n.x, n.y, n.z, -(n * on));
}
}  // namespace

void CollisionFastTriangle_Z::Set(const Vec4f& a, const Vec4f& b, const Vec4f& c) {
    V0 = a;
    V1 = b;
    V2 = c;
    UserVec = Vec4f(0, 0, 0, 0);
    ComputeOptims();
}

// Everything here derives from V0, V1 and V2, so it must run again after any of them changes.
void CollisionFastTriangle_Z::ComputeOptims() {
    E0 = Sub4(V1, V0);
    E1 = Sub4(V2, V0);
    E2 = Sub4(V2, V1);
    N = E0 ^ E1;  // w = 1
    NLen = Sqrt(N.GetNorm2());
    InvNLen = NLen > 0.0f ? 1.0f / NLen : 0.0f;
    UnitNormal = N;
    Degenerate = UnitNormal.ANormalize() ? 0 : 1;
    EdgeDots[0] = E0 * E0;
    EdgeDots[1] = E0 * E1;
    EdgeDots[2] = E1 * E1;
    // Equals the squared length of N: edges (2, 0, 0) and (0, 2, 0) give 4 * 4 - 0 = 16, with NLen
    // 4. The absolute value keeps rounding on thin triangles from making it negative.
    Det = std::fabs(EdgeDots[0] * EdgeDots[2] - EdgeDots[1] * EdgeDots[1]);
    const Vec4f& n = UnitNormal;
    BackPlane = Vec4f(-n.x, -n.y, -n.z, 0.0f);
    PlaneDist = n * V0;
    const Vec4f zero(0, 0, 0, 0);
    // The operand order makes all three edge normals point into the triangle; the middle one is
    // swapped because E1 runs from V0 to V2, against the winding.
    EdgePlane0 = EdgePlane(n ^ E0, zero);
    EdgePlane2 = EdgePlane(n ^ E2, E0);
    EdgePlane1 = EdgePlane(E1 ^ n, zero);
    const float third = 1.0f / 3.0f;
    Center = Vec4f((V0.x + V1.x + V2.x) * third, (V0.y + V1.y + V2.y) * third, (V0.z + V1.z + V2.z) * third,
                   (V0.w + V1.w + V2.w) * third);
    Radius = Max(Max(Sqrt(Vec4_Dist2(V0, Center)), Sqrt(Vec4_Dist2(V1, Center))), Sqrt(Vec4_Dist2(V2, Center)));
}

namespace {
struct Closest {
    float s, t, sq;
};

// Closest point of the triangle V0 + s E0 + t E1 to the centre (the region method for the
// point-triangle distance): s, t and the squared distance.
Closest ClosestPoint(const CollisionFastTriangle_Z& tri, const Vec4f& c) {
    // Minimises the squared distance as a quadratic in s and t. With edges (2, 0, 0) and (0, 2, 0)
    // from the origin and c = (0.5, 0.5, 1), b0 = b1 = -1, s = t = 4 and det = 16, which gives s =
    // t = 0.25 and a squared distance of 1.
    const float a00 = tri.EdgeDots[0], a01 = tri.EdgeDots[1], a11 = tri.EdgeDots[2];
    const Vec4f D = tri.V0 - c;
    const float b0 = D * tri.E0, b1 = D * tri.E1, cc = D * D;
    // s and t are still multiplied by det, so the region is chosen by comparing with det and only
    // the interior case divides.
    float s = a01 * b1 - a11 * b0;
    float t = a01 * b0 - a00 * b1;
    const float det = tri.Det;
    auto interior = [&](float S, float T) { return S * (a00 * S + a01 * T + 2 * b0) + T * (a01 * S + a11 * T + 2 * b1) + cc; };
    auto edge0 = [&]() -> Closest {  // t = 0
        if (b0 >= 0) return {0, 0, cc};
        if (-b0 >= a00) return {1, 0, a00 + 2 * b0 + cc};
        const float S = -b0 / a00;
        return {S, 0, b0 * S + cc};
    };
    auto edge1 = [&]() -> Closest {  // s = 0
        if (b1 >= 0) return {0, 0, cc};
        if (-b1 >= a11) return {0, 1, a11 + 2 * b1 + cc};
        const float T = -b1 / a11;
        return {0, T, b1 * T + cc};
    };
    // Slides along the edge V1 to V2, where s + t = 1; numer / denom is the share of V1.
    auto hypotenuse = [&](float numer) -> Closest {
        const float denom = a00 - 2 * a01 + a11;
        if (numer >= denom) return {1, 0, a00 + 2 * b0 + cc};
        const float S = numer / denom;
        return {S, 1 - S, interior(S, 1 - S)};
    };
    if (s + t <= det) {
        if (s < 0) {
            if (t < 0) return b0 < 0 ? edge0() : edge1();  // region 4
            return edge1();                                // region 3
        }
        if (t < 0) return edge0();  // region 5
        // There is no det to divide by; the huge distance makes the planeDist > 0 test fail for
        // radii below 10,000.
        if (det == 0) return {0, 0, 100000000.0f};  // region 0 of a degenerate triangle
        s /= det;
        t /= det;
        return {s, t, interior(s, t)};
    }
    // Beyond V2 the closest point may lie on either edge meeting there; comparing tmp1 with tmp0
    // tells whether moving from V2 towards V1 gets nearer.
    if (s < 0) {  // region 2
        const float tmp0 = a01 + b0, tmp1 = a11 + b1;
        if (tmp1 > tmp0) return hypotenuse(tmp1 - tmp0);
        if (tmp1 <= 0) return {0, 1, a11 + 2 * b1 + cc};
        if (b1 >= 0) return {0, 0, cc};
        const float T = -b1 / a11;
        return {0, T, b1 * T + cc};
    }
    // The mirror case around V1, with the roles of s and t exchanged.
    if (t < 0) {  // region 6
        const float tmp0 = a01 + b1, tmp1 = a00 + b0;
        if (tmp1 > tmp0) {
            const float numer = tmp1 - tmp0, denom = a00 - 2 * a01 + a11;
            if (numer >= denom) return {0, 1, a11 + 2 * b1 + cc};
            const float T = numer / denom;
            return {1 - T, T, interior(1 - T, T)};
        }
        if (tmp1 <= 0) return {1, 0, a00 + 2 * b0 + cc};
        if (b0 >= 0) return {0, 0, cc};
        const float S = -b0 / a00;
        return {S, 0, b0 * S + cc};
    }
    const float numer = a11 + b1 - a01 - b0;  // region 1
    if (numer <= 0) return {0, 1, a11 + 2 * b1 + cc};
    return hypotenuse(numer);
}

bool Finite4(const Vec4f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

s32 CompSphereVsFastTriPen(const Sphere_Z& sphere, const CollisionFastTriangle_Z& tri, PENETRATION& pen, bool testOnly,
                           float planeDist) {
    const Vec4f c(sphere.Center);
    const float r = sphere.Radius;
    // A NaN planeDist has to be refused here, as it would fail the > 0 check and fall into the
    // second method.
    if (!Finite4(c) || !std::isfinite(r) || !(planeDist == planeDist) || !Finite4(tri.V0) || !Finite4(tri.E0) ||
        !Finite4(tri.E1) || !Finite4(tri.UnitNormal))
        return 0;
    const Closest q = ClosestPoint(tri, c);
    const Vec4f P = tri.V0 + tri.E0 * q.s + tri.E1 * q.t;
    // Rounding can leave the squared distance a hair below 0.
    const float sq = Max(q.sq, 0.0f);
    const Vec4f& n = tri.UnitNormal;
    if (planeDist > 0.0f) {
        if (!(sq <= r * r)) return 0;
        if (testOnly) return 1;
        const float depth = r - Sqrt(sq);
        // Still a touch, but pen already holds a deeper contact. The caller must set pen.Depth
        // before the first call.
        if (!(depth >= pen.Depth)) return 1;
        const Vec4f cp = c - P;
        const float l2 = cp.GetNorm2();
        // A centre exactly on the triangle leaves along the normal.
        const Vec4f dir = l2 > 0.0f ? cp * (1.0f / Sqrt(l2)) : n;
        pen.Depth = depth;
        pen.Normal = Vec4f(dir.x, dir.y, dir.z, 0.0f);
        // The point of the sphere lying deepest along the push direction, not the point on the
        // triangle.
        pen.Point = Vec4f(c.x - r * dir.x, c.y - r * dir.y, c.z - r * dir.z, 0.0f);
        return 1;
    }
    // Shifts the contact point along the normal towards the centre by at most 0.2, so a centre
    // slightly behind the face is still pushed out to the front.
    const float off = Clamp((c - P) * n, -0.2f, 0.2f);
    const Vec4f P2(P.x + off * n.x, P.y + off * n.y, P.z + off * n.z, 1.0f);
    const float dist = Sqrt(Max(Vec4_Dist2(P2, c), 0.0f));
    if (!(dist <= r)) return 0;
    if (testOnly) return 1;
    // The shift reached the centre, so no direction is left and the normal serves. With r = 0.5
    // and a centre 0.1 behind the face, off = -0.1 and the depth is 0.6.
    if (dist < 0.0001f) {
        const float depth = r + Sqrt(off * off * n.GetNorm2());
        if (!(depth > pen.Depth)) return 1;
        pen.Depth = depth;
        pen.Normal = n;
        pen.Point = Vec4f(c.x - r * n.x, c.y - r * n.y, c.z - r * n.z, 0.0f);
        return 1;
    }
    const float depth = r - dist;
    if (!(depth > pen.Depth)) return 1;
    // When the shift falls short, the push runs from the shifted point to the centre: 0.3 behind
    // the face leaves dist = 0.1, and the direction is opposite to the normal.
    const Vec4f dir = (c - P2) * (1.0f / dist);
    pen.Depth = depth;
    pen.Normal = Vec4f(dir.x, dir.y, dir.z, 0.0f);
    pen.Point = Vec4f(c.x - r * dir.x, c.y - r * dir.y, c.z - r * dir.z, 0.0f);
    return 1;
}
