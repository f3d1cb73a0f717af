// Segment and static-sphere tests: tables of the rules, property tests against the references of
// Tests/Support/CollisionReference.h, and the degenerate inputs.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

using namespace ColRef;

namespace {
constexpr float kNaNCollisionSegment = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfFCollisionSegment = std::numeric_limits<float>::infinity();

// One row of a rule table: the call, the report's Dist before, the expected return and fields.
struct ExpectOfCollisionSegment {
    // With 0 the remaining fields are only fillers: CheckRow ignores them and demands a report
    // unchanged byte for byte.
    s32 ret;
    float dist;  // when ret is 1
    Vec3f pos;
    Vec3f normal;
};

// after refers to the caller's own report, so it shows what the call in the argument list wrote,
// whatever order the arguments are evaluated in; passing it by value would break that. before must
// be a separate copy made ahead of the call.
void CheckRow(const char* rule, s32 got, const CollisionReport_Z& before, const CollisionReport_Z& after,
              const ExpectOfCollisionSegment& e) {
    EXPECT_EQ(got, e.ret) << rule;
    if (e.ret == 0) {
        EXPECT_TRUE(SameBytes(before, after)) << rule << ": report touched";
        return;
    }
    ExpectReport(rule, after, e.dist, e.pos, e.normal);
}

Vec4f P4OfCollisionSegment(float x, float y, float z) { return Vec4f(x, y, z, 1.0f); }
}  // namespace

TEST(SegmentVsSphere, Rules) {
    ASSERT_TRUE(kTables);
    struct Row {
        const char* rule;
        Segment_Z seg;
        Sphere_Z sphere;
        float before;
        ExpectOfCollisionSegment e;
    };
    const Vec3f Z = VEC3F_FRONT;
    // The first ray starts 5 from the centre of a unit sphere and enters at 5 - 1 = 4. Both limits
    // include that value: a previous Dist of 4 is replaced and 3.5 is kept, a length of 4 reaches
    // and 3.5 does not. Only entering counts, so a start inside finds nothing.
    const Row rows[] = {
        {"enters from outside", {Vec3f(0, 0, -5), Z, 10}, {VEC3F_NULL, 1}, 1e10f, {1, 4, {0, 0, -1}, {0, 0, -1}}},
        {"equal Dist replaces", {Vec3f(0, 0, -5), Z, 10}, {VEC3F_NULL, 1}, 4, {1, 4, {0, 0, -1}, {0, 0, -1}}},
        {"farther than Dist", {Vec3f(0, 0, -5), Z, 10}, {VEC3F_NULL, 1}, 3.5f, {0, 0, {}, {}}},
        {"starts inside", {Vec3f(0, 0, -0.5f), Z, 10}, {VEC3F_NULL, 1}, 1e10f, {0, 0, {}, {}}},
        {"beyond the length", {Vec3f(0, 0, -5), Z, 3.5f}, {VEC3F_NULL, 1}, 1e10f, {0, 0, {}, {}}},
        {"entry at the very end", {Vec3f(0, 0, -5), Z, 4}, {VEC3F_NULL, 1}, 1e10f, {1, 4, {0, 0, -1}, {0, 0, -1}}},
        {"behind the start", {Vec3f(0, 0, 5), Z, 10}, {VEC3F_NULL, 1}, 1e10f, {0, 0, {}, {}}},
        {"line misses", {Vec3f(0, 2, -5), Z, 10}, {VEC3F_NULL, 1}, 1e10f, {0, 0, {}, {}}},
        {"grazing the surface", {Vec3f(0, 1, -5), Z, 10}, {VEC3F_NULL, 1}, 1e10f, {1, 5, {0, 1, 0}, {0, 1, 0}}},
        {"zero radius hit at the centre: normal -d", {Vec3f(0, 0, -5), Z, 10}, {VEC3F_NULL, 0}, 1e10f,
         {1, 5, {0, 0, 0}, {0, 0, -1}}},
        {"zero length", {Vec3f(0, 0, -1), Z, 0}, {VEC3F_NULL, 1}, 1e10f, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        // Copied after the row's Dist is set and before the call, as these are the bytes a miss
        // has to leave.
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SegmentVsSphere(r.seg, r.sphere, rep), before, rep, r.e);
    }
}

TEST(SegmentVsCylindre, Rules) {
    struct Row {
        const char* rule;
        Segment_Z seg;
        float before;
        ExpectOfCollisionSegment e;
    };
    // Upright cylinder: base (0, 0, 0), height 4, radius 1.
    const Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
    // A hit on a disc has its normal along the axis, one on the side has a radial normal. In the
    // row where the side is not tried, the ray climbs 0.8 per unit from y = -2 and reaches the
    // bottom plane at 2 / 0.8 = 2.5. That is beyond the previous Dist of 2, so the answer is 0.
    const Row rows[] = {
        {"side, radial normal", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10}, 1e10f, {1, 4, {-1, 2, 0}, {-1, 0, 0}}},
        {"side, equal Dist replaces", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10}, 4, {1, 4, {-1, 2, 0}, {-1, 0, 0}}},
        {"side, farther than Dist", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10}, 3, {0, 0, {}, {}}},
        {"bottom disc from below", {Vec3f(0.5f, -2, 0), VEC3F_UP, 10}, 1e10f, {1, 2, {0.5f, 0, 0}, {0, -1, 0}}},
        {"top disc from above", {Vec3f(0, 6, 0.5f), VEC3F_DOWN, 10}, 1e10f, {1, 2, {0, 4, 0.5f}, {0, 1, 0}}},
        {"parallel to the axis outside the disc", {Vec3f(1.5f, -2, 0), VEC3F_UP, 10}, 1e10f, {0, 0, {}, {}}},
        {"parallel, disc plane beyond the length", {Vec3f(0, -2, 0), VEC3F_UP, 1}, 1e10f, {0, 0, {}, {}}},
        {"disc plane beyond Dist, side not tried", {Vec3f(-0.9f, -2, 0), Vec3f(0.6f, 0.8f, 0), 10}, 2, {0, 0, {}, {}}},
        {"starts inside", {Vec3f(0, 2, 0), VEC3F_RIGHT, 10}, 1e10f, {0, 0, {}, {}}},
        {"passes over the top", {Vec3f(-5, 5, 0), VEC3F_RIGHT, 10}, 1e10f, {0, 0, {}, {}}},
        {"line misses the circle", {Vec3f(-5, 2, 2), VEC3F_RIGHT, 10}, 1e10f, {0, 0, {}, {}}},
        {"zero length", {Vec3f(-1, 2, 0), VEC3F_RIGHT, 0}, 1e10f, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SegmentVsCylindre(r.seg, cyl, rep), before, rep, r.e);
    }
}

