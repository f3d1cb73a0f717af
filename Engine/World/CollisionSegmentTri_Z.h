// The segment-triangle test (both corner forms), defined here so that the queries that run it
// over many triangles get it inlined. Included by Collision_Z.h, which declares and describes it.
#pragma once

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

namespace ColDetail::SegTri {

#if defined(__SSE2__)
// The segment-triangle test in vector form. Every lane does the operations of the scalar
// expressions ((V1 - V0) ^ (V2 - V0), dot products summed x + y, then + z, ...) in their order,
// so each value, decision and record is the one of the scalar form below.
// A one-source lane shuffle written as pshufd, which needs no copy of its source.
template <int imm>
inline __m128 Swz(__m128 v) {
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), imm));
}
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 ayzx = Swz<_MM_SHUFFLE(3, 0, 2, 1)>(a), azxy = Swz<_MM_SHUFFLE(3, 1, 0, 2)>(a);
    const __m128 byzx = Swz<_MM_SHUFFLE(3, 0, 2, 1)>(b), bzxy = Swz<_MM_SHUFFLE(3, 1, 0, 2)>(b);
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}
// x*x' + y*y' + z*z' in lane 0.
inline __m128 Dot3v(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    const __m128 s = _mm_add_ss(m, Swz<_MM_SHUFFLE(1, 1, 1, 1)>(m));
    return _mm_add_ss(s, Swz<_MM_SHUFFLE(2, 2, 2, 2)>(m));
}
// x*x' + y*y' + z*z' in every lane.
inline __m128 Dot3All(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    return _mm_add_ps(_mm_add_ps(Swz<_MM_SHUFFLE(0, 0, 0, 0)>(m), Swz<_MM_SHUFFLE(1, 1, 1, 1)>(m)),
                      Swz<_MM_SHUFFLE(2, 2, 2, 2)>(m));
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
    return Swz<_MM_SHUFFLE(0, 3, 2, 1)>(v);
}

