/*
 * Checks how colours are built from bytes, floats and vectors, and how scaling and adding treat
 * alpha.
 */
#include "Engine/Includes/Color.h"

#include <gtest/gtest.h>

TEST(Color, BytesAndNamedColours) {
    const Color c(u8(255), u8(255), u8(255), u8(255));
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    // White is only half intensity: its green is 0.5.
    EXPECT_EQ(c.g, 2 * COLOR_WHITE.g);
    // Bytes are divided by 255, so 51 gives 0.2 and 102 gives 0.4.
    const Color h(u8(51), u8(0), u8(102), u8(0));
    EXPECT_FLOAT_EQ(h.r, 0.2f);
    EXPECT_FLOAT_EQ(h.b, 0.4f);
    EXPECT_EQ(COLOR_WHITE.a, 1.0f);
    EXPECT_EQ(COLOR_ORANGE.g, 0.25f);
    EXPECT_EQ(COLOR_LIGHTGREY.b, 0.33f);
    const Color fromVec(Vec3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(fromVec.b, 0.3f);
    EXPECT_EQ(fromVec.a, 1.0f);
}

TEST(Color, ScalingLeavesAlpha) {
    Color c(0.25f, 0.5f, 0.125f, 0.5f);
    c *= 2.0f;
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 1.0f);  // not clamped
    EXPECT_EQ(c.b, 0.25f);
    EXPECT_EQ(c.a, 0.5f);
    // Unlike scaling, adding includes alpha: 0.5 + 0.25.
    c += Color(1, 1, 1, 0.25f);
    EXPECT_EQ(c.g, 2.0f);
    EXPECT_EQ(c.a, 0.75f);
}