TEST(SegmentVsTri, Rules) {
    struct Row {
        const char* rule;
        Segment_Z seg;
        Vec4f v0, v1, v2;
        float before;
        ExpectOfCollisionSegment e;
    };
    // The triangle in y = 0 facing +y: (0,0,0), (0,0,4), (4,0,0).
    const Vec4f a = P4OfCollisionSegment(0, 0, 0), b = P4OfCollisionSegment(0, 0, 4), c = P4OfCollisionSegment(4, 0, 0);
    // Start and end are treated differently: a start on the plane is no hit, but a segment of
    // length 2 ending exactly on it is. The tolerance row lies 0.00001 outside the edge x = 0 and
    // still hits. Pos keeps that x, so a hit point may be slightly outside the triangle.
    const Row rows[] = {
        {"front face", {Vec3f(1, 2, 1), VEC3F_DOWN, 5}, a, b, c, 1e10f, {1, 2, {1, 0, 1}, {0, 1, 0}}},
        {"equal Dist replaces", {Vec3f(1, 2, 1), VEC3F_DOWN, 5}, a, b, c, 2, {1, 2, {1, 0, 1}, {0, 1, 0}}},
        {"farther than Dist", {Vec3f(1, 2, 1), VEC3F_DOWN, 5}, a, b, c, 1.5f, {0, 0, {}, {}}},
        {"behind the plane", {Vec3f(1, -2, 1), VEC3F_UP, 5}, a, b, c, 1e10f, {0, 0, {}, {}}},
        {"starts on the plane", {Vec3f(1, 0, 1), VEC3F_DOWN, 5}, a, b, c, 1e10f, {0, 0, {}, {}}},
        {"too short", {Vec3f(1, 2, 1), VEC3F_DOWN, 1.5f}, a, b, c, 1e10f, {0, 0, {}, {}}},
        {"reaches the plane at its end", {Vec3f(1, 2, 1), VEC3F_DOWN, 2}, a, b, c, 1e10f, {1, 2, {1, 0, 1}, {0, 1, 0}}},
        {"outside an edge", {Vec3f(-0.5f, 2, 1), VEC3F_DOWN, 5}, a, b, c, 1e10f, {0, 0, {}, {}}},
        {"grazing within the tolerance", {Vec3f(-0.00001f, 2, 1), VEC3F_DOWN, 5}, a, b, c, 1e10f,
         {1, 2, {-0.00001f, 0, 1}, {0, 1, 0}}},
        {"degenerate triangle", {Vec3f(1, 2, 1), VEC3F_DOWN, 5}, a, b, P4OfCollisionSegment(0, 0, 8), 1e10f, {0, 0, {}, {}}},
        {"parallel to the plane", {Vec3f(1, 2, 1), VEC3F_RIGHT, 5}, a, b, c, 1e10f, {0, 0, {}, {}}},
        {"zero length", {Vec3f(1, 2, 1), VEC3F_DOWN, 0}, a, b, c, 1e10f, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SegmentVsTri(r.seg, r.v0, r.v1, r.v2, rep), before, rep, r.e);
    }
}

TEST(SegmentVsTri, PackedCornersGiveTheSameHit) {
    Vec3f_S16_Z a, b, c;
    a.Set(Vec3f(0, 0, 0));
    b.Set(Vec3f(0, 0, 4));
    c.Set(Vec3f(4, 0, 0));
    CollisionReport_Z r1, r2;
    const Segment_Z seg(Vec3f(1, 2, 1), VEC3F_DOWN, 5);
    ASSERT_EQ(SegmentVsTri(seg, a, b, c, r1), 1);
    ASSERT_EQ(SegmentVsTri(seg, P4OfCollisionSegment(0, 0, 0), P4OfCollisionSegment(0, 0, 4), P4OfCollisionSegment(4, 0, 0), r2), 1);
    // Whole numbers survive the packing exactly: 4 becomes 4 * 1024 = 4096 and unpacks to 4. Both
    // calls therefore see the same corners, and no tolerance is needed.
    EXPECT_EQ(r1.Dist, r2.Dist);
    EXPECT_EQ(r1.Pos.y, r2.Pos.y);
    EXPECT_EQ(r1.Normal.y, 1.0f);
}

TEST(SegmentVsInfinySeg, Rules) {
    struct Row {
        const char* rule;
        Segment_Z seg;
        Vec4f a, b;
        float before;
        ExpectOfCollisionSegment e;
    };
    // The wall x = 0 above the edge (0,0,0)-(0,0,4): N = (-4, 0, 0).
    const Vec4f a = P4OfCollisionSegment(0, 0, 0), b = P4OfCollisionSegment(0, 0, 4);
    // Unlike the triangle, the wall is hit from both sides and the normal turns toward the start.
    // It has no upper limit, hence the hit at y = 1000, but it ends at the edge below and at the
    // verticals through a and b. An edge without horizontal extent spans no wall.
    const Row rows[] = {
        {"from the -x side", {Vec3f(-2, 1, 1), VEC3F_RIGHT, 5}, a, b, 1e10f, {1, 2, {0, 1, 1}, {-1, 0, 0}}},
        {"from the +x side, normal faces the start", {Vec3f(2, 1, 1), VEC3F_LEFT, 5}, a, b, 1e10f,
         {1, 2, {0, 1, 1}, {1, 0, 0}}},
        {"far above the edge", {Vec3f(-2, 1000, 1), VEC3F_RIGHT, 5}, a, b, 1e10f, {1, 2, {0, 1000, 1}, {-1, 0, 0}}},
        {"equal Dist replaces", {Vec3f(-2, 1, 1), VEC3F_RIGHT, 5}, a, b, 2, {1, 2, {0, 1, 1}, {-1, 0, 0}}},
        {"farther than Dist", {Vec3f(-2, 1, 1), VEC3F_RIGHT, 5}, a, b, 1, {0, 0, {}, {}}},
        {"below the edge", {Vec3f(-2, -1, 1), VEC3F_RIGHT, 5}, a, b, 1e10f, {0, 0, {}, {}}},
        {"before the vertical through a", {Vec3f(-2, 1, -1), VEC3F_RIGHT, 5}, a, b, 1e10f, {0, 0, {}, {}}},
        {"beyond the vertical through b", {Vec3f(-2, 1, 5), VEC3F_RIGHT, 5}, a, b, 1e10f, {0, 0, {}, {}}},
        {"too short", {Vec3f(-2, 1, 1), VEC3F_RIGHT, 1}, a, b, 1e10f, {0, 0, {}, {}}},
        {"vertical edge: no wall", {Vec3f(-2, 1, 0), VEC3F_RIGHT, 5}, a, P4OfCollisionSegment(0, 3, 0), 1e10f, {0, 0, {}, {}}},
        {"parallel to the wall", {Vec3f(-2, 1, 1), VEC3F_FRONT, 5}, a, b, 1e10f, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SegmentVsInfinySeg(r.seg, r.a, r.b, rep), before, rep, r.e);
    }
}

