/*
 * Checks table-driven trigonometry, first through single table entries and then against the C
 * library over dense sweeps. The function tests lean on the same tables, so a wrong entry in the
 * first test tends to show up again in the later ones. Values read straight from an entry are
 * compared exactly, while values between entries get a tolerance sized to the approximation error.
 * Both sweeps also demand a minimum worst error, so switching to a more exact method fails too.
 */
#include "Engine/Core/Trigo_Z.h"

#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include "Tests/Support/MathTables.h"

namespace {
constexpr double kPiTrigo = 3.14159265358979323846;
}  // namespace

TEST(Trigo_Z, TablesHoldTheirEntries) {
    ASSERT_TRUE(kTables);
    EXPECT_EQ(gTableCos[0], 1.0f);
    EXPECT_NEAR(gTableCos[32], 0.0f, 1e-7);
    // The step is rounded to float before it is multiplied by 16 in double; the exact comparison
    // depends on that order.
    EXPECT_EQ(gTableCos[16], static_cast<float>(std::cos(16.0 * static_cast<float>(kPiTrigo / 64))));
    EXPECT_EQ(gTableAcos[60], static_cast<float>(kPiTrigo / 2));
    EXPECT_EQ(gTableAcos[56], static_cast<float>(std::acos(0.5)));
    // Four entries cover each doubling of 1 - x, starting at 2^-15. Entry 56 lies 14 doublings on,
    // where 1 - x is 0.5, and entry 60 lies 15 on, where x is 0.
    EXPECT_EQ(gTableAcos[0], static_cast<float>(std::acos(1.0 - std::ldexp(1.0, -15))));
    EXPECT_EQ(gTableAcos[1], static_cast<float>(std::acos(1.0 - std::ldexp(1.25, -15))));
}

TEST(Trigo_Z, CosineAndSine) {
    EXPECT_EQ(O_Cos(0.0f), 1.0f);
    EXPECT_NEAR(O_Cos(3.1415927f), -1.0f, 1e-6);
    EXPECT_NEAR(O_Cos(1.5707964f), 0.0f, 1e-6);
    EXPECT_EQ(O_Sin(1.5707964f), 1.0f);
    EXPECT_NEAR(O_Sin(-1.5707964f), -1.0f, 1e-6);
    Vec2f sc;
    O_SinCos(sc, 0.5f);
    EXPECT_EQ(sc.x, O_Sin(0.5f));
    EXPECT_EQ(sc.y, O_Cos(0.5f));
    EXPECT_NEAR(O_Tan(0.7853982f), 1.0f, 1e-3);
    double worst = 0;
    for (float x = -20.0f; x <= 20.0f; x += 0.0137f) {
        EXPECT_EQ(O_Cos(-x), O_Cos(x));
        worst = std::fmax(worst, std::fabs(O_Cos(x) - std::cos(double(x))));
        worst = std::fmax(worst, std::fabs(O_Sin(x) - std::sin(double(x))));
    }
    // Linear interpolation over steps of pi/64.
    EXPECT_LT(worst, 3.1e-4);
    // A chord over a step h = pi/64 misses the cosine by at most h*h/8, about 3.01e-4, just under
    // the upper bound.
    EXPECT_GT(worst, 1e-4);
}

TEST(Trigo_Z, HugeAndNonFiniteAnglesStayDefined) {
    EXPECT_EQ(O_Cos(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(O_Cos(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(O_Cos(-std::numeric_limits<float>::infinity()), 1.0f);
    // Beyond a 32-bit step count the angle is reduced by whole periods of 128 steps; such step
    // counts are multiples of 256 in single precision, so they land on the table's entry 0.
    for (float x : {2e8f, 1e20f, -1e30f, std::numeric_limits<float>::max()}) EXPECT_EQ(O_Cos(x), 1.0f) << x;
    // Just below the limit the count is still taken as it is.
    EXPECT_LE(std::fabs(O_Cos(1e8f)), 1.0f);
}

TEST(Trigo_Z, ArcCosine) {
    EXPECT_EQ(O_ACos(2.0f), 0.0f);
    EXPECT_EQ(O_ACos(1.0f), 0.0f);
    EXPECT_EQ(O_ACos(-2.0f), 3.1415927f);
    EXPECT_EQ(O_ACos(0.0f), gTableAcos[60]);
    EXPECT_EQ(O_ACos(0.5f), gTableAcos[56]);
    EXPECT_EQ(O_ACos(-0.5f), 3.1415927f - gTableAcos[56]);
    // Within 2^-15 of 1 the slope at the query point is applied from 0: half the true angle.
    EXPECT_NEAR(O_ACos(0.99999f), 0.002236f, 2e-5);
    double worst = 0, worstAt = 0;
    for (float x = -0.9999f; x <= 0.9999f; x += 0.0001f) {
        const double e = std::fabs(O_ACos(x) - std::acos(double(x)));
        if (e > worst) worst = e, worstAt = x;
    }
    // From the entry at 0.5, the slope taken at 0.375 gives 1.0472 + 0.125 * 1.0787 = 1.1820,
    // while the true angle is 1.1864: an error of 0.0044.
    EXPECT_LT(worst, 0.005);
    EXPECT_NEAR(std::fabs(worstAt), 0.375, 0.05);
    EXPECT_GT(worst, 0.004);
}

TEST(Trigo_Z, ArcSineAndTangents) {
    EXPECT_NEAR(O_ASin(1.0f), 1.5707964f, 1e-6);
    EXPECT_NEAR(O_ASin(-0.5f), -0.5235988f, 5e-3);
    // With both arguments zero the result is pi/2, where std::atan2 gives 0.
    EXPECT_EQ(O_Atan2(0.0f, 0.0f), O_ACos(0.0f));
    EXPECT_EQ(O_Atan2(0.0f, -1.0f), 3.1415927f);
    EXPECT_EQ(O_Atan2(-1.0f, 0.0f), -gTableAcos[60]);
    EXPECT_NEAR(O_Atan2(1.0f, 1.0f), 0.7853982f, 5e-3);
    EXPECT_NEAR(O_Atan2(-2.0f, -2.0f), -3 * 0.7853982f, 5e-3);
    EXPECT_NEAR(O_ATan(1.0f), 0.7853982f, 5e-3);
    EXPECT_NEAR(O_ATan(-1.0f), -0.7853982f, 5e-3);
    EXPECT_EQ(O_ATan(0.0f), 0.0f);
    EXPECT_EQ(Atan2(0.3f, 0.4f), O_Atan2(0.3f, 0.4f));
    EXPECT_EQ(ACos(0.3f), O_ACos(0.3f));
}