// Worked on the unnormalised normal N = |N| n; the decisions are those on n scaled by |N|: a <= 0,
// t outside [0, len] or beyond Dist, |N| <= 1e-6, triple products under -1e-4 (so products all
// >= 0 pass, the bound being at most 0). The w lanes carry nothing.
// E1 and E2 are V1 - V0 and V2 - V0, which the packed form gets one step sooner (below).
inline s32 SegmentVsTriCorners(const Segment_Z& seg, __m128 V0, __m128 V1, __m128 V2, __m128 E1, __m128 E2,
                               CollisionReport_Z& report) {
    const __m128 N = Cross(E1, E2);
    const __m128 D = SegmentDirection(seg);
    const __m128 ndv = Dot3All(N, D);
    if (!(_mm_cvtss_f32(ndv) < 0.0f)) return 0;  // leaving the front (t < 0) or parallel
    const __m128 O = SegmentOrigin(seg);
    // The corners' coordinates one a lane (x of V0, V1, V2, and again V2) and turned by one lane
    // (x of V1, V2, V0), for the triple products below; none of it waits for t.
    const __m128 xy01 = _mm_unpacklo_ps(V0, V1), zw01 = _mm_unpackhi_ps(V0, V1);
    const __m128 X = _mm_shuffle_ps(xy01, V2, _MM_SHUFFLE(0, 0, 1, 0)),
                 Y = _mm_shuffle_ps(xy01, V2, _MM_SHUFFLE(1, 1, 3, 2)),
                 Z = _mm_shuffle_ps(zw01, V2, _MM_SHUFFLE(2, 2, 1, 0));
    const __m128 Xr = Swz<_MM_SHUFFLE(3, 0, 2, 1)>(X), Yr = Swz<_MM_SHUFFLE(3, 0, 2, 1)>(Y),
                 Zr = Swz<_MM_SHUFFLE(3, 0, 2, 1)>(Z);
    // -a = N.V0 - N.O exactly when a is not 0 (and a = 0 fails below either way).
    const __m128 nav = _mm_sub_ps(Dot3All(N, V0), Dot3All(N, O));
    if (!(_mm_cvtss_f32(nav) < 0.0f)) return 0;  // starts behind or on the plane (a <= 0)
    const __m128 tv = _mm_div_ps(nav, ndv);  // t in every lane
    const float t = _mm_cvtss_f32(tv);
    if (!((t >= 0.0f) & (t <= seg.Length) & (t <= report.Dist))) return 0;  // Within, in one test
    // (N.N is never negative: the exact root, as Sqrt gives it.)
    const __m128 Lv = _mm_sqrt_ss(Dot3v(N, N));
    // P = O + d t, then each coordinate in every lane, and the lanes of A = V0 - P, B, C.
    const __m128 P = _mm_add_ps(O, _mm_mul_ps(D, tv));
    const __m128 Px = Swz<_MM_SHUFFLE(0, 0, 0, 0)>(P), Py = Swz<_MM_SHUFFLE(1, 1, 1, 1)>(P),
                 Pz = Swz<_MM_SHUFFLE(2, 2, 2, 2)>(P);
    const __m128 px = _mm_sub_ps(X, Px), py = _mm_sub_ps(Y, Py), pz = _mm_sub_ps(Z, Pz);
    const __m128 qx = _mm_sub_ps(Xr, Px), qy = _mm_sub_ps(Yr, Py), qz = _mm_sub_ps(Zr, Pz);
    const __m128 kx = _mm_sub_ps(_mm_mul_ps(py, qz), _mm_mul_ps(pz, qy));
    const __m128 ky = _mm_sub_ps(_mm_mul_ps(pz, qx), _mm_mul_ps(px, qz));
    const __m128 kz = _mm_sub_ps(_mm_mul_ps(px, qy), _mm_mul_ps(py, qx));
    const __m128 nx = Swz<_MM_SHUFFLE(0, 0, 0, 0)>(N), ny = Swz<_MM_SHUFFLE(1, 1, 1, 1)>(N),
                 nz = Swz<_MM_SHUFFLE(2, 2, 2, 2)>(N);
    const __m128 tp = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kx, nx), _mm_mul_ps(ky, ny)), _mm_mul_ps(kz, nz));
    const __m128 tol = _mm_mul_ss(_mm_set_ss(-1e-4f), Lv);
    // A lane not >= the tolerance (under it, or NaN) is outside.
    const int outside = _mm_movemask_ps(_mm_cmpnge_ps(tp, Swz<_MM_SHUFFLE(0, 0, 0, 0)>(tol))) & 7;
    if (!(_mm_cvtss_f32(Lv) > 1e-6f) | (outside != 0)) return 0;  // degenerate or outside
    const __m128 inv = _mm_div_ss(_mm_set_ss(1.0f), Lv);
    _mm_store_ps(&report.Pos.x, WithW1(P));
    _mm_store_ps(&report.Normal.x, WithW1(_mm_mul_ps(N, Swz<_MM_SHUFFLE(0, 0, 0, 0)>(inv))));
    report.Dist = t;
    return 1;
}
inline __m128 Corner(const Vec4f& v) { return _mm_load_ps(&v.x); }
// A packed corner as floats, with no conversion instruction. Each 16-bit value v, its sign bit
// flipped (v + 2^15, from 0 to 2^16 - 1), becomes the low mantissa bits of 12288 = 1.5 x 2^13,
// whose last mantissa bit is worth 2^-10: that float is 12288 + (v + 2^15) / 1024 exactly (the
// biased corner), and less 12320 it is v / 1024 exactly (a multiple of 2^-10 under 32 in size;
// 0 gives +0). The difference of two biased corners is exactly the difference of the corners.
inline __m128 CornerBiased(const Vec3f_S16_Z& v) {
    s32 xy;
    std::memcpy(&xy, &v.X, 4);
    const __m128i i = _mm_insert_epi16(_mm_cvtsi32_si128(xy), v.Z, 2);  // X, Y, Z, 0 in the low 16-bit lanes
    return _mm_castsi128_ps(_mm_xor_si128(_mm_unpacklo_epi16(i, _mm_setzero_si128()), _mm_set1_epi32(0x46408000)));
}
inline __m128 Unbiased(__m128 biased) { return _mm_sub_ps(biased, _mm_set1_ps(12320.0f)); }
inline __m128 Corner(const Vec3f_S16_Z& v) { return Unbiased(CornerBiased(v)); }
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

}  // namespace ColDetail::SegTri

inline s32 SegmentVsTri(const Segment_Z& seg, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2, CollisionReport_Z& report) {
    using namespace ColDetail::SegTri;
#if defined(__SSE2__)
    const __m128 a = Corner(v0), b = Corner(v1), c = Corner(v2);
    return SegmentVsTriCorners(seg, a, b, c, _mm_sub_ps(b, a), _mm_sub_ps(c, a), report);
#else
    return SegmentVsTriCorners(seg, Corner(v0), Corner(v1), Corner(v2), report);
#endif
}

inline s32 SegmentVsTri(const Segment_Z& seg, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                        CollisionReport_Z& report) {
    using namespace ColDetail::SegTri;
#if defined(__SSE2__)
    const __m128 a = CornerBiased(v0), b = CornerBiased(v1), c = CornerBiased(v2);
    return SegmentVsTriCorners(seg, Unbiased(a), Unbiased(b), Unbiased(c), _mm_sub_ps(b, a), _mm_sub_ps(c, a), report);
#else
    return SegmentVsTriCorners(seg, Corner(v0), Corner(v1), Corner(v2), report);
#endif
}