TEST(SphereVsSphere, Rules) {
    struct Row {
        const char* rule;
        Sphere_Z q, o;
        float before;
        ExpectOfCollisionSegment e;
    };
    // Dist runs from the centre of q to the surface of o, and the radius of q is not subtracted: 3
    // - 2 = 1 in the first row, 1 - 2 = -1 for the centre inside. The radius of q only decides
    // whether there is a hit, and centres exactly as far apart as the radii's sum give none.
    const Row rows[] = {
        {"overlap", {Vec3f(3, 0, 0), 2}, {VEC3F_NULL, 2}, 1e10f, {1, 1, {2, 0, 0}, {1, 0, 0}}},
        {"equal Dist replaces", {Vec3f(3, 0, 0), 2}, {VEC3F_NULL, 2}, 1, {1, 1, {2, 0, 0}, {1, 0, 0}}},
        {"farther than Dist", {Vec3f(3, 0, 0), 2}, {VEC3F_NULL, 2}, 0.5f, {0, 0, {}, {}}},
        {"touching does not collide", {Vec3f(4, 0, 0), 2}, {VEC3F_NULL, 2}, 1e10f, {0, 0, {}, {}}},
        {"centre inside: negative Dist", {Vec3f(0, 0, 1), 0.5f}, {VEC3F_NULL, 2}, 1e10f, {1, -1, {0, 0, 2}, {0, 0, 1}}},
        {"coincident centres: normal up", {VEC3F_NULL, 1}, {VEC3F_NULL, 2}, 1e10f, {1, -2, {0, 2, 0}, {0, 1, 0}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SphereVsSphere(r.q, r.o, rep), before, rep, r.e);
    }
}

TEST(SphereVsCylindre, Rules) {
    struct Row {
        const char* rule;
        Sphere_Z s;
        float before;
        ExpectOfCollisionSegment e;
    };
    const Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
    // Level with the cylinder, Dist is measured from the side and may be negative: 0.5 - 1 = -0.5.
    // Below or above it is the distance to the nearest point: from (4, -4, 0) to the rim at (1, 0,
    // 0) that is sqrt(9 + 16) = 5, with normal (3, -4, 0) / 5. A centre exactly on a disc plane
    // still counts as level, so its normal is radial.
    const Row rows[] = {
        {"beside: distance to the side", {Vec3f(2.5f, 2, 0), 2}, 1e10f, {1, 1.5f, {1, 2, 0}, {1, 0, 0}}},
        {"beside, equal Dist replaces", {Vec3f(2.5f, 2, 0), 2}, 1.5f, {1, 1.5f, {1, 2, 0}, {1, 0, 0}}},
        {"beside, farther than Dist", {Vec3f(2.5f, 2, 0), 2}, 1, {0, 0, {}, {}}},
        {"beside, out of reach", {Vec3f(3, 2, 0), 2}, 1e10f, {0, 0, {}, {}}},
        {"inside: negative", {Vec3f(0.5f, 2, 0), 0.25f}, 1e10f, {1, -0.5f, {1, 2, 0}, {1, 0, 0}}},
        {"below, over the disc: not reduced by R", {Vec3f(0.5f, -1, 0), 2}, 1e10f, {1, 1, {0.5f, 0, 0}, {0, -1, 0}}},
        {"below, beyond the rim", {Vec3f(4, -4, 0), 6}, 1e10f, {1, 5, {1, 0, 0}, {0.6f, -0.8f, 0}}},
        {"above the top", {Vec3f(0, 5, 0.5f), 2}, 1e10f, {1, 1, {0, 4, 0.5f}, {0, 1, 0}}},
        {"below, touching is no overlap", {Vec3f(0, -1, 0), 1}, 1e10f, {0, 0, {}, {}}},
        {"centre on a disc", {Vec3f(0.5f, 0, 0), 1}, 1e10f, {1, -0.5f, {1, 0, 0}, {1, 0, 0}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SphereVsCylindre(r.s, cyl, rep), before, rep, r.e);
    }
    // A centre on the axis: a unit normal across the axis, Pos on the side.
    CollisionReport_Z rep;
    ASSERT_EQ(SphereVsCylindre(Sphere_Z(Vec3f(0, 2, 0), 0.5f), cyl, rep), 1);
    EXPECT_EQ(rep.Dist, -1.0f);
    // On the axis any radial direction will do, so only the length of the normal and its zero y
    // are checked. Pos is at height 2 and 1 away from the axis: 4 + 1 = 5.
    EXPECT_NEAR(rep.Normal.GetNorm(), 1.0f, 1e-6);
    EXPECT_EQ(rep.Normal.y, 0.0f);
    EXPECT_NEAR(Vec3f(rep.Pos).GetNorm2(), 5.0f, 1e-5);
}

TEST(SphereVsEdge, Rules) {
    struct Row {
        const char* rule;
        Sphere_Z s;
        Vec4f a, b;
        float before;
        ExpectOfCollisionSegment e;
    };
    // The strip above (0,0,0)-(4,0,0), in z = 0.
    const Vec4f a = P4OfCollisionSegment(0, 0, 0), b = P4OfCollisionSegment(4, 0, 0);
    // An earlier Dist does not limit this test: with 0.1 in the report, a hit at 0.5 still
    // overwrites it, so a shared report does not end up with the nearest hit. The normal belongs
    // to the wall and is not the direction to the nearest point. Beyond the end that point lies
    // along x, yet the normal is (0, 0, 1); below the edge Dist is sqrt(0.25 + 0.25) with the same
    // normal.
    const Row rows[] = {
        {"in front of the strip", {Vec3f(1, 2, 0.5f), 1}, a, b, 1e10f, {1, 0.5f, {1, 2, 0}, {0, 0, 1}}},
        {"overwrites a nearer hit", {Vec3f(1, 2, 0.5f), 1}, a, b, 0.1f, {1, 0.5f, {1, 2, 0}, {0, 0, 1}}},
        {"the other side", {Vec3f(1, 2, -0.5f), 1}, a, b, 1e10f, {1, 0.5f, {1, 2, 0}, {0, 0, -1}}},
        {"beyond the end: nearest point on the end line", {Vec3f(5, 2, 0), 1.5f}, a, b, 1e10f,
         {1, 1, {4, 2, 0}, {0, 0, 1}}},
        {"below the edge", {Vec3f(1, -0.5f, 0.5f), 1}, a, b, 1e10f, {1, std::sqrt(0.5f), {1, 0, 0}, {0, 0, 1}}},
        {"out of reach", {Vec3f(1, 2, 2), 1}, a, b, 1e10f, {0, 0, {}, {}}},
        {"vertical edge: no strip", {Vec3f(0, 1, 0.5f), 1}, a, P4OfCollisionSegment(0, 3, 0), 1e10f, {0, 0, {}, {}}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z before = rep;
        CheckRow(r.rule, SphereVsEdge(r.s, r.a, r.b, rep), before, rep, r.e);
    }
    // On the strip's plane: a unit normal across the wall, never zero.
    CollisionReport_Z rep;
    ASSERT_EQ(SphereVsEdge(Sphere_Z(Vec3f(1, 2, 0), 1), a, b, rep), 1);
    EXPECT_EQ(rep.Dist, 0.0f);
    // Either side of the wall is acceptable here, so only the size of z is checked.
    EXPECT_EQ(std::fabs(rep.Normal.z), 1.0f);
}

TEST(SphereVsCapsule, OverlapTests) {
    struct Row {
        const char* rule;
        Sphere_Z s;
        Capsule_Z k;
        s32 full, flat;
    };
    // flat leaves the height out: at y = 50 the full test misses, while seen from above the sphere
    // is only 1 from the axis. Past the end at x = 4 the distance to the end point counts: 5.5 is
    // 1.5 away, less than the radii's sum of 2.
    const Row rows[] = {
        {"beside the middle", {Vec3f(1, 0, 2), 1}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 1, 1},
        {"far above: only the flat test", {Vec3f(1, 50, 1), 1}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 0, 1},
        {"beyond the end cap", {Vec3f(5.5f, 0, 0), 1}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 1, 1},
        {"beyond the end, touching is no overlap", {Vec3f(6, 0, 0), 1}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 0, 0},
        {"behind the start out of reach", {Vec3f(-2.5f, 0, 0), 0.5f}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 0, 0},
        {"beside, out of reach", {Vec3f(2, 0, 3), 1}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 0, 0},
        {"NaN radius", {Vec3f(1, 0, 0), kNaNCollisionSegment}, {VEC3F_NULL, VEC3F_RIGHT, 4, 1}, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SphereVsCapsule(r.s, r.k), r.full) << r.rule;
        EXPECT_EQ(CylinderSphereVsCapsule(r.s, r.k), r.flat) << r.rule;
    }
    // The segment form: its own threshold r^2, no radius for the segment; heights ignored.
    EXPECT_EQ(CylinderSphereVsSegment(Sphere_Z(Vec3f(2, 40, 0.5f), 1), Segment_Z(VEC3F_NULL, VEC3F_RIGHT, 4)), 1);
    EXPECT_EQ(CylinderSphereVsSegment(Sphere_Z(Vec3f(2, 0, 1.5f), 1), Segment_Z(VEC3F_NULL, VEC3F_RIGHT, 4)), 0);
}

// ---- property tests ---------------------------------------------------------------------------

namespace {
constexpr int kCasesCollisionSegment = 100000;

// Compares one engine answer with the reference; false when inside the band.
bool Compare(const char* what, unsigned seed, s32 got, const CollisionReport_Z& before, const CollisionReport_Z& rep,
             const Hit& ref, double scale, bool checkNormal = true) {
    // margin tells how far the case is from changing its answer. Close to that boundary float and
    // double arithmetic may rightly disagree, so the case is not judged. The band grows with the
    // numbers involved: at scale 20 it is 0.02.
    if (ref.margin < 1e-3 * scale) return false;
    if (got != (ref.hit ? 1 : 0)) {
        // The seed goes into the message so that the failing case can be generated again.
        ADD_FAILURE() << what << " seed " << seed << ": returned " << got << ", reference " << ref.hit << " (margin "
                      << ref.margin << ")";
        return true;
    }
    if (!got) {
        EXPECT_TRUE(SameBytes(before, rep)) << what << " seed " << seed;
        return true;
    }
    EXPECT_TRUE(CloseTo(rep, ref, scale, checkNormal)) << what << " seed " << seed;
    return true;
}

// The largest coordinate or length of a case.
double ScaleOfCollisionSegment(std::initializer_list<Vec3f> points, std::initializer_list<float> lengths) {
    // Starting from 1 keeps the band and the tolerances from shrinking toward zero when all
    // numbers of a case are small.
    double s = 1;
    for (const Vec3f& p : points) s = std::max({s, double(std::fabs(p.x)), double(std::fabs(p.y)), double(std::fabs(p.z))});
    for (float l : lengths) s = std::max(s, double(std::fabs(l)));
    return s;
}
}  // namespace

TEST(SegmentVsSphere, AgreesWithTheAnalyticReference) {
    Property("SegmentVsSphere", kCasesCollisionSegment, 1000, [](Cases& c, unsigned seed) {
        const Vec3f centre = c.Vec(10);
        const float r = c.Chance(0.1f) ? c.Uniform(0, 0.01f) : c.Uniform(0.1f, 4);
        // The offset goes down to 0 and the radius up to 4, so starts inside the sphere, which
        // must not hit, occur as well.
        Vec3f o = centre + c.UnitVec() * c.Uniform(0, 12);
        // The offset may be 0, so the divisor is held at 1e-6 or more.
        Vec3f d = c.Direction((centre - o) * (1.0f / std::max(1e-6f, (centre - o).GetNorm())));
        if (c.Chance(0.05f)) {
            // Aim near the tangent.
            Vec3f a, b;
            d.Get2OrthoVector(a, b);
            // The line passes the centre at a distance within 0.2 of the radius, so it just cuts
            // or just misses the sphere. Stepping back along d does not change that distance.
            o = centre + a * (r + c.Uniform(-0.2f, 0.2f)) - d * c.Uniform(0, 10);
        }
        const float len = c.Uniform(0, 20);
        const Segment_Z seg(o, d, len);
        CollisionReport_Z rep = Poisoned(c.Chance(0.3f) ? c.Uniform(0, 20) : 1e10f);
        const CollisionReport_Z before = rep;
        const s32 got = SegmentVsSphere(seg, Sphere_Z(centre, r), rep);
        Hit ref = RaySphere(D(o), D(d), len, D(centre), r);
        if (ref.hit) {
            // The reference knows nothing of the Dist already in the report. The answer also flips
            // where the entry equals that Dist, so the gap joins the margin before a farther hit
            // is dropped. An entry at 7 against a Dist of 5 becomes a miss with a margin of at
            // most 2.
            ref.margin = std::min(ref.margin, std::fabs(ref.dist - before.Dist));
            ref.hit = ref.dist <= before.Dist;
        }
        // A tiny sphere is all but a point: its normal is not compared.
        return Compare("SegmentVsSphere", seed, got, before, rep, ref, ScaleOfCollisionSegment({centre, o}, {len, r}), r >= 0.01f);
    });
}

TEST(SegmentVsCylindre, AgreesWithTheCappedRayReference) {
    Property("SegmentVsCylindre", kCasesCollisionSegment, 2000, [](Cases& c, unsigned seed) {
        Cylindre_Z cyl(c.Vec(5), c.Direction(), c.Uniform(0.1f, 6), c.Uniform(0.1f, 3));
        const Vec3f mid = cyl.Base + cyl.Axis * (cyl.Height * 0.5f);
        const Vec3f target = mid + c.Vec(cyl.Height);
        Vec3f o = target + c.UnitVec() * c.Uniform(2, 12);
        // Random directions are almost never exactly parallel to the axis, so a tenth of the cases
        // choose that on purpose to reach the discs without the side. The next line then replaces
        // half of all directions, these included, by one aimed at target.
        Vec3f d = c.Chance(0.1f) ? (c.Chance(0.5f) ? cyl.Axis : -cyl.Axis) : c.Direction(cyl.Axis);
        // The division needs no guard, as o is at least 2 away from target.
        if (c.Chance(0.5f)) d = (target - o) * (1.0f / (target - o).GetNorm());
        const float len = c.Uniform(0, 25);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SegmentVsCylindre(Segment_Z(o, d, len), cyl, rep);
        const Hit ref = RayCylinder(D(o), D(d), len, D(cyl));
        return Compare("SegmentVsCylindre", seed, got, before, rep, ref,
                       ScaleOfCollisionSegment({o, cyl.Base, cyl.GetTop()}, {len, cyl.Radius}));
    });
}

TEST(SegmentVsTri, AgreesWithTheOneSidedReference) {
    Property("SegmentVsTri", kCasesCollisionSegment, 3000, [](Cases& c, unsigned seed) {
        const Vec3f a = c.Vec(10);
        // Now and then two corners almost coincide or, on the next line, all three almost share a
        // line, to come near the degenerate limit.
        const Vec3f b = c.Chance(0.02f) ? a + c.Vec(2e-2f) : a + c.Vec(5);
        const Vec3f cc = c.Chance(0.02f) ? a + (b - a) * c.Uniform(0, 2) + c.Vec(2e-2f) : a + c.Vec(5);
        const Vec3f n = (b - a) ^ (cc - a);
        if (n.GetNorm2() < 1e-4f) return true;  // sliver triangles: covered by the degenerate table
        const Vec3f un = n * (1.0f / n.GetNorm());
        const Vec3f target = (a + b + cc) * (1.0f / 3.0f) + c.Vec(4);
        const Vec3f o = target + c.UnitVec() * c.Uniform(0.5f, 10);
        Vec3f d = (target - o) * (1.0f / (target - o).GetNorm());
        if (c.Chance(0.03f)) d = c.Grazing(un);
        const float len = c.Uniform(0, 15);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SegmentVsTri(Segment_Z(o, d, len), Vec4f(a), Vec4f(b), Vec4f(cc), rep);
        const Hit ref = RayTriangle(D(o), D(d), len, D(a), D(b), D(cc));
        return Compare("SegmentVsTri", seed, got, before, rep, ref, ScaleOfCollisionSegment({o, a, b, cc}, {len}));
    });
}

// Packed corners answer exactly what their unpacked values answer: the same return and the same
// report bytes, on triangles over the whole packed range, hits, misses and ties with Dist.
TEST(SegmentVsTri, PackedCornersAgreeBitwiseWithTheirValues) {
    int hits = 0;
    Property("SegmentVsTri packed", kCasesCollisionSegment, 3500, [&](Cases& c, unsigned seed) {
        // p holds the packed corners and q their float values, so both calls below get the same
        // triangle in two forms.
        const PackedFaceRay f = RandomPackedFaceRay(c);
        const Vec3f_S16_Z* p = f.p;
        const Vec4f* q = f.q;
        const Vec3f &o = f.o, &d = f.d;
        const Segment_Z seg(o, d, c.Uniform(0, 60));
        CollisionReport_Z first = Poisoned();
        // After a first hit, half of the cases start both reports with exactly that Dist. The
        // second run is then a tie, which both forms have to decide the same way; a random Dist
        // would hardly ever equal the hit's.
        const float dist = SegmentVsTri(seg, q[0], q[1], q[2], first) && c.Chance(0.5f) ? first.Dist : 1e10f;
        CollisionReport_Z rp = Poisoned(dist), rq = Poisoned(dist);
        const s32 gp = SegmentVsTri(seg, p[0], p[1], p[2], rp), gq = SegmentVsTri(seg, q[0], q[1], q[2], rq);
        EXPECT_EQ(gp, gq) << "seed " << seed;
        EXPECT_TRUE(SameBytes(rp, rq)) << "seed " << seed;
        hits += gp;
        return true;
    });
    // Two calls that always missed would agree as well, so more than a tenth of the cases must
    // hit.
    EXPECT_GT(hits, kCasesCollisionSegment / 10);
}

// The test's own unpacking of a packed corner gives, bit for bit, the floats Get() gives, for
// every 16-bit value in every coordinate (and nothing but 0 in the vector form's fourth lane).
TEST(SegmentVsTri, PackedCornerUnpacksEveryValueAsGetDoes) {
    int wrong = 0;
    for (int v = -32768; v <= 32767; ++v) {
        Vec3f_S16_Z p;
        // Each expression maps the 65536 values of v one to one onto 16 bits, so a single loop
        // covers every value in each coordinate. The three never equal one another, so mixed-up
        // lanes show too. For v = 0 they are 0, -1 and 0x2aaa = 10922.
        p.X = s16(v), p.Y = s16(-1 - v), p.Z = s16(v ^ 0x2aaa);
        Vec4f want;
        p.Get(want);
        float got[4];
#if defined(__SSE2__)
        // got is only guaranteed the alignment of a float, so the unaligned store is required.
        _mm_storeu_ps(got, ColDetail::SegTri::Corner(p));
        const float w = 0.0f;
        // Comparing bytes also rejects -0, which a float comparison would take for 0.
        wrong += std::memcmp(&got[3], &w, 4) != 0;
#else
        const Vec3f g = ColDetail::SegTri::Corner(p);
        got[0] = g.x, got[1] = g.y, got[2] = g.z;
#endif
        // The 12 bytes are x, y and z; w of want is left out.
        wrong += std::memcmp(got, &want.x, 12) != 0;
        if (wrong == 1) ADD_FAILURE() << "value " << v;
        if (wrong) break;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SegmentVsInfinySeg, AgreesWithTheWallReference) {
    Property("SegmentVsInfinySeg", kCasesCollisionSegment, 4000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(1);
        const Vec3f B = A + c.Vec(6);
        const Vec3f o = A + c.Vec(6);
        // Aims at a point of the edge raised by up to 3, which lies on the wall, so that enough
        // segments cross it.
        const Vec3f aim = A + (B - A) * c.Uniform(0, 1) + VEC3F_UP * c.Uniform(0, 3) - o;
        const Vec3f d = c.Direction(aim * (1.0f / std::max(aim.GetNorm(), 1e-6f)));
        const float len = c.Uniform(0, 10);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SegmentVsInfinySeg(Segment_Z(o, d, len), Vec4f(A), Vec4f(B), rep);
        // The wall: the vertical plane through A and B, above the edge, between the verticals.
        Hit ref;
        const DVec a = D(A), e = D(B) - D(A);
        const double hl = std::sqrt(e.x * e.x + e.z * e.z);
        // The wall follows from the horizontal part of the edge alone. For a nearly vertical edge
        // its plane is hardly defined, so the case is passed over.
        if (hl < 1e-3) return true;
        const DVec n = DVec{-e.z, 0, e.x} * (1 / hl);
        // so is the signed distance of the start from the plane and dn its change per unit of
        // travel. With so = -2 and dn = 1 the plane is met at t = 2.
        const double so = (D(o) - a).Dot(n), dn = D(d).Dot(n);
        Margin m;
        // How far the whole segment moves across the plane. A nearly parallel one gets a tiny
        // margin, so Compare leaves it undecided.
        m.Cond(std::fabs(dn) * len);
        if (m.Holds() && dn != 0) {
            const double t = -so / dn;
            const DVec p = D(o) + D(d) * t;
            // Position along the edge seen from above, 0 at A and 1 at B, so a sloped edge is
            // measured like a level one.
            const double s = ((p.x - a.x) * e.x + (p.z - a.z) * e.z) / (hl * hl);
            m.Cond(t);
            m.Cond(len - t);
            // Multiplying by hl turns the fraction into a length, in the same unit as the other
            // margins.
            m.Cond(s * hl);
            m.Cond((1 - s) * hl);
            // Height above the edge at this s, not above A: with e.y = 2 and s = 0.5 the wall
            // begins 1 above A.
            m.Cond((p.y - a.y) - s * e.y);
            if (m.Holds()) {
                ref.hit = true;
                ref.dist = t;
                ref.pos = p;
                // The plane's normal is turned toward the side of the start, so each wall has two
                // faces.
                ref.normal = so < 0 ? n * -1.0 : n;
            }
        }
        ref.margin = m.Get();
        return Compare("SegmentVsInfinySeg", seed, got, before, rep, ref, ScaleOfCollisionSegment({o, A, B, o + d * len}, {len}));
    });
}

TEST(SphereVsSphere, AgreesWithTheClosestPointReference) {
    Property("SphereVsSphere", kCasesCollisionSegment, 5000, [](Cases& c, unsigned seed) {
        const Sphere_Z o(c.Vec(10), c.Uniform(0, 4));
        const Sphere_Z q(o.Center + c.UnitVec() * c.Uniform(0, 10), c.Uniform(0, 4));
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SphereVsSphere(q, o, rep);
        Hit ref;
        const DVec dv = D(q.Center) - D(o.Center);
        const double dl = Len(dv);
        Margin m;
        m.Cond(q.Radius + o.Radius - dl);
        if (m.Holds()) m.Cond(dl);  // coincident centres: any normal
        ref.margin = m.Get();
        if (dl < q.Radius + o.Radius) {
            ref.hit = true;
            ref.dist = dl - o.Radius;
            ref.normal = Unit(dv);
            ref.pos = D(o.Center) + ref.normal * o.Radius;
        }
        return Compare("SphereVsSphere", seed, got, before, rep, ref, ScaleOfCollisionSegment({q.Center, o.Center}, {q.Radius, o.Radius}));
    });
}

TEST(SphereVsCylindre, AgreesWithTheClosestPointReference) {
    Property("SphereVsCylindre", kCasesCollisionSegment, 6000, [](Cases& c, unsigned seed) {
        const Cylindre_Z cyl(c.Vec(5), c.Direction(), c.Uniform(0.1f, 6), c.Uniform(0.1f, 3));
        // Along the axis the centre runs from 3 below the base to 9, past the greatest height of
        // 6, so centres beside, below and above the cylinder all occur.
        const Sphere_Z s(cyl.Base + cyl.Axis * c.Uniform(-3, 9) + c.Vec(5), c.Uniform(0, 4));
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SphereVsCylindre(s, cyl, rep);
        const DCyl dc = D(cyl);
        const DVec p = D(s.Center);
        const DVec rel = p - dc.base;
        const double h = rel.Dot(dc.axis);
        const DVec radial = rel - dc.axis * h;
        const double rl = Len(radial);
        Hit ref;
        Margin m;
        // Level with the cylinder the side is used even when a disc is nearer, and Dist is signed.
        // Outside, the closest point of the solid counts. Crossing h = 0 near the axis therefore
        // turns a radial normal into an axial one.
        if (h >= 0 && h <= dc.height) {
            ref.dist = rl - dc.radius;
            ref.normal = Unit(radial);
            ref.pos = dc.base + dc.axis * h + ref.normal * dc.radius;
            m.Cond(dc.radius + s.Radius - rl);
        } else {
            ref.pos = ClosestOnCylinder(p, dc);
            const DVec dv = p - ref.pos;
            ref.dist = Len(dv);
            ref.normal = Unit(dv);
            m.Cond(s.Radius - ref.dist);
        }
        ref.hit = m.Holds();
        // Which region the centre is in decides the answer's form.
        if (ref.hit) m.Cond(std::min({std::fabs(h), std::fabs(h - dc.height), rl, std::fabs(rl - dc.radius)}));
        ref.margin = m.Get();
        return Compare("SphereVsCylindre", seed, got, before, rep, ref,
                       ScaleOfCollisionSegment({s.Center, cyl.Base, cyl.GetTop()}, {s.Radius, cyl.Radius}));
    });
}

TEST(SphereVsEdge, AgreesWithTheStripReference) {
    Property("SphereVsEdge", kCasesCollisionSegment, 7000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(10);
        const Vec3f B = A + c.Vec(5);
        const Sphere_Z s(A + c.Vec(6), c.Uniform(0, 4));
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SphereVsEdge(s, Vec4f(A), Vec4f(B), rep);
        const DVec a = D(A), e = D(B) - D(A), p = D(s.Center);
        const double h2 = e.x * e.x + e.z * e.z;
        if (h2 < 1e-4) return true;
        const double t = ((p.x - a.x) * e.x + (p.z - a.z) * e.z) / h2;
        const double y = (p.y - a.y) - t * e.y;
        // t is clamped to the ends, but y is still measured from the edge's line at the unclamped
        // t. For the edge (0, 0, 0)-(4, 4, 0) and the centre (5, 7, 0), t is 1.25 and y is 7 - 5 =
        // 2, so q is (4, 4 + 2, 0) = (4, 6, 0).
        const DVec q = a + e * std::clamp(t, 0.0, 1.0) + DVec{0, std::max(y, 0.0), 0};
        // The foot of the centre on the wall's plane, without clamping. It has the centre's
        // height, so p - wall is horizontal and the normal stays across the wall even beyond the
        // ends.
        const DVec wall = a + e * t + DVec{0, y, 0};
        Hit ref;
        ref.dist = Len(p - q);
        ref.pos = q;
        ref.normal = Unit(p - wall);
        Margin m;
        m.Cond(s.Radius - ref.dist);
        if (m.Holds()) m.Cond(Len(p - wall) - 2e-3);  // on the wall's plane the side is a choice
        ref.hit = ref.dist <= s.Radius;
        ref.margin = m.Get();
        return Compare("SphereVsEdge", seed, got, before, rep, ref, ScaleOfCollisionSegment({s.Center, A, B}, {s.Radius}));
    });
}

// ---- metamorphic checks -----------------------------------------------------------------------

TEST(SegmentVsTri, TranslationAndRotationKeepTheHit) {
    Cases c(77);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec3f a = c.Vec(5), b = c.Vec(5), cc = c.Vec(5);
        const Vec3f o = c.Vec(8);
        const Vec3f target = (a + b + cc) * (1.0f / 3.0f) + c.Vec(1);
        const Vec3f d = (target - o) * (1.0f / (target - o).GetNorm());
        const Segment_Z seg(o, d, 20);
        CollisionReport_Z r0;
        if (!SegmentVsTri(seg, Vec4f(a), Vec4f(b), Vec4f(cc), r0)) continue;
        const Hit ref = RayTriangle(D(o), D(d), 20, D(a), D(b), D(cc));
        // Near an edge the rounding of the transformed corners could turn the hit into a miss, so
        // only hits with some margin are followed.
        if (ref.margin < 1e-2) continue;
        Mat4x4 m;
        // With a scale of one this only rotates and moves, so distances are kept. That is why the
        // same length of 20 and the same Dist apply after it.
        m.SetTRS(c.Vec(10), c.UnitQuat(), VEC3F_ONE);
        Vec3f dm;
        // A direction must be rotated but not moved, unlike the points below.
        m.MulWithoutTrans(d, dm);
        CollisionReport_Z r1;
        ASSERT_EQ(SegmentVsTri(Segment_Z(m * o, dm, 20), Vec4f(m * a), Vec4f(m * b), Vec4f(m * cc), r1), 1) << i;
        EXPECT_NEAR(r1.Dist, r0.Dist, 1e-3) << i;
        const Vec3f p = m * Vec3f(r0.Pos);
        EXPECT_NEAR(r1.Pos.x, p.x, 1e-3) << i;
        EXPECT_NEAR(r1.Pos.y, p.y, 1e-3) << i;
        EXPECT_NEAR(r1.Pos.z, p.z, 1e-3) << i;
        ++hits;
    }
    // Many cases are skipped above, so this makes sure that enough were really compared.
    EXPECT_GT(hits, 1000);
}

TEST(SegmentVsInfinySeg, ReversedSegmentMeetsTheSamePoint) {
    Cases c(78);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec3f A = c.Vec(5), B = A + c.Vec(5);
        const Vec3f o = c.Vec(8), e = c.Vec(8);
        const Segment_Z fwd(o, e), back(e, o);
        CollisionReport_Z r0, r1;
        const s32 h0 = SegmentVsInfinySeg(fwd, Vec4f(A), Vec4f(B), r0);
        const s32 h1 = SegmentVsInfinySeg(back, Vec4f(A), Vec4f(B), r1);
        // At a border of the wall rounding may let only one direction hit, so only cases where
        // both hit are compared.
        if (!h0 || !h1) continue;
        // The two starts measure from opposite ends to one point: on a segment of length 10, a hit
        // at 3 one way is at 7 the other.
        EXPECT_NEAR(r0.Dist + r1.Dist, fwd.Length, 1e-3) << i;
        EXPECT_NEAR(Vec3f(r0.Pos).x, Vec3f(r1.Pos).x, 1e-3) << i;
        EXPECT_NEAR(r0.Normal * r1.Normal, -1.0f, 1e-4) << i;  // each faces its own start
        ++hits;
    }
    EXPECT_GT(hits, 1000);
}

