// Frusta: the plane sets, the oriented-box test and the occluded outline's scan lines and copy.
#include "Engine/Scene/Frustrum_Z.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Tests/Support/AssertCapture.h"

namespace {

void ExpectPlane(const Vec4f& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
}

Mat4x4 Identity() {
    Mat4x4 m;
    m.SetIdentity();
    return m;
}

TEST(FrustrumPlane_Z, UnitTangentsGiveFortyFiveDegreeSides) {
    FrustrumPlane_Z p;
    p.BuildFrustrum(Identity(), Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 60.0f);
    ExpectPlane(p.CamPlanes[FRUSTRUM_LEFT], 0.7071f, 0, 0.7071f);
    ExpectPlane(p.CamPlanes[FRUSTRUM_RIGHT], -0.7071f, 0, 0.7071f);
    ExpectPlane(p.CamPlanes[FRUSTRUM_BOTTOM], 0, 0.7071f, 0.7071f);
    ExpectPlane(p.CamPlanes[FRUSTRUM_TOP], 0, -0.7071f, 0.7071f);
    ExpectPlane(p.CamPlanes[FRUSTRUM_NEAR], 0, 0, 1);
    ExpectPlane(p.CamPlanes[FRUSTRUM_FAR], 0, 0, -1);
    // The side block holds one coordinate of the four side normals a row.
    EXPECT_NEAR(p.SidePlanes[0].x, 0.7071f, 1e-4f);
    EXPECT_NEAR(p.SidePlanes[0].y, -0.7071f, 1e-4f);
    EXPECT_NEAR(p.SidePlanes[1].w, -0.7071f, 1e-4f);
    EXPECT_NEAR(p.SidePlanes[2].z, 0.7071f, 1e-4f);
}

TEST(FrustrumPlane_Z, WorldPlanesFollowTheCameraAndPlaceNearAndFar) {
    MathInitTables();
    // A camera at (10, 0, 5) turned a quarter about +y: its +z looks along world +x.
    Mat4x4 world;
    Quat(1.5707964f, Vec3f(0, 1, 0)).GetMatrix(world);
    world.SetMatrixTrans(Vec3f(10, 0, 5));
    FrustrumPlane_Z p;
    p.BuildFrustrum(world, Vec3f(10, 0, 5), 0.5f, 0.5f, 2.0f, 30.0f);
    const Vec3f fwd(world.GetRow(2));
    ExpectPlane(p.WorldPlanes[FRUSTRUM_NEAR], fwd.x, fwd.y, fwd.z);
    // A point just past the near plane is inside it, one just before is not.
    auto inside = [&](s32 i, const Vec3f& q) { return Vec3f(p.WorldPlanes[i]) * q - p.Offsets[i] >= 0.0f; };
    const Vec3f eye(10, 0, 5);
    EXPECT_TRUE(inside(FRUSTRUM_NEAR, eye + fwd * 2.01f));
    EXPECT_FALSE(inside(FRUSTRUM_NEAR, eye + fwd * 1.99f));
    EXPECT_TRUE(inside(FRUSTRUM_FAR, eye + fwd * 29.9f));
    EXPECT_FALSE(inside(FRUSTRUM_FAR, eye + fwd * 30.1f));
    for (s32 i = 0; i < 4; ++i) EXPECT_NEAR(p.Offsets[i], Vec3f(p.WorldPlanes[i]) * eye, 1e-4f) << i;
    // The transposed blocks give three distances in one product: x row times x, ... minus offsets.
    const Vec3f q = eye + fwd * 10.0f + Vec3f(0, 1, 0);
    for (s32 i = 0; i < 3; ++i) {
        const Mat4x4& b = p.Planes012;
        const float d = q.x * b.m[0][i] + q.y * b.m[1][i] + q.z * b.m[2][i] - b.m[3][i];
        EXPECT_NEAR(d, Vec3f(p.WorldPlanes[i]) * q - p.Offsets[i], 1e-4f) << i;
        const Mat4x4& c = p.Planes345;
        const float e = q.x * c.m[0][i] + q.y * c.m[1][i] + q.z * c.m[2][i] - c.m[3][i];
        EXPECT_NEAR(e, Vec3f(p.WorldPlanes[3 + i]) * q - p.Offsets[3 + i], 1e-4f) << i;
    }
    // BuildPlane alone moves the far plane.
    p.BuildPlane(eye, 2.0f, 15.0f);
    EXPECT_FALSE(inside(FRUSTRUM_FAR, eye + fwd * 15.1f));
}

// A frustum at the origin looking along +z, 90 degrees wide, near 1, far 50.
Frustrum_Z CameraAtOrigin(float farDist = 50.0f) {
    Frustrum_Z f;
    f.Near = 1.0f;
    f.Far = f.OccludedFar = f.BoxFar = farDist;
    f.Planes.BuildFrustrum(Identity(), Vec3f(0, 0, 0), 1.0f, 1.0f, f.Near, f.Far);
    f.FarHalfWidth = f.FarHalfHeight = farDist;
    return f;
}

Box_Z UnitBox(const Vec3f& centre, float half) {
    Box_Z b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) b.Axes.m[r][c] = r == c ? 1.0f : 0.0f;
    b.SetCenter(centre);
    b.Extents = Vec3f(half, half, half);
    b.Radius = half * 1.7320508f;
    return b;
}

