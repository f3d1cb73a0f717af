// Segment and static-sphere tests against one primitive, and the early overlap tests of the
// object queries.
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

s32 SegmentVsSphere(const Segment_Z& seg, const Sphere_Z& sphere, CollisionReport_Z& report) {
    if (!Finite(seg) || !Finite(sphere) || !Moves(seg)) return 0;
    const Vec3f& O = seg.Origin;
    const Vec3f& d = seg.Direction;
    const Vec3f& c = sphere.Center;
    const float r2 = sphere.Radius * sphere.Radius;
    const float t = (c - O) * d;
    const Vec3f M = O + d * t;
    const float m2 = (M - c).GetNorm2();
    if (!(m2 <= r2)) return 0;
    const float s = t - Sqrt(r2 - m2);
    if (!Within(s, seg.Length, report.Dist)) return 0;
    const Vec3f P = O + d * s;
    Record(report, P, UnitOr(P - c, -d), s);
    return 1;
}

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
    const Vec3f w = L > 1e-6f ? V / L : V;
    const float m = (C0 - Q0) * w;
    const Vec3f M = Q0 + w * m;
    if (!((M - C0).GetNorm2() <= R2)) return 0;

    // The disc facing the start, as a plane.
    const float k = d * u;
    if (k > 0.0f) {
        const float a = O * u - C0 * u;
        if (a < 0.0f) {
            const float t = -a / k;
            if (!Within(t, len, report.Dist)) return 0;
            const Vec3f P = O + d * t;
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
    const float m1 = m - Sqrt(R2 - (M - C0).GetNorm2());
    const float t = m1 * len / L;
    if (!Within(t, len, report.Dist)) return 0;
    const Vec3f P = O + d * t;
    const float y = (P - C0) * u;
    if (!(y >= 0.0f && y <= cyl.Height)) return 0;
    Record(report, P, UnitOr(Q0 + w * m1 - C0, -w), t);
    return 1;
}

namespace {
#if defined(__SSE2__)
// The segment-triangle test in vector form. Every lane does the operations of the scalar
// expressions ((V1 - V0) ^ (V2 - V0), dot products summed x + y, then + z, ...) in their order,
// so each value, decision and record is the one of the scalar form below.
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1)), bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}
// x*x' + y*y' + z*z' in lane 0.
inline __m128 Dot3v(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    const __m128 s = _mm_add_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_add_ss(s, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2)));
}
// a.b in lane 0 and a.c in lane 1, each summed x + y, then + z, as Dot3 does.
inline __m128 Dot3Pair(__m128 a, __m128 b, __m128 c) {
    const __m128 mb = _mm_mul_ps(a, b), mc = _mm_mul_ps(a, c);
    const __m128 lo = _mm_unpacklo_ps(mb, mc);  // bx, cx, by, cy
    return _mm_add_ps(_mm_add_ps(lo, _mm_movehl_ps(lo, lo)), _mm_unpackhi_ps(mb, mc));
}
// x, y, z of v with w = 1, as a report's Pos and Normal hold them.
inline __m128 WithW1(__m128 v) {
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_or_ps(_mm_and_ps(v, xyz), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
}

// The segment's fields as vectors, read inside the object: the origin (w: the length) and the
// direction (w: the length).
static_assert(offsetof(Segment_Z, Origin) == 0 && offsetof(Segment_Z, Length) == 12 &&
                  offsetof(Segment_Z, Direction) == 16 && sizeof(Segment_Z) >= 28,
              "the segment's fields as the vector loads read them");
inline __m128 SegmentOrigin(const Segment_Z& seg) {
    __m128 v;
    std::memcpy(&v, reinterpret_cast<const char*>(&seg), 16);
    return v;
}
inline __m128 SegmentDirection(const Segment_Z& seg) {
    __m128 v;
    std::memcpy(&v, reinterpret_cast<const char*>(&seg) + 12, 16);  // length, x, y, z
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 3, 2, 1));
}