TEST(SegmentVsTri, AnyOrderOfTrianglesGivesTheSameNearestHit) {
    Cases c(79);
    for (int i = 0; i < 2000; ++i) {
        std::vector<Vec4f> tris;
        for (int k = 0; k < 8 * 3; ++k) tris.push_back(Vec4f(c.Vec(6)));
        const Segment_Z seg(c.Vec(8), c.Vec(8));
        CollisionReport_Z fwd, rev;
        // The same report goes through all eight calls. Each hit lowers its Dist, which limits the
        // later calls, so the nearest one is left at the end.
        for (int k = 0; k < 8; ++k) SegmentVsTri(seg, tris[3 * k], tris[3 * k + 1], tris[3 * k + 2], fwd);
        for (int k = 7; k >= 0; --k) SegmentVsTri(seg, tris[3 * k], tris[3 * k + 1], tris[3 * k + 2], rev);
        // Exact equality can be asked for because both orders give each triangle the same input.
        // Only Dist is compared: on a tie the later triangle replaces the earlier one, so the
        // normal could depend on the order.
        EXPECT_EQ(fwd.Dist, rev.Dist) << i;
    }
}

// ---- degenerate inputs ------------------------------------------------------------------------

namespace {
// Every float of the inputs replaced in turn by NaN, +inf and -inf: the answer is 0 with the
// report untouched for NaN, and never a NaN in the report.
template <class Call>
void EachInputPoisoned(const char* what, float* floats, int count, Call call) {
    for (int i = 0; i < count; ++i) {
        for (float bad : {kNaNCollisionSegment, kInfFCollisionSegment, -kInfFCollisionSegment}) {
            // The callable reads the poisoned shape through the caller's variable, so the value
            // has to be put back after the call; otherwise the next input would be tested together
            // with an old NaN.
            const float keep = floats[i];
            floats[i] = bad;
            CollisionReport_Z rep = Poisoned();
            const CollisionReport_Z before = rep;
            const s32 got = call(rep);
            if (bad != bad) {
                EXPECT_EQ(got, 0) << what << " input " << i << " NaN";
                EXPECT_TRUE(SameBytes(before, rep)) << what << " input " << i << " NaN";
            }
            // This also runs after a NaN, where a wrong hit is reported with the state of its
            // report.
            if (got) {
                EXPECT_FALSE(HasNaN(rep)) << what << " input " << i << " = " << bad;
            } else {
                EXPECT_TRUE(SameBytes(before, rep)) << what << " input " << i << " = " << bad;
            }
            floats[i] = keep;
        }
    }
}
}  // namespace

