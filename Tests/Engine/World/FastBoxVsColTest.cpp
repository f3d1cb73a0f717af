// The box-box contact generator, the rectangle-quad clipping and the point culling.
#include "Engine/World/FastBoxVsCol.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Quat.h"
#include "Tests/Support/BoxFixture.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

namespace {

using boxfix::MakeBox;
const Quat kNoneFastBoxVsCol(0.0f, Vec3f(0, 1, 0));

struct Out : boxfix::ContactOut<FastBoxVsCol> {
    Out(const FastBox_Z& a, const FastBox_Z& b, bool testOnly) : ContactOut(testOnly) {
        col.Box1 = &a;
        col.Box2 = &b;
    }
};
}  // namespace

TEST(FastBoxVsFastBox, SeparatedBoxesWriteNothing) {
    ASSERT_TRUE(kTables);
    const FastBox_Z a = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE), b = MakeBox(Vec3f(0, 2.01f, 0), kNoneFastBoxVsCol, VEC3F_ONE);
    Out o(a, b, false);
    EXPECT_EQ(FastBoxVsFastBox(&o.col), 0);
    EXPECT_TRUE(o.Untouched());
}

TEST(FastBoxVsFastBox, StackedCubesGiveFourLiftedContacts) {
    const float d = 0.25f;
    const FastBox_Z a = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE), b = MakeBox(Vec3f(0, 2 - d, 0), kNoneFastBoxVsCol, VEC3F_ONE);
    Out o(a, b, false);
    ASSERT_EQ(FastBoxVsFastBox(&o.col), 4);
    EXPECT_NEAR(o.col.Normal.y, 1.0f, 1e-6);
    EXPECT_EQ(o.col.Normal.w, 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(o.depths[i], d, 1e-5) << i;
        // The incident face (box 2's bottom, at 1 - d) lifted by half the depth.
        EXPECT_NEAR(o.contacts[i].y, 1 - d + d / 2, 1e-5) << i;
        EXPECT_NEAR(std::fabs(o.contacts[i].x), 1.0f, 1e-5) << i;
        EXPECT_NEAR(std::fabs(o.contacts[i].z), 1.0f, 1e-5) << i;
        EXPECT_EQ(o.contacts[i].w, 0.0f) << i;
    }
}

TEST(FastBoxVsFastBox, TouchingFacesGiveContactsOfDepthZero) {
    const FastBox_Z a = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE), b = MakeBox(Vec3f(0.5f, 2, 0), kNoneFastBoxVsCol, VEC3F_ONE);
    Out o(a, b, false);
    const s32 n = FastBoxVsFastBox(&o.col);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(o.depths[i], 0.0f) << i;
}

TEST(FastBoxVsFastBox, TestOnlyAnswersWithoutWriting) {
    const FastBox_Z a = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE), b = MakeBox(Vec3f(0, 1.5f, 0), kNoneFastBoxVsCol, VEC3F_ONE);
    Out o(a, b, true);
    EXPECT_EQ(FastBoxVsFastBox(&o.col), 1);
    EXPECT_TRUE(o.Untouched());
}

