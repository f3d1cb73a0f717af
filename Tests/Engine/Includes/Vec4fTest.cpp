/*
 * Fixes the memory layout of the four-component vector and the arithmetic of its operators and
 * free functions. Much of the checking concerns w, because the operations treat it differently:
 * some set it to 1 or 0, some leave the destination's value, some compute it like the other
 * components. Dot products, norms and distances ignore it. Code that swaps one form for another
 * therefore has to compare the w results as well as x, y and z.
 */
#include "Engine/Includes/Vec4f.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace {
void ExpectVec4(const Vec4f& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}
}  // namespace

TEST(Vec4f, IsSixteenByteAligned) {
    static_assert(alignof(Vec4f) == 16 && sizeof(Vec4f) == 16);
    struct Holder {
        float pad;
        Vec4f v;
    };
    // The float takes 4 bytes, so 12 bytes of padding must follow it to keep the vector on a
    // 16-byte boundary.
    static_assert(offsetof(Holder, v) == 16);
    Vec4f local[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&local[1]) % 16, 0u);
}

TEST(Vec4f, WhichOperationsSetKeepOrScaleW) {
    const Vec4f a(1, 2, 3, 0), b(4, 5, 6, 0);
    // Both inputs have w 0, so the 1 is set by the operator; += and -= further down do not set it.
    ExpectVec4(a + b, 5, 7, 9, 1);
    ExpectVec4(a - b, -3, -3, -3, 1);
    ExpectVec4(-a, -1, -2, -3, 1);
    ExpectVec4(a ^ b, 2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4, 1);
    ExpectVec4(Vec4f(1, 2, 3, 4) * 2.0f, 2, 4, 6, 8);
    Vec4f c = a;
    c += b;
    ExpectVec4(c, 5, 7, 9, 0);
    c -= b;
    ExpectVec4(c, 1, 2, 3, 0);
    EXPECT_FLOAT_EQ(Vec4f(1, 2, 3, 100) * Vec4f(1, 1, 1, 100), 6);
    Vec4f n(0, 3, 4, 7);
    n.Normalize();
    ExpectVec4(n, 0, 0.6f, 0.8f, 7);
    // HNormalize works in the x-z plane: y is dropped, the length is sqrt(9 + 16) = 5, and w
    // becomes 1.
    Vec4f h(3, 9, 4, 0);
    h.HNormalize();
    ExpectVec4(h, 0.6f, 0, 0.8f, 1);
}

TEST(Vec4f, ANormalize) {
    struct Case {
        Vec4f in;
        bool ok;
        Vec4f out;
    } cases[] = {
        {Vec4f(3, 4, 0, 1), true, Vec4f(0.6f, 0.8f, 0, 0.8f)},
        {Vec4f(0, 0, -2, 1), true, Vec4f(0, 0, -1, 1)},
        {Vec4f(0, 0, 0, 5), false, Vec4f(0, 0, 0, 5)},
        {Vec4f(-8, 0, 6, 10), true, Vec4f(-0.8f, 0, 0.6f, 8)},
        // Ties go to y over x: the dominant one is set to its sign exactly.
        {Vec4f(2, 2, 0, 1), true, Vec4f(0.70710677f, 0.70710677f, 0, 0.70710677f)},
        // Tiny vectors keep their precision.
        {Vec4f(3e-30f, 4e-30f, 0, 1), true, Vec4f(0.6f, 0.8f, 0, 0.8f)},
    };
    // On success w is multiplied by the size of the largest normalized component: for (-8, 0, 6,
    // 10) that is 0.8 x 10 = 8. A zero vector returns false and keeps its w.
    for (Case c : cases) {
        Vec4f v = c.in;
        EXPECT_EQ(v.ANormalize(), c.ok);
        ExpectVec4(v, c.out.x, c.out.y, c.out.z, c.out.w);
    }
}

