// Mat3x3 and Mat4x4: row-vector matrices stored row after row.
//
// A point p becomes p.x row0 + p.y row1 + p.z row2 + row3; a direction the same without row3.
// Rows 0 to 2 are the images of the local X, Y and Z axes, row 3 the translation; an affine
// matrix has the fourth column (0, 0, 0, 1).
// Products: A * B (ConcatMat4x4(A, B)) applies B first, then A, and never reads B's fourth
// column; Mat4x4_Mul(out, A, B) is the full 4 x 4 row-by-column product A.B, so for affine
// matrices A * B == Mat4x4_Mul(B, A).
// Mat3x3 rows are four floats wide; the rotation operations use the first three of each row and
// the fourth is free space (Box_Z keeps its centre there, ConcatMat4x4AndConvert a translation).
// Plain data: the default constructors leave the matrices undefined.
#pragma once

#include <cstring>

#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

struct Quat;

namespace MatDetail {
// Four floats of one row, worked on together (the same sums, in the same order, as one float at a
// time).
typedef float Row4 __attribute__((vector_size(16)));
inline Row4 Load(const float* p) {
    Row4 r;
    std::memcpy(&r, p, sizeof r);
    return r;
}
inline void Store(float* p, Row4 r) { std::memcpy(p, &r, sizeof r); }
}  // namespace MatDetail

struct alignas(16) Mat3x3 {
    float m[3][4];

    Mat3x3() = default;

    Vec3f GetRow(int i) const { return Vec3f(m[i][0], m[i][1], m[i][2]); }
    void SetRow(int i, const Vec3f& v) {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }
    // Direction times the 3 x 3 part.
    Vec3f operator*(const Vec3f& v) const {
        return Vec3f(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                     v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
    }
    // The same; w = 1.
    Vec4f operator*(const Vec4f& v) const {
        return Vec4f(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                     v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2], 1.0f);
    }
    // b's rotation first, then this one's: [i][j] = sum over k of b[i][k] this[k][j] on the 3 x 3
    // part. The fourth floats of the result are 0.
    Mat3x3 operator*(const Mat3x3& b) const;
};

struct alignas(16) Mat4x4 {
    float m[4][4];

    Mat4x4() = default;
    // Rows 0 to 2 from the 3 x 3 part, fourth column 0, row 3 = (0, 0, 0, 1).
    explicit Mat4x4(const Mat3x3& r);

    void SetIdentity();
    Vec4f GetRow(int i) const { return Vec4f(m[i][0], m[i][1], m[i][2], m[i][3]); }
    void SetRow(int i, const Vec4f& v) {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
        m[i][3] = v.w;
    }
    Vec3f GetMatrixTrans() const { return Vec3f(m[3][0], m[3][1], m[3][2]); }
    void SetMatrixTrans(const Vec3f& t) {
        m[3][0] = t.x;
        m[3][1] = t.y;
        m[3][2] = t.z;
    }
    // Full 4 x 4 transpose into out.
    void Transp(Mat4x4& out) const;
    // Rotation rows of q scaled by s.x, s.y, s.z; fourth column 0; row 3 = (t, 1).
    void SetTRS(const Vec3f& t, const Quat& q, const Vec3f& s);

    // b first, then this (ConcatMat4x4(*this, b)).
    inline Mat4x4 operator*(const Mat4x4& b) const;
    inline Mat4x4& operator*=(const Mat4x4& b);

    // Point transform.
    Vec3f operator*(const Vec3f& p) const {
        return Vec3f(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                     p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                     p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
    }
    // Point transform; w = 1.
    Vec4f operator*(const Vec4f& p) const {
        using namespace MatDetail;
        Row4 r = p.x * Load(m[0]) + p.y * Load(m[1]) + p.z * Load(m[2]) + Load(m[3]);
        r[3] = 1.0f;
        Vec4f out;
        std::memcpy(&out, &r, sizeof out);
        return out;
    }
    // Direction transform (rows 0 to 2).
    void MulWithoutTrans(const Vec3f& v, Vec3f& out) const {
        out = Vec3f(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                    v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
    }
    // Direction transform in x, y, z; out.w unchanged.
    void MulWithoutTrans(const Vec4f& v, Vec4f& out) const {
        const float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0];
        const float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1];
        const float z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2];
        out.x = x;
        out.y = y;
        out.z = z;
    }
};

