/*
 * Exercises bounding spheres made from a point set, grown by one point, built from a capsule and
 * put through a matrix. Small cases pin exact centres and radii. Generated ones check, in double
 * precision, that Set's radius reaches the farthest point and that Add's result encloses both the
 * old sphere and the new point.
 */
#include "Engine/Core/Sphere_Z.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Quat.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {
}

TEST(Sphere_Z, SetCentresOnTheBoundingBox) {
    ASSERT_TRUE(kTables);
    const Vec3f three[] = {Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 2, 0)};
    Sphere_Z s;
    // The box spans 0 to 2 in x and y, so its centre is (1, 1, 0), and each of the three points
    // lies sqrt(2) from it.
    s.Set(three, 3);
    EXPECT_TRUE(s.Center == Vec3f(1, 1, 0));
    EXPECT_FLOAT_EQ(s.Radius, std::sqrt(2.0f));
    const Vec3f one[] = {Vec3f(4, 5, 6)};
    s.Set(one, 1);
    EXPECT_TRUE(s.Center == Vec3f(4, 5, 6));
    EXPECT_EQ(s.Radius, 0.0f);
    // No points: left as it was.
    s.Set(one, 0);
    EXPECT_EQ(s.Center.x, 4.0f);

    MathRef::Source src(31);
    for (int i = 0; i < 200; ++i) {
        std::vector<Vec3f> pts(1 + i % 17);
        for (Vec3f& p : pts) p = src.Vec(50);
        s.Set(pts.data(), static_cast<s32>(pts.size()));
        double worst = 0;
        for (const Vec3f& p : pts) worst = std::fmax(worst, (MathRef::D(p) - MathRef::D(s.Center)).Norm());
        EXPECT_NEAR(s.Radius, worst, 1e-4 * (1 + worst));
    }
}

TEST(Sphere_Z, AddGrowsJustEnough) {
    Sphere_Z s(Vec3f(0, 0, 0), 1);
    // The far side of the old sphere is at x = -1 and the point at x = 3: the span of 4 gives
    // radius 2 and centre x = 1.
    s.Add(Vec3f(3, 0, 0));
    EXPECT_FLOAT_EQ(s.Radius, 2);
    EXPECT_TRUE(s.Center == Vec3f(1, 0, 0));
    s.Add(Vec3f(1, 1, 0));  // inside
    EXPECT_FLOAT_EQ(s.Radius, 2);
    EXPECT_TRUE(s.Center == Vec3f(1, 0, 0));
    Sphere_Z neg(Vec3f(1, 1, 1), -1);
    neg.Add(Vec3f(1, 1, 1));
    EXPECT_EQ(neg.Radius, 0.0f);
    // A negative radius acts as an empty sphere: the first point added becomes the centre with
    // radius 0, however large the negative value.
    Sphere_Z veryNeg(Vec3f(0, 0, 0), -5);
    veryNeg.Add(Vec3f(0, 2, 0));
    EXPECT_TRUE(veryNeg.Center == Vec3f(0, 2, 0));
    EXPECT_EQ(veryNeg.Radius, 0.0f);

    MathRef::Source src(32);
    for (int i = 0; i < 300; ++i) {
        Sphere_Z g(src.Vec(10), src.Uniform(0, 5));
        const Sphere_Z before = g;
        const Vec3f p = src.Vec(20);
        g.Add(p);
        const double c = (MathRef::D(before.Center) - MathRef::D(g.Center)).Norm();
        // Only containment is checked here, with 1e-4 allowed for float rounding; the tight fit is
        // pinned by the fixed case above.
        EXPECT_LE((MathRef::D(p) - MathRef::D(g.Center)).Norm(), g.Radius + 1e-4);
        EXPECT_LE(c + before.Radius, g.Radius + 1e-4);  // the old sphere inside the new one
    }
}

TEST(Sphere_Z, FromCapsuleAndThroughAMatrix) {
    const Capsule_Z k(Vec3f(1, 0, 0), Vec3f(0, 1, 0), 4, 0.5f);
    // The centre is the capsule's midpoint, 4 / 2 = 2 along y, and the radius is half the length
    // plus the capsule's radius: 2 + 0.5.
    const Sphere_Z s(k);
    EXPECT_TRUE(s.Center == Vec3f(1, 2, 0));
    EXPECT_FLOAT_EQ(s.Radius, 2.5f);
    Quat q(1.1f, VEC3F_UP);
    q.Normalize();  // exact unit length, away from table rounding
    Mat4x4 m;
    m.SetTRS(Vec3f(0, 0, 10), q, Vec3f(3, 3, 3));
    const Sphere_Z t = m * s;
    const Vec3f c = m * s.Center;
    EXPECT_TRUE(t.Center == c);
    EXPECT_NEAR(t.Radius, 7.5f, 1e-4);
}
