#include "Engine/Core/Mat4x4.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Quat.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {
constexpr float kPi = 3.1415927f;

Mat4x4 Identity() {
    Mat4x4 m;
    m.SetIdentity();
    return m;
}
Mat4x4 Scale(float s) {
    Mat4x4 m = Identity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}
Mat4x4 Translation(const Vec3f& t) {
    Mat4x4 m = Identity();
    m.SetMatrixTrans(t);
    return m;
}
void ExpectMat(const Mat4x4& a, const MathRef::DMat& b, double tol) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}
void ExpectMat(const Mat4x4& a, const Mat4x4& b, double tol) { ExpectMat(a, MathRef::D(b), tol); }
void ExpectVec(const Vec3f& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
}  // namespace

TEST(Mat4x4, RowVectorsAndTranslationRow) {
    ASSERT_TRUE(kTables);
    Mat4x4 m;
    m.SetTRS(Vec3f(1, 2, 3), Quat(kPi / 2, VEC3F_UP), Vec3f(2, 2, 2));
    // Row 2 is the image of the local Z axis: +Z turned onto +X, scaled by 2.
    ExpectVec(Vec3f(m.GetRow(2)), 2, 0, 0);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    ExpectVec(m.GetMatrixTrans(), 1, 2, 3, 0);
    ExpectVec(m * Vec3f(0, 0, 1), 3, 2, 3);
    const Vec4f p = m * Vec4f(0, 0, 1, 0);
    EXPECT_EQ(p.w, 1.0f);
    Vec4f t;
    Vec4_Transform(t, m, Vec4f(0, 0, 1, 7));
    EXPECT_NEAR(t.x, 3, 1e-6);
    EXPECT_EQ(t.w, 1.0f);
    Vec3f d;
    m.MulWithoutTrans(Vec3f(0, 0, 1), d);
    ExpectVec(d, 2, 0, 0);
    Vec4f dw(0, 0, 0, 5);
    m.MulWithoutTrans(Vec4f(0, 0, 1, 0), dw);
    EXPECT_EQ(dw.w, 5.0f);
    Vec4_Rotate(dw, m, Vec4f(0, 0, 1, 0));
    EXPECT_EQ(dw.w, 1.0f);
    EXPECT_NEAR(dw.x, 2, 1e-6);
}

// Other descriptions give the opposite order; the engine's A * B applies B first.
TEST(Mat4x4, ProductOrderIsPinned) {
    const Mat4x4 a = Scale(2), b = Translation(Vec3f(0, 1, 0));
    ExpectVec((a * b) * Vec3f(0, 0, 0), 0, 2, 0, 0);
    ExpectVec((b * a) * Vec3f(0, 0, 0), 0, 1, 0, 0);
    Mat4x4 c;
    ConcatMat4x4(a, b, c);
    ExpectMat(c, a * b, 0);
    Mat4x4 acc = a;
    acc *= b;
    ExpectMat(acc, a * b, 0);
    // Mat4x4_Mul is the plain product: a.b applies a first.
    Mat4x4 mul;
    Mat4x4_Mul(mul, a, b);
    ExpectVec(mul * Vec3f(0, 0, 0), 0, 1, 0, 0);
    ExpectMat(mul, b * a, 0);
}

TEST(Mat4x4, ProductsAgreeWithTheReference) {
    MathRef::Source src(21);
    for (int i = 0; i < 300; ++i) {
        const Mat4x4 a = src.Affine(), b = src.Affine();
        const MathRef::DMat ba = MathRef::Mul(MathRef::D(b), MathRef::D(a));
        ExpectMat(a * b, ba, 1e-4);
        Mat4x4 swapped;
        Mat4x4_Mul(swapped, b, a);
        ExpectMat(swapped, a * b, 1e-4);
        // Points: b first, then a.
        const Vec3f p = src.Vec(10);
        const MathRef::DVec dp = MathRef::Point(ba, MathRef::D(p));
        ExpectVec((a * b) * p, float(dp.x), float(dp.y), float(dp.z), 1e-3f);
        // Full products of arbitrary matrices, fourth column included.
        const Mat4x4 x = src.Any(), y = src.Any();
        Mat4x4 xy;
        Mat4x4_Mul(xy, x, y);
        ExpectMat(xy, MathRef::Mul(MathRef::D(x), MathRef::D(y)), 1e-5);
        // The affine product never reads b's fourth column.
        Mat4x4 y2 = y;
        y2.m[0][3] = 100;
        y2.m[3][3] = -7;
        ExpectMat(x * y2, x * y, 0);
    }
}