TEST(FastBoxVsFastBox, CrossedEdgesGiveOneContactOnlyWhenShallow) {
    // Box 1 turned about x (its top is an edge along x), box 2 about z (its bottom an edge along z).
    const float r2 = std::sqrt(2.0f);
    const FastBox_Z a = MakeBox(VEC3F_NULL, Quat(0.78539816f, Vec3f(1, 0, 0)), VEC3F_ONE);
    const Vec4f faceAxes[6] = {a.Axes.GetRow(0), a.Axes.GetRow(1), a.Axes.GetRow(2),
                               MakeBox(VEC3F_NULL, Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE).Axes.GetRow(0),
                               MakeBox(VEC3F_NULL, Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE).Axes.GetRow(1),
                               Vec4f(0, 0, 1, 0)};
    // The edge axis (vertical) penetrates by pen; the best face axis by about 0.71 (1 + pen).
    for (const float pen : {0.05f, 0.2f, 1.1f}) {
        const FastBox_Z b = MakeBox(Vec3f(0, 2 * r2 - pen, 0), Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE);
        Out o(a, b, false);
        const s32 n = FastBoxVsFastBox(&o.col);
        if (pen < 0.07f) {
            // Under a tenth of the face penetration: one edge contact.
            ASSERT_EQ(n, 1) << pen;
            EXPECT_NEAR(o.col.Normal.y, 1.0f, 1e-4);
            EXPECT_NEAR(o.depths[0], pen, 1e-4);
            EXPECT_NEAR(o.contacts[0].x, 0.0f, 1e-4);
            EXPECT_NEAR(o.contacts[0].y, r2 - pen / 2 + pen / 2, 1e-4);
            EXPECT_NEAR(o.contacts[0].z, 0.0f, 1e-4);
        } else if (pen < 0.5f) {
            // A face axis wins, but box 2's incident face lies wholly outside box 1's reference
            // face: its clipping leaves nothing, so no contact at all.
            EXPECT_EQ(n, 0) << pen;
            EXPECT_TRUE(o.Untouched());
        } else {
            // A face axis wins and the incident face reaches the reference face: face contacts.
            ASSERT_GE(n, 1) << pen;
            bool onFace = false;
            for (const Vec4f& f : faceAxes) onFace = onFace || std::fabs(std::fabs(o.col.Normal * f) - 1) < 1e-4f;
            EXPECT_TRUE(onFace) << pen;
            EXPECT_LT(std::fabs(o.col.Normal.y), 0.9f) << pen;
            for (s32 i = 0; i < n; ++i) EXPECT_GE(o.depths[i], 0.0f) << i;
        }
    }
}

TEST(FastBoxVsFastBox, NaNAndDegenerateBoxesGiveNothing) {
    FastBox_Z a = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE), b = MakeBox(Vec3f(0, 1.5f, 0), kNoneFastBoxVsCol, VEC3F_ONE);
    a.Center.x = std::nanf("");
    Out o(a, b, false);
    EXPECT_EQ(FastBoxVsFastBox(&o.col), 0);
    EXPECT_TRUE(o.Untouched());
}