TEST(SegmentVsSphere, NaNAndInfinityInEachInput) {
    struct {
        Segment_Z seg{Vec3f(0, 0, -5), VEC3F_FRONT, 10};
        Sphere_Z s{Vec3f(0, 0.5f, 0), 1};
    } in;
    // Each field is passed by its own address with a count of 1, so the test does not depend on
    // how the shapes are laid out in memory.
    float* f[] = {&in.seg.Origin.x, &in.seg.Origin.y, &in.seg.Origin.z, &in.seg.Length, &in.seg.Direction.x,
                  &in.seg.Direction.y, &in.seg.Direction.z, &in.s.Center.x, &in.s.Center.y, &in.s.Center.z,
                  &in.s.Radius};
    for (float* p : f)
        EachInputPoisoned("SegmentVsSphere", p, 1, [&](CollisionReport_Z& r) { return SegmentVsSphere(in.seg, in.s, r); });
}

TEST(SegmentVsCylindre, NaNAndInfinityInEachInput) {
    // Passing 0.25 beside the axis gives the clean hit a normal with both an x and a z part.
    Segment_Z seg(Vec3f(-5, 2, 0.25f), VEC3F_RIGHT, 10);
    Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
    float* f[] = {&seg.Origin.x, &seg.Origin.y, &seg.Origin.z, &seg.Length, &seg.Direction.x, &seg.Direction.y,
                  &seg.Direction.z, &cyl.Base.x, &cyl.Base.y, &cyl.Base.z, &cyl.Height, &cyl.Axis.x, &cyl.Axis.y,
                  &cyl.Axis.z, &cyl.Radius};
    for (float* p : f)
        EachInputPoisoned("SegmentVsCylindre", p, 1, [&](CollisionReport_Z& r) { return SegmentVsCylindre(seg, cyl, r); });
    // The disc path too: a segment along the axis.
    Segment_Z up(Vec3f(0.25f, -2, 0), VEC3F_UP, 10);
    // Only the inputs that bear on the disc path are repeated. cyl can be reused, since the helper
    // has put back each value it replaced.
    float* g[] = {&up.Origin.y, &up.Length, &cyl.Height, &cyl.Radius, &cyl.Base.y};
    for (float* p : g)
        EachInputPoisoned("SegmentVsCylindre disc", p, 1, [&](CollisionReport_Z& r) { return SegmentVsCylindre(up, cyl, r); });
}