// Worked on the unnormalised normal N = |N| n; the decisions are those on n scaled by |N|: a <= 0,
// t outside [0, len] or beyond Dist, |N| <= 1e-6, triple products under -1e-4 (so products all
// >= 0 pass, the bound being at most 0). The w lanes carry nothing.
inline s32 SegmentVsTriCorners(const Segment_Z& seg, __m128 V0, __m128 V1, __m128 V2, CollisionReport_Z& report) {
    const __m128 N = Cross(_mm_sub_ps(V1, V0), _mm_sub_ps(V2, V0));
    const __m128 D = SegmentDirection(seg);
    const __m128 ndv = Dot3v(N, D);
    if (!(_mm_cvtss_f32(ndv) < 0.0f)) return 0;  // leaving the front (t < 0) or parallel
    const __m128 O = SegmentOrigin(seg);
    // The corners' coordinates one a lane (x of V0, V1, V2, ...) and turned by one lane (x of V1,
    // V2, V0), for the triple products below; none of it waits for t.
    __m128 X = V0, Y = V1, Z = V2, W = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(X, Y, Z, W);
    const __m128 Xr = _mm_shuffle_ps(X, X, _MM_SHUFFLE(3, 0, 2, 1)), Yr = _mm_shuffle_ps(Y, Y, _MM_SHUFFLE(3, 0, 2, 1)),
                 Zr = _mm_shuffle_ps(Z, Z, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 Ox = _mm_shuffle_ps(O, O, _MM_SHUFFLE(0, 0, 0, 0)), Oy = _mm_shuffle_ps(O, O, _MM_SHUFFLE(1, 1, 1, 1)),
                 Oz = _mm_shuffle_ps(O, O, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 Dx = _mm_shuffle_ps(D, D, _MM_SHUFFLE(0, 0, 0, 0)), Dy = _mm_shuffle_ps(D, D, _MM_SHUFFLE(1, 1, 1, 1)),
                 Dz = _mm_shuffle_ps(D, D, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 nov = Dot3Pair(N, O, V0);  // N.O, N.V0
    // -a = N.V0 - N.O exactly when a is not 0 (and a = 0 fails below either way).
    const __m128 nav = _mm_sub_ss(_mm_shuffle_ps(nov, nov, _MM_SHUFFLE(1, 1, 1, 1)), nov);
    if (!(_mm_cvtss_f32(nav) < 0.0f)) return 0;  // starts behind or on the plane (a <= 0)
    const __m128 tv = _mm_div_ss(nav, ndv);
    const float t = _mm_cvtss_f32(tv);
    if (!Within(t, seg.Length, report.Dist)) return 0;
    // (N.N is never negative: the exact root, as Sqrt gives it.)
    const __m128 Lv = _mm_sqrt_ss(Dot3v(N, N));
    const __m128 T = _mm_shuffle_ps(tv, tv, _MM_SHUFFLE(0, 0, 0, 0));
    // P = O + d t, each coordinate in every lane; then the lanes of A = V0 - P, B, C.
    const __m128 Px = _mm_add_ps(Ox, _mm_mul_ps(Dx, T)), Py = _mm_add_ps(Oy, _mm_mul_ps(Dy, T)),
                 Pz = _mm_add_ps(Oz, _mm_mul_ps(Dz, T));
    const __m128 px = _mm_sub_ps(X, Px), py = _mm_sub_ps(Y, Py), pz = _mm_sub_ps(Z, Pz);
    const __m128 qx = _mm_sub_ps(Xr, Px), qy = _mm_sub_ps(Yr, Py), qz = _mm_sub_ps(Zr, Pz);
    const __m128 kx = _mm_sub_ps(_mm_mul_ps(py, qz), _mm_mul_ps(pz, qy));
    const __m128 ky = _mm_sub_ps(_mm_mul_ps(pz, qx), _mm_mul_ps(px, qz));
    const __m128 kz = _mm_sub_ps(_mm_mul_ps(px, qy), _mm_mul_ps(py, qx));
    const __m128 nx = _mm_shuffle_ps(N, N, _MM_SHUFFLE(0, 0, 0, 0)), ny = _mm_shuffle_ps(N, N, _MM_SHUFFLE(1, 1, 1, 1)),
                 nz = _mm_shuffle_ps(N, N, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 tp = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kx, nx), _mm_mul_ps(ky, ny)), _mm_mul_ps(kz, nz));
    const __m128 tol = _mm_mul_ss(_mm_set_ss(-1e-4f), Lv);
    const bool inside = (_mm_movemask_ps(_mm_cmpge_ps(tp, _mm_shuffle_ps(tol, tol, _MM_SHUFFLE(0, 0, 0, 0)))) & 7) == 7;
    if (!((_mm_cvtss_f32(Lv) > 1e-6f) & inside)) return 0;  // degenerate or outside
    const __m128 inv = _mm_div_ss(_mm_set_ss(1.0f), Lv);
    const __m128 P = _mm_add_ps(O, _mm_mul_ps(D, T));
    _mm_store_ps(&report.Pos.x, WithW1(P));
    _mm_store_ps(&report.Normal.x, WithW1(_mm_mul_ps(N, _mm_shuffle_ps(inv, inv, _MM_SHUFFLE(0, 0, 0, 0)))));
    report.Dist = t;
    return 1;
}
inline __m128 Corner(const Vec4f& v) { return _mm_load_ps(&v.x); }
// A packed corner as floats. Each 16-bit value lands in the high half of its 32-bit lane (the
// value times 2^16, sign included); converted and scaled by 2^-26 it is the value / 1024. Every
// step is exact.
inline __m128 Corner(const Vec3f_S16_Z& v) {
    s32 xy;
    std::memcpy(&xy, &v.X, 4);
    const __m128i i = _mm_insert_epi16(_mm_cvtsi32_si128(xy), v.Z, 2);  // X, Y, Z, 0 in the low 16-bit lanes
    return _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), i)), _mm_set1_ps(1.0f / 67108864.0f));
}
#else
inline s32 SegmentVsTriCorners(const Segment_Z& seg, const Vec3f& V0, const Vec3f& V1, const Vec3f& V2,
                               CollisionReport_Z& report) {
    const Vec3f N = (V1 - V0) ^ (V2 - V0);
    const Vec3f& O = seg.Origin;
    const float nd = N * seg.Direction;
    if (!(nd < 0.0f)) return 0;
    const float a = N * O - N * V0;
    if (!(a > 0.0f)) return 0;
    const float t = -a / nd;
    if (!Within(t, seg.Length, report.Dist)) return 0;
    const float L = Sqrt(N.GetNorm2());
    const Vec3f P = O + seg.Direction * t;
    const Vec3f A = V0 - P, B = V1 - P, C = V2 - P;
    const float tol = -1e-4f * L;
    if (!(L > 1e-6f && (A ^ B) * N >= tol && (B ^ C) * N >= tol && (C ^ A) * N >= tol)) return 0;
    Record(report, P, N * (1.0f / L), t);
    return 1;
}
inline Vec3f Corner(const Vec4f& v) { return V3(v); }
inline Vec3f Corner(const Vec3f_S16_Z& v) {
    return Vec3f(static_cast<float>(v.X) * (1.0f / 1024.0f), static_cast<float>(v.Y) * (1.0f / 1024.0f),
                 static_cast<float>(v.Z) * (1.0f / 1024.0f));
}
#endif
}  // namespace