TEST(Mat4x4, ProductsMayWriteIntoAnInput) {
    MathRef::Source src(22);
    const Mat4x4 a = src.Affine(), b = src.Affine();
    const Mat4x4 ab = a * b;
    Mat4x4 t = a;
    ConcatMat4x4(t, b, t);
    ExpectMat(t, ab, 0);
    t = b;
    ConcatMat4x4(a, t, t);
    ExpectMat(t, ab, 0);
    Mat4x4 mul;
    Mat4x4_Mul(mul, a, b);
    t = b;
    Mat4x4_Mul(t, a, t);
    ExpectMat(t, mul, 0);
    Mat3x3 conv;
    ConcatMat4x4AndConvert(a, b, conv);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(conv.m[r][c], ab.m[c][r]);
}

TEST(Mat4x4, Inverse2) {
    Mat4x4 m;
    m.SetTRS(Vec3f(3, -1, 2), Quat(0.7f, Vec3f(0, 0.6f, 0.8f)), Vec3f(2, 2, 2));
    m.m[0][3] = 5;  // not read
    m.m[3][3] = 3;
    Mat4x4 inv;
    Inverse2(m, inv);
    EXPECT_EQ(inv.m[0][3], 0.0f);
    EXPECT_EQ(inv.m[1][3], 0.0f);
    EXPECT_EQ(inv.m[2][3], 0.0f);
    EXPECT_EQ(inv.m[3][3], 1.0f);
    const Mat4x4 round = inv * m;
    for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(1, 2, 3), Vec3f(-5, 4, 0.5f)}) {
        const Vec3f q = round * p;
        ExpectVec(q, p.x, p.y, p.z, 1e-5f);
        const Vec3f r = inv * (m * p);
        ExpectVec(r, p.x, p.y, p.z, 1e-5f);
    }
    MathRef::Source src(23);
    for (int i = 0; i < 300; ++i) {
        const Mat4x4 a = src.Affine();
        Mat4x4 ai = a;
        Inverse2(ai, ai);  // in place
        const MathRef::DMat prod = MathRef::Mul(MathRef::D(a), MathRef::D(ai));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(prod.m[r][c], r == c ? 1.0 : 0.0, 1e-4) << i;
    }
}

TEST(Mat4x4, TransposeAndConversions) {
    MathRef::Source src(24);
    const Mat4x4 a = src.Any();
    Mat4x4 t;
    a.Transp(t);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(t.m[i][j], a.m[j][i]);
    Mat4x4 self = a;
    self.Transp(self);
    ExpectMat(self, t, 0);
    Mat3x3 r;
    for (auto& row : r.m)
        for (float& v : row) v = 9;
    Quat(0.4f, VEC3F_RIGHT).GetMatrix(r);
    EXPECT_EQ(r.m[1][3], 9.0f);  // fourth floats left alone
    const Mat4x4 full(r);
    EXPECT_EQ(full.m[1][3], 0.0f);
    EXPECT_EQ(full.m[3][3], 1.0f);
    EXPECT_EQ(full.m[3][0], 0.0f);
    EXPECT_EQ(full.m[2][1], r.m[2][1]);
}

TEST(Mat4x4, Mat3x3ProductAppliesTheRightOperandFirst) {
    Mat3x3 a, b;
    Quat(kPi / 2, VEC3F_UP).GetMatrix(a);
    Quat(kPi / 2, VEC3F_RIGHT).GetMatrix(b);
    const Mat3x3 ab = a * b;
    const Vec3f v(0.2f, 0.5f, -0.9f);
    const Vec3f seq = a * (b * v);
    ExpectVec(ab * v, seq.x, seq.y, seq.z, 1e-6f);
    const Vec4f w = ab * Vec4f(v.x, v.y, v.z, 0);
    EXPECT_EQ(w.w, 1.0f);
    Vec4f rot;
    Vec4_Rotate(rot, ab, Vec4f(v.x, v.y, v.z, 0));
    EXPECT_EQ(rot.x, w.x);
}