TEST(Frustrum_Z, BoxTestAnswersAndFlags) {
    const Frustrum_Z f = CameraAtOrigin();
    const struct Case {
        Vec3f centre;
        float half;
        s32 answer;
        unsigned long flags;
        const char* what;
    } cases[] = {
        {Vec3f(0, 0, 10), 1, 1, 0, "inside"},
        {Vec3f(0, 0, -5), 1, 0, 0, "behind the eye"},
        // Across the eye plane: every point behind the eye lies outside a side plane, so the
        // sides are crossed as well.
        {Vec3f(0, 0, 0.1f), 0.2f, 1, FRUSTRUM_CROSS_EYE | FRUSTRUM_CROSS_SIDE, "across the eye plane"},
        {Vec3f(0, 0, 0.5f), 0.2f, 1, 0, "just in front of the eye"},
        {Vec3f(10, 0, 10), 1, 1, FRUSTRUM_CROSS_SIDE, "across the right plane"},
        {Vec3f(30, 0, 10), 1, 0, 0, "outside the right plane"},
        {Vec3f(0, 0, 52), 1, 0, 0, "beyond the far clip"},
        {Vec3f(0, 0, 50.5f), 1, 1, 0, "across the far clip"},
    };
    for (const Case& c : cases) {
        unsigned long flags = 0xFF;
        EXPECT_EQ(BoxVsFrustrumAndFlags(f, Identity(), UnitBox(c.centre, c.half), flags, 1.0f), c.answer) << c.what;
        if (c.answer) {
            EXPECT_EQ(flags, c.flags) << c.what;
        }
    }
}

TEST(Frustrum_Z, TheFarTestUsesTheFarClipNotTheOccludedFar) {
    Frustrum_Z f = CameraAtOrigin(20.0f);
    f.OccludedFar = 80.0f;
    unsigned long flags = 0;
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, Identity(), UnitBox(Vec3f(0, 0, 30), 1), flags, 1.0f), 0);
}

