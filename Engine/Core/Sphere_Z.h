// Sphere_Z: a bounding sphere (centre, radius). Plain data: the default constructor leaves it
// undefined.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

struct Sphere_Z {
    Vec3f Center;
    float Radius;

    Sphere_Z() = default;
    Sphere_Z(const Vec3f& c, float r) : Center(c), Radius(r) {}
    // The sphere about a capsule's middle that contains it.
    explicit Sphere_Z(const Capsule_Z& k)
        : Center(k.Origin + k.Direction * (k.Length / 2.0f)), Radius(k.Length / 2.0f + k.Radius) {}

    // Sphere centred on the axis-aligned box of n points (n >= 1; n < 1 leaves the sphere as it
    // was), reaching the farthest of them.
    void Set(const Vec3f* points, s32 n);
    // Grows the sphere just enough to contain p.
    void Add(const Vec3f& p);
};

// Centre transformed as a point; radius scaled by the length of m's row 0 (a uniform scale).
// (Inline: every node's update takes its object's sphere through it.)
inline Sphere_Z operator*(const Mat4x4& m, const Sphere_Z& s) {
    const float x = m.m[0][0], y = m.m[0][1], z = m.m[0][2];
    return Sphere_Z(m * s.Center, s.Radius * Sqrt(x * x + y * y + z * z));
}