// Boxes with zero extents (a flat box, a segment, a point) against a unit cube and each other:
// separated pairs write nothing, overlapping pairs give finite contacts of finite depth >= 0
// with a unit normal, or 0 contacts when the incident face has no area; never a NaN.
TEST(FastBoxVsFastBox, ZeroExtentBoxesGiveNoNaN) {
    const Quat turned(0.5f, Vec3f(0.6f, 0.8f, 0.0f));
    const FastBox_Z cube = MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, VEC3F_ONE);
    struct Row {
        const char* rule;
        FastBox_Z a, b;
        int expect;          // -1: overlapping, the count left to the clipping; else the exact count
        float depth = -1.0f;  // when >= 0: the depth of every contact
        bool apart = false;   // separated (test-only answers 0)
    };
    const Row rows[] = {
        {"flat box above the cube: apart", cube, MakeBox(Vec3f(0, 1.5f, 0), kNoneFastBoxVsCol, Vec3f(1, 0, 1)), 0, -1.0f, true},
        {"flat box sunk 0.25 into the top face", cube, MakeBox(Vec3f(0, 0.75f, 0), kNoneFastBoxVsCol, Vec3f(0.5f, 0, 0.5f)), 4, 0.25f},
        {"flat box lying on the top face", cube, MakeBox(Vec3f(0, 1, 0), kNoneFastBoxVsCol, Vec3f(0.5f, 0, 0.5f)), 4, 0.0f},
        {"flat box under a cube (box 1 flat)", MakeBox(Vec3f(0, -1, 0), kNoneFastBoxVsCol, Vec3f(2, 0, 2)), cube, 4, 0.0f},
        {"turned flat box through the cube", cube, MakeBox(Vec3f(0.2f, 0.3f, 0), turned, Vec3f(1.5f, 0, 0.5f)), -1},
        {"segment box piercing the cube", cube, MakeBox(Vec3f(0, 0.5f, 0), turned, Vec3f(0, 2, 0)), -1},
        {"segment box beside the cube: apart", cube, MakeBox(Vec3f(3, 0, 0), kNoneFastBoxVsCol, Vec3f(0, 2, 0)), 0, -1.0f, true},
        {"point box inside the cube", cube, MakeBox(Vec3f(0.25f, 0.5f, 0), kNoneFastBoxVsCol, Vec3f(0, 0, 0)), -1},
        {"point box outside the cube: apart", cube, MakeBox(Vec3f(0, 1.01f, 0), kNoneFastBoxVsCol, Vec3f(0, 0, 0)), 0, -1.0f, true},
        {"point box inside the cube as box 1: its incident face has no area", MakeBox(Vec3f(0.25f, 0.5f, 0), kNoneFastBoxVsCol, Vec3f(0, 0, 0)),
         cube, 0},
        {"two points at one place", MakeBox(Vec3f(1, 2, 3), kNoneFastBoxVsCol, Vec3f(0, 0, 0)),
         MakeBox(Vec3f(1, 2, 3), turned, Vec3f(0, 0, 0)), 0},
        {"two points apart", MakeBox(Vec3f(1, 2, 3), kNoneFastBoxVsCol, Vec3f(0, 0, 0)), MakeBox(Vec3f(1, 2.5f, 3), kNoneFastBoxVsCol, Vec3f(0, 0, 0)), 0, -1.0f, true},
        {"two coplanar flat boxes overlapping", MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, Vec3f(1, 0, 1)),
         MakeBox(Vec3f(0.5f, 0, 0.5f), kNoneFastBoxVsCol, Vec3f(1, 0, 1)), 4, 0.0f},
        {"two flat boxes crossing", MakeBox(VEC3F_NULL, kNoneFastBoxVsCol, Vec3f(1, 0, 1)),
         MakeBox(Vec3f(0, 0.2f, 0), Quat(1.5707964f, Vec3f(1, 0, 0)), Vec3f(1, 0, 1)), -1},
    };
    for (const Row& r : rows) {
        Out q(r.a, r.b, true);
        const s32 overlap = FastBoxVsFastBox(&q.col);
        EXPECT_EQ(overlap, r.apart ? 0 : 1) << r.rule;
        EXPECT_TRUE(q.Untouched()) << r.rule;
        Out o(r.a, r.b, false);
        const s32 n = FastBoxVsFastBox(&o.col);
        if (r.expect >= 0) {
            EXPECT_EQ(n, r.expect) << r.rule;
        }
        EXPECT_GE(n, 0) << r.rule;
        EXPECT_LE(n, 8) << r.rule;
        if (n == 0) {
            EXPECT_TRUE(o.Untouched()) << r.rule;
            continue;
        }
        const Vec4f& nn = o.col.Normal;
        EXPECT_TRUE(std::isfinite(nn.x) && std::isfinite(nn.y) && std::isfinite(nn.z)) << r.rule;
        EXPECT_NEAR(std::sqrt(nn.x * nn.x + nn.y * nn.y + nn.z * nn.z), 1.0f, 1e-3f) << r.rule;
        for (s32 i = 0; i < n; ++i) {
            const Vec4f& c = o.contacts[i];
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) << r.rule << " " << i;
            EXPECT_TRUE(std::isfinite(o.depths[i]) && o.depths[i] >= 0.0f) << r.rule << " " << i;
            if (r.depth >= 0.0f) {
                EXPECT_NEAR(o.depths[i], r.depth, 1e-5f) << r.rule << " " << i;
            }
        }
    }
}

TEST(intersectRectQuad, InsideAndCovering) {
    const float h[2] = {2, 2};
    const float inside[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    float ret[16];
    ASSERT_EQ(intersectRectQuad(h, inside, ret), 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ret[i], inside[i]) << i;
    const float cover[8] = {-5, -5, 5, -5, 5, 5, -5, 5};
    const s32 n = intersectRectQuad(h, cover, ret);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::fabs(ret[2 * i]), 2.0f) << i;
        EXPECT_EQ(std::fabs(ret[2 * i + 1]), 2.0f) << i;
    }
    const float outside[8] = {3, 3, 4, 3, 4, 4, 3, 4};
    EXPECT_EQ(intersectRectQuad(h, outside, ret), 0);
    // A diamond over the square: eight points.
    const float diamond[8] = {0, -2.5f, 2.5f, 0, 0, 2.5f, -2.5f, 0};
    EXPECT_EQ(intersectRectQuad(h, diamond, ret), 8);
}

