// Straightforward double-precision reference maths for cross-checking the engine's float maths:
// row-vector 4 x 4 matrices, Hamilton quaternions, and a seeded source of random test values.
#pragma once

#include <cmath>
#include <random>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"

namespace MathRef {

struct DVec {
    double x, y, z;
    DVec operator+(const DVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    DVec operator-(const DVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    DVec operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const DVec& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1).
    DVec Cross(const DVec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Norm() const { return std::sqrt(Dot(*this)); }
};

inline DVec D(const Vec3f& v) { return {v.x, v.y, v.z}; }

struct DMat {
    double m[4][4];
};

inline DMat D(const Mat4x4& a) {
    DMat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j];
    return r;
}

// Full row-by-column product a.b.
inline DMat Mul(const DMat& a, const DMat& b) {
    DMat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // With row vectors, Mul(a, b) applies a first and then b: Point(Mul(a, b), p) equals
            // Point(b, Point(a, p)) for affine matrices, up to rounding.
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Row vector (p, 1) times m, x y z.
inline DVec Point(const DMat& m, const DVec& p) {
    // Row 3 holds the translation. The fourth column is not read and nothing is divided by w, so
    // the result is the full transform only for affine matrices.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

struct DQuat {
    double x, y, z, w;
    // Under Rotate, a * b turns by b first and then by a, the reverse of the order in Mul.
    DQuat operator*(const DQuat& b) const {
        return {w * b.x + b.w * x + (y * b.z - z * b.y), w * b.y + b.w * y + (z * b.x - x * b.z),
                w * b.z + b.w * z + (x * b.y - y * b.x), w * b.w - (x * b.x + y * b.y + z * b.z)};
    }
    // Equals the inverse only for a unit quaternion; with another length Rotate also scales by the
    // squared length, so (0, 0, 0, 2) makes v four times as long.
    DQuat Conj() const { return {-x, -y, -z, w}; }
    DVec Rotate(const DVec& v) const {
        const DQuat r = *this * DQuat{v.x, v.y, v.z, 0} * Conj();
        return {r.x, r.y, r.z};
    }
};

// Copied by name because the orders differ: DQuat lists w last, while the Quat constructor used
// below takes it first.
inline DQuat D(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// Seeded random values for the cross-checks.
class Source {
public:
    explicit Source(unsigned seed) : m_Gen(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Gen); }
    Vec3f Vec(float r) { return Vec3f(Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)); }
    Vec3f UnitVec() {
        for (;;) {
            const Vec3f v = Vec(1.0f);
            const float n2 = v.GetNorm2();
            // Draws outside the unit ball are rejected so that directions don't crowd toward the
            // cube's corners; those of length 0.1 or less are dropped to keep the division well
            // away from zero.
            if (n2 > 0.01f && n2 <= 1.0f) return v * (1.0f / std::sqrt(n2));
        }
    }
    Quat UnitQuat() {
        for (;;) {
            const float x = Uniform(-1, 1), y = Uniform(-1, 1), z = Uniform(-1, 1), w = Uniform(-1, 1);
            const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
            if (n > 0.1 && n <= 1.0) return Quat(float(w / n), float(x / n), float(y / n), float(z / n));
        }
    }
    // An affine matrix: a rotation, a scale per axis in [0.5, 2], a translation.
    Mat4x4 Affine() {
        Mat4x4 m;
        m.SetTRS(Vec(10.0f), UnitQuat(), Vec3f(Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)));
        return m;
    }
    // Fills all 16 entries, the fourth column too, so the matrix is in general not affine.
    Mat4x4 Any() {
        Mat4x4 m;
        for (auto& row : m.m)
            for (float& v : row) v = Uniform(-2, 2);
        return m;
    }

private:
    std::mt19937 m_Gen;
};

}  // namespace MathRef
