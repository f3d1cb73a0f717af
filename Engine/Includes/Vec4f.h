// Vec4f: a 3D point or direction in a 16-byte aligned four-float slot, and the Vec4_ functions
// that collision, physics, particles and surface drawing use on it.
//
// Lengths, distances, dot and cross products use x, y and z only. Operations that produce a new
// point set w to 1; the others copy, scale or keep w as each one says below (callers rely on it).
// The Vec4_ functions write their result into the destination passed first, which may be one of
// the inputs: every input is read before the destination is written.
// Plain data: the default constructor leaves the components undefined.
#pragma once

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

struct alignas(16) Vec4f {
    float x, y, z, w;

    Vec4f() = default;
    constexpr Vec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vec4f(const Vec4f&) = default;
    Vec4f& operator=(const Vec4f&) = default;
    // A point: w = 1.
    constexpr Vec4f(const Vec3f& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}
    Vec4f& operator=(const Vec3f& v) {
        x = v.x;
        y = v.y;
        z = v.z;
        w = 1.0f;
        return *this;
    }

    void Set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // Sum, difference, negation and cross product are new points: w = 1.
    Vec4f operator+(const Vec4f& v) const { return Vec4f(x + v.x, y + v.y, z + v.z, 1.0f); }
    Vec4f operator-(const Vec4f& v) const { return Vec4f(x - v.x, y - v.y, z - v.z, 1.0f); }
    Vec4f operator-() const { return Vec4f(-x, -y, -z, 1.0f); }
    Vec4f operator^(const Vec4f& v) const {
        return Vec4f(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x, 1.0f);
    }
    // In place: w unchanged.
    Vec4f& operator+=(const Vec4f& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec4f& operator-=(const Vec4f& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // Scaling scales w too.
    Vec4f operator*(float s) const { return Vec4f(x * s, y * s, z * s, w * s); }
    Vec4f& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // Dot product of x, y, z.
    float operator*(const Vec4f& v) const { return x * v.x + y * v.y + z * v.z; }

    float GetNorm2() const { return x * x + y * y + z * z; }
    float GetNorm() const { return Sqrt(GetNorm2()); }
    // x, y, z divided by the length (never zero in the callers); w unchanged.
    void Normalize() {
        const float n = GetNorm();
        x /= n;
        y /= n;
        z /= n;
    }
    // Normalises by the largest component first, so that tiny and huge vectors keep their
    // precision; w is scaled by the final factor. False (vector unchanged) for a zero x, y, z.
    bool ANormalize() {
        const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        float *d, *o1, *o2;
        float ad;
        if (ax > ay && ax > az) {
            d = &x, o1 = &y, o2 = &z, ad = ax;
        } else if (ax > ay) {
            d = &z, o1 = &x, o2 = &y, ad = az;
        } else if (ay > az) {
            d = &y, o1 = &x, o2 = &z, ad = ay;
        } else if (az > 0.0f) {
            d = &z, o1 = &x, o2 = &y, ad = az;
        } else {
            return false;
        }
        *o1 /= ad;
        *o2 /= ad;
        *d = *d < 0.0f ? -1.0f : 1.0f;
        const float f = InvSqrt(1.0f, 1.0f + (*o1 * *o1 + *o2 * *o2));
        x *= f;
        y *= f;
        z *= f;
        w *= f;
        return true;
    }
    // Horizontal unit direction in the XZ plane: y = 0, w = 1.
    void HNormalize() {
        const float n = Sqrt(x * x + z * z);
        x /= n;
        z /= n;
        y = 0.0f;
        w = 1.0f;
    }
};

inline Vec3f::Vec3f(const Vec4f& v) : x(v.x), y(v.y), z(v.z) {}
inline Vec3f& Vec3f::operator=(const Vec4f& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

struct alignas(16) Vec4i {
    s32 x, y, z, w;
};

inline constexpr Vec4i VEC4I_NULL{0, 0, 0, 0};
inline constexpr Vec4f VEC4F_NULL(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vec4f VEC4F_UP(0.0f, 1.0f, 0.0f, 0.0f);
inline constexpr Vec4f VEC4F_DOWN(0.0f, -1.0f, 0.0f, 0.0f);
inline constexpr Vec4f VEC4F_RIGHT(1.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vec4f VEC4F_LEFT(-1.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vec4f VEC4F_FRONT(0.0f, 0.0f, 1.0f, 0.0f);
inline constexpr Vec4f VEC4F_BACK(0.0f, 0.0f, -1.0f, 0.0f);

// ---- free functions: destination first --------------------------------------------------------

// a + b, a - b on all four components.
inline void Vec4_Add(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline void Vec4_Sub(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
// Component-wise product of x, y, z; out.w unchanged.
inline void Vec4_Mul(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    const float x = a.x * b.x, y = a.y * b.y, z = a.z * b.z;
    out.x = x;
    out.y = y;
    out.z = z;
}
// s times all four.
inline void Vec4_Scale(Vec4f& out, float s, const Vec4f& v) { out = Vec4f(s * v.x, s * v.y, s * v.z, s * v.w); }
// a + s*b; w = 1.
inline void Vec4_Add_Scale(Vec4f& out, const Vec4f& a, float s, const Vec4f& b) {
    out = Vec4f(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, 1.0f);
}
// a - s*b; out.w unchanged.
inline void Vec4_Sub_Scale(Vec4f& out, const Vec4f& a, float s, const Vec4f& b) {
    const float x = a.x - s * b.x, y = a.y - s * b.y, z = a.z - s * b.z;
    out.x = x;
    out.y = y;
    out.z = z;
}
// Component-wise on all four; on a tie the value of b.
inline void Vec4_Min(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w));
}
inline void Vec4_Max(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z), Max(a.w, b.w));
}
// a x b; w = 1.
inline void Vec4_Cross(Vec4f& out, const Vec4f& a, const Vec4f& b) { out = a ^ b; }
inline float Vec4_Dot(const Vec4f& a, const Vec4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Vec4_GetNorm(const Vec4f& v) { return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float Vec4_Dist2(const Vec4f& a, const Vec4f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
inline float Vec4_Dist(const Vec4f& a, const Vec4f& b) { return Sqrt(Vec4_Dist2(a, b)); }
// Squared horizontal (XZ) distance.
inline float Vec4_HDist2(const Vec4f& a, const Vec4f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
// out = a - b with w = 0; returns the squared length of out.
inline float Vec4_Dist2Vector(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f);
    return out.x * out.x + out.y * out.y + out.z * out.z;
}
// |a| - b on all four.
inline void Vec4_FabsSub(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    out = Vec4f(std::fabs(a.x) - b.x, std::fabs(a.y) - b.y, std::fabs(a.z) - b.z, std::fabs(a.w) - b.w);
}
// Projection radius of a box of half extents a on the axis b: out = |b| (all four), returns a . out.
inline float Vec4_FabsDot(Vec4f& out, const Vec4f& a, const Vec4f& b) {
    const Vec4f fb(std::fabs(b.x), std::fabs(b.y), std::fabs(b.z), std::fabs(b.w));
    const float r = a.x * fb.x + a.y * fb.y + a.z * fb.z;
    out = fb;
    return r;
}
// Squared distance from p to the box of half extents e centred at the origin.
inline float Vec4_MinDot(const Vec4f& p, const Vec4f& e) {
    const float dx = Max(std::fabs(p.x) - e.x, 0.0f);
    const float dy = Max(std::fabs(p.y) - e.y, 0.0f);
    const float dz = Max(std::fabs(p.z) - e.z, 0.0f);
    return dx * dx + dy * dy + dz * dz;
}
// Offset of p from that box on all four (0 inside, p - e above, p + e below); returns its squared
// length over x, y, z.
inline float Vec4_MinDotRes(Vec4f& out, const Vec4f& p, const Vec4f& e) {
    out = Vec4f(Max(p.x, e.x) + Min(p.x, -e.x), Max(p.y, e.y) + Min(p.y, -e.y), Max(p.z, e.z) + Min(p.z, -e.z),
                Max(p.w, e.w) + Min(p.w, -e.w));
    return out.x * out.x + out.y * out.y + out.z * out.z;
}
// Velocity of point b of a body moving with linear velocity v and turning with angular velocity w
// about point a: v + w x (b - a); out.w = v.w.
inline void Vec4_GetLocalSpeed(Vec4f& out, const Vec4f& a, const Vec4f& b, const Vec4f& w, const Vec4f& v) {
    const float rx = b.x - a.x, ry = b.y - a.y, rz = b.z - a.z;
    out = Vec4f(v.x + (w.y * rz - w.z * ry), v.y + (w.z * rx - w.x * rz), v.z + (w.x * ry - w.y * rx), v.w);
}
