#include "Engine/Core/Quat.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "Engine/Core/Mat4x4.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {
constexpr float kPi = 3.1415927f;

void ExpectQuat(const Quat& q, float w, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}
void ExpectVec(const Vec3f& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
}  // namespace

TEST(Quat, StorageAndConstructionOrder) {
    ASSERT_TRUE(kTables);
    static_assert(offsetof(Quat, x) == 0 && offsetof(Quat, w) == 12);
    const Quat q(4, 1, 2, 3);  // w first
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.z, 3.0f);
    EXPECT_EQ(q.w, 4.0f);
    const Quat id(1, 0, 0, 0);
    Mat4x4 m;
    id.GetMatrix(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
    EXPECT_EQ(id.DotProduct(id), 1.0f);
    ExpectQuat(QUAT_NULL, 1, 0, 0, 0, 0);
}

TEST(Quat, RotationSenseIsRightHanded) {
    const Quat qy(kPi / 2, VEC3F_UP);
    ExpectVec(qy * VEC3F_FRONT, 1, 0, 0, 1e-6f);  // +Z onto +X about +Y
    const Quat qz(kPi / 2, VEC3F_FRONT);
    ExpectVec(qz * VEC3F_RIGHT, 0, 1, 0, 1e-6f);
    Vec4f out(0, 0, 0, 0);
    Vec4_Rotate(out, qz, Vec4f(1, 0, 0, 0));
    EXPECT_NEAR(out.y, 1, 1e-6);
    EXPECT_EQ(out.w, 1.0f);
}

// Other descriptions of these operators disagree; these are the engine's.
TEST(Quat, OperatorOrderIsPinned) {
    const Quat a(kPi / 2, VEC3F_UP), b(kPi / 2, VEC3F_RIGHT);
    const Vec3f v(0.3f, -0.7f, 0.2f);
    // a * b applies b first.
    const Vec3f ab = (a * b) * v, seq = a * (b * v);
    ExpectVec(ab, seq.x, seq.y, seq.z, 1e-6f);
    // + is the same product, not a component-wise sum.
    const Quat p = a + b, m = a * b;
    ExpectQuat(p, m.w, m.x, m.y, m.z, 0);
    EXPECT_GT(std::fabs(p.w - (a.w + b.w)), 0.1f);
    // - is the product with the conjugate: the rotation from b to a.
    const Quat d = a - b;
    const Quat expect = a * Quat(b.w, -b.x, -b.y, -b.z);
    ExpectQuat(d, expect.w, expect.x, expect.y, expect.z, 0);
    const Vec3f back = (d * b) * v, direct = a * v;
    ExpectVec(back, direct.x, direct.y, direct.z, 1e-6f);
    // Unary minus is the conjugate, not the negation.
    ExpectQuat(-a, a.w, -a.x, -a.y, -a.z, 0);
    Quat c = a;
    c.SetInverse();
    ExpectQuat(c, a.w, -a.x, -a.y, -a.z, 0);
    // * float scales the angle, not the components.
    const Quat half = a * 0.5f;
    EXPECT_NEAR(half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w, 1, 1e-4);
    Quat acc = a;
    acc *= b;
    ExpectQuat(acc, m.w, m.x, m.y, m.z, 0);
}

