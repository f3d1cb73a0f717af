// Quat conversions: matrices, rotation vectors, Euler angles, the shortest arc, angle scaling and
// limiting.
#include "Engine/Core/Quat.h"

#include <cmath>

#include "Engine/Core/Mat4x4.h"

namespace {
// Quaternion of the 3 x 3 part of a row-major matrix whose rows are `stride` floats apart.
Quat FromRotation(const float* rows, int stride) {
    auto M = [&](int i, int j) { return rows[i * stride + j]; };
    float q[4];  // x, y, z, w
    const float t = M(0, 0) + M(1, 1) + M(2, 2);
    if (t > 0.0f) {
        // For a rotation t + 1 = 4w^2, so s is 2w and h is 1/(4w). GetRows has m12 - m21 = 4wx,
        // which h reduces to x; swapping the operands would give the inverse rotation.
        const float s = static_cast<float>(std::sqrt(static_cast<double>(t + 1.0f)));
        const float h = 0.5f / s;
        q[3] = s * 0.5f;
        q[0] = h * (M(1, 2) - M(2, 1));
        q[1] = h * (M(2, 0) - M(0, 2));
        q[2] = h * (M(0, 1) - M(1, 0));
    } else {
        static const int next[3] = {1, 2, 0};
        // A trace of 0 or less means w^2 <= 1/4, so w is a poor divisor. The largest diagonal
        // entry marks the largest of x, y, z, and s is twice its size, at least 1 for a rotation.
        // A half turn about X, diag(1, -1, -1), gives i = 0, s = 2, x = 1, w = 0.
        int i = 0;
        if (M(1, 1) > M(0, 0)) i = 1;
        if (M(2, 2) > M(i, i)) i = 2;
        const int j = next[i], k = next[j];
        const float s = static_cast<float>(std::sqrt(static_cast<double>(M(i, i) - M(j, j) - M(k, k) + 1.0f)));
        // A zero s needs a matrix that is no rotation; h = 0 then zeroes all four components and
        // the length test below answers the identity.
        const float h = s == 0.0f ? 0.0f : 0.5f / s;
        q[i] = s * 0.5f;
        q[3] = h * (M(j, k) - M(k, j));
        q[j] = h * (M(i, j) + M(j, i));
        q[k] = h * (M(i, k) + M(k, i));
    }
    const float n = Sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n < 1e-6f) return QUAT_NULL;
    return Quat(q[3] / n, q[0] / n, q[1] / n, q[2] / n);
}

// Rotation rows of q into a row-major matrix whose rows are `stride` floats apart.
void ToRotation(const Quat& q, float* rows, int stride) {
    const Quat::Rows r = q.GetRows();
    float* r0 = rows;
    float* r1 = rows + stride;
    float* r2 = rows + 2 * stride;
    r0[0] = r.m00;
    r0[1] = r.m01;
    r0[2] = r.m02;
    r1[0] = r.m10;
    r1[1] = r.m11;
    r1[2] = r.m12;
    r2[0] = r.m20;
    r2[1] = r.m21;
    r2[2] = r.m22;
}
}  // namespace

// Mat3x3 rows are also four floats apart, hence the stride of 4.
void Quat::SetMatrix(const Mat3x3& m) { *this = FromRotation(&m.m[0][0], 4); }
void Quat::SetMatrix(const Mat4x4& m) { *this = FromRotation(&m.m[0][0], 4); }

void Quat::GetMatrix(Mat3x3& m) const { ToRotation(*this, &m.m[0][0], 4); }

void Quat::GetMatrix(Mat4x4& m) const {
    ToRotation(*this, &m.m[0][0], 4);
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
}

