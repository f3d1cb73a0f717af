/*
 * Exercises segments built from two points or from an origin, direction and length, the distance
 * between the lines carrying two segments, and a capsule put through a matrix. Hand-worked cases
 * come first, then the line distance is compared with a double-precision formula over generated
 * pairs.
 */
#include "Engine/Core/Segment_Z.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Quat.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {
}

TEST(Segment_Z, FromTwoPoints) {
    ASSERT_TRUE(kTables);
    const Segment_Z s(Vec3f(1, 1, 1), Vec3f(1, 4, 5));
    EXPECT_FLOAT_EQ(s.Length, 5);
    EXPECT_TRUE(s.Direction == Vec3f(0, 0.6f, 0.8f));
    // Coincident points have no direction to normalise: the result must be a zero vector with
    // length 0, not a division by zero.
    const Segment_Z z(Vec3f(2, 2, 2), Vec3f(2, 2, 2));
    EXPECT_EQ(z.Length, 0.0f);
    EXPECT_EQ(z.Direction.GetNorm2(), 0.0f);
    const Segment_Z e(Vec3f(0, 0, 0), VEC3F_UP, 3);
    EXPECT_EQ(e.Length, 3.0f);
    EXPECT_EQ(e.Direction.y, 1.0f);
}

TEST(Segment_Z, DistLineLine) {
    // Lengths do not bound the result: the last pair below starts 7 apart along x with lengths of
    // 1, yet the answer is 3, the gap between the infinite lines.
    const Segment_Z xAxis(Vec3f(0, 0, 0), VEC3F_RIGHT, 1);
    EXPECT_FLOAT_EQ(DistLineLine(xAxis, Segment_Z(Vec3f(0, 0, 5), VEC3F_UP, 1)), 5);
    EXPECT_FLOAT_EQ(DistLineLine(xAxis, Segment_Z(Vec3f(0, 0, 5), VEC3F_DOWN, 1)), 5);
    EXPECT_FLOAT_EQ(DistLineLine(Segment_Z(Vec3f(0, 0, 5), VEC3F_UP, 1), Segment_Z(Vec3f(0, 0, 0), VEC3F_LEFT, 1)), 5);
    // Parallel lines 3 apart, whatever their origins along them.
    EXPECT_FLOAT_EQ(DistLineLine(xAxis, Segment_Z(Vec3f(7, 3, 0), VEC3F_LEFT, 1)), 3);

    MathRef::Source src(41);
    for (int i = 0; i < 300; ++i) {
        const Segment_Z a(src.Vec(10), src.UnitVec(), 1), b(src.Vec(10), src.UnitVec(), 1);
        const MathRef::DVec n = MathRef::D(b.Direction).Cross(MathRef::D(a.Direction));
        // With unit directions the norm of n is the sine of the angle between the lines, and
        // dividing by a tiny one would magnify rounding errors.
        if (n.Norm() < 1e-2) continue;
        const double ref = std::fabs((MathRef::D(b.Origin) - MathRef::D(a.Origin)).Dot(n)) / n.Norm();
        EXPECT_NEAR(DistLineLine(a, b), ref, 1e-4 * (1 + ref)) << i;
    }
}

TEST(Segment_Z, CapsuleThroughAMatrix) {
    const Capsule_Z k(Vec3f(1, 0, 0), Vec3f(0, 0, 1), 2, 0.5f);
    Mat4x4 m;
    m.SetTRS(Vec3f(0, 1, 0), Quat(1.5707964f, VEC3F_UP), Vec3f(2, 2, 2));
    const Capsule_Z t = m * k;
    const Vec3f o = m * k.Origin;
    EXPECT_TRUE(t.Origin == o);
    // The direction must stay unit length, so the scale of 2 shows up in Length (2 to 4) and
    // Radius (0.5 to 1).
    EXPECT_NEAR(t.Length, 4, 1e-5);
    EXPECT_NEAR(t.Radius, 1, 1e-5);
    EXPECT_NEAR(t.Direction.x, 1, 1e-5);
    EXPECT_NEAR(t.Direction.GetNorm(), 1, 1e-6);
    const Capsule_Z copy = t;
    EXPECT_EQ(copy.Radius, t.Radius);
    EXPECT_EQ(copy.Direction.x, t.Direction.x);
}