TEST(Frustrum_Z, TheBoxIsCarriedWithItsScale) {
    const Frustrum_Z f = CameraAtOrigin();
    // A box of half extent 1 at (0, 0, -2) in its space, carried by scale 2 and translation
    // (0, 0, 10): in camera space centre z 6, half extent 2, fully inside.
    Mat4x4 m;
    m.SetIdentity();
    for (int i = 0; i < 3; ++i) m.m[i][i] = 2.0f;
    m.SetMatrixTrans(Vec3f(0, 0, 10));
    unsigned long flags = 0xFF;
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, m, UnitBox(Vec3f(0, 0, -2), 1), flags, 2.0f), 1);
    EXPECT_EQ(flags, 0u);
    // Moved to straddle the eye plane by its scaled depth (centre z 1, half extent 2).
    m.SetMatrixTrans(Vec3f(0, 0, 5));
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, m, UnitBox(Vec3f(0, 0, -2), 1), flags, 2.0f), 1);
    EXPECT_EQ(flags, static_cast<unsigned long>(FRUSTRUM_CROSS_EYE | FRUSTRUM_CROSS_SIDE));
    // Centre z -2.5: behind the eye by more than its scaled depth.
    m.SetMatrixTrans(Vec3f(0, 0, 1.5f));
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, m, UnitBox(Vec3f(0, 0, -2), 1), flags, 2.0f), 0);
}

TEST(Frustrum_Z, TheSeparatingAxesRejectABoxBesideTheEdgeOfThePyramid) {
    // x from 11 to 13, z from 8 to 12: beside the far right edge of a pyramid 10 deep. The side
    // planes and the far test keep it (it reaches past the far plane along the right plane); the
    // box's own x axis separates it.
    Frustrum_Z f = CameraAtOrigin(10.0f);
    Box_Z b = UnitBox(Vec3f(12, 0, 10), 1);
    b.Extents = Vec3f(1, 1, 2);
    unsigned long flags = 0;
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, Identity(), b, flags, 1.0f), 0);
    // Half a unit nearer the axis it touches the pyramid.
    b.SetCenter(Vec3f(10.5f, 0, 10));
    EXPECT_EQ(BoxVsFrustrumAndFlags(f, Identity(), b, flags, 1.0f), 1);
    EXPECT_EQ(flags, static_cast<unsigned long>(FRUSTRUM_CROSS_SIDE));
}

