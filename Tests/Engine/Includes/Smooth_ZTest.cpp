/*
 * Checks smoothing of scalars, vectors and colours towards a target, in an exact and a fast form.
 * The factor is the share of the gap closed in one step; it depends on a base and the elapsed
 * time. The forms differ in their extras: the exact vector form snaps on a tiny gap, and the
 * colour form copies alpha.
 */
#include "Engine/Includes/Smooth_Z.h"

#include <gtest/gtest.h>

TEST(Smooth_Z, FactorsForBaseTwoAtSixtyHertz) {
    EXPECT_NEAR(SmoothFactor(2.0f, 1.0f / 60), 0.2953, 5e-4);
    EXPECT_NEAR(FastSmoothFactor(2.0f, 1.0f / 60), 0.3775, 5e-4);
    // One reference step halves the gap with base 2.
    EXPECT_NEAR(SmoothFactor(2.0f, 0.033f), 0.5, 1e-6);
}

TEST(Smooth_Z, SmoothVec3fSnapsOnATinyGap) {
    const Vec3f from(1, 2, 3), near(1.0005f, 2, 3);
    Vec3f out;
    // The gap is 0.0005; a step of 0.2953 would only reach about 1.00015, so equality with the
    // target proves the snap.
    Smooth(from, near, 2.0f, 1.0f / 60, out);
    EXPECT_EQ(out.x, near.x);
    Smooth(from, Vec3f(11, 2, 3), 2.0f, 0.033f, out);
    EXPECT_NEAR(out.x, 6.0f, 1e-5);
    EXPECT_EQ(out.y, 2.0f);
}

TEST(Smooth_Z, SmoothColorTakesAlphaFromTarget) {
    Color out;
    Smooth<Color>(Color(0.0f, 0.0f, 0.0f, 0.2f), Color(1.0f, 0.5f, 0.0f, 0.9f), 2.0f, 0.033f, out);
    EXPECT_NEAR(out.r, 0.5f, 1e-6);
    EXPECT_NEAR(out.g, 0.25f, 1e-6);
    EXPECT_EQ(out.a, 0.9f);
    // No snap for colours: a tiny gap still moves by the factor.
    Smooth<Color>(Color(0.5f, 0.5f, 0.5f, 1.0f), Color(0.5004f, 0.5f, 0.5f, 1.0f), 2.0f, 0.033f, out);
    EXPECT_NEAR(out.r, 0.5002f, 1e-6);
}

TEST(Smooth_Z, FastSmoothForms) {
    float f = 0;
    FastSmooth(0.0f, 10.0f, 2.0f, 0.2f, f);  // X/2 above 1
    EXPECT_EQ(f, 10.0f);
    FastSmooth(3.0f, 10.0f, 2.0f, 0.0f, f);
    EXPECT_EQ(f, 3.0f);
    Vec3f v;
    FastSmooth(Vec3f(0, 0, 0), Vec3f(1, 2, 4), 2.0f, 1.0f / 60, v);
    const float k = FastSmoothFactor(2.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(v.z, 4 * k);
    Vec4f w;
    FastSmooth(Vec4f(0, 0, 0, 0), Vec4f(1, 2, 4, 0), 2.0f, 1.0f / 60, w);
    EXPECT_FLOAT_EQ(w.y, 2 * k);
    // The target's w is 0, so this 1 is written by the function and not blended.
    EXPECT_EQ(w.w, 1.0f);
}