TEST(SegmentVsCylindre, ParallelToTheAxisNeverTakesTheSide) {
    // Inside the circle but starting between the discs: no disc is crossed ahead, and the side,
    // which a parallel segment cannot enter, reports nothing (no NaN hit).
    const Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
    CollisionReport_Z rep = Poisoned();
    const CollisionReport_Z before = rep;
    EXPECT_EQ(SegmentVsCylindre(Segment_Z(Vec3f(0.25f, 2, 0), VEC3F_UP, 10), cyl, rep), 0);
    // x = 1 lies exactly on the side, the other limit of the parallel case. Both calls share one
    // report, so the check below covers the two misses together.
    EXPECT_EQ(SegmentVsCylindre(Segment_Z(Vec3f(1.0f, 2, 0), VEC3F_DOWN, 10), cyl, rep), 0);
    EXPECT_TRUE(SameBytes(before, rep));
}

TEST(SegmentVsTri, NaNAndInfinityInEachInput) {
    Segment_Z seg(Vec3f(1, 2, 1), VEC3F_DOWN, 5);
    Vec4f v[3] = {P4OfCollisionSegment(0, 0, 0), P4OfCollisionSegment(0, 0, 4), P4OfCollisionSegment(4, 0, 0)};
    // The corners' w are left out because the triangle test does not read them.
    float* f[] = {&seg.Origin.x, &seg.Origin.y, &seg.Origin.z, &seg.Length, &seg.Direction.x, &seg.Direction.y,
                  &seg.Direction.z, &v[0].x, &v[0].y, &v[0].z, &v[1].x, &v[1].y, &v[1].z, &v[2].x, &v[2].y, &v[2].z};
    for (float* p : f)
        EachInputPoisoned("SegmentVsTri", p, 1, [&](CollisionReport_Z& r) { return SegmentVsTri(seg, v[0], v[1], v[2], r); });
}

