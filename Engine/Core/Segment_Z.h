// Segment_Z and Capsule_Z: a segment (origin, length, unit direction) and the same segment swept
// by a sphere. Plain data: the default constructors leave every field undefined.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Vec3f.h"

struct Segment_Z {
    Vec3f Origin;
    float Length;
    Vec3f Direction;  // of unit length when built from two distinct points

    Segment_Z() = default;
    // Origin a toward b; two equal points give length 0 and the zero direction.
    Segment_Z(const Vec3f& a, const Vec3f& b);
    Segment_Z(const Vec3f& origin, const Vec3f& direction, float length)
        : Origin(origin), Length(length), Direction(direction) {}
};

// A segment swept by a sphere; its first three fields are those of Segment_Z.
struct Capsule_Z : Segment_Z {
    float Radius;

    Capsule_Z() = default;
    Capsule_Z(const Vec3f& origin, const Vec3f& direction, float length, float radius)
        : Segment_Z(origin, direction, length), Radius(radius) {}
};

// The capsule carried through m: lengths and radius take the scale of the direction (rows 0 to 2
// must not flatten it to zero).
Capsule_Z operator*(const Mat4x4& m, const Capsule_Z& k);

// Distance between the two infinite lines carrying a and b (the lengths are not used).
float DistLineLine(const Segment_Z& a, const Segment_Z& b);
