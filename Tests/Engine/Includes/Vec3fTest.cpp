/*
 * Checks the three-component vector: its axis constants, products, tolerant equality,
 * normalizations, orthogonal frames and conversions, with a short test of the two-component vector
 * at the end. In the operators, * between two vectors is the dot product and ^ the cross product.
 * The degenerate cases matter most, since they fix when a vector is left untouched and what the
 * returned bool means.
 */
#include "Engine/Includes/Vec3f.h"

#include <gtest/gtest.h>

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec4f.h"

TEST(Vec3f, AxesAndProducts) {
    // +X right, +Y up, +Z front; right x up = front.
    EXPECT_TRUE((VEC3F_RIGHT ^ VEC3F_UP) == VEC3F_FRONT);
    EXPECT_TRUE((VEC3F_UP ^ VEC3F_FRONT) == VEC3F_RIGHT);
    const Vec3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_FLOAT_EQ(a * b, 4 - 10 + 18);
    const Vec3f c = a ^ b;
    EXPECT_FLOAT_EQ(c.x, 2 * 6 - 3 * -5);
    EXPECT_FLOAT_EQ(c.y, 3 * 4 - 1 * 6);
    EXPECT_FLOAT_EQ(c.z, 1 * -5 - 2 * 4);
    const Vec3f d = Vec3f(2, 4, 8) / 4.0f;
    EXPECT_FLOAT_EQ(d.x, 0.5f);
    EXPECT_FLOAT_EQ(d.z, 2.0f);
    EXPECT_FLOAT_EQ(VEC3F_FRONTLEFT.x, -0.70710677f);
    EXPECT_FLOAT_EQ(VEC3F_BACKRIGHT.z, -0.70710677f);
}

TEST(Vec3f, EqualityIsStrictlyWithinOneMillionth) {
    // The float nearest to 1.0000009 lies 8 steps of 2^-23 above 1, about 9.54e-7, and so still
    // under the limit.
    EXPECT_TRUE(Vec3f(1, 2, 3) == Vec3f(1.0000009f, 2, 3));
    EXPECT_FALSE(Vec3f(0, 0, 0) == Vec3f(1e-6f, 0, 0));
    EXPECT_TRUE(Vec3f(0, 0, 0) != Vec3f(0, 0, -1e-6f));
}

TEST(Vec3f, NormalizationsAndTheirDegenerateCases) {
    Vec3f z(0, 0, 0);
    z.Normalize();
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
    EXPECT_EQ(Vec3f(0, 0, 0).GetNorm(), 0.0f);

    Vec3f small(0.0005f, 0, 0);
    // A length of 0.0005 is too short for CNormalize: it returns false and leaves the vector as it
    // was, so callers must check the result before they rely on unit length.
    EXPECT_FALSE(small.CNormalize());
    EXPECT_EQ(small.x, 0.0005f);
    Vec3f v(0, 3, 4);
    EXPECT_TRUE(v.CNormalize());
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);

    Vec3f m(0, 3, 4);
    EXPECT_TRUE(m.CMaximize(2.5f));
    EXPECT_FLOAT_EQ(m.GetNorm(), 2.5f);
    // CMaximize only shortens: the length is already 2.5, below 3, so it returns false and z keeps
    // 4 x 0.5 = 2.
    EXPECT_FALSE(m.CMaximize(3.0f));
    EXPECT_FLOAT_EQ(m.z, 2.0f);
    EXPECT_TRUE(m.CMaximize(0.0f));
    EXPECT_EQ(m.GetNorm2(), 0.0f);
}

TEST(Vec3f, Get2OrthoVectorFrames) {
    struct Case {
        Vec3f v, a, b;
    } cases[] = {
        {Vec3f(0, 1, 0), Vec3f(0, 0, -1), Vec3f(1, 0, 0)},
        {Vec3f(1, 0, 0), Vec3f(0, 0, -1), Vec3f(0, -1, 0)},
    };
    for (const Case& c : cases) {
        Vec3f a, b;
        c.v.Get2OrthoVector(a, b);
        EXPECT_TRUE(a == c.a) << a.x << " " << a.y << " " << a.z;
        EXPECT_TRUE(b == c.b) << b.x << " " << b.y << " " << b.z;
    }
    // The squares sum to 0.9961, so the factor is 1 / sqrt(0.9961); without it the input would not
    // be a unit vector.
    const Vec3f n = Vec3f(0.3f, -0.5f, 0.81f) * InvSqrt(1, 0.09f + 0.25f + 0.6561f);
    Vec3f a, b;
    n.Get2OrthoVector(a, b);
    EXPECT_NEAR(a * n, 0, 1e-6);
    EXPECT_NEAR(b * n, 0, 1e-6);
    EXPECT_NEAR(a * b, 0, 1e-6);
    EXPECT_NEAR(a.GetNorm(), 1, 1e-6);
    EXPECT_NEAR(b.GetNorm(), 1, 1e-6);
}

TEST(Vec3f, ConversionsWithVec4fAndColor) {
    const Vec3f v(1, 2, 3);
    const Vec4f p = v;
    EXPECT_EQ(p.w, 1.0f);
    Vec4f q(9, 9, 9, 0);
    q = v;
    EXPECT_EQ(q.w, 1.0f);
    const Vec3f back = Vec4f(4, 5, 6, 7);
    EXPECT_EQ(back.z, 6.0f);
    const Vec3f fromColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(fromColor.y, 0.2f);
}

TEST(Vec2f, Operations) {
    Vec2f a(1, 2);
    a += Vec2f(3, 4);
    EXPECT_EQ(a.x, 4.0f);
    EXPECT_EQ(a.y, 6.0f);
    const Vec2f d = (a - VEC2F_ONE) * 2.0f;
    EXPECT_EQ(d.x, 6.0f);
    EXPECT_EQ(d.y, 10.0f);
    a *= 0.5f;
    EXPECT_EQ(a.y, 3.0f);
}
