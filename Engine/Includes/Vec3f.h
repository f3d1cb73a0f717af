// Vec3f: three floats, a position, direction, speed or extent. Plain data copied by value; the
// default constructor leaves the components undefined.
//
// World axes: +X right, +Y up, +Z front; the horizontal plane is XZ. Equality is tolerant: two
// vectors are equal when every component differs by less than 1e-6.
// The conversions from Vec4f and Color are defined in their headers; the rotation vector of a
// quaternion (Vec3f(const Quat&)) in Engine/Core/Quat.cpp.
#pragma once

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Types_Z.h"

struct Vec4f;
struct Color;
struct Quat;

struct Vec3f {
    float x, y, z;

    Vec3f() = default;
    constexpr Vec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3f(const Vec3f&) = default;
    Vec3f& operator=(const Vec3f&) = default;
    inline Vec3f(const Vec4f& v);           // x, y, z of v (Vec4f.h)
    inline Vec3f& operator=(const Vec4f& v);  // (Vec4f.h)
    inline explicit Vec3f(const Color& c);  // r, g, b (Color.h)
    // Rotation vector of a quaternion: unit axis times an angle in [0, pi].
    Vec3f(const Quat& q);
    Vec3f& operator=(const Quat& q);

    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    Vec3f operator+(const Vec3f& v) const { return Vec3f(x + v.x, y + v.y, z + v.z); }
    Vec3f operator-(const Vec3f& v) const { return Vec3f(x - v.x, y - v.y, z - v.z); }
    Vec3f operator-() const { return Vec3f(-x, -y, -z); }
    Vec3f& operator+=(const Vec3f& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3f& operator-=(const Vec3f& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vec3f operator*(float s) const { return Vec3f(x * s, y * s, z * s); }
    Vec3f& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // One division, then products. The divisor is never zero in the callers.
    Vec3f operator/(float s) const {
        const float r = 1.0f / s;
        return Vec3f(x * r, y * r, z * r);
    }
    Vec3f& operator/=(float s) {
        const float r = 1.0f / s;
        return *this *= r;
    }
    // Dot product.
    float operator*(const Vec3f& v) const { return x * v.x + y * v.y + z * v.z; }
    // Cross product.
    Vec3f operator^(const Vec3f& v) const { return Vec3f(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }

    bool operator==(const Vec3f& v) const {
        return std::fabs(x - v.x) < 1e-6f && std::fabs(y - v.y) < 1e-6f && std::fabs(z - v.z) < 1e-6f;
    }
    bool operator!=(const Vec3f& v) const { return !(*this == v); }

    float GetNorm2() const { return x * x + y * y + z * z; }
    float GetNorm() const { return Sqrt(GetNorm2()); }
    // The zero vector stays zero.
    void Normalize() { *this *= InvSqrt(1.0f, GetNorm2()); }
    // Normalises when the squared length exceeds 1e-6; reports whether it did.
    bool CNormalize() {
        const float n2 = GetNorm2();
        if (n2 > 1e-6f) {
            *this *= InvSqrt(1.0f, n2);
            return true;
        }
        return false;
    }
    // Shortens the vector to length max when it is longer; reports whether it did.
    bool CMaximize(float max) {
        const float n2 = GetNorm2();
        if (n2 > max * max) {
            *this *= InvSqrt(max, n2);
            return true;
        }
        return false;
    }
    // Two unit vectors completing this unit vector to an orthogonal frame.
    void Get2OrthoVector(Vec3f& a, Vec3f& b) const {
        if (y > 0.99f || y < -0.99f)
            a = Vec3f(0.0f, z, -y) * InvSqrt(1.0f, z * z + y * y);
        else
            a = Vec3f(z, 0.0f, -x) * InvSqrt(1.0f, z * z + x * x);
        b = a ^ *this;
        b *= InvSqrt(1.0f, b.GetNorm2());
    }
};

inline Vec3f operator*(float s, const Vec3f& v) { return v * s; }

struct Vec3i {
    s32 x, y, z;
};

inline constexpr Vec3i VEC3I_NULL{0, 0, 0};
inline constexpr Vec3f VEC3F_NULL(0.0f, 0.0f, 0.0f);
inline constexpr Vec3f VEC3F_UP(0.0f, 1.0f, 0.0f);
inline constexpr Vec3f VEC3F_DOWN(0.0f, -1.0f, 0.0f);
inline constexpr Vec3f VEC3F_RIGHT(1.0f, 0.0f, 0.0f);
inline constexpr Vec3f VEC3F_LEFT(-1.0f, 0.0f, 0.0f);
inline constexpr Vec3f VEC3F_FRONT(0.0f, 0.0f, 1.0f);
inline constexpr Vec3f VEC3F_BACK(0.0f, 0.0f, -1.0f);
inline constexpr Vec3f VEC3F_HALF(0.5f, 0.5f, 0.5f);
inline constexpr Vec3f VEC3F_ONE(1.0f, 1.0f, 1.0f);
inline constexpr Vec3f VEC3F_FRONTLEFT(-0.70710677f, 0.0f, 0.70710677f);
inline constexpr Vec3f VEC3F_FRONTRIGHT(0.70710677f, 0.0f, 0.70710677f);
inline constexpr Vec3f VEC3F_BACKLEFT(-0.70710677f, 0.0f, -0.70710677f);
inline constexpr Vec3f VEC3F_BACKRIGHT(0.70710677f, 0.0f, -0.70710677f);