TEST(Quat, ShortestArc) {
    ExpectQuat(Quat(VEC3F_NULL, VEC3F_UP), 1, 0, 0, 0, 0);
    ExpectQuat(Quat(Vec3f(0, 2, 0), Vec3f(0, 5, 0)), 1, 0, 0, 0, 0);
    ExpectQuat(Quat(Vec3f(1, 0, 0), Vec3f(-1, 0, 0)), 0, 0, 0, 1, 0);
    // Opposite along (1, 1, 1): the swapped components are equal; the axis is still a unit axis
    // perpendicular to the direction.
    const Vec3f u = Vec3f(1, 1, 1) * InvSqrt(1, 3);
    const Quat h(u, -u);
    EXPECT_EQ(h.w, 0.0f);
    const Vec3f axis(h.x, h.y, h.z);
    EXPECT_NEAR(axis.GetNorm(), 1, 1e-6);
    EXPECT_NEAR(axis * u, 0, 1e-6);
    ExpectVec(h * u, -u.x, -u.y, -u.z, 1e-6f);

    MathRef::Source src(11);
    for (int i = 0; i < 500; ++i) {
        const Vec3f from = src.Vec(5), to = src.Vec(5);
        if (from.GetNorm2() < 1e-2f || to.GetNorm2() < 1e-2f) continue;
        const Quat q(from, to);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
        const MathRef::DVec r = MathRef::D(q).Rotate(MathRef::D(from));
        const MathRef::DVec t = MathRef::D(to) * (MathRef::D(from).Norm() / MathRef::D(to).Norm());
        EXPECT_NEAR((r - t).Norm(), 0, 2e-3 * MathRef::D(from).Norm()) << i;
    }
}

TEST(Quat, EulerAngles) {
    Quat e;
    e.SetEular(Vec3f(0, 0, 0.8f));
    const Quat a(0.8f, VEC3F_FRONT);
    ExpectQuat(e, a.w, a.x, a.y, a.z, 1e-7f);
    // X first, then Y.
    e.SetEular(Vec3f(kPi / 2, kPi / 2, 0));
    const Vec3f v = e * VEC3F_UP;  // X turns up onto front, Y turns front onto right
    ExpectVec(v, 1, 0, 0, 1e-5f);
    const Quat rx(kPi / 2, VEC3F_RIGHT), ry(kPi / 2, VEC3F_UP);
    const Quat seq = ry * rx;
    ExpectQuat(e, seq.w, seq.x, seq.y, seq.z, 1e-6f);
}

TEST(Quat, RotationVectors) {
    Quat q;
    q = Vec3f(1e-7f, 0, 0);
    ExpectQuat(q, 1, 0, 0, 0, 0);
    q = Vec3f(0, 0, kPi / 2);
    const Quat a(kPi / 2, VEC3F_FRONT);
    ExpectQuat(q, a.w, a.x, a.y, a.z, 1e-6f);
    ExpectVec(Vec3f(Quat(-1, 0, 0, 0)), 0, 0, 0, 0);
    // A 3 pi / 2 turn about +Y comes back as a quarter turn about -Y (to the arc cosine table's
    // precision, which doubles with the angle).
    const Quat big(3 * kPi / 2, VEC3F_UP);
    const Vec3f r = big;
    ExpectVec(r, 0, -kPi / 2, 0, 1e-2f);
    Vec3f assigned(9, 9, 9);
    assigned = big;
    ExpectVec(assigned, r.x, r.y, r.z, 0);
    // Round trip for angles up to pi.
    MathRef::Source src(3);
    for (int i = 0; i < 200; ++i) {
        const Vec3f rv = src.UnitVec() * src.Uniform(0.01f, 3.1f);
        Quat p;
        p = rv;
        const Vec3f back = p;
        EXPECT_NEAR((MathRef::D(back) - MathRef::D(rv)).Norm(), 0, 1e-2) << i;
    }
}

TEST(Quat, AngleScaling) {
    const Quat id = QUAT_NULL * 0.5f;
    ExpectQuat(id, 1, 0, 0, 0, 0);
    const Quat quarter(kPi / 2, VEC3F_UP);
    const Quat eighth = quarter * 0.5f;
    const Quat expect(kPi / 4, VEC3F_UP);
    ExpectQuat(eighth, expect.w, expect.x, expect.y, expect.z, 2e-3f);
    Quat q = quarter;
    q *= 2.0f;
    ExpectQuat(q, 0, 0, 1, 0, 1e-2f);
}

