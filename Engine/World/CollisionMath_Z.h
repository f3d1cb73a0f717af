// Small helpers shared by the primitive collision tests: finiteness of the inputs, writing a hit,
// and normalising with a chosen fallback so that a zero vector never reaches a report.
#pragma once

#include <cmath>

#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Cylindre_Z.h"

namespace ColDetail {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(const Vec3f& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const Vec4f& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const Segment_Z& s) { return Finite(s.Origin) && Finite(s.Direction) && Finite(s.Length); }
inline bool Finite(const Capsule_Z& k) { return Finite(static_cast<const Segment_Z&>(k)) && Finite(k.Radius); }
inline bool Finite(const Sphere_Z& s) { return Finite(s.Center) && Finite(s.Radius); }
inline bool Finite(const Cylindre_Z& c) {
    return Finite(c.Base) && Finite(c.Axis) && Finite(c.Height) && Finite(c.Radius);
}
// A segment or sweep that goes somewhere.
inline bool Moves(const Segment_Z& s) { return s.Length > 0.0f && s.Direction.GetNorm2() > 0.0f; }

inline Vec3f V3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

// v of unit length; fallback when v is zero. Vectors whose squared length under- or overflows are
// scaled by their largest component first.
inline Vec3f UnitOr(const Vec3f& v, const Vec3f& fallback) {
    const float n2 = v.GetNorm2();
    if (n2 > 1e-30f && n2 < 1e30f) return v * (1.0f / Sqrt(n2));
    const float m = Max(Max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
    if (!(m > 0.0f) || !(m <= 3.4e38f)) return fallback;
    const Vec3f s(v.x / m, v.y / m, v.z / m);
    return s * (1.0f / Sqrt(s.GetNorm2()));
}

// Writes a hit: Pos with w = 1, the three components of the normal, Dist.
inline void Record(CollisionReport_Z& r, const Vec3f& pos, const Vec3f& normal, float dist) {
    r.Pos = Vec4f(pos.x, pos.y, pos.z, 1.0f);
    r.Normal = Vec4f(normal.x, normal.y, normal.z, 1.0f);
    r.Dist = dist;
}

// t within the segment and no farther than the report (a NaN fails).
inline bool Within(float t, float len, float dist) { return t >= 0.0f && t <= len && t <= dist; }

}  // namespace ColDetail
