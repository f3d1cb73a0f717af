// The polynomial solvers and the ray against a torus.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/MathReference.h"
#include "Tests/Support/MathTables.h"

namespace {

// Runs the polynomial solvers on known coefficients and the torus intersection on rays whose hits
// can be worked out by hand. Table rows go through one shared check that compares the root count
// first and then each root by position, so the order a solver writes its roots in is part of what
// is tested. The random quartics and the elliptical torus sort their results first and so leave
// order open.
struct Roots {
    const char* rule;
    // Ascending powers: c[i] multiplies x^i, so {-6, 11, -6, 1} is x^3 - 6x^2 + 11x - 6.
    std::vector<double> c;
    std::vector<double> roots;  // in the solver's order
    double tolerance;           // relative (absolute near 0)
};

void CheckRoots(const Roots& r, s32 n, const double* s) {
    // The count must match before the loop, or s would be read past what the solver wrote. A
    // failed ASSERT leaves only this helper, so the caller goes on to its next row.
    ASSERT_EQ(n, static_cast<s32>(r.roots.size())) << r.rule;
    for (s32 i = 0; i < n; ++i)
        EXPECT_NEAR(s[i], r.roots[i], r.tolerance * std::max(1.0, std::fabs(r.roots[i]))) << r.rule << " root " << i;
}
}  // namespace

TEST(SolveQuadric, RootsInOrder) {
    ASSERT_TRUE(kTables);
    // In the 1e-9 row the exact roots are about 1 - 1e-5 and 1 + 1e-5, yet a single root 1 is
    // expected.
    const Roots rows[] = {
        {"double root", {1, -2, 1}, {1}, 1e-12},
        {"no real root", {1, 0, 1}, {}, 0},
        {"larger first", {-1, 0, 1}, {1, -1}, 1e-12},
        {"scaled", {8, -10, 2}, {4, 1}, 1e-12},
        {"D within 1e-9 is zero", {1 - 1e-10, -2, 1}, {1}, 1e-12},
        {"zero highest coefficient: none", {1, 2, 0}, {}, 0},
    };
    for (const Roots& r : rows) {
        double c[3] = {r.c[0], r.c[1], r.c[2]}, s[2];
        CheckRoots(r, SolveQuadric(c, s), s);
    }
}

TEST(SolveCubic, RootsInOrder) {
    const Roots rows[] = {
        {"three roots 3, 2, 1", {-6, 11, -6, 1}, {3, 2, 1}, 1e-3},
        {"x^3: one root 0", {0, 0, 0, 1}, {0}, 1e-12},
        {"x^3 - 1: one real root", {-1, 0, 0, 1}, {1}, 1e-6},
        {"double root: 2u then -u", {2, -3, 0, 1}, {-2, 1}, 1e-6},
        {"zero highest coefficient: none", {1, 2, 3, 0}, {}, 0},
    };
    for (const Roots& r : rows) {
        double c[4] = {r.c[0], r.c[1], r.c[2], r.c[3]}, s[3];
        CheckRoots(r, SolveCubic(c, s), s);
    }
    // -2 (x - 1)(x - 2)(x - 3): the leading coefficient divides out.
    double c[4] = {12, -22, 12, -2}, s[3];
    // Dividing by -2 gives the first table row again, so the order stays 3, 2, 1 despite the
    // negative leading coefficient.
    ASSERT_EQ(SolveCubic(c, s), 3);
    EXPECT_NEAR(s[0], 3, 3e-3);
    EXPECT_NEAR(s[1], 2, 2e-3);
    EXPECT_NEAR(s[2], 1, 1e-3);
}

TEST(SolveCubic, UsesTheSinglePrecisionCubeRoot) {
    // x^3 - 2: the root is cbrt(2) taken in single precision.
    double c[4] = {-2, 0, 0, 1}, s[3];
    ASSERT_EQ(SolveCubic(c, s), 1);
    // Exact comparison on purpose: the exponent is one third rounded to float, and the result is
    // narrowed to float before widening. A cube root computed in double would differ in the low
    // digits.
    EXPECT_EQ(s[0], static_cast<double>(static_cast<float>(std::pow(2.0f, static_cast<double>(0.3333333432674408)))));
}

