#include "Engine/Core/Box_Z.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "Engine/Core/Quat.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {

Box_Z MakeBox(const Quat& q, const Vec3f& centre, const Vec3f& half) {
    Box_Z b;
    q.GetMatrix(b.Axes);
    b.SetCenter(centre);
    b.Extents = half;
    b.Radius = half.GetNorm();
    return b;
}
// Table trigonometry leaves the turn quaternion slightly off unit length; these tests want exact
// rotations.
Quat Turn(float angle, const Vec3f& axis) {
    Quat q(angle, axis);
    q.Normalize();
    return q;
}
void ExpectVec(const Vec3f& v, const Vec3f& e, float tol) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}
}  // namespace

TEST(Box_Z, LayoutAndAlignment) {
    ASSERT_TRUE(kTables);
    static_assert(alignof(Box_Z) == 16 && alignof(FastBox_Z) == 16 && alignof(Mat3x3) == 16);
    Box_Z boxes[2];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&boxes[1]) % 16, 0u);
    const Box_Z b = MakeBox(QUAT_NULL, Vec3f(4, 5, 6), Vec3f(1, 2, 3));
    EXPECT_EQ(b.Axes.m[0][3], 4.0f);  // the centre lives in the fourth floats
    EXPECT_EQ(b.Axes.m[2][3], 6.0f);
}

TEST(Box_Z, CornerOrderAndTopology) {
    const Box_Z b = MakeBox(QUAT_NULL, Vec3f(0, 0, 0), Vec3f(1, 2, 3));
    Vec3f v[8];
    b.GetVtx(v);
    const Vec3f expect[8] = {Vec3f(1, 2, 3),   Vec3f(1, 2, -3),   Vec3f(-1, 2, -3),  Vec3f(-1, 2, 3),
                             Vec3f(1, -2, 3), Vec3f(1, -2, -3), Vec3f(-1, -2, -3), Vec3f(-1, -2, 3)};
    for (int k = 0; k < 8; ++k) ExpectVec(v[k], expect[k], 0);
    // Every edge joins corners that differ along one axis; all 12 are distinct.
    std::set<std::pair<int, int>> edges;
    for (const auto& e : CubeEdge) {
        const Vec3f d = v[e[0]] - v[e[1]];
        EXPECT_EQ((d.x != 0) + (d.y != 0) + (d.z != 0), 1);
        edges.insert({std::min(e[0], e[1]), std::max(e[0], e[1])});
    }
    EXPECT_EQ(edges.size(), 12u);
    // Faces: +Y, +X, +Z, -Y, -X, -Z; each face's corners share that coordinate's sign.
    const Vec3f normals[6] = {VEC3F_UP, VEC3F_RIGHT, VEC3F_FRONT, VEC3F_DOWN, VEC3F_LEFT, VEC3F_BACK};
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c) EXPECT_GT(v[CubeIndex[f][c]] * normals[f], 0.0f) << f << " " << c;
    EXPECT_TRUE(FLAG_BoxPatchClip);
}

TEST(Box_Z, LayoutConversionsRoundTrip) {
    const Box_Z b = MakeBox(Turn(0.9f, Vec3f(0, 0.6f, 0.8f)), Vec3f(1, -2, 3), Vec3f(0.5f, 1, 2));
    FastBox_Z f;
    f = b;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Axes.m[i][3], 0.0f);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(f.Axes.m[i][j], b.Axes.m[i][j]);
            EXPECT_EQ(f.TAxes.m[j][i], b.Axes.m[i][j]);
        }
    }
    for (int j = 0; j < 4; ++j) EXPECT_EQ(f.Axes.m[3][j] + f.TAxes.m[3][j], 0.0f);
    EXPECT_EQ(f.Center.w, 0.0f);
    EXPECT_EQ(f.Extents.w, 0.0f);
    EXPECT_EQ(f.Center.y, -2.0f);
    Box_Z back;
    back = f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(back.Axes.m[i][j], b.Axes.m[i][j]);
    EXPECT_EQ(back.Radius, b.Radius);
    Vec3f vb[8], vf[8];
    b.GetVtx(vb);
    f.GetVtx(vf);
    for (int k = 0; k < 8; ++k) ExpectVec(vf[k], vb[k], 0);

    FastBox_Z s;
    s.Set(Vec4f(1, 0, 0, 9), Vec4f(0, 1, 0, 9), Vec4f(0, 0, 1, 9), Vec3f(1, 2, 3), Vec3f(3, 4, 12));
    EXPECT_EQ(s.Axes.m[0][3], 0.0f);
    EXPECT_EQ(s.TAxes.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(s.Radius, 13);
    EXPECT_EQ(s.Center.w, 0.0f);
}