Quat::Quat(const Vec3f& from, const Vec3f& to) {
    const float lf = Sqrt(from.GetNorm2());
    const float lt = Sqrt(to.GetNorm2());
    if (lf < 1e-6f || lt < 1e-6f) {
        *this = QUAT_NULL;
        return;
    }
    const Vec3f u = from * (1.0f / lf);
    const Vec3f v = to * (1.0f / lt);
    const float d = u * v;
    if (d >= 0.0f) {
        // h is the unit vector halfway between u and v, so u ^ h points along the axis with length
        // sin(a/2): already the vector part. From X to Y, c = (0, 0, 0.707) and w = 0.707, a
        // quarter turn about Z.
        Vec3f h = u + v;
        h *= InvSqrt(1.0f, h.GetNorm2());
        const Vec3f c = u ^ h;
        const float c2 = c.GetNorm2();
        if (c2 < 1e-6f) {
            *this = QUAT_NULL;
            return;
        }
        *this = Quat(Sqrt(Clamp(1.0f - c2, 0.0f, 1.0f)), c.x, c.y, c.z);
        return;
    }
    // Past a right angle u + v shrinks towards zero, while v - u stays longer than 1.4. Against
    // this h the cross product has length cos(a/2) instead, so cw is w and the axis is rescaled to
    // sin(a/2). At 120 degrees s2 = 0.25, w = 0.5 and the vector part is 0.866 long.
    Vec3f h = v - u;
    h *= InvSqrt(1.0f, h.GetNorm2());
    const Vec3f c = u ^ h;
    const float s2 = c.GetNorm2();
    if (s2 >= 1e-6f) {
        const float cw = Sqrt(s2);
        const Vec3f axis = c * (Sqrt(1.0f - s2) / cw);
        *this = Quat(cw, axis.x, axis.y, axis.z);
        return;
    }
    // Opposite directions: a half turn about an axis perpendicular to u.
    const float ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    const Vec3f aux = (ay < ax && ay < az) ? Vec3f(u.z, u.y, u.x) : Vec3f(u.z, u.x, u.y);
    // For u = (1, 0, 0) aux is (0, 1, 0) and n is Z, giving the half turn (0, 0, 1) with w = 0.
    Vec3f n = u ^ aux;
    if (n.GetNorm2() < 1e-12f) {
        // The swap left aux parallel to u (two equal components): take the world axis along u's
        // smallest component instead.
        const Vec3f e = (ax <= ay && ax <= az) ? VEC3F_RIGHT : (ay <= az ? VEC3F_UP : VEC3F_FRONT);
        n = u ^ e;
    }
    n *= InvSqrt(1.0f, n.GetNorm2());
    *this = Quat(0.0f, n.x, n.y, n.z);
}

Quat& Quat::operator=(const Vec3f& r) {
    const float a = Sqrt(r.GetNorm2());
    if (a < 1e-6f) {
        *this = QUAT_NULL;
        return *this;
    }
    Vec2f sc;
    O_SinCos(sc, a * 0.5f);
    // One factor both normalises r and applies the sine (sc.x); the early return keeps a from
    // being zero here.
    const float f = sc.x / a;
    x = r.x * f;
    y = r.y * f;
    z = r.z * f;
    w = sc.y;
    return *this;
}

void Quat::SetEular(const Vec3f& e) {
    Vec2f sx, sy, sz;
    O_SinCos(sx, e.x * 0.5f);
    O_SinCos(sy, e.y * 0.5f);
    O_SinCos(sz, e.z * 0.5f);
    const Quat rz(sz.y, 0.0f, 0.0f, sz.x);
    const Quat ry(sy.y, 0.0f, sy.x, 0.0f);
    const Quat rx(sx.y, sx.x, 0.0f, 0.0f);
    *this = rz * ry * rx;
}

Quat Quat::operator*(float t) const {
    // Near w = 1 or -1 the sine s below would be close to zero, and a w slightly beyond 1 would
    // make its root negative.
    if (w * w >= 0.999999f) return *this;
    const float s = Sqrt(1.0f - w * w);
    const float h = O_ACos(w);
    Vec2f sc;
    O_SinCos(sc, t * h);
    // Dividing by the old sine and multiplying by the new keeps the axis. Halving a quarter turn
    // about Z takes w from 0.707 to 0.924 and z from 0.707 to 0.383.
    const float f = sc.x / s;
    return Quat(sc.y, x * f, y * f, z * f);
}

bool Quat::Maximize(float maxAngle) {
    w = Clamp(w, -1.0f, 1.0f);
    const float s = Sqrt(1.0f - w * w);
    if (s <= 1e-6f) return false;
    const float h = O_ACos(w);
    // Half angles are compared, since w is the cosine of half the turn. With maxAngle pi/2, a half
    // turn about Z (h = pi/2) is cut to half = pi/4, so z = w = 0.707.
    const float m = maxAngle * 0.5f;
    float half;
    if (h < -m)
        half = -m;
    else if (h > m)
        half = m;
    else
        return false;
    Vec2f sc;
    O_SinCos(sc, half);
    const float f = sc.x / s;
    x *= f;
    y *= f;
    z *= f;
    w = sc.y;
    return true;
}

Vec3f::Vec3f(const Quat& q) {
    const float c = Clamp(q.w, -1.0f, 1.0f);
    const float h = O_ACos(c);
    const float s = Sqrt(1.0f - c * c);
    if (s <= 1e-6f) {
        x = y = z = 0.0f;
        return;
    }
    Vec3f axis = Vec3f(q.x, q.y, q.z) / s;
    float angle = 2.0f * h;
    // With w below 0 the turn exceeds pi, so the shorter one about the opposite axis is returned:
    // 270 degrees about Z becomes 90 about -Z.
    if (angle > 3.141592f) {
        axis = -axis;
        angle = 6.283184f - angle;
    }
    *this = axis * angle;
}

Vec3f& Vec3f::operator=(const Quat& q) { return *this = Vec3f(q); }