TEST(SolveQuartic, RootsInOrder) {
    // The first row is x^4 - x^2, whose double root 0 is reported twice, unlike a double root in
    // the quadratic and cubic tables.
    const Roots rows[] = {
        {"r zero: the cubic's roots then 0", {0, 0, -1, 0, 1}, {1, 0, -1, 0}, 1e-3},
        {"negative V: no roots", {1, 0, 2, 0, 1}, {}, 0},
        {"biquadratic: each quadratic's pair larger first", {24, -50, 35, -10, 1}, {2, 1, 4, 3}, 1e-3},
        {"zero highest coefficient: none", {1, 0, 2, 0, 0}, {}, 0},
    };
    for (const Roots& r : rows) {
        double c[5] = {r.c[0], r.c[1], r.c[2], r.c[3], r.c[4]}, s[4];
        CheckRoots(r, SolveQuartic(c, s), s);
    }
}

TEST(SolveQuartic, FourSeparatedRootsAreFound) {
    MathRef::Source src(5);
    for (int i = 0; i < 2000; ++i) {
        double r[4];
        for (int k = 0; k < 4; ++k) r[k] = src.Uniform(-5, 5) + 3 * k;  // at least ~1 apart on average
        std::sort(r, r + 4);
        // Close roots can merge or vanish through rounding, which would break the fixed count of
        // 4, so such sets are skipped.
        if (r[1] - r[0] < 0.5 || r[2] - r[1] < 0.5 || r[3] - r[2] < 0.5) continue;
        // (x - r0)(x - r1)(x - r2)(x - r3), ascending coefficients.
        double c[5] = {1, 0, 0, 0, 0};
        // Each pass multiplies c by (x - root): roots 1 and 2 take {1} to {-1, 1} and then {2, -3,
        // 1}. The degree is at most 3 before a pass, so k + 1 stays within n.
        for (double root : r) {
            double n[5] = {0, 0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                n[k + 1] += c[k];
                n[k] -= root * c[k];
            }
            std::copy(n, n + 5, c);
        }
        double s[4];
        ASSERT_EQ(SolveQuartic(c, s), 4) << i;
        // The solver's order is not ascending (the table above expects 2, 1, 4, 3), while r is
        // sorted.
        std::sort(s, s + 4);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k], r[k], 1e-3 * std::max(1.0, std::fabs(r[k]))) << i;
    }
}

TEST(inttor, RayThroughTheHoleAndAlongTheAxis) {
    // Starting at -1 shows that a miss still writes count.
    int count = -1;
    double hits[4];
    EXPECT_EQ(inttor(Vec3f(0, -10, 0), Vec3f(0, 1, 0), 2, 0.5f, 0.5f, &count, hits), 0);
    EXPECT_EQ(count, 0);
    ASSERT_NE(inttor(Vec3f(-10, 0, 0), Vec3f(1, 0, 0), 2, 0.5f, 0.5f, &count, hits), 0);
    ASSERT_EQ(count, 4);
    // The ray starts at x = -10 and crosses the tube at x = -2.5, -1.5, 1.5 and 2.5, which gives
    // these distances. They are compared unsorted, so hits must come back nearest first.
    const double expected[4] = {7.5, 8.5, 11.5, 12.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(hits[i], expected[i], 1e-2) << i;
        EXPECT_EQ(hits[i], static_cast<double>(static_cast<float>(hits[i]))) << "rounded to single precision";
    }
}

TEST(inttor, DegenerateTorusOrDirectionHasNoRoot) {
    int count = -1;
    double hits[4];
    EXPECT_EQ(inttor(Vec3f(-10, 0, 0), Vec3f(1, 0, 0), 2, 0.5f, 0.0f, &count, hits), 0) << "axisRadius 0";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(inttor(Vec3f(1, -10, 0), Vec3f(0, 1, 0), 2, 0.0f, 0.5f, &count, hits), 0) << "g = 0";
    EXPECT_EQ(count, 0);
}

TEST(inttor, EllipticalTorus) {
    // Minor radius 0.5 in the plane, 1 along the axis: a ray along y through the tube's centre
    // line (x = 2) meets it at y = -1 and y = 1.
    int count = 0;
    double hits[4];
    ASSERT_NE(inttor(Vec3f(2, -10, 0), Vec3f(0, 1, 0), 2, 0.5f, 1.0f, &count, hits), 0);
    // Only the nearest and farthest hits are checked, at 10 - 1 and 10 + 1 from the start, so
    // further hits between them are accepted.
    ASSERT_GE(count, 2);
    std::vector<double> h(hits, hits + count);
    std::sort(h.begin(), h.end());
    EXPECT_NEAR(h.front(), 9, 1e-2);
    EXPECT_NEAR(h.back(), 11, 1e-2);
}