TEST(Box_Z, CarriedThroughMatrices) {
    // A uniform scale by 2 keeps unit axes and doubles extents and radius.
    const Box_Z b = MakeBox(Turn(0.3f, VEC3F_RIGHT), Vec3f(1, 0, 0), Vec3f(1, 2, 3));
    Mat4x4 m;
    m.SetTRS(Vec3f(0, 5, 0), Turn(0.8f, VEC3F_UP), Vec3f(2, 2, 2));
    const Box_Z t = b * m;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.Axes.GetRow(i).GetNorm(), 1, 1e-6);
    ExpectVec(t.Extents, Vec3f(2, 4, 6), 1e-5f);
    EXPECT_NEAR(t.Radius, 2 * b.Radius, 1e-5);
    ExpectVec(t.GetCenter(), m * b.GetCenter(), 1e-6f);
    Box_Z h = b;
    h.MatMulHasScale(h, m, 2, 0.5f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(h.Axes.m[i][j], t.Axes.m[i][j], 1e-6);
    EXPECT_EQ(h.Radius, 2 * b.Radius);
    // Scales (1, 2, 3) per row on an aligned box.
    Mat4x4 ns;
    ns.SetTRS(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(1, 2, 3));
    const Box_Z a = MakeBox(QUAT_NULL, Vec3f(1, 1, 1), Vec3f(1, 1, 1));
    const Box_Z n = a.MatMulNonUniformScale(ns);
    ExpectVec(n.Extents, Vec3f(1, 2, 3), 1e-6f);
    EXPECT_FLOAT_EQ(n.Radius, std::sqrt(14.0f));
    ExpectVec(n.GetCenter(), Vec3f(1, 2, 3), 1e-6f);
    ExpectVec(n.Axes.GetRow(1), VEC3F_UP, 1e-6f);

    // Corners of the carried box are the carried corners (rigid or uniformly scaled matrices).
    MathRef::Source src(51);
    for (int i = 0; i < 200; ++i) {
        const Box_Z r = MakeBox(src.UnitQuat(), src.Vec(10), Vec3f(src.Uniform(0.1f, 3), src.Uniform(0.1f, 3),
                                                                   src.Uniform(0.1f, 3)));
        const float s = src.Uniform(0.5f, 2);
        Mat4x4 rm;
        rm.SetTRS(src.Vec(10), src.UnitQuat(), Vec3f(s, s, s));
        const Box_Z rt = r * rm;
        Vec3f before[8], after[8];
        r.GetVtx(before);
        rt.GetVtx(after);
        const MathRef::DMat dm = MathRef::D(rm);
        for (int k = 0; k < 8; ++k) {
            const MathRef::DVec e = MathRef::Point(dm, MathRef::D(before[k]));
            EXPECT_NEAR((MathRef::D(after[k]) - e).Norm(), 0, 1e-4 * (1 + e.Norm())) << i << " " << k;
            // Containment: every corner within the radius of the centre.
            EXPECT_LE((MathRef::D(after[k]) - MathRef::D(rt.GetCenter())).Norm(), rt.Radius * (1 + 1e-5));
        }
    }
}