namespace MatDetail {
// Rows of the affine product (b first, then a), every input read before anything is written.
inline void AffineRows(const Mat4x4& a, const Mat4x4& b, Row4 P[4]) {
    const Row4 a0 = Load(a.m[0]), a1 = Load(a.m[1]), a2 = Load(a.m[2]), a3 = Load(a.m[3]);
    for (int i = 0; i < 4; ++i) P[i] = b.m[i][0] * a0 + b.m[i][1] * a1 + b.m[i][2] * a2;
    P[3] += a3;
}
}  // namespace MatDetail

// The affine product: b's transform first, then a's; b's fourth column is taken as (0, 0, 0, 1).
// out may be a or b.
inline void ConcatMat4x4(const Mat4x4& a, const Mat4x4& b, Mat4x4& out) {
    MatDetail::Row4 P[4];
    MatDetail::AffineRows(a, b, P);
    for (int i = 0; i < 4; ++i) MatDetail::Store(out.m[i], P[i]);
}
inline Mat4x4 Mat4x4::operator*(const Mat4x4& b) const {
    Mat4x4 r;
    ConcatMat4x4(*this, b, r);
    return r;
}
inline Mat4x4& Mat4x4::operator*=(const Mat4x4& b) {
    ConcatMat4x4(*this, b, *this);
    return *this;
}

// The same product written transposed into three rows (rotation in the first three floats,
// translation in the fourth): the column-vector 3 x 4 layout the graphics processor loads.
void ConcatMat4x4AndConvert(const Mat4x4& a, const Mat4x4& b, Mat3x3& out);
// Full 4 x 4 product a.b; out may be a or b.
void Mat4x4_Mul(Mat4x4& out, const Mat4x4& a, const Mat4x4& b);
// Inverse of an affine matrix (m's fourth column is not read; out's is (0, 0, 0, 1)). m must be
// invertible. out may be m.
void Inverse2(const Mat4x4& m, Mat4x4& out);

// Point transform; w = 1.
inline void Vec4_Transform(Vec4f& out, const Mat4x4& m, const Vec4f& p) { out = m * p; }
// Direction transforms in x, y, z; w = 1.
inline void Vec4_Rotate(Vec4f& out, const Mat4x4& m, const Vec4f& v) {
    out = Vec4f(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 1.0f);
}
inline void Vec4_Rotate(Vec4f& out, const Mat3x3& m, const Vec4f& v) { out = m * v; }

// Frame looking along dir (used as it is, not normalised): rows (dir x up normalised, or (1, 0, 0)
// when dir and up agree), (that x dir), dir; no translation.
void BuildLookAtMatrix(const Vec3f& dir, const Vec3f& up, Mat4x4& out);
// A camera's frame looking along dir: rows right = (up x dir) normalised ((1, 0, 0) when dir and up
// agree), up' = dir x right, dir; no translation. Unlike BuildLookAtMatrix, whose side row points
// the other way, this is a rotation (determinant +1): world right stays on the screen's right and
// the frame converts to a quaternion.
void BuildCameraLookAtMatrix(const Vec3f& dir, const Vec3f& up, Mat4x4& out);
// Rotation taking +Z onto the unit direction dir: a heading about up, then a pitch.
void BuildLookAtRotation(const Vec3f& dir, const Vec3f& up, Quat& out);
// The left-handed view matrix of an eye looking at target: with z = the unit direction to the
// target, x = (up x z) normalised ((1, 0, 0) when up and z agree) and y = z x x, the columns are
// x, y, z and the translation row is -(x . eye, y . eye, z . eye), so that the eye goes to the
// origin looking along +z.
void BuildLookAtLH(const Vec3f& eye, const Vec3f& target, const Vec3f& up, Mat4x4& out);