TEST(Vec4f, FreeFunctionsAndTheirW) {
    const Vec4f a(1, -2, 3, 4), b(2, 2, -1, 0.5f);
    Vec4f o(0, 0, 0, 9);
    Vec4_Add(o, a, b);
    ExpectVec4(o, 3, 0, 2, 4.5f);
    Vec4_Sub(o, a, b);
    ExpectVec4(o, -1, -4, 4, 3.5f);
    o.w = 9;
    Vec4_Mul(o, a, b);
    ExpectVec4(o, 2, -4, -3, 9);
    Vec4_Scale(o, 2, a);
    ExpectVec4(o, 2, -4, 6, 8);
    Vec4_Add_Scale(o, a, 2, b);
    ExpectVec4(o, 5, 2, 1, 1);
    o.w = 7;
    // Unlike Vec4_Add_Scale, which has just set w to 1, this one leaves the destination's w, hence
    // the 7 put there beforehand.
    Vec4_Sub_Scale(o, a, 2, b);
    ExpectVec4(o, -3, -6, 5, 7);
    Vec4_Min(o, a, b);
    ExpectVec4(o, 1, -2, -1, 0.5f);
    Vec4_Max(o, a, b);
    ExpectVec4(o, 2, 2, 3, 4);
    Vec4_Cross(o, Vec4f(1, 0, 0, 0), Vec4f(0, 1, 0, 0));
    ExpectVec4(o, 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(Vec4_Dot(a, b), 2 - 4 - 3);
    EXPECT_FLOAT_EQ(Vec4_GetNorm(Vec4f(2, 3, 6, 100)), 7);
    EXPECT_FLOAT_EQ(Vec4_Dist2(a, b), 1 + 16 + 16);
    EXPECT_FLOAT_EQ(Vec4_Dist(Vec4f(0, 0, 0, 0), Vec4f(2, 3, 6, 0)), 7);
    // Only x and z count here: 1 + 16, without the 16 from y.
    EXPECT_FLOAT_EQ(Vec4_HDist2(a, b), 1 + 16);
    EXPECT_FLOAT_EQ(Vec4_Dist2Vector(o, a, b), 33);
    ExpectVec4(o, -1, -4, 4, 0);
    // Only the first operand is made absolute: z is |3| - (-1) = 4, not 3 - 1 = 2.
    Vec4_FabsSub(o, a, b);
    ExpectVec4(o, -1, 0, 4, 3.5f);
    EXPECT_FLOAT_EQ(Vec4_FabsDot(o, Vec4f(1, 2, 3, 0), Vec4f(-1, 0.5f, -2, -3)), 1 + 1 + 6);
    ExpectVec4(o, 1, 0.5f, 2, 3);
}

// The sign bit is checked because 0.0 and -0.0 compare equal, so EXPECT_EQ could not tell which
// argument came back.
TEST(Vec4f, MinOnTieReturnsSecondArgument) {
    Vec4f o;
    Vec4_Min(o, Vec4f(-0.0f, 0, 0, 0), Vec4f(0.0f, 0, 0, 0));
    EXPECT_FALSE(std::signbit(o.x));
    Vec4_Min(o, Vec4f(0.0f, 0, 0, 0), Vec4f(-0.0f, 0, 0, 0));
    EXPECT_TRUE(std::signbit(o.x));
    Vec4_Max(o, Vec4f(-0.0f, 0, 0, 0), Vec4f(0.0f, 0, 0, 0));
    EXPECT_FALSE(std::signbit(o.x));
}

TEST(Vec4f, DistanceToBox) {
    const Vec4f p(3, 0.5f, -4, 0), e(1, 1, 1, 0);
    // The box is centred on the origin with half sizes e. The excess per axis is 2, 0 and 3, and
    // the squares sum to 13; a point inside gives 0.
    EXPECT_FLOAT_EQ(Vec4_MinDot(p, e), 13);
    Vec4f o;
    EXPECT_FLOAT_EQ(Vec4_MinDotRes(o, p, e), 13);
    ExpectVec4(o, 2, 0, -3, 0);
    EXPECT_EQ(Vec4_MinDot(Vec4f(0.5f, -1, 1, 0), e), 0.0f);
}

TEST(Vec4f, LocalSpeed) {
    Vec4f o;
    // The result is the cross product of the fourth argument with (third - second), plus the last:
    // (0,1,0) x (1,0,0) = (0,0,-1).
    Vec4_GetLocalSpeed(o, Vec4f(0, 0, 0, 1), Vec4f(1, 0, 0, 1), Vec4f(0, 1, 0, 0), Vec4f(0, 0, 0, 0));
    ExpectVec4(o, 0, 0, -1, 0);
    // Aliasing the destination with an input reads it first.
    Vec4f v(1, 2, 3, 5);
    Vec4_GetLocalSpeed(v, Vec4f(1, 0, 0, 1), Vec4f(1, 0, 2, 1), Vec4f(0, 1, 0, 0), v);
    ExpectVec4(v, 3, 2, 3, 5);
}
