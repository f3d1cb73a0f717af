// The plan geometry the zone occluder's passes share: 2D cross and dot products, lengths and
// unit vectors of (x, z) vectors kept in Vec2f. Header only.
#pragma once

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Vec2f.h"

namespace OccluderMath_Z {

inline f32 Cross(const Vec2f& a, const Vec2f& b) { return a.x * b.y - a.y * b.x; }
inline f32 Dot(const Vec2f& a, const Vec2f& b) { return a.x * b.x + a.y * b.y; }
inline f32 Length2(const Vec2f& a) { return a.x * a.x + a.y * a.y; }
inline f32 Length(const Vec2f& a) { return Sqrt(Length2(a)); }
// The unit vector along a; a zero vector stays zero.
inline Vec2f Unit(const Vec2f& a) {
    const f32 l = Length(a);
    return l > 0.0f ? Vec2f(a.x / l, a.y / l) : Vec2f(0.0f, 0.0f);
}

}  // namespace OccluderMath_Z
