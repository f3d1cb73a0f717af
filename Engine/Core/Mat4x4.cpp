// Matrix products, the affine inverse and the look-at builders.
#include "Engine/Core/Mat4x4.h"

#include "Engine/Core/Quat.h"
#include "Engine/Core/Trigo_Z.h"

// Builds and combines row-vector matrices, where row i is the image of local axis i. The products
// and the inverse work from local copies or finish their sums before writing, so the output may be
// one of the inputs. The look-at builders derive a side axis from two cross products, with a fixed
// axis as fallback when direction and up are parallel; the rotation builder composes two turns
// instead.
Mat3x3 Mat3x3::operator*(const Mat3x3& b) const {
    Mat3x3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] = b.m[i][0] * m[0][j] + b.m[i][1] * m[1][j] + b.m[i][2] * m[2][j];
        r.m[i][3] = 0.0f;
    }
    return r;
}

Mat4x4::Mat4x4(const Mat3x3& r) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = r.m[i][j];
        m[i][3] = 0.0f;
    }
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Mat4x4::SetIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

void Mat4x4::Transp(Mat4x4& out) const {
    const Mat4x4 src = *this;  // out may be this matrix
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = src.m[j][i];
}

void Mat4x4::SetTRS(const Vec3f& t, const Quat& q, const Vec3f& s) {
    q.GetMatrix(*this);
    const float f[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        // Scaling whole rows stretches the local axes, so the scale acts before the rotation.
        for (int j = 0; j < 3; ++j) m[i][j] *= f[i];
        m[i][3] = 0.0f;
    }
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    m[3][3] = 1.0f;
}

void ConcatMat4x4AndConvert(const Mat4x4& a, const Mat4x4& b, Mat3x3& out) {
    MatDetail::Row4 P[4];
    MatDetail::AffineRows(a, b, P);
    // Swapping the indices puts the translation, row P[3], into the fourth floats: out.m[0][3] is
    // its x.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = P[c][r];
}