TEST(SegmentVsInfinySeg, NaNAndInfinityInEachInput) {
    // Unpoisoned, this segment hits the wall at Dist 2, so the replaced values act on a path that
    // records.
    Segment_Z seg(Vec3f(-2, 1, 1), VEC3F_RIGHT, 5);
    Vec4f a = P4OfCollisionSegment(0, 0, 0), b = P4OfCollisionSegment(0, 0, 4);
    float* f[] = {&seg.Origin.x, &seg.Origin.y, &seg.Origin.z, &seg.Length, &seg.Direction.x, &seg.Direction.y,
                  &seg.Direction.z, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z};
    for (float* p : f)
        EachInputPoisoned("SegmentVsInfinySeg", p, 1, [&](CollisionReport_Z& r) { return SegmentVsInfinySeg(seg, a, b, r); });
}

TEST(SphereVsSphere, NaNAndInfinityInEachInput) {
    // The centres differ in x and y, so the clean overlap has a well-defined normal.
    Sphere_Z q(Vec3f(1, 0.5f, 0), 1), o(VEC3F_NULL, 1);
    float* f[] = {&q.Center.x, &q.Center.y, &q.Center.z, &q.Radius, &o.Center.x, &o.Center.y, &o.Center.z, &o.Radius};
    for (float* p : f)
        EachInputPoisoned("SphereVsSphere", p, 1, [&](CollisionReport_Z& r) { return SphereVsSphere(q, o, r); });
}