TEST(cullPoints, SpreadsAroundAndRefusesBadCounts) {
    const float square[8] = {1, 1, -1, 1, -1, -1, 1, -1};
    s32 out[4] = {-1, -1, -1, -1};
    cullPoints(4, square, 2, 0, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2) << "the opposite corner";
    // Collinear points: the mean is the centroid, every index valid and distinct.
    const float line[8] = {0, 0, 1, 0, 2, 0, 3, 0};
    s32 o3[3] = {-1, -1, -1};
    cullPoints(4, line, 3, 1, o3);
    EXPECT_EQ(o3[0], 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(o3[i] >= 0 && o3[i] < 4) << i;
    EXPECT_NE(o3[1], o3[2]);
    s32 untouched[2] = {-7, -7};
    cullPoints(4, square, 5, 0, untouched);
    cullPoints(4, square, 0, 0, untouched);
    EXPECT_EQ(untouched[0], -7);
}

namespace {
FastBox_Z RandomBox(ColRef::Cases& c, float spread) {
    return MakeBox(c.Vec(spread), c.UnitQuat(), Vec3f(c.Uniform(0.1f, 2), c.Uniform(0.1f, 2), c.Uniform(0.1f, 2)));
}
bool Finite4(const Vec4f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Classification against a double separating-axis test; on overlaps the contacts are sound.
TEST(FastBoxVsFastBox, AgreesWithSeparatingAxesOnRandomPairs) {
    const unsigned seed0 = 2400;
    std::printf("seed %u\n", seed0);
    int overlapping = 0, pushedOut = 0, withContacts = 0;
    ColRef::Property("box-box", 100000, seed0, [&](ColRef::Cases& c, unsigned seed) {
        const FastBox_Z a = RandomBox(c, 0.5f), b = RandomBox(c, 3.5f);
        const ColRef::DBox da = ColRef::D(a), db = ColRef::D(b);
        bool thin = false;
        const double sep = ColRef::BoxBoxSeparation(da, db, &thin);
        const double band = 1e-4 * (1 + 4);
        if (std::fabs(sep) < band || thin) return false;
        Out t(a, b, true);
        const s32 hit = FastBoxVsFastBox(&t.col);
        EXPECT_EQ(hit, sep < 0 ? 1 : 0) << "seed " << seed << " sep " << sep;
        EXPECT_TRUE(t.Untouched()) << seed;
        Out o(a, b, false);
        const s32 n = FastBoxVsFastBox(&o.col);
        if (sep > 0) {
            EXPECT_EQ(n, 0) << seed;
            EXPECT_TRUE(o.Untouched()) << seed;
            return true;
        }
        ++overlapping;
        EXPECT_LE(n, 8) << seed;
        if (n <= 0) return true;
        ++withContacts;
        const ColRef::DVec nn = ColRef::D4(o.col.Normal);
        EXPECT_NEAR(nn.Norm(), 1.0, 1e-3) << seed;
        EXPECT_EQ(o.col.Normal.w, 0.0f) << seed;
        // From box 1 toward box 2.
        EXPECT_GE(nn.Dot(db.c - da.c), -1e-4) << seed;
        double maxDepth = 0;
        for (s32 i = 0; i < n; ++i) {
            EXPECT_TRUE(Finite4(o.contacts[i]) && std::isfinite(o.depths[i])) << seed;
            EXPECT_GE(o.depths[i], 0.0f) << seed;
            maxDepth = std::max(maxDepth, double(o.depths[i]));
            const ColRef::DVec p = ColRef::D4(o.contacts[i]);
            const double da1 = (p - ColRef::ClosestOnBox(p, da)).Norm(), db2 = (p - ColRef::ClosestOnBox(p, db)).Norm();
            EXPECT_LE(std::min(da1, db2), o.depths[i] + 1e-4 * 5) << seed << " contact " << i;
        }
        // No contact is deeper than the overlap of the two boxes along the normal; moving box 1
        // back by the deepest contact undoes that overlap only when clipping kept the deepest
        // corner (counted, not required).
        const double overlap = ColRef::Radius(da, nn) + ColRef::Radius(db, nn) - std::fabs(nn.Dot(db.c - da.c));
        EXPECT_LE(maxDepth, overlap + 1e-4 * 5) << seed;
        if (overlap - maxDepth <= 1e-3) ++pushedOut;
        return true;
    });
    std::printf("overlapping %d, with contacts %d, pushed out along the normal %d\n", overlapping, withContacts,
                pushedOut);
    EXPECT_GT(overlapping, 10000);
    EXPECT_GT(withContacts, overlapping / 2);
}
