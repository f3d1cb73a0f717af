// Cylindre_Z: a finite cylinder, nine floats in stored order (meshes copy them as 36 raw bytes).
// A point P is inside when h = (P - Base) . Axis is in [0, Height] and P is within Radius of the
// axis line. The top disc's centre is Base + Axis * Height.
#pragma once

#include "Engine/Includes/Vec3f.h"

struct Cylindre_Z {
    Vec3f Base;      // centre of the bottom disc
    float Height;    // along the axis
    Vec3f Axis;      // unit, bottom disc to top disc
    float Reserved;  // part of the stored record; no test reads it
    float Radius;    // of both discs

    Cylindre_Z() = default;
    Cylindre_Z(const Vec3f& base, const Vec3f& axis, float height, float radius)
        : Base(base), Height(height), Axis(axis), Reserved(0.0f), Radius(radius) {}
    Vec3f GetTop() const { return Base + Axis * Height; }
};
static_assert(sizeof(Cylindre_Z) == 36, "stored as nine floats");