TEST(OccludedFrustum_Z, ScanLinesCrossAClosedOutlineAnEvenNumberOfTimes) {
    OccludedFrustum_Z o;
    // A diamond with vertices on the lines z = 0 and z = 2 and x = 0 and x = 2.
    const Vec2f pts[4] = {Vec2f(1, 0), Vec2f(2, 1), Vec2f(1, 2), Vec2f(0, 1)};
    o.Count = 4;
    for (int i = 0; i < 4; ++i) o.Points[i] = pts[i];
    o.Points[4] = pts[0];
    DynArray_Z<f32, 32, 0, 0, 4> xs;
    AssertCapture reports;
    struct Case {
        float y;
        s32 answer;
        std::vector<float> want;
    } cases[] = {
        {0.5f, 1, {0.5f, 1.5f}},
        {1.0f, 1, {0.0f, 2.0f}},  // through two vertices: each counted once, on the far side
        {0.0f, 0, {}},            // the lowest vertex lies on the far side of both its edges
        {2.0f, 1, {1.0f, 1.0f}},  // the highest vertex is the far end of both its edges
        {3.0f, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(o.GetPtsOnLineY(c.y, xs), c.answer) << c.y;
        ASSERT_EQ(xs.GetSize(), int(c.want.size())) << c.y;
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(xs[int(i)], c.want[i], 1e-5f) << c.y;
    }
    EXPECT_EQ(o.GetPtsOnLineX(1.5f, xs), 1);
    ASSERT_EQ(xs.GetSize(), 2);
    EXPECT_NEAR(xs[0], 0.5f, 1e-5f);
    EXPECT_NEAR(xs[1], 1.5f, 1e-5f);
    EXPECT_TRUE(reports.records.empty());
}

TEST(OccludedFrustum_Z, AnOddNumberOfCrossingsIsReported) {
    // A point the occluder left undefined drops its two edges: one crossing is left.
    OccludedFrustum_Z o;
    o.Count = 3;
    o.Points[0] = Vec2f(0, 0);
    o.Points[1] = Vec2f(1, 2);
    o.Points[2] = Vec2f(2, std::nanf(""));
    DynArray_Z<f32, 32, 0, 0, 4> xs;
    AssertCapture reports;
    EXPECT_EQ(o.GetPtsOnLineY(1.0f, xs), 1);
    EXPECT_EQ(xs.GetSize(), 1);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Nombre de point impair dans intersection occluder Y");
    EXPECT_EQ(reports.records[0].expression, "FALSE");
    reports.Clear();
    o.Points[2] = Vec2f(std::nanf(""), 2);
    o.Points[1] = Vec2f(2, 1);
    EXPECT_EQ(o.GetPtsOnLineX(1.0f, xs), 1);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Nombre de point impair dans intersection occluder X");
}

TEST(OccludedFrustum_Z, TheWalkStaysInTheArraysWhateverTheCount) {
    OccludedFrustum_Z o;
    for (s32 i = 0; i < OccludedFrustum_Z::MaxPoints; ++i) o.Points[i] = Vec2f(float(i % 2), float(i));
    DynArray_Z<f32, 32, 0, 0, 4> xs;
    o.Count = 100000;
    EXPECT_EQ(o.GetBoundedCount(), OccludedFrustum_Z::MaxEdges);
    EXPECT_EQ(o.GetPtsOnLineY(10.5f, xs), 1);
    // Crossed by edge 10 and by the closing edge from point 95.
    EXPECT_EQ(xs.GetSize(), 2);
    o.Count = -4;
    EXPECT_EQ(o.GetBoundedCount(), 0);
    EXPECT_EQ(o.GetPtsOnLineY(10.5f, xs), 0);
    EXPECT_EQ(xs.GetSize(), 0);
    OccludedFrustum_Z copy;
    o.Count = 500;
    copy = o;
    EXPECT_EQ(copy.Count, OccludedFrustum_Z::MaxEdges);
}

TEST(OccludedFrustum_Z, AssignmentCopiesTheOutlineAndClosesIt) {
    OccludedFrustum_Z a;
    a.Count = 3;
    a.Dir = Vec2f(0, 1);
    a.Eye = Vec3f(1, 2, 3);
    a.Target = Vec3f(4, 5, 6);
    for (int i = 0; i < 3; ++i) {
        a.Points[i] = Vec2f(float(i), float(2 * i));
        a.Edges[i] = Vec2f(float(10 + i), 0);
        a.Spokes[i] = Vec2f(7, 7);
    }
    for (int i = 0; i <= 3; ++i) a.Params[i] = float(i) * 0.5f;
    a.Points[3] = Vec2f(99, 99);
    a.Left = Vec2f(-1, 1);
    a.Right = Vec2f(1, 1);
    a.Clipped = 1;
    OccludedFrustum_Z b;
    b.Spokes[0] = Vec2f(-3, -3);
    b = a;
    EXPECT_EQ(b.Count, 3);
    EXPECT_FLOAT_EQ(b.Points[3].x, b.Points[0].x);
    EXPECT_FLOAT_EQ(b.Points[3].y, b.Points[0].y);
    EXPECT_FLOAT_EQ(b.Points[2].y, 4.0f);
    EXPECT_FLOAT_EQ(b.Edges[2].x, 12.0f);
    EXPECT_FLOAT_EQ(b.Params[3], 1.5f);
    EXPECT_FLOAT_EQ(b.Eye.z, 3.0f);
    EXPECT_FLOAT_EQ(b.Target.x, 4.0f);
    EXPECT_FLOAT_EQ(b.Left.x, -1.0f);
    EXPECT_FLOAT_EQ(b.Dir.y, 1.0f);
    // Neither the spokes nor the clipped flag are copied.
    EXPECT_FLOAT_EQ(b.Spokes[0].x, -3.0f);
    EXPECT_EQ(b.Clipped, 0);
}

}  // namespace