TEST(SphereVsCylindre, NaNAndInfinityInEachInput) {
    // One centre beside the cylinder, one below and one above it, so the side and both discs are
    // poisoned. The shapes are rebuilt for each centre.
    for (const Vec3f centre : {Vec3f(1.5f, 2, 0), Vec3f(0.5f, -0.5f, 0), Vec3f(0.5f, 4.5f, 0)}) {
        Sphere_Z s(centre, 1);
        Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
        float* f[] = {&s.Center.x, &s.Center.y, &s.Center.z, &s.Radius, &cyl.Base.x, &cyl.Base.y, &cyl.Base.z,
                      &cyl.Height, &cyl.Axis.x, &cyl.Axis.y, &cyl.Axis.z, &cyl.Radius};
        for (float* p : f)
            EachInputPoisoned("SphereVsCylindre", p, 1, [&](CollisionReport_Z& r) { return SphereVsCylindre(s, cyl, r); });
    }
}

TEST(SphereVsEdge, NaNAndInfinityInEachInput) {
    // The clean sphere is 0.5 in front of the strip and overlaps it, so each poisoned value starts
    // from a hit.
    Sphere_Z s(Vec3f(1, 2, 0.5f), 1);
    Vec4f a = P4OfCollisionSegment(0, 0, 0), b = P4OfCollisionSegment(4, 0, 0);
    float* f[] = {&s.Center.x, &s.Center.y, &s.Center.z, &s.Radius, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z};
    for (float* p : f)
        EachInputPoisoned("SphereVsEdge", p, 1, [&](CollisionReport_Z& r) { return SphereVsEdge(s, a, b, r); });
}
