/*
 * Checks the scalar helpers at their edge values, then the cone culling test and the rectangle
 * test. The cases fix what happens on a zero root, on ties, on bounds given in the wrong order and
 * on points exactly on or just beside a limit.
 */
#include "Engine/Includes/Scalar_Z.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Includes/CullCone_Z.h"
#include "Engine/Includes/Vec2fRect_Z.h"

TEST(Scalar_Z, RootsOfZero) {
    EXPECT_EQ(Sqrt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Sqrt(2.25f), 1.5f);
    // InvSqrt(a, x) is a divided by the root of x, with 0 returned for x = 0 instead of an
    // infinity.
    for (float x : {0.0f, 1.0f, 1e-30f, 4.0f}) EXPECT_EQ(InvSqrt(0.0f, x), 0.0f);
    EXPECT_EQ(InvSqrt(3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(InvSqrt(3.0f, 4.0f), 1.5f);
}

TEST(Scalar_Z, TiesAndInvertedBounds) {
    // Ties return the second argument.
    EXPECT_TRUE(std::signbit(Min<float>(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(Max<float>(-0.0f, 0.0f)));
    EXPECT_EQ(Min<float>(1, 1), 1.0f);
    EXPECT_EQ(Max<s32>(-3, 2), 2);
    // With crossed bounds the lower one is tested first: 2 is below 3 and gives 3, while 5 passes
    // that test and is then cut to 1.
    EXPECT_EQ(Clamp<float>(2, 3, 1), 3.0f);
    EXPECT_EQ(Clamp<float>(5, 3, 1), 1.0f);
    EXPECT_EQ(Clamp<float>(2, 1, 3), 2.0f);
    EXPECT_EQ(Clamp<u32>(7, 1, 5), 5u);
    EXPECT_EQ(Abs(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(DegToRad(180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ(Powf(2.0f, 0.5f), 1.4142135f);
}

TEST(Scalar_Z, Windowize) {
    // Values within w of zero become 0 and others move towards zero by w, so 3 gives 2 and -3
    // gives -2.
    struct Case {
        float v, w, out;
    } cases[] = {{0.5f, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {3, 1, 2}, {-3, 1, -2}, {0, 0, 0}, {0.25f, 0, 0.25f}};
    for (const Case& c : cases) EXPECT_EQ(Windowize<float>(c.v, c.w), c.out) << c.v << " " << c.w;
}

TEST(CullCone_Z, IsCulled) {
    CullCone_Z cone{Vec3f(0, 0, 0), 10001.0f, Vec3f(0, 0, 1), 0.5f};
    EXPECT_FALSE(cone.IsCulled(Vec4f(0, 0, 100, 1)));  // not set
    cone.Near = 5.0f;
    EXPECT_FALSE(cone.IsCulled(Vec4f(0, 0, 4, 1)));  // closer than the near distance
    EXPECT_TRUE(cone.IsCulled(Vec4f(0, 0, 6, 1)));
    EXPECT_TRUE(cone.IsCulled(Vec4f(1.7320508f * 10, 0, 10.0001f, 1)));  // just inside 60 degrees
    EXPECT_FALSE(cone.IsCulled(Vec4f(0, 1.7320508f * 10 + 0.01f, 10, 1)));
    EXPECT_FALSE(cone.IsCulled(Vec4f(0, 0, -20, 1)));
}

TEST(Vec2fRect_Z, InsideIncludesEdges) {
    const Vec2fRect_Z r{Vec2f(-1, 0), Vec2f(2, 3)};
    EXPECT_TRUE(r.Inside(Vec2f(-1, 0)));
    EXPECT_TRUE(r.Inside(Vec2f(2, 3)));
    EXPECT_TRUE(r.Inside(Vec2f(0, 3)));
    EXPECT_FALSE(r.Inside(Vec2f(2.0001f, 1)));
    EXPECT_FALSE(r.Inside(Vec2f(0, -0.0001f)));
}
