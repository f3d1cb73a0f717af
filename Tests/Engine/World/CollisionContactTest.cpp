// Static-sphere contacts (sphere, cylinder, box) and the cheap boolean rejections.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/MathTables.h"

namespace {
// Bits are set in both 32-bit halves, so a contact that kept just the low half of its flags would
// fail the comparison in Check.
constexpr u64 kFlags = 0x0000000400000007ull;

struct Expect {
    s32 ret;
    float dist;
    Vec3f pos, normal;
};

// One contact expected (ret 1) or none (ret 0) from a test run on an empty array.
void Check(const char* rule, const Expect& e, s32 ret, const ColSphereResultArray_Z& contacts) {
    SCOPED_TRACE(rule);
    // A failed ASSERT leaves Check but not the calling test, so the later rows still run. The size
    // is compared before contacts[0] is read.
    ASSERT_EQ(ret, e.ret);
    ASSERT_EQ(contacts.GetSize(), e.ret);
    if (!e.ret) return;
    const ColSphereResult_Z& c = contacts[0];
    EXPECT_NEAR(c.Dist, e.dist, 1e-4f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((&c.Pos.x)[k], (&e.pos.x)[k], 1e-4f) << "pos " << k;
        EXPECT_NEAR((&c.Normal.x)[k], (&e.normal.x)[k], 1e-4f) << "normal " << k;
    }
    EXPECT_EQ(c.Flags, kFlags);
    EXPECT_EQ(c.Node, nullptr);
}

// Radius is the distance from the centre to a corner and has to agree with Extents: half sizes (1,
// 2, 3) give sqrt(14), about 3.74.
Box_Z AxisBox(const Vec3f& centre, const Vec3f& half) {
    Box_Z b;
    b.Axes.SetRow(0, VEC3F_RIGHT);
    b.Axes.SetRow(1, VEC3F_UP);
    b.Axes.SetRow(2, VEC3F_FRONT);
    b.SetCenter(centre);
    b.Extents = half;
    b.Radius = half.GetNorm();
    return b;
}
}  // namespace

TEST(SphereVsSphereContact, Rules) {
    ASSERT_TRUE(kTables);
    struct Row {
        const char* rule;
        Vec3f centre;
        Expect e;
    };
    // Query radius 1 against the obstacle of radius 2 at the origin.
    const Row rows[] = {
        {"exactly touching is no contact", {3, 0, 0}, {0, 0, {}, {}}},
        {"overlapping", {0, 2, 0}, {1, 0, {0, 2, 0}, {0, 1, 0}}},
        {"centre inside: negative Dist", {1, 0, 0}, {1, -1, {2, 0, 0}, {1, 0, 0}}},
        {"concentric: normal (0, 0, 1)", {0, 0, 0}, {1, -2, {0, 0, 2}, {0, 0, 1}}},
        {"NaN centre", {std::nanf(""), 0, 0}, {0, 0, {}, {}}},
    };
    // Dist runs from the query's centre to the obstacle's surface and leaves the query's radius
    // out: at distance 1 it is 1 - 2 = -1, with Pos on the surface at (2, 0, 0). The limit is
    // strict, so a distance of exactly 1 + 2 = 3 is a miss.
    for (const Row& r : rows) {
        ColSphereResultArray_Z contacts;
        const s32 ret = SphereVsSphere(Sphere_Z(r.centre, 1), Sphere_Z(Vec3f(0, 0, 0), 2), contacts, kFlags);
        Check(r.rule, r.e, ret, contacts);
    }
}

TEST(SphereVsSphereContact, AFullArrayReplacesItsLastSlot) {
    ColSphereResultArray_Z contacts;
    // Contact i carries i as its flags. The array stops at 256 entries: contact 255 fills slot
    // 255, then contact 256 overwrites it and still returns 1. Pos.x = 256 shows that the position
    // is replaced along with the flags.
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(SphereVsSphere(Sphere_Z(Vec3f(float(i), 0, 0), 1), Sphere_Z(Vec3f(float(i), 1, 0), 1), contacts, u64(i)),
                  1);
    ASSERT_EQ(contacts.GetSize(), 256);
    EXPECT_EQ(contacts[254].Flags, 254u);
    EXPECT_EQ(contacts[255].Flags, 256u);
    EXPECT_FLOAT_EQ(contacts[255].Pos.x, 256.0f);
}