void Mat4x4_Mul(Mat4x4& out, const Mat4x4& a, const Mat4x4& b) {
    float P[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            P[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = P[i][j];
}

void Inverse2(const Mat4x4& src, Mat4x4& out) {
    const Mat4x4 m = src;  // out may be src
    const float m00 = m.m[0][0], m01 = m.m[0][1], m02 = m.m[0][2];
    const float m10 = m.m[1][0], m11 = m.m[1][1], m12 = m.m[1][2];
    const float m20 = m.m[2][0], m21 = m.m[2][1], m22 = m.m[2][2];
    // A zero determinant is not caught: the division would fill the result with infinities or
    // NaNs.
    const float det = m00 * m11 * m22 + m01 * m12 * m20 + m02 * m10 * m21 - m02 * m11 * m20 - m01 * m10 * m22 -
                      m00 * m12 * m21;
    const float inv = 1.0f / det;
    out.m[0][0] = inv * (m11 * m22 - m12 * m21);
    out.m[0][1] = inv * (m21 * m02 - m01 * m22);
    out.m[0][2] = inv * (m01 * m12 - m02 * m11);
    out.m[1][0] = inv * (m20 * m12 - m10 * m22);
    out.m[1][1] = inv * (m00 * m22 - m02 * m20);
    out.m[1][2] = inv * (m10 * m02 - m00 * m12);
    out.m[2][0] = inv * (m10 * m21 - m20 * m11);
    out.m[2][1] = inv * (m20 * m01 - m00 * m21);
    out.m[2][2] = inv * (m00 * m11 - m01 * m10);
    const float tx = m.m[3][0], ty = m.m[3][1], tz = m.m[3][2];
    // Needs the inverted 3 x 3 part written above. For a scale of 2 and a translation of 4 along
    // x, the entry is -(4 * 0.5) = -2: the point 1 goes to 6, and back to 6 * 0.5 - 2 = 1.
    for (int j = 0; j < 3; ++j) out.m[3][j] = -(tx * out.m[0][j] + ty * out.m[1][j] + tz * out.m[2][j]);
    out.m[0][3] = out.m[1][3] = out.m[2][3] = 0.0f;
    out.m[3][3] = 1.0f;
}

void BuildLookAtMatrix(const Vec3f& dir, const Vec3f& up, Mat4x4& out) {
    Vec3f r = dir ^ up;
    if (r == VEC3F_NULL)
        r = VEC3F_RIGHT;
    else
        r *= InvSqrt(1.0f, r.GetNorm2());
    // Has unit length only if dir has, since r is already normalised and perpendicular to dir.
    const Vec3f u = r ^ dir;
    out.SetRow(0, Vec4f(r.x, r.y, r.z, 0.0f));
    out.SetRow(1, Vec4f(u.x, u.y, u.z, 0.0f));
    out.SetRow(2, Vec4f(dir.x, dir.y, dir.z, 0.0f));
    out.SetRow(3, Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
}

void BuildCameraLookAtMatrix(const Vec3f& dir, const Vec3f& up, Mat4x4& out) {
    // The operands are swapped against BuildLookAtMatrix: for dir +Z and up +Y this gives +X, the
    // other -X. The second product is swapped too, so both frames keep the same up row.
    Vec3f r = up ^ dir;
    if (r == VEC3F_NULL)
        r = VEC3F_RIGHT;
    else
        r *= InvSqrt(1.0f, r.GetNorm2());
    const Vec3f u = dir ^ r;
    out.SetRow(0, Vec4f(r.x, r.y, r.z, 0.0f));
    out.SetRow(1, Vec4f(u.x, u.y, u.z, 0.0f));
    out.SetRow(2, Vec4f(dir.x, dir.y, dir.z, 0.0f));
    out.SetRow(3, Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
}

namespace {
// The axis must have unit length. A quaternion holds the half angle: a turn of 90 degrees has w =
// cos 45, about 0.707.
Quat TurnAbout(const Vec3f& axis, float angle) {
    Vec2f sc;
    O_SinCos(sc, angle * 0.5f);
    return Quat(sc.y, axis.x * sc.x, axis.y * sc.x, axis.z * sc.x);
}
}  // namespace

void BuildLookAtRotation(const Vec3f& dir, const Vec3f& up, Quat& out) {
    Vec3f g(dir.x, 0.0f, dir.z);
    const float g2 = g.GetNorm2();
    // A direction within about 0.001 of vertical has no usable heading, and normalising g would
    // divide by almost nothing.
    if (g2 < 1e-6f) {
        out = QUAT_NULL;
        return;
    }
    g = g * (1.0f / Sqrt(g2));
    // Heading: from +Z to g about up.
    float a = O_ACos(Clamp(g.z, -1.0f, 1.0f));
    // The arc cosine gives no sign, so the cross product tells the side: for up +Y, a heading
    // towards +X stays positive and one towards -X is negated.
    if (((VEC3F_FRONT ^ g) * up) < 0.0f) a = -a;
    const Quat qh = TurnAbout(up, a);
    // Pitch: from g to dir about the horizontal side axis.
    float b = O_ACos(Clamp(g * dir, -1.0f, 1.0f));
    Vec3f n = g ^ up;
    Quat qp;
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
        qp = TurnAbout(up, b);
    } else {
        n *= InvSqrt(1.0f, n.GetNorm2());
        if (n * (g ^ dir) < 0.0f) b = -b;
        qp = TurnAbout(n, b);
    }
    // The pitch is measured from g, where the heading leaves +Z, so the heading has to act first.
    out = qp * qh;
}

void BuildLookAtLH(const Vec3f& eye, const Vec3f& target, const Vec3f& up, Mat4x4& out) {
    Vec3f z = target - eye;
    // The target must differ from the eye, or there is no direction to normalise.
    z *= InvSqrt(1.0f, z.GetNorm2());
    Vec3f x = up ^ z;
    const float x2 = x.GetNorm2();
    x = x2 > 0.0f ? x * InvSqrt(1.0f, x2) : VEC3F_RIGHT;
    const Vec3f y = z ^ x;
    // The axes go into columns because a view matrix undoes the camera's rotation, and a
    // rotation's inverse is its transpose.
    out.SetRow(0, Vec4f(x.x, y.x, z.x, 0.0f));
    out.SetRow(1, Vec4f(x.y, y.y, z.y, 0.0f));
    out.SetRow(2, Vec4f(x.z, y.z, z.z, 0.0f));
    // An eye at (0, 0, -5) looking at the origin gets a z translation of 5, which puts the target
    // at depth 5.
    out.SetRow(3, Vec4f(-(x * eye), -(y * eye), -(z * eye), 1.0f));
}