TEST(Quat, Maximize) {
    Quat half(0, 0, 0, 1);  // half turn about Z
    EXPECT_TRUE(half.Maximize(kPi / 2));
    const Quat quarter(kPi / 2, VEC3F_FRONT);
    ExpectQuat(half, quarter.w, quarter.x, quarter.y, quarter.z, 1e-6f);
    Quat small(kPi / 4, VEC3F_FRONT);
    const Quat before = small;
    EXPECT_FALSE(small.Maximize(kPi / 2));
    ExpectQuat(small, before.w, before.x, before.y, before.z, 0);
    Quat id = QUAT_NULL;
    EXPECT_FALSE(id.Maximize(0.1f));
    // The limit applies to the quaternion's own half angle: a 3 pi / 2 turn about +Y (w < 0) is
    // limited along its own way round, to a quarter turn about +Y.
    Quat big(3 * kPi / 2, VEC3F_UP);
    EXPECT_TRUE(big.Maximize(kPi / 2));
    const Quat plusY(kPi / 2, VEC3F_UP);
    ExpectQuat(big, plusY.w, plusY.x, plusY.y, plusY.z, 2e-3f);
    // w beyond 1 is clamped and stored back.
    Quat over(1.5f, 0, 0, 0);
    EXPECT_FALSE(over.Maximize(1.0f));
    EXPECT_EQ(over.w, 1.0f);
}

TEST(Quat, DotProductAndNormalize) {
    EXPECT_EQ(Quat(2, 0, 0, 0).DotProduct(Quat(2, 0, 0, 0)), 1.0f);
    EXPECT_EQ(Quat(2, 0, 0, 0).DotProduct(Quat(-2, 0, 0, 0)), -1.0f);
    EXPECT_FLOAT_EQ(Quat(0.5f, 0.5f, 0, 0).DotProduct(Quat(0.5f, -0.5f, 0, 0)), 0.0f);
    Quat t(1e-7f, 0, 0, 0);
    t.Normalize();
    ExpectQuat(t, 1, 0, 0, 0, 0);
    Quat n(2, 0, 0, 2);
    n.Normalize();
    ExpectQuat(n, 0.70710677f, 0, 0, 0.70710677f);
}

TEST(Quat, MatrixConversionsAgreeWithTheReference) {
    MathRef::Source src(5);
    for (int i = 0; i < 500; ++i) {
        const Quat q = src.UnitQuat();
        const Quat r = src.UnitQuat();
        const Vec3f v = src.Vec(3);
        const MathRef::DQuat dq = MathRef::D(q), dr = MathRef::D(r);
        // Product against the double Hamilton product.
        const Quat p = q * r;
        const MathRef::DQuat dp = dq * dr;
        ExpectQuat(p, float(dp.w), float(dp.x), float(dp.y), float(dp.z), 1e-6f);
        // Rotation of a vector, by the quaternion and by its matrix.
        const MathRef::DVec dv = dq.Rotate(MathRef::D(v));
        ExpectVec(q * v, float(dv.x), float(dv.y), float(dv.z), 1e-5f);
        Mat4x4 m;
        q.GetMatrix(m);
        Vec3f mv;
        m.MulWithoutTrans(v, mv);
        ExpectVec(mv, float(dv.x), float(dv.y), float(dv.z), 1e-5f);
        Mat3x3 m3;
        q.GetMatrix(m3);
        ExpectVec(m3 * v, float(dv.x), float(dv.y), float(dv.z), 1e-5f);
        // Back from the matrix: the same rotation, q or -q.
        const Quat back(m), back3(m3);
        const float s = back.DotProduct(q) < 0 ? -1.0f : 1.0f;
        ExpectQuat(back, s * q.w, s * q.x, s * q.y, s * q.z, 2e-6f);
        ExpectQuat(back3, back.w, back.x, back.y, back.z, 0);
    }
    // Half turns take the branch without a positive trace.
    for (const Vec3f& axis : {VEC3F_RIGHT, VEC3F_UP, VEC3F_FRONT, Vec3f(0, 0.6f, 0.8f)}) {
        const Quat h(0, axis.x, axis.y, axis.z);
        Mat4x4 m;
        h.GetMatrix(m);
        const Quat back(m);
        const float s = back.DotProduct(h) < 0 ? -1.0f : 1.0f;
        ExpectQuat(back, s * h.w, s * h.x, s * h.y, s * h.z, 1e-6f);
    }
}