s32 SegmentVsTri(const Segment_Z& seg, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2, CollisionReport_Z& report) {
    return SegmentVsTriCorners(seg, Corner(v0), Corner(v1), Corner(v2), report);
}

s32 SegmentVsTri(const Segment_Z& seg, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                 CollisionReport_Z& report) {
    return SegmentVsTriCorners(seg, Corner(v0), Corner(v1), Corner(v2), report);
}

s32 SegmentVsInfinySeg(const Segment_Z& seg, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report) {
    if (!Finite(seg) || !Finite(a) || !Finite(b) || !Moves(seg)) return 0;
    const Vec3f A = V3(a), B = V3(b);
    const Vec3f E = B - A;
    const Vec3f N(-E.z, 0.0f, E.x);
    if (!(N.GetNorm2() > 0.0f)) return 0;  // a vertical edge raises no wall
    const Vec3f& O = seg.Origin;
    const float ap = N * O - N * A;
    const float t = -ap / (N * seg.Direction);
    if (!Within(t, seg.Length, report.Dist)) return 0;
    const Vec3f P = O + seg.Direction * t;
    const Vec3f PA = P - A;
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
    const float s = (D.x * E.x + D.z * E.z) / h2;
    const float y = D.y - s * E.y;
    const Vec3f Q = A + E * Clamp(s, 0.0f, 1.0f) + VEC3F_UP * Max(y, 0.0f);
    const float q2 = (c - Q).GetNorm2();
    if (!(q2 <= sphere.Radius * sphere.Radius)) return 0;
    // From the wall's plane to the centre, horizontal.
    Vec3f n = c - (A + E * s + VEC3F_UP * y);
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
    if (t >= 0.0f && t <= l) return 1;
    if (t < 0.0f) return (K - p).GetNorm2() < R2 ? 1 : 0;
    if (t > l) return (K + k * l - p).GetNorm2() < R2 ? 1 : 0;
    return 0;
}
}  // namespace

s32 SphereVsCapsule(const Sphere_Z& sphere, const Capsule_Z& capsule) {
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
