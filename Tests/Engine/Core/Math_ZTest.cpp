#include "Engine/Core/Math_Z.h"

#include <gtest/gtest.h>

TEST(Math_Z, PrecisionSelfTestIsAboutTwentyFive) {
    MathInitTables();
    const float p = ComputeMathPrecision();
    // The x, y and z ratios are 1 to within a few millionths and w is 2.
    EXPECT_NEAR(p, 25.0f, 5e-4f);
    EXPECT_EQ(ComputeMathPrecision(), p);  // no state changed
}

TEST(Math_Z, TablesBuildTheSameEveryTime) {
    MathInitTables();
    const float c = gTableCos[7], a = gTableAcos[33];
    MathInitTables();
    EXPECT_EQ(gTableCos[7], c);
    EXPECT_EQ(gTableAcos[33], a);
}