TEST(SphereVsCylindreContact, DiscRimAndSideRules) {
    // Base at the origin, axis +y, height 4, radius 1.
    const Cylindre_Z cyl(Vec3f(0, 0, 0), VEC3F_UP, 4, 1);
    // The centre's height along the axis picks the rule: below 0 or above 4 the end discs and rims
    // count, between them and at exactly 4 the side does. Beside the cylinder Dist is the distance
    // from the axis minus 1, so 1.5 gives 0.5. Reaching a surface exactly is a miss.
    struct Row {
        const char* rule;
        Sphere_Z s;
        Expect e;
    };
    // From the rim point (1, 4, 0) to the centre (2, 4.5, 0) the distance is sqrt(1 + 0.25), about
    // 1.118: within radius 1.5, out of reach for radius 1.
    const float rim = std::sqrt(1.25f);
    const Row rows[] = {
        {"below the bottom disc", {{0.5f, -0.5f, 0}, 1}, {1, 0.5f, {0.5f, 0, 0}, {0, -1, 0}}},
        {"below, out of reach", {{0.5f, -1, 0}, 1}, {0, 0, {}, {}}},
        {"above beyond the rim: the rim point, Dist not reduced by the radius",
         {{2, 4.5f, 0}, 1.5f},
         {1, rim, {1, 4, 0}, {1 / rim, 0.5f / rim, 0}}},
        {"above beyond the rim, out of reach", {{2, 4.5f, 0}, 1}, {0, 0, {}, {}}},
        {"at exactly the top the side rule applies", {{1.5f, 4, 0}, 1}, {1, 0.5f, {1, 4, 0}, {1, 0, 0}}},
        {"beside, centre inside", {{0, 2, 0.5f}, 1}, {1, -0.5f, {0, 2, 1}, {0, 0, 1}}},
        {"beside, exactly touching", {{2, 2, 0}, 1}, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        ColSphereResultArray_Z contacts;
        Check(r.rule, r.e, SphereVsCylindre(r.s, cyl, contacts, kFlags), contacts);
    }
}

TEST(SphereVsCylindreContact, ACentreOnTheAxisGetsAUnitNormalAcrossIt) {
    const Cylindre_Z cyl(Vec3f(0, 0, 0), VEC3F_UP, 4, 1);
    ColSphereResultArray_Z contacts;
    // On the axis no outward direction stands out, so the test leaves the choice open and checks
    // what must hold for whichever is picked: unit length, nothing along the axis, and Pos on the
    // side, 1 away.
    ASSERT_EQ(SphereVsCylindre(Sphere_Z(Vec3f(0, 2, 0), 0.5f), cyl, contacts, kFlags), 1);
    const ColSphereResult_Z& c = contacts[0];
    EXPECT_NEAR(c.Normal.GetNorm(), 1.0f, 1e-4f);
    EXPECT_NEAR(c.Normal.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.Dist, -1.0f);
    EXPECT_NEAR((c.Pos - Vec3f(0, 2, 0)).GetNorm(), 1.0f, 1e-4f);
}

TEST(SphereVsBoxContact, Rules) {
    // Centre (0, 0, 0), half extents (1, 2, 3).
    const Box_Z box = AxisBox(Vec3f(0, 0, 0), Vec3f(1, 2, 3));
    struct Row {
        const char* rule;
        Sphere_Z s;
        Expect e;
    };
    // Beyond the edge, the offset from the nearest point (1, 2, 0) to (2, 3, 0) is (1, 1, 0), so
    // each normal component is sqrt(0.5). Unlike the sphere and cylinder contacts, exact touching
    // counts here.
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {"outside a face", {{1.5f, 0, 0}, 1}, {1, 0.5f, {1, 0, 0}, {1, 0, 0}}},
        {"touching counts", {{2, 0, 0}, 1}, {1, 1, {1, 0, 0}, {1, 0, 0}}},
        {"out of reach", {{2.01f, 0, 0}, 1}, {0, 0, {}, {}}},
        {"beyond an edge", {{2, 3, 0}, 2}, {1, std::sqrt(2.0f), {1, 2, 0}, {h, h, 0}}},
        {"centre inside: minus the distance to the nearest face", {{0.5f, 0, 0}, 1}, {1, -0.5f, {-0.25f, 0, 0}, {1, 0, 0}}},
        {"inside toward the - side", {{0, -1.5f, 0}, 1}, {1, -0.5f, {0, -0.75f, 0}, {0, -1, 0}}},
    };
    for (const Row& r : rows) {
        ColSphereResultArray_Z contacts;
        Check(r.rule, r.e, SphereVsBox(r.s, box, contacts, kFlags), contacts);
    }
}

TEST(SphereVsBoxContact, AZeroBoxAtItsCentreGivesTheFirstAxis) {
    const Box_Z box = AxisBox(Vec3f(1, 1, 1), Vec3f(0, 0, 0));
    ColSphereResultArray_Z contacts;
    ASSERT_EQ(SphereVsBox(Sphere_Z(Vec3f(1, 1, 1), 1), box, contacts, kFlags), 1);
    EXPECT_EQ(contacts[0].Normal, Vec3f(1, 0, 0));
    EXPECT_EQ(contacts[0].Dist, 0.0f);
}

