// CullCone_Z: a culling cone. A point inside the cone and beyond its near distance is hidden and
// need not be drawn. A near distance of exactly 10001 marks a cone that is not set. Plain data.
#pragma once

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

inline constexpr float CULLCONE_UNSET = 10001.0f;

struct CullCone_Z {
    Vec3f Apex;
    float Near;
    Vec3f Axis;  // unit
    float CosLimit;  // cosine of the half angle

    // True when p (x, y, z) lies in the cone beyond the near distance.
    bool IsCulled(const Vec4f& p) const {
        if (Near == CULLCONE_UNSET) return false;
        const Vec3f g(p.x - Apex.x, p.y - Apex.y, p.z - Apex.z);
        const float t = g * Axis;
        if (t < Near) return false;
        return t * InvSqrt(1.0f, g.GetNorm2()) >= CosLimit;
    }
};
