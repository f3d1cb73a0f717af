// Quat: a rotation as a unit quaternion, stored x, y, z, w (vector part, then scalar part) but
// constructed w first: Quat(w, x, y, z).
//
// A unit quaternion q turns a vector v into q (x) v (x) q*, (x) the Hamilton product and q* the
// conjugate, so (axis sin(a/2), cos(a/2)) turns by the angle a about the axis by the right-hand
// rule. Products compose right to left: q1 * q2 applies q2 first. operator+ is the same product,
// operator- the product with the conjugate (the rotation from b to this), unary minus the
// conjugate, operator*(float) scales the angle. Trigonometry comes from the tables (Trigo_Z.h).
// Plain data: the default constructor leaves the components undefined.
#pragma once

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

struct Mat3x3;
struct Mat4x4;

struct Quat {
    float x, y, z, w;

    Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(w_) {}
    Quat(const Quat&) = default;
    Quat& operator=(const Quat&) = default;
    // Turn by angle about a unit axis.
    Quat(float angle, const Vec3f& axis) {
        Vec2f sc;
        O_SinCos(sc, angle * 0.5f);
        x = axis.x * sc.x;
        y = axis.y * sc.x;
        z = axis.z * sc.x;
        w = sc.y;
    }
    // Shortest rotation turning the direction of from onto that of to.
    Quat(const Vec3f& from, const Vec3f& to);
    Quat(const Mat3x3& m) { SetMatrix(m); }
    Quat(const Mat4x4& m) { SetMatrix(m); }

    // Rotation of the 3 x 3 part of a rotation matrix.
    void SetMatrix(const Mat3x3& m);
    void SetMatrix(const Mat4x4& m);
    // From a rotation vector (axis times angle); the identity below a length of 1e-6.
    Quat& operator=(const Vec3f& r);
    // Euler angles in radians: turns about X first, then Y, then Z.
    void SetEular(const Vec3f& e);
    // Rotation matrix; the Mat4x4 form also sets the fourth column to 0 and row 3 to (0, 0, 0, 1),
    // the Mat3x3 form leaves the fourth floats alone.
    void GetMatrix(Mat4x4& m) const;
    void GetMatrix(Mat3x3& m) const;
    // The nine entries of the rotation matrix, row by row (what GetMatrix writes), for a caller
    // that goes on computing with them (no round trip through memory).
    struct Rows {
        float m00, m01, m02, m10, m11, m12, m20, m21, m22;
    };
    Rows GetRows() const {
        Rows r;
        r.m00 = 1.0f - 2.0f * (y * y + z * z);
        r.m01 = 2.0f * (x * y + w * z);
        r.m02 = 2.0f * (x * z - w * y);
        r.m10 = 2.0f * (x * y - w * z);
        r.m11 = 1.0f - 2.0f * (x * x + z * z);
        r.m12 = 2.0f * (y * z + w * x);
        r.m20 = 2.0f * (x * z + w * y);
        r.m21 = 2.0f * (y * z - w * x);
        r.m22 = 1.0f - 2.0f * (x * x + y * y);
        return r;
    }

    // this (x) b: b first, then this.
    Quat operator*(const Quat& b) const {
        return Quat(w * b.w - (x * b.x + y * b.y + z * b.z), w * b.x + b.w * x + (y * b.z - z * b.y),
                    w * b.y + b.w * y + (z * b.x - x * b.z), w * b.z + b.w * z + (x * b.y - y * b.x));
    }
    Quat& operator*=(const Quat& b) { return *this = *this * b; }
    // The same as operator*.
    Quat operator+(const Quat& b) const { return *this * b; }
    // this (x) b*: the rotation from b to this.
    Quat operator-(const Quat& b) const { return *this * -b; }
    // The conjugate, the inverse rotation of a unit quaternion.
    Quat operator-() const { return Quat(w, -x, -y, -z); }
    void SetInverse() {
        x = -x;
        y = -y;
        z = -z;
    }
    // Same axis, angle times t; unchanged when w^2 >= 0.999999.
    Quat operator*(float t) const;
    Quat& operator*=(float t) { return *this = *this * t; }
    // Limits the rotation's half angle (as the quaternion stands) to maxAngle / 2; true when it
    // changed the rotation.
    bool Maximize(float maxAngle);
    // q (x) v (x) q*, the rotated vector (q is not renormalised).
    Vec3f operator*(const Vec3f& v) const {
        // Expanded: (w^2 - u.u) v + 2 (u.v) u + 2 w (u x v), u the vector part.
        const float s = w * w - (x * x + y * y + z * z);
        const float d = 2.0f * (x * v.x + y * v.y + z * v.z);
        const float w2 = 2.0f * w;
        return Vec3f(s * v.x + d * x + w2 * (y * v.z - z * v.y), s * v.y + d * y + w2 * (z * v.x - x * v.z),
                     s * v.z + d * z + w2 * (x * v.y - y * v.x));
    }
    // Four-component dot product clamped to [-1, 1].
    float DotProduct(const Quat& q) const {
        const float d = x * q.x + y * q.y + z * q.z + w * q.w;
        if (d >= 1.0f) return 1.0f;
        if (d <= -1.0f) return -1.0f;
        return d;
    }
    // Unit length; the identity when the length is below 1e-6.
    void Normalize() {
        const float n = Sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-6f) {
            *this = Quat(1.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    }
};

// The identity.
inline constexpr Quat QUAT_NULL(1.0f, 0.0f, 0.0f, 0.0f);

// q (x) v (x) q* in x, y, z; out.w = 1.
inline void Vec4_Rotate(Vec4f& out, const Quat& q, const Vec4f& v) {
    const Vec3f r = q * Vec3f(v.x, v.y, v.z);
    out = Vec4f(r.x, r.y, r.z, 1.0f);
}
