// Vec3f_S16_Z: a collision vertex packed into three signed 16-bit integers (X, Y, Z, 6 bytes) in
// units of 1/1024. Packable coordinates run from -32 to 32767/1024; meshes keep their collision
// geometry inside that range.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

struct Vec3f_S16_Z {
    s16 X, Y, Z;

    // Each component c becomes the integer part (toward zero) of c * 1024 + 0.5, kept in 16 bits:
    // the integer is saturated to the 32-bit range first (NaN packs as 0), then its low 16 bits
    // are kept, so a coordinate beyond the packable range wraps (40 packs as -24576).
    void Set(const Vec3f& v);
    // The same rounding, but a value beyond the 16-bit range lands on its edge (NaN packs as 0):
    // for drawing data (sprite corners), where a wrapped coordinate would throw a corner across
    // the screen.
    void SetSaturated(const Vec3f& v);
    // X/1024, Y/1024, Z/1024 into x, y, z; w carries no meaning afterwards.
    void Get(Vec4f& out) const {
        out.x = static_cast<float>(X) * (1.0f / 1024.0f);
        out.y = static_cast<float>(Y) * (1.0f / 1024.0f);
        out.z = static_cast<float>(Z) * (1.0f / 1024.0f);
    }
    // The three corners of a triangle at once.
    static void Get(const Vec3f_S16_Z& a, const Vec3f_S16_Z& b, const Vec3f_S16_Z& c, Vec4f& oa, Vec4f& ob, Vec4f& oc) {
        a.Get(oa);
        b.Get(ob);
        c.Get(oc);
    }
};
static_assert(sizeof(Vec3f_S16_Z) == 6, "three packed shorts");