TEST(SphereVsBoxBoolean, Rules) {
    const Box_Z box = AxisBox(Vec3f(0, 0, 0), Vec3f(1, 2, 3));
    EXPECT_TRUE(SphereVsBox(Sphere_Z(Vec3f(2, 0, 0), 1), box));          // touching
    EXPECT_FALSE(SphereVsBox(Sphere_Z(Vec3f(2.01f, 0, 0), 1), box));     // just beyond
    EXPECT_TRUE(SphereVsBox(Sphere_Z(Vec3f(0, 0, 0), 0.1f), box));       // inside
    // The offset from the edge is (0.8, 0.8), about 1.13 long. A box merely grown by the radius
    // would accept it, since 0.8 is below 1 on both axes.
    EXPECT_FALSE(SphereVsBox(Sphere_Z(Vec3f(1.8f, 2.8f, 0), 1), box));   // beyond the edge's rounding
    EXPECT_TRUE(SphereVsBox(Sphere_Z(Vec3f(1.6f, 2.6f, 0), 1), box));
}

TEST(SegmentVsBoxBoolean, Rules) {
    const Box_Z box = AxisBox(Vec3f(0, 0, 0), Vec3f(1, 1, 1));
    // y drops by 0.5 per unit of x. From (-1.5, 3) the line leaves the x slab at x = 1, where y is
    // still 1.75, and enters the y slab at x = 2.5, so it is never in both at once.
    const Vec3f slant = Vec3f(1, -0.5f, 0) * (1.0f / std::sqrt(1.25f));
    struct Row {
        const char* rule;
        Segment_Z s;
        bool meets;
    };
    const Row rows[] = {
        {"through", {Vec3f(-3, 0, 0), VEC3F_RIGHT, 6}, true},
        {"stops short", {Vec3f(-3, 0, 0), VEC3F_RIGHT, 1.5f}, false},
        {"ends exactly on the face", {Vec3f(-3, 0, 0), VEC3F_RIGHT, 2}, true},
        {"starts inside", {Vec3f(0.5f, 0, 0), VEC3F_RIGHT, 0.1f}, true},
        {"behind the start", {Vec3f(3, 0, 0), VEC3F_RIGHT, 5}, false},
        {"parallel outside a slab", {Vec3f(-3, 2, 0), VEC3F_RIGHT, 6}, false},
        {"crosses the x slab before it reaches the y slab", {Vec3f(-1.5f, 3, 0), slant, 20}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(SegmentVsBox(r.s, box), r.meets) << r.rule;
}

TEST(SegmentVsSphereBoolean, Rules) {
    const Sphere_Z s(Vec3f(0, 0, 0), 1);
    EXPECT_TRUE(SegmentVsSphere(Segment_Z(Vec3f(-2, 1, 0), VEC3F_RIGHT, 4), s));    // touching
    EXPECT_FALSE(SegmentVsSphere(Segment_Z(Vec3f(-2, 1.01f, 0), VEC3F_RIGHT, 4), s));
    EXPECT_FALSE(SegmentVsSphere(Segment_Z(Vec3f(-5, 0, 0), VEC3F_RIGHT, 2), s));   // ends before it
    EXPECT_TRUE(SegmentVsSphere(Segment_Z(Vec3f(-5, 0, 0), VEC3F_RIGHT, 4), s));    // ends on it
    EXPECT_FALSE(SegmentVsSphere(Segment_Z(Vec3f(3, 0, 0), VEC3F_RIGHT, 4), s));    // starts past it
}

TEST(SphereVsTriContact, FrontSideOnly) {
    // In y = 0 facing +y: (0,0,0), (0,0,4), (4,0,0).
    const Vec4f a(0, 0, 0, 1), b(0, 0, 4, 1), c(4, 0, 0, 1);
    // The corner order sets the front: (b - a) x (c - a) = (0, 16, 0), so +y. Beside an edge Dist
    // is measured to the nearest point, while the normal stays that of the face.
    struct Row {
        const char* rule;
        Sphere_Z s;
        Expect e;
    };
    const Row rows[] = {
        {"over the inside", {{1, 0.5f, 1}, 1}, {1, 0.5f, {1, 0, 1}, {0, 1, 0}}},
        {"beside the first edge: its nearest point, the face normal", {{-0.5f, 0.5f, 1}, 1},
         {1, std::sqrt(0.5f), {0, 0, 1}, {0, 1, 0}}},
        {"behind the plane, however deep", {{1, -0.5f, 1}, 1}, {0, 0, {}, {}}},
        {"centre in the plane", {{1, 0, 1}, 1}, {0, 0, {}, {}}},
        {"plane out of reach", {{1, 1.5f, 1}, 1}, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        ColSphereResultArray_Z contacts;
        Check(r.rule, r.e, SphereVsTri(r.s, a, b, c, contacts, kFlags), contacts);
    }
    ColSphereResultArray_Z contacts;
    EXPECT_EQ(SphereVsTri(Sphere_Z(Vec3f(1, 0.5f, 1), 1), a, b, Vec4f(0, 0, 8, 1), contacts, kFlags), 0) << "degenerate";
}