// Other descriptions build the side axis as up x dir; the engine's is dir x up.
TEST(Mat4x4, LookAtMatrix) {
    Mat4x4 m;
    BuildLookAtMatrix(Vec3f(0, 0, 1), Vec3f(0, 1, 0), m);
    const float rows[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], rows[i][j]) << i << "," << j;
    BuildLookAtMatrix(Vec3f(0, 2, 0), Vec3f(0, 1, 0), m);
    ExpectVec(Vec3f(m.GetRow(0)), 1, 0, 0, 0);
    ExpectVec(Vec3f(m.GetRow(2)), 0, 2, 0, 0);  // dir used as it is
}

// The camera's frame is a rotation: right = up x dir, so looking down +z keeps +x on the right.
TEST(Mat4x4, CameraLookAtMatrixIsARotation) {
    Mat4x4 m;
    BuildCameraLookAtMatrix(Vec3f(0, 0, 1), Vec3f(0, 1, 0), m);
    const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], rows[i][j]) << i << "," << j;
    const Vec3f d = Vec3f(3, 0, 4) * 0.2f;
    BuildCameraLookAtMatrix(d, Vec3f(0, 1, 0), m);
    const Vec3f r(m.GetRow(0)), u(m.GetRow(1)), f(m.GetRow(2));
    EXPECT_NEAR((r ^ u) * f, 1.0f, 1e-5f);  // determinant +1
    ExpectVec(r, 0.8f, 0, -0.6f, 1e-5f);
    ExpectVec(u, 0, 1, 0, 1e-5f);
    // Looking straight up: the side row falls back on +x.
    BuildCameraLookAtMatrix(Vec3f(0, 1, 0), Vec3f(0, 1, 0), m);
    ExpectVec(Vec3f(m.GetRow(0)), 1, 0, 0, 0);
}

TEST(Mat4x4, LookAtLeftHanded) {
    // An eye at (1, 2, 3) looking along -Z with +Y up: x = up x z = (-1, 0, 0).
    Mat4x4 m;
    BuildLookAtLH(Vec3f(1, 2, 3), Vec3f(1, 2, 1), VEC3F_UP, m);
    const float rows[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {1, -2, 3, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(m.m[i][j], rows[i][j]) << i << "," << j;
    // The eye goes to the origin, the target onto +z at its distance.
    ExpectVec(m * Vec3f(1, 2, 3), 0, 0, 0, 1e-6f);
    ExpectVec(m * Vec3f(1, 2, 1), 0, 0, 2, 1e-6f);
    // Up along the view: the x axis falls back to (1, 0, 0).
    BuildLookAtLH(Vec3f(0, 0, 0), Vec3f(0, 5, 0), VEC3F_UP, m);
    ExpectVec(Vec3f(m.m[0][0], m.m[1][0], m.m[2][0]), 1, 0, 0, 0);
    ExpectVec(Vec3f(m.m[0][2], m.m[1][2], m.m[2][2]), 0, 1, 0, 0);
}

TEST(Mat4x4, LookAtRotation) {
    Quat q(2, 3, 4, 5);
    BuildLookAtRotation(Vec3f(0, 1, 0), VEC3F_UP, q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.y, 0.0f);
    BuildLookAtRotation(Vec3f(1, 0, 0), VEC3F_UP, q);
    const Quat quarter(kPi / 2, VEC3F_UP);
    EXPECT_NEAR(q.w, quarter.w, 1e-5);
    EXPECT_NEAR(q.y, quarter.y, 1e-5);
    EXPECT_NEAR(q.x, 0, 1e-5);
    MathRef::Source src(25);
    for (int i = 0; i < 300; ++i) {
        const Vec3f dir = src.UnitVec();
        if (dir.x * dir.x + dir.z * dir.z < 1e-3f) continue;
        BuildLookAtRotation(dir, VEC3F_UP, q);
        const Vec3f f = q * VEC3F_FRONT;
        // Table precision of the two arc cosines.
        ExpectVec(f, dir.x, dir.y, dir.z, 2e-2f);
        // No roll: the turned right axis stays horizontal.
        EXPECT_NEAR((q * VEC3F_RIGHT).y, 0, 2e-2);
    }
}
