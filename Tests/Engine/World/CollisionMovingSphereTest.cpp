// Moving-sphere tests: tables of the rules, property tests against a swept sphere advanced by
// bisection on the signed distance (Tests/Support/CollisionReference.h), metamorphic checks and
// the degenerate inputs.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

using namespace ColRef;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();
// Real contacts in the tables have a Dist of 0 or more, so -1 cannot be mistaken for one.
constexpr float kUntouched = -1;  // ExpectOfCollisionMovingSphere.dist meaning "returns 0, report untouched"

struct ExpectOfCollisionMovingSphere {
    float dist;  // kUntouched: nothing recorded
    Vec3f pos;
    Vec3f normal;
};

Vec4f P4OfCollisionMovingSphere(float x, float y, float z) { return Vec4f(x, y, z, 1.0f); }

// Runs one row: exact Dist and Pos, the normal within 1e-6, or the report untouched.
template <class Call>
void Row(const char* rule, float before, const ExpectOfCollisionMovingSphere& e, Call call) {
    // before is the Dist already in the report, the limit a new contact has to meet. Giving it as
    // 1e10 leaves the whole sweep open, while a small value checks whether a farther contact is
    // refused.
    CollisionReport_Z rep = Poisoned(before);
    const CollisionReport_Z old = rep;
    const s32 got = call(rep);
    // A miss has two parts: the return value is 0 and the report keeps its bytes. Callers can then
    // pass one report through many obstacles without losing an earlier contact.
    if (e.dist == kUntouched) {
        EXPECT_EQ(got, 0) << rule;
        EXPECT_TRUE(SameBytes(old, rep)) << rule << ": report touched";
        return;
    }
    EXPECT_EQ(got, 1) << rule;
    ExpectReport(rule, rep, e.dist, e.pos, e.normal);
}

const ExpectOfCollisionMovingSphere kNone{kUntouched, {}, {}};
}  // namespace

TEST(MovingSphereVsSphere, Rules) {
    ASSERT_TRUE(kTables);
    // Pos is the moving sphere's centre at contact, not a point on the obstacle. With radii 1 and
    // 1 the centres meet at distance 2, so a start at x = -5 travels 3 and stops at x = -2. A
    // sweep of length exactly 3 is refused. A start overlap gives Dist 0, but only when the motion
    // does not lead away from the obstacle, or when the centres coincide.
    struct R {
        const char* rule;
        Capsule_Z k;
        float before;
        ExpectOfCollisionMovingSphere e;
    };
    const Sphere_Z s(VEC3F_NULL, 1);
    const R rows[] = {
        {"contact ahead", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 1e10f, {3, {-2, 0, 0}, {-1, 0, 0}}},
        {"equal Dist replaces", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 3, {3, {-2, 0, 0}, {-1, 0, 0}}},
        {"farther than Dist", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 2.5f, kNone},
        {"contact at the very end is refused", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 3, 1}, 1e10f, kNone},
        {"start overlap replaces a nearer hit", {Vec3f(-1.5f, 0, 0), VEC3F_RIGHT, 10, 1}, 0.5f,
         {0, {-1.5f, 0, 0}, {-1, 0, 0}}},
        {"start overlap, obstacle behind", {Vec3f(-1.5f, 0, 0), VEC3F_LEFT, 10, 1}, 1e10f, kNone},
        {"start at the centre: normal up", {VEC3F_NULL, VEC3F_RIGHT, 10, 1}, 1e10f, {0, {0, 0, 0}, {0, 1, 0}}},
        {"passes by", {Vec3f(-5, 3, 0), VEC3F_RIGHT, 10, 1}, 1e10f, kNone},
        {"zero length apart", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 0, 1}, 1e10f, kNone},
        {"zero length overlapping", {Vec3f(-1.5f, 0, 0), VEC3F_RIGHT, 0, 1}, 1e10f, {0, {-1.5f, 0, 0}, {-1, 0, 0}}},
    };
    for (const R& r : rows)
        Row(r.rule, r.before, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsSphere(r.k, s, rep); });
}

TEST(MovingSphereVsVertex, Rules) {
    struct R {
        const char* rule;
        Capsule_Z k;
        float before;
        ExpectOfCollisionMovingSphere e;
    };
    // Against a point the reach is the moving radius alone, so the contact comes after 5 - 1 = 4.
    // A length of exactly 4 is accepted here, unlike in the sphere test. With radius 0 the centre
    // ends on the point itself and gives no direction, so the normal is the reversed sweep
    // direction.
    const Vec4f K = P4OfCollisionMovingSphere(0, 0, 0);
    const R rows[] = {
        {"contact ahead", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 1e10f, {4, {-1, 0, 0}, {-1, 0, 0}}},
        {"contact at the very end is accepted", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 4, 1}, 1e10f, {4, {-1, 0, 0}, {-1, 0, 0}}},
        {"equal Dist replaces", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 4, {4, {-1, 0, 0}, {-1, 0, 0}}},
        {"farther than Dist", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, 3, kNone},
        {"start overlap", {Vec3f(-0.5f, 0, 0), VEC3F_RIGHT, 10, 1}, 0.1f, {0, {-0.5f, 0, 0}, {-1, 0, 0}}},
        {"start overlap, point behind", {Vec3f(-0.5f, 0, 0), VEC3F_LEFT, 10, 1}, 1e10f, kNone},
        {"start on the point: normal up", {VEC3F_NULL, VEC3F_RIGHT, 10, 1}, 1e10f, {0, {0, 0, 0}, {0, 1, 0}}},
        {"zero radius through the point: normal -d", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 0}, 1e10f,
         {5, {0, 0, 0}, {-1, 0, 0}}},
    };
    for (const R& r : rows)
        Row(r.rule, r.before, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsVertex(r.k, K, rep); });
}

TEST(MovingSphereVsEdge, Rules) {
    // The test works on the line through the edge and then asks whether the contact's foot lies
    // between the ends. At z = 3 the sphere would brush the end at z = 2, yet nothing is reported:
    // rounded ends belong to MovingSphereVsVertex. A foot exactly on an end is accepted. Motion
    // along the edge never closes in on the line, so it gives no contact.
    struct R {
        const char* rule;
        Capsule_Z k;
        float before;
        ExpectOfCollisionMovingSphere e;
    };
    // The edge along z from (0,0,-2) to (0,0,2).
    const Vec4f A = P4OfCollisionMovingSphere(0, 0, -2), B = P4OfCollisionMovingSphere(0, 0, 2);
    const R rows[] = {
        {"contact ahead", {Vec3f(-5, 0, 1), VEC3F_RIGHT, 10, 1}, 1e10f, {4, {-1, 0, 1}, {-1, 0, 0}}},
        {"equal Dist replaces", {Vec3f(-5, 0, 1), VEC3F_RIGHT, 10, 1}, 4, {4, {-1, 0, 1}, {-1, 0, 0}}},
        {"farther than Dist", {Vec3f(-5, 0, 1), VEC3F_RIGHT, 10, 1}, 3.5f, kNone},
        {"beyond the edge's end", {Vec3f(-5, 0, 3), VEC3F_RIGHT, 10, 1}, 1e10f, kNone},
        {"at the edge's end", {Vec3f(-5, 0, 2), VEC3F_RIGHT, 10, 1}, 1e10f, {4, {-1, 0, 2}, {-1, 0, 0}}},
        {"start overlap with the line", {Vec3f(-0.5f, 0, 1), VEC3F_RIGHT, 10, 1}, 0.25f, {0, {-0.5f, 0, 1}, {-1, 0, 0}}},
        {"start overlap beyond the end", {Vec3f(-0.5f, 0, 3), VEC3F_RIGHT, 10, 1}, 1e10f, kNone},
        {"start overlap, moving away", {Vec3f(-0.5f, 0, 1), VEC3F_LEFT, 10, 1}, 1e10f, kNone},
        {"start on the line: normal up", {Vec3f(0, 0, 1), VEC3F_RIGHT, 10, 1}, 1e10f, {0, {0, 0, 1}, {0, 1, 0}}},
        {"sweep along the edge at its radius", {Vec3f(1, 0, -5), VEC3F_FRONT, 10, 1}, 1e10f, kNone},
        {"too short", {Vec3f(-5, 0, 1), VEC3F_RIGHT, 3, 1}, 1e10f, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, r.before, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsEdge(r.k, A, B, rep); });
}

TEST(MovingSphereVsDirEdge, Rules) {
    // The same edge as in the MovingSphereVsEdge table, given as a start point and a unit
    // direction with the length 4 in w. It ends at z = -2 + 4 = 2, so a foot at z = 2.5 is past
    // it.
    struct R {
        const char* rule;
        Capsule_Z k;
        ExpectOfCollisionMovingSphere e;
    };
    const Vec4f A = P4OfCollisionMovingSphere(0, 0, -2), D(0, 0, 1, 4);
    const R rows[] = {
        {"contact ahead", {Vec3f(-5, 0, 1), VEC3F_RIGHT, 10, 1}, {4, {-1, 0, 1}, {-1, 0, 0}}},
        {"far start within the bound", {Vec3f(-50, 0, 1), VEC3F_RIGHT, 100, 1}, {49, {-1, 0, 1}, {-1, 0, 0}}},
        {"outside the bound", {Vec3f(-10, 0, -2), VEC3F_RIGHT, 5, 1}, kNone},
        {"beyond D.w", {Vec3f(-5, 0, 2.5f), VEC3F_RIGHT, 10, 1}, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, 1e10f, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsDirEdge(r.k, A, D, rep); });
}

TEST(MovingSphereVsEdgeInfinyUp, Rules) {
    struct R {
        const char* rule;
        Capsule_Z k;
        ExpectOfCollisionMovingSphere e;
    };
    // The segment is 1 long, yet the contact at height 100 is accepted: the edge runs on without
    // end along its direction. Only the origin closes it, so a foot at y = -1.5 is refused.
    const Segment_Z edge(VEC3F_NULL, VEC3F_UP, 1);
    const R rows[] = {
        {"far along the edge", {Vec3f(-5, 100, 0), VEC3F_RIGHT, 10, 1}, {4, {-1, 100, 0}, {-1, 0, 0}}},
        {"at its origin", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1}, {4, {-1, 0, 0}, {-1, 0, 0}}},
        {"before its origin", {Vec3f(-5, -1.5f, 0), VEC3F_RIGHT, 10, 1}, kNone},
        {"outside the horizontal bound", {Vec3f(-20, 0, 0), VEC3F_RIGHT, 5, 1}, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, 1e10f, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsEdgeInfinyUp(r.k, edge, rep); });
}

TEST(MovingSphereVsTri, Rules) {
    // The contact is where the sphere's surface reaches the plane, accepted if the centre then
    // projects inside the outline. From y = 3 with radius 1 that takes 2, and a length of exactly
    // 2 is enough. Rounded edges and corners are not covered here. The third corner is stored per
    // row so that the degenerate case can move it onto the line through a and b.
    struct R {
        const char* rule;
        Capsule_Z k;
        Vec4f c;
        float before;
        ExpectOfCollisionMovingSphere e;
    };
    // In y = 0 facing +y: (0,0,0), (0,0,4), (4,0,0).
    const Vec4f a = P4OfCollisionMovingSphere(0, 0, 0), b = P4OfCollisionMovingSphere(0, 0, 4), c = P4OfCollisionMovingSphere(4, 0, 0);
    const R rows[] = {
        {"front face", {Vec3f(1, 3, 1), VEC3F_DOWN, 5, 1}, c, 1e10f, {2, {1, 1, 1}, {0, 1, 0}}},
        {"equal Dist replaces", {Vec3f(1, 3, 1), VEC3F_DOWN, 5, 1}, c, 2, {2, {1, 1, 1}, {0, 1, 0}}},
        {"farther than Dist", {Vec3f(1, 3, 1), VEC3F_DOWN, 5, 1}, c, 1.5f, kNone},
        {"reaches the face at its end", {Vec3f(1, 3, 1), VEC3F_DOWN, 2, 1}, c, 1e10f, {2, {1, 1, 1}, {0, 1, 0}}},
        {"too short", {Vec3f(1, 3, 1), VEC3F_DOWN, 1.5f, 1}, c, 1e10f, kNone},
        {"touching at the start", {Vec3f(1, 0.5f, 1), VEC3F_DOWN, 5, 1}, c, 0.1f, {0, {1, 0.5f, 1}, {0, 1, 0}}},
        {"touching at the start outside the outline", {Vec3f(-1, 0.5f, 1), VEC3F_DOWN, 5, 1}, c, 1e10f, kNone},
        {"parallel, touching", {Vec3f(1, 0.5f, 1), VEC3F_RIGHT, 5, 1}, c, 1e10f, kNone},
        {"moving away", {Vec3f(1, 3, 1), VEC3F_UP, 5, 1}, c, 1e10f, kNone},
        {"behind the plane", {Vec3f(1, -3, 1), VEC3F_UP, 5, 1}, c, 1e10f, kNone},
        {"grazing within the tolerance", {Vec3f(-0.00001f, 3, 1), VEC3F_DOWN, 5, 1}, c, 1e10f,
         {2, {-0.00001f, 1, 1}, {0, 1, 0}}},
        {"outside an edge", {Vec3f(-0.1f, 3, 1), VEC3F_DOWN, 5, 1}, c, 1e10f, kNone},
        {"degenerate triangle", {Vec3f(1, 3, 1), VEC3F_DOWN, 5, 1}, P4OfCollisionMovingSphere(0, 0, 8), 1e10f, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, r.before, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsTri(r.k, a, b, r.c, rep); });
    // The packed form unpacks and agrees.
    Vec3f_S16_Z pa, pb, pc;
    // The same corners go through the overload for Vec3f_S16_Z, which must give the same contact
    // as the "front face" row.
    pa.Set(Vec3f(0, 0, 0));
    pb.Set(Vec3f(0, 0, 4));
    pc.Set(Vec3f(4, 0, 0));
    Row("packed corners", 1e10f, {2, {1, 1, 1}, {0, 1, 0}}, [&](CollisionReport_Z& rep) {
        return MovingSphereVsTri(Capsule_Z(Vec3f(1, 3, 1), VEC3F_DOWN, 5, 1), pa, pb, pc, rep);
    });
}

TEST(MovingSphereVsQuad, Rules) {
    // The point (3, 3) has x + z = 6, beyond the diagonal from b to d where x + z = 4. Testing
    // only the triangle a, b, d would therefore miss it.
    struct R {
        const char* rule;
        Capsule_Z k;
        ExpectOfCollisionMovingSphere e;
    };
    // The square 0..4 in y = 0 facing +y.
    const Vec4f a = P4OfCollisionMovingSphere(0, 0, 0), b = P4OfCollisionMovingSphere(0, 0, 4), c = P4OfCollisionMovingSphere(4, 0, 4), d = P4OfCollisionMovingSphere(4, 0, 0);
    const R rows[] = {
        {"inside the second half", {Vec3f(3, 3, 3), VEC3F_DOWN, 5, 1}, {2, {3, 1, 3}, {0, 1, 0}}},
        {"outside", {Vec3f(4.5f, 3, 3), VEC3F_DOWN, 5, 1}, kNone},
        {"touching at the start", {Vec3f(3, 1, 3), VEC3F_DOWN, 5, 1}, {0, {3, 1, 3}, {0, 1, 0}}},
        {"moving away", {Vec3f(3, 3, 3), VEC3F_UP, 5, 1}, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, 1e10f, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsQuad(r.k, a, b, c, d, rep); });
}

TEST(MovingSphereVsFaceInfinyUp, Rules) {
    // The face starts at the edge AB and runs on without end along U. Its normal is (B - A) x U =
    // (0, 0, 4), so +z, but both sides collide and the normal is turned towards the start. In
    // contrast to the triangle, a sphere touching at the start while moving parallel is reported,
    // and the side limits have no tolerance, though a centre exactly on one is accepted.
    struct R {
        const char* rule;
        Capsule_Z k;
        ExpectOfCollisionMovingSphere e;
    };
    // The strip z = 0 rising from (0,0,0)-(4,0,0) along +y.
    const Vec4f A = P4OfCollisionMovingSphere(0, 0, 0), B = P4OfCollisionMovingSphere(4, 0, 0), U(0, 1, 0, 0);
    const R rows[] = {
        {"from the front", {Vec3f(1, 2, 3), VEC3F_BACK, 5, 1}, {2, {1, 2, 1}, {0, 0, 1}}},
        {"from behind, normal reversed", {Vec3f(1, 2, -3), VEC3F_FRONT, 5, 1}, {2, {1, 2, -1}, {0, 0, -1}}},
        {"far up", {Vec3f(1, 500, 3), VEC3F_BACK, 5, 1}, {2, {1, 500, 1}, {0, 0, 1}}},
        {"parallel, touching", {Vec3f(1, 2, 0.5f), VEC3F_RIGHT, 5, 1}, {0, {1, 2, 0.5f}, {0, 0, 1}}},
        {"below the edge", {Vec3f(1, -0.5f, 3), VEC3F_BACK, 5, 1}, kNone},
        {"no tolerance at the sides", {Vec3f(-0.00001f, 2, 3), VEC3F_BACK, 5, 1}, kNone},
        {"exactly on a side", {Vec3f(0, 2, 3), VEC3F_BACK, 5, 1}, {2, {0, 2, 1}, {0, 0, 1}}},
        {"moving away", {Vec3f(1, 2, 3), VEC3F_FRONT, 5, 1}, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, 1e10f, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsFaceInfinyUp(r.k, A, B, U, rep); });
}

TEST(MovingSphereVsCylindre, Rules) {
    // A contact replaces the report only when strictly nearer, where the sphere, vertex and edge
    // tests also accept an equal Dist. A sphere that overlaps the cylinder at the start gets
    // nothing at all: at x = -1.2 the centre is already inside the combined radius 1 + 0.5.
    struct R {
        const char* rule;
        Capsule_Z k;
        float before;
        ExpectOfCollisionMovingSphere e;
    };
    const Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
    const R rows[] = {
        {"side", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10, 0.5f}, 1e10f, {3.5f, {-1.5f, 2, 0}, {-1, 0, 0}}},
        {"side, equal Dist does not replace", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10, 0.5f}, 3.5f, kNone},
        {"bottom disc", {Vec3f(0.25f, -3, 0), VEC3F_UP, 10, 0.5f}, 1e10f, {2.5f, {0.25f, -0.5f, 0}, {0, -1, 0}}},
        {"bottom disc, equal Dist does not replace", {Vec3f(0.25f, -3, 0), VEC3F_UP, 10, 0.5f}, 2.5f, kNone},
        {"top disc", {Vec3f(0, 7, 0.25f), VEC3F_DOWN, 10, 0.5f}, 1e10f, {2.5f, {0, 4.5f, 0.25f}, {0, 1, 0}}},
        {"overlapping at the start: nothing", {Vec3f(-1.2f, 2, 0), VEC3F_RIGHT, 10, 0.5f}, 1e10f, kNone},
        {"along the axis inside", {Vec3f(0, 2, 0), VEC3F_UP, 10, 0.5f}, 1e10f, kNone},
        {"passes by", {Vec3f(-5, 2, 2), VEC3F_RIGHT, 10, 0.5f}, 1e10f, kNone},
        {"zero length", {Vec3f(-1.6f, 2, 0), VEC3F_RIGHT, 0, 0.5f}, 1e10f, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, r.before, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsCylindre(r.k, cyl, rep); });
    // Grazing the bottom rim: the torus contact at x = -1.4, normal from the rim point (-1, 0, 0)
    // to the centre.
    CollisionReport_Z rep;
    // The centre passes 0.3 below the bottom disc, so with radius 0.5 it meets the rim at a
    // horizontal offset of sqrt(0.25 - 0.09) = 0.4. That puts it at x = -1.4 after 3.6, and (-0.4,
    // -0.3) divided by 0.5 gives the normal (-0.8, -0.6).
    ASSERT_EQ(MovingSphereVsCylindre(Capsule_Z(Vec3f(-5, -0.3f, 0), VEC3F_RIGHT, 10, 0.5f), cyl, rep), 1);
    EXPECT_NEAR(rep.Dist, 3.6f, 3.6e-3);
    EXPECT_NEAR(rep.Pos.x, -1.4f, 1.4e-3);
    EXPECT_EQ(rep.Pos.w, 1.0f);
    EXPECT_NEAR(rep.Normal.x, -0.8f, 1e-3);
    EXPECT_NEAR(rep.Normal.y, -0.6f, 1e-3);
    EXPECT_NEAR(rep.Normal.z, 0.0f, 1e-3);
    // The top rim.
    CollisionReport_Z top;
    // The mirrored case: y = 4.3 is 0.3 above the top at 4, so Dist is the same and the normal's y
    // changes sign.
    ASSERT_EQ(MovingSphereVsCylindre(Capsule_Z(Vec3f(-5, 4.3f, 0), VEC3F_RIGHT, 10, 0.5f), cyl, top), 1);
    EXPECT_NEAR(top.Dist, 3.6f, 3.6e-3);
    EXPECT_NEAR(top.Normal.y, 0.6f, 1e-3);
    // A rim contact is strictly nearer or nothing.
    CollisionReport_Z near = Poisoned(3.0f);
    const CollisionReport_Z old = near;
    // The rim would be met at 3.6, farther than the recorded 3, so the report has to stay as it
    // was.
    EXPECT_EQ(MovingSphereVsCylindre(Capsule_Z(Vec3f(-5, -0.3f, 0), VEC3F_RIGHT, 10, 0.5f), cyl, near), 0);
    EXPECT_TRUE(SameBytes(old, near));
}

TEST(MovingSphereVsBox, Rules) {
    Box_Z box;
    box.Axes.SetRow(0, VEC3F_RIGHT);
    box.Axes.SetRow(1, VEC3F_UP);
    box.Axes.SetRow(2, VEC3F_FRONT);
    box.SetCenter(VEC3F_NULL);
    box.Extents = VEC3F_ONE;
    // Distance from the centre to a corner; it has to match Extents of (1, 1, 1).
    box.Radius = std::sqrt(3.0f);
    // In the third row the start is 0.2 from the face x = -1 and about 0.22 from the edge at (-1,
    // -1), both within radius 0.5. Each gives Dist 0, and since an equal Dist replaces, the order
    // of the tests decides which normal remains.
    struct R {
        const char* rule;
        Capsule_Z k;
        ExpectOfCollisionMovingSphere e;
    };
    const R rows[] = {
        {"a face", {Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 0.5f}, {3.5f, {-1.5f, 0, 0}, {-1, 0, 0}}},
        {"centre inside: nothing", {VEC3F_NULL, VEC3F_RIGHT, 10, 0.5f}, kNone},
        {"touching an edge and a face at the start: the face, tested last",
         {Vec3f(-1.2f, -0.9f, 0), VEC3F_RIGHT, 10, 0.5f}, {0, {-1.2f, -0.9f, 0}, {-1, 0, 0}}},
        {"passes by", {Vec3f(-5, 2, 0), VEC3F_RIGHT, 10, 0.5f}, kNone},
    };
    for (const R& r : rows)
        Row(r.rule, 1e10f, r.e, [&](CollisionReport_Z& rep) { return MovingSphereVsBox(r.k, box, rep); });
    // Edge first: the normal across the edge.
    CollisionReport_Z edge;
    const float h = 0.70710677f;
    // The path runs along the diagonal straight at the edge x = y = -1. From (-5, -5) that is 4 *
    // sqrt(2), and the sphere stops its radius of 0.5 earlier, at about 5.16.
    ASSERT_EQ(MovingSphereVsBox(Capsule_Z(Vec3f(-5, -5, 0.5f), Vec3f(h, h, 0), 10, 0.5f), box, edge), 1);
    EXPECT_NEAR(edge.Dist, 4 * std::sqrt(2.0f) - 0.5f, 1e-5);
    EXPECT_NEAR(edge.Normal.x, -h, 1e-6);
    EXPECT_NEAR(edge.Normal.y, -h, 1e-6);
    EXPECT_NEAR(edge.Normal.z, 0, 1e-6);
    // Corner first: reported by the vertex test, the normal from the corner to the centre.
    CollisionReport_Z rep;
    const float s = 1.0f / std::sqrt(3.0f);
    // The same along the space diagonal: 4 * sqrt(3) to the corner (-1, -1, -1), less 0.5, is
    // about 6.43. All three normal components are equal.
    ASSERT_EQ(MovingSphereVsBox(Capsule_Z(Vec3f(-5, -5, -5), Vec3f(s, s, s), 20, 0.5f), box, rep), 1);
    EXPECT_NEAR(rep.Dist, 4 * std::sqrt(3.0f) - 0.5f, 1e-5);
    EXPECT_NEAR(rep.Normal.x, -s, 1e-6);
    EXPECT_NEAR(rep.Normal.y, -s, 1e-6);
    EXPECT_NEAR(rep.Normal.z, -s, 1e-6);
}

// ---- property tests ---------------------------------------------------------------------------

namespace {
constexpr int kCases = 100000;

DVec D3(const Vec3f& v) { return D(v); }

// A sweep that starts outside the obstacle (signed distance at the start above 0); cases that
// start overlapping have their own tables.
bool CompareSweep(const char* what, unsigned seed, s32 got, const CollisionReport_Z& before,
                  const CollisionReport_Z& rep, Hit ref, double scale, const std::function<DVec(const DVec&)>& closest,
                  bool checkNormal = true, const std::function<bool(const DVec&)>& onRim = nullptr) {
    // Returning true ends the case without comparing anything, since the reference describes only
    // the first contact of a sweep that starts clear.
    if (ref.startOverlap) return true;
    if (ref.hit) {
        Margin m;
        // The reference knows nothing of the Dist already in the report, so that limit is applied
        // here. A contact beyond it turns into a miss, and one close to it lowers the margin,
        // because float and double may then order the two differently.
        m.Cond(std::fabs(ref.dist - before.Dist));
        ref.margin = std::min(ref.margin, m.Get());
        if (ref.dist > before.Dist) ref.hit = false;
    }
    // The margin tells how far the case is from a different answer. Below this bound rounding
    // alone could flip the result, so false reports it as undecided. The bound grows with the size
    // of the coordinates, as float error does.
    if (ref.margin < 1e-3 * scale) return false;
    if (got != (ref.hit ? 1 : 0)) {
        ADD_FAILURE() << what << " seed " << seed << ": returned " << got << " at " << rep.Dist << ", reference "
                      << ref.hit << " at " << ref.dist << " (margin " << ref.margin << ")";
        return true;
    }
    if (!got) {
        EXPECT_TRUE(SameBytes(before, rep)) << what << " seed " << seed;
        return true;
    }
    // When a closest-point function is given, the expected normal runs from the obstacle's nearest
    // point to the centre. The line and face sweeps pass none and have already set their own
    // normal.
    if (closest) ref.normal = Unit(ref.pos - closest(ref.pos));
    // A rim contact is allowed ten times the error of the others, 1e-3 instead of 1e-4.
    const bool rim = onRim && onRim(ref.pos);
    EXPECT_TRUE(CloseTo(rep, ref, scale, checkNormal, rim ? 1e-3 : 1e-4)) << what << " seed " << seed;
    return true;
}

// The largest coordinate or length in the case, but at least 1, so that tolerances do not shrink
// to nothing for obstacles near the origin.
double Scale(std::initializer_list<Vec3f> points, std::initializer_list<float> lengths) {
    double s = 1;
    for (const Vec3f& p : points) s = std::max({s, double(std::fabs(p.x)), double(std::fabs(p.y)), double(std::fabs(p.z))});
    for (float l : lengths) s = std::max(s, double(std::fabs(l)));
    return s;
}

// A sweep from around `target` pointing roughly at it.
Capsule_Z SweepAt(Cases& c, const Vec3f& target, float spread, float reach) {
    // The start lies between half the reach and the full reach from the target, and the aim is off
    // by a random amount, so there are both hits and misses. Lengths from 0 to twice the reach let
    // some sweeps stop short. One sphere in twenty has radius 0, which turns the sweep into a
    // plain ray.
    const Vec3f o = target + c.UnitVec() * c.Uniform(0.5f * reach, reach);
    const Vec3f aim = target + c.Vec(spread) - o;
    // The lower bound keeps the division finite when the aim point falls on the start.
    const Vec3f d = c.Direction(aim * (1.0f / std::max(aim.GetNorm(), 1e-6f)));
    return Capsule_Z(o, d, c.Uniform(0, 2 * reach), c.Chance(0.05f) ? 0.0f : c.Uniform(0.05f, 2));
}
}  // namespace

TEST(MovingSphereVsSphere, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsSphere", kCases, 11000, [](Cases& c, unsigned seed) {
        const Sphere_Z s(c.Vec(5), c.Uniform(0, 3));
        const Capsule_Z k = SweepAt(c, s.Center, s.Radius + 2, 12);
        // One report in five already holds a Dist between 0 and 20, so that refusing a farther
        // contact is tested on random sweeps as well.
        CollisionReport_Z rep = Poisoned(c.Chance(0.2f) ? c.Uniform(0, 20) : 1e10f);
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsSphere(k, s, rep);
        const DVec K = D3(s.Center);
        const double R = double(k.Radius) + s.Radius;
        // The obstacle is grown by the moving radius, so following the centre as a point is
        // enough: the sweep touches where the distance between centres equals the sum of the
        // radii.
        const Hit ref = Sweep(D3(k.Origin), D3(k.Direction), k.Length, [&](const DVec& p) { return Len(p - K) - R; });
        return CompareSweep("MovingSphereVsSphere", seed, got, before, rep, ref, Scale({k.Origin, s.Center}, {k.Length}),
                            [&](const DVec&) { return K; });
    });
}

TEST(MovingSphereVsVertex, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsVertex", kCases, 12000, [](Cases& c, unsigned seed) {
        const Vec3f K = c.Vec(5);
        const Capsule_Z k = SweepAt(c, K, 2, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsVertex(k, Vec4f(K), rep);
        const Hit ref = Sweep(D3(k.Origin), D3(k.Direction), k.Length,
                              [&](const DVec& p) { return Len(p - D3(K)) - k.Radius; });
        // With a radius near 0 the centre stops almost on the point, and the direction between
        // them is mostly rounding. The normal is therefore compared only above radius 0.01.
        return CompareSweep("MovingSphereVsVertex", seed, got, before, rep, ref, Scale({k.Origin, K}, {k.Length}),
                            [&](const DVec&) { return D3(K); }, k.Radius > 0.01f);
    });
}

namespace {
// The edge sweeps: the first contact with the edge's infinite line, accepted when the foot of the
// contact lies in [lo, hi] along the line.
Hit LineSweep(const Capsule_Z& k, const DVec& a, const DVec& e, double lo, double hi) {
    auto foot = [&](const DVec& p) { return a + e * (p - a).Dot(e); };
    // The distance is measured to the whole line, ends ignored, because the edge functions also
    // find the line first and check the ends afterwards. A distance to the bounded edge would
    // report rounded ends that they leave out.
    Hit ref = Sweep(D(k.Origin), D(k.Direction), k.Length, [&](const DVec& p) { return Len(p - foot(p)) - k.Radius; });
    if (ref.hit && !ref.startOverlap) {
        // s is how far along the line the contact's foot lies. It must be between lo and hi, and
        // being close to either end lowers the margin, since the float version may place the foot
        // on the other side.
        const double s = (ref.pos - a).Dot(e);
        Margin m;
        m.Cond(s - lo);
        m.Cond(hi - s);
        ref.hit = m.Holds();
        ref.margin = std::min(ref.margin, m.Get());
        ref.normal = Unit(ref.pos - foot(ref.pos));
    }
    return ref;
}
}  // namespace

TEST(MovingSphereVsEdge, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsEdge", kCases, 13000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(5), B = A + c.Vec(5);
        const Capsule_Z k = SweepAt(c, (A + B) * 0.5f, 4, 12);
        const DVec e = Unit(D3(B) - D3(A));
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsEdge(k, Vec4f(A), Vec4f(B), rep);
        const Hit ref = LineSweep(k, D3(A), e, 0, Len(D3(B) - D3(A)));
        return CompareSweep("MovingSphereVsEdge", seed, got, before, rep, ref, Scale({k.Origin, A, B}, {k.Length}),
                            nullptr, k.Radius > 0.01f);
    });
}

TEST(MovingSphereVsDirEdge, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsDirEdge", kCases, 14000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(5);
        const Vec3f e = c.Direction();
        const float L = c.Uniform(0.1f, 6);
        const Capsule_Z k = SweepAt(c, A + e * (L * 0.5f), 4, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsDirEdge(k, Vec4f(A), Vec4f(e.x, e.y, e.z, L), rep);
        // The upper limit is the length passed in w, so this also checks that the function takes w
        // as a length and not as a homogeneous coordinate.
        const Hit ref = LineSweep(k, D3(A), Unit(D3(e)), 0, L);
        return CompareSweep("MovingSphereVsDirEdge", seed, got, before, rep, ref, Scale({k.Origin, A}, {k.Length, L}),
                            nullptr, k.Radius > 0.01f);
    });
}

TEST(MovingSphereVsEdgeInfinyUp, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsEdgeInfinyUp", kCases, 15000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(5);
        const Vec3f e = c.Direction();
        // The aim points range from 2 before the edge's origin to 6 past it, so its closed end is
        // tested as well as its open side.
        const Capsule_Z k = SweepAt(c, A + e * c.Uniform(-2, 6), 4, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        // A long bound, so that only the half-line decides.
        const s32 got = MovingSphereVsEdgeInfinyUp(k, Segment_Z(A, e, 100), rep);
        // With an infinite upper limit only the origin can refuse a foot.
        const Hit ref = LineSweep(k, D3(A), Unit(D3(e)), 0, kInf);
        return CompareSweep("MovingSphereVsEdgeInfinyUp", seed, got, before, rep, ref, Scale({k.Origin, A}, {k.Length}),
                            nullptr, k.Radius > 0.01f);
    });
}

namespace {
// The face sweeps: the sphere's surface reaching the plane from the front, accepted when the
// centre then projects inside the outline (in-plane distances to the edge lines, inside >= 0).
Hit FaceSweep(const Capsule_Z& k, const DVec& n, const DVec& onPlane, const std::function<double(const DVec&)>& inside,
              bool twoSided) {
    Hit ref;
    DVec nn = n;
    // Height of the start above the plane along nn. For a two-sided face a negative height flips
    // the normal, so the rest of the function can assume a start in front. For a one-sided face it
    // stays negative and the first condition below fails.
    double a = (D(k.Origin) - onPlane).Dot(nn);
    if (twoSided && a < 0) {
        nn = nn * -1.0;
        a = -a;
    }
    const double dn = D(k.Direction).Dot(nn);
    // For a one-sided face a start behind the plane is not an overlap, even within the radius; it
    // goes on and ends as a miss.
    if ((twoSided || a > 0) && a <= k.Radius) {
        ref.startOverlap = true;  // touching at the start: the tables cover it
        return ref;
    }
    Margin m;
    m.Cond(a);
    m.Cond(std::fabs(a - k.Radius));  // touching at the start has its table
    m.Cond(-dn * k.Length);
    // Holds guards the division: it is reached only if the motion leads towards the plane, so dn
    // is not 0. Height 3, radius 1 and dn = -1 give t = (1 - 3) / -1 = 2, the travel after which
    // the surface reaches the plane.
    if (m.Holds() && a > k.Radius) {
        const double t = (k.Radius - a) / dn;
        m.Cond(t);
        m.Cond(k.Length - t);
        const DVec p = D(k.Origin) + D(k.Direction) * t;
        m.Cond(inside(p));
        if (m.Holds()) {
            ref.hit = true;
            ref.dist = t;
            ref.pos = p;
            ref.normal = nn;
        }
    }
    ref.margin = m.Get();
    return ref;
}

// Smallest signed distance from p to the lines through the edges, positive inside. It needs a
// convex outline with corners running counterclockwise around normal. For the corners (0,0,0),
// (0,0,4), (4,0,0) with normal +y, the point (1, 0, 1) is 1 from the first edge: the cross product
// has y = 4, divided by the edge length 4.
double InsidePolygon(const DVec& p, const DVec* v, int n, const DVec& normal) {
    double inside = kInf;
    for (int i = 0; i < n; ++i) {
        const DVec e = v[(i + 1) % n] - v[i];
        inside = std::min(inside, e.Cross(p - v[i]).Dot(normal) / Len(e));
    }
    return inside;
}
}  // namespace

TEST(MovingSphereVsTri, AgreesWithThePlaneSweep) {
    Property("MovingSphereVsTri", kCases, 16000, [](Cases& c, unsigned seed) {
        const Vec3f a = c.Vec(5), b = a + c.Vec(5), cc = a + c.Vec(5);
        const DVec v[3] = {D3(a), D3(b), D3(cc)};
        const DVec N = (v[1] - v[0]).Cross(v[2] - v[0]);
        // A sliver has no reliable normal, so float and double could describe different planes.
        // Such a triangle is passed over.
        if (Len(N) < 1e-2) return true;
        const DVec n = Unit(N);
        const Capsule_Z k = SweepAt(c, (a + b + cc) * (1.0f / 3.0f), 3, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsTri(k, Vec4f(a), Vec4f(b), Vec4f(cc), rep);
        const Hit ref = FaceSweep(k, n, v[0], [&](const DVec& p) { return InsidePolygon(p, v, 3, n); }, false);
        return CompareSweep("MovingSphereVsTri", seed, got, before, rep, ref, Scale({k.Origin, a, b, cc}, {k.Length}),
                            nullptr);
    });
}

TEST(MovingSphereVsQuad, AgreesWithThePlaneSweep) {
    Property("MovingSphereVsQuad", kCases, 17000, [](Cases& c, unsigned seed) {
        // A convex quad: four points in turn on an ellipse in a random plane.
        const Vec3f centre = c.Vec(5);
        const Vec3f n = c.Direction();
        Vec3f u, w;
        n.Get2OrthoVector(u, w);
        const float ru = c.Uniform(0.5f, 4), rw = c.Uniform(0.5f, 4);
        float ang[4];
        for (float& x : ang) x = c.Uniform(0, 6.2831853f);
        // Sorted angles put the corners in order around the ellipse. Unsorted, the outline could
        // cross itself, and InsidePolygon would no longer describe it.
        std::sort(ang, ang + 4);
        Vec3f q[4];
        DVec v[4];
        for (int i = 0; i < 4; ++i) {
            q[i] = centre + u * (ru * std::cos(ang[i])) + w * (rw * std::sin(ang[i]));
            v[i] = D3(q[i]);
        }
        // The normal is taken from the corners rather than from n, because its sign depends on
        // which way they run around the plane.
        const DVec N = (v[1] - v[0]).Cross(v[2] - v[0]);
        // Two corners may fall almost together; a side of near-zero length would make the division
        // in InsidePolygon meaningless.
        if (Len(N) < 1e-2 || Len(v[3] - v[0]) < 1e-2 || Len(v[3] - v[2]) < 1e-2) return true;
        const DVec nn = Unit(N);
        const Capsule_Z k = SweepAt(c, centre, 3, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsQuad(k, Vec4f(q[0]), Vec4f(q[1]), Vec4f(q[2]), Vec4f(q[3]), rep);
        const Hit ref = FaceSweep(k, nn, v[0], [&](const DVec& p) { return InsidePolygon(p, v, 4, nn); }, false);
        return CompareSweep("MovingSphereVsQuad", seed, got, before, rep, ref, Scale({k.Origin, centre}, {k.Length, 4}),
                            nullptr);
    });
}

TEST(MovingSphereVsFaceInfinyUp, AgreesWithThePlaneSweep) {
    Property("MovingSphereVsFaceInfinyUp", kCases, 18000, [](Cases& c, unsigned seed) {
        const Vec3f A = c.Vec(5), B = A + c.Vec(5);
        const Vec3f U = c.Direction();
        const DVec a = D3(A), b = D3(B), up = D3(U);
        const DVec N = (b - a).Cross(up);
        // An edge nearly parallel to U spans no face, and its normal would be mostly rounding.
        if (Len(N) < 1e-2) return true;
        const DVec n = Unit(N);
        const Capsule_Z k = SweepAt(c, (A + B) * 0.5f + U * c.Uniform(0, 3), 3, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsFaceInfinyUp(k, Vec4f(A), Vec4f(B), Vec4f(U.x, U.y, U.z, 0), rep);

        // Inside: above the edge line and between the two lines along U (distances in the plane).
        auto inside = [&](const DVec& p) {
            const DVec e = b - a;
            const DVec across = Unit(n.Cross(up));  // in-plane, perpendicular to U
            // Taking away the part of U along the edge leaves the in-plane direction that leads
            // away from it. U need not be perpendicular to the edge, so distances measured along U
            // itself would be too long.
            const DVec ue = Unit(up - e * (up.Dot(e) / e.Dot(e)));  // in-plane, perpendicular to the edge
            const double s0 = (p - a).Dot(across), s1 = (b - p).Dot(across);
            const double above = (p - a).Dot(ue);
            // Multiplying by the sign of the edge's run along across makes both side distances
            // positive between the two side lines, whichever way across points.
            const double sign = e.Dot(across) >= 0 ? 1 : -1;
            return std::min({s0 * sign, s1 * sign, above});
        };
        const Hit ref = FaceSweep(k, n, a, inside, true);
        return CompareSweep("MovingSphereVsFaceInfinyUp", seed, got, before, rep, ref, Scale({k.Origin, A, B}, {k.Length}),
                            nullptr);
    });
}

TEST(MovingSphereVsCylindre, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsCylindre", kCases, 19000, [](Cases& c, unsigned seed) {
        const Cylindre_Z cyl(c.Vec(3), c.Direction(), c.Uniform(0.2f, 5), c.Uniform(0.2f, 3));
        // Targets reach from 1 before the base to 1 past the top, so discs, rims and side all come
        // into play.
        const Capsule_Z k = SweepAt(c, cyl.Base + cyl.Axis * c.Uniform(-1, cyl.Height + 1), cyl.Radius + 1, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsCylindre(k, cyl, rep);
        const DCyl dc = D(cyl);
        const Hit ref = Sweep(D3(k.Origin), D3(k.Direction), k.Length,
                              [&](const DVec& p) { return Len(p - ClosestOnCylinder(p, dc)) - k.Radius; });
        return CompareSweep("MovingSphereVsCylindre", seed, got, before, rep, ref,
                            Scale({k.Origin, cyl.Base, cyl.GetTop()}, {k.Length}),
                            [&](const DVec& p) { return ClosestOnCylinder(p, dc); }, k.Radius > 0.01f,
                            [&](const DVec& p) {
                                // The nearest point of the cylinder is on a rim circle.
                                const DVec q = ClosestOnCylinder(p, dc) - dc.base;
                                // h is the nearest point's height along the axis and rl its
                                // distance from it. The point is on a rim when it is at either end
                                // and also at the full radius; a point on a disc fails the second
                                // condition, one on the side the first.
                                const double h = q.Dot(dc.axis);
                                const double rl = Len(q - dc.axis * h);
                                return (h < 1e-6 || h > dc.height - 1e-6) && rl > dc.radius - 1e-6;
                            });
    });
}

TEST(MovingSphereVsBox, AgreesWithTheBisectedSweep) {
    Property("MovingSphereVsBox", kCases, 20000, [](Cases& c, unsigned seed) {
        Mat4x4 m;
        // The scale is 1, so the matrix rows are unit vectors and can serve directly as the box's
        // axes. Any other scale would also stretch the lengths measured along them.
        m.SetTRS(c.Vec(4), c.UnitQuat(), VEC3F_ONE);
        Box_Z box;
        for (int i = 0; i < 3; ++i) box.Axes.SetRow(i, Vec3f(m.GetRow(i)));
        box.SetCenter(m.GetMatrixTrans());
        box.Extents = Vec3f(c.Uniform(0.1f, 3), c.Uniform(0.1f, 3), c.Uniform(0.1f, 3));
        box.Radius = box.Extents.GetNorm();
        const Capsule_Z k = SweepAt(c, box.GetCenter(), 3, 12);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = MovingSphereVsBox(k, box, rep);
        const DBox db = D(box);
        const Hit ref = Sweep(D3(k.Origin), D3(k.Direction), k.Length,
                              [&](const DVec& p) { return Len(p - ClosestOnBox(p, db)) - k.Radius; });
        return CompareSweep("MovingSphereVsBox", seed, got, before, rep, ref, Scale({k.Origin, box.GetCenter()}, {k.Length, 3}),
                            [&](const DVec& p) { return ClosestOnBox(p, db); }, k.Radius > 0.01f);
    });
}

// ---- metamorphic checks -----------------------------------------------------------------------

TEST(MovingSphereVsTri, RadiusZeroAgreesWithTheSegmentTest) {
    // With radius 0 the moving sphere is a segment, so two separately written functions have to
    // agree without any reference. The return values must match in all cases; Dist and normal may
    // differ by rounding.
    Cases c(91);
    int hits = 0;
    for (int i = 0; i < 50000; ++i) {
        const Vec4f a(c.Vec(5)), b(c.Vec(5)), cc(c.Vec(5));
        const Vec3f o = c.Vec(8);
        const Vec3f aim = (Vec3f(a) + Vec3f(b) + Vec3f(cc)) * (1.0f / 3.0f) + c.Vec(2) - o;
        const Vec3f d = aim * (1.0f / std::max(aim.GetNorm(), 1e-6f));
        const float len = c.Uniform(0, 15);
        CollisionReport_Z s = Poisoned(), m = Poisoned();
        const s32 hs = SegmentVsTri(Segment_Z(o, d, len), a, b, cc, s);
        const s32 hm = MovingSphereVsTri(Capsule_Z(o, d, len, 0), a, b, cc, m);
        EXPECT_EQ(hs, hm) << i;
        if (hs && hm) {
            EXPECT_NEAR(s.Dist, m.Dist, 1e-4 * (1 + len)) << i;
            // The product of two unit normals is 1 only if they point the same way.
            EXPECT_NEAR(s.Normal * m.Normal, 1.0f, 1e-5) << i;
            ++hits;
        }
    }
    // Without a minimum of hits the test could pass on misses alone and never compare a contact.
    EXPECT_GT(hits, 1000);
}

// Packed corners answer exactly what their unpacked values answer: the same return and the same
// report bytes, including starts touching the plane and ties with Dist.
TEST(MovingSphereVsTri, PackedCornersAgreeBitwiseWithTheirValues) {
    int hits = 0;
    Property("MovingSphereVsTri packed", kCases, 3600, [&](Cases& c, unsigned seed) {
        const PackedFaceRay f = RandomPackedFaceRay(c);
        const Vec3f_S16_Z* p = f.p;
        const Vec4f* q = f.q;
        const Vec3f &o = f.o, &d = f.d;
        const Capsule_Z k(o, d, c.Uniform(0, 60), c.Chance(0.1f) ? 0.0f : c.Uniform(0, 3));
        CollisionReport_Z first = Poisoned();
        // The first run finds the contact's Dist, and about half of the hits use it as the limit
        // for the real comparison. Both versions then face an exact tie, where a single differing
        // bit would change the answer.
        const float dist = MovingSphereVsTri(k, q[0], q[1], q[2], first) && c.Chance(0.5f) ? first.Dist : 1e10f;
        CollisionReport_Z rp = Poisoned(dist), rq = Poisoned(dist);
        const s32 gp = MovingSphereVsTri(k, p[0], p[1], p[2], rp), gq = MovingSphereVsTri(k, q[0], q[1], q[2], rq);
        EXPECT_EQ(gp, gq) << "seed " << seed;
        // Comparing bytes leaves no tolerance, so both overloads have to do the same arithmetic on
        // the same corner values.
        EXPECT_TRUE(SameBytes(rp, rq)) << "seed " << seed;
        hits += gp;
        return true;
    });
    EXPECT_GT(hits, 10000);
}

TEST(MovingSphereVsBox, TranslationAndRotationKeepTheContact) {
    Cases c(92);
    int hits = 0;
    Box_Z box;
    box.Axes.SetRow(0, VEC3F_RIGHT);
    box.Axes.SetRow(1, VEC3F_UP);
    box.Axes.SetRow(2, VEC3F_FRONT);
    box.SetCenter(VEC3F_NULL);
    box.Extents = Vec3f(1, 2, 0.5f);
    box.Radius = box.Extents.GetNorm();
    for (int i = 0; i < 20000; ++i) {
        const Capsule_Z k = SweepAt(c, VEC3F_NULL, 2, 10);
        CollisionReport_Z r0;
        // Start overlaps are left out along with misses: their Dist is 0 whatever the placement,
        // so they would say nothing about the travelled distance.
        if (!MovingSphereVsBox(k, box, r0) || r0.Dist == 0.0f) continue;
        Mat4x4 m;
        m.SetTRS(c.Vec(10), c.UnitQuat(), VEC3F_ONE);
        Box_Z moved;
        for (int j = 0; j < 3; ++j) {
            Vec3f row;
            // Directions are turned but not shifted, while the centre and the sweep's origin go
            // through the full transform. Length, radius and extents carry over unchanged because
            // the matrix has scale 1.
            m.MulWithoutTrans(box.Axes.GetRow(j), row);
            moved.Axes.SetRow(j, row);
        }
        moved.SetCenter(m * box.GetCenter());
        moved.Extents = box.Extents;
        moved.Radius = box.Radius;
        Vec3f dm;
        m.MulWithoutTrans(k.Direction, dm);
        CollisionReport_Z r1;
        const s32 h1 = MovingSphereVsBox(Capsule_Z(m * k.Origin, dm, k.Length, k.Radius), moved, r1);
        // Tangent contacts may fall either way.
        if (!h1) continue;
        EXPECT_NEAR(r1.Dist, r0.Dist, 2e-3 * (1 + k.Length)) << i;
        ++hits;
    }
    EXPECT_GT(hits, 1000);
}

TEST(MovingSphereVsSphere, AnyOrderOfObstaclesGivesTheSameNearestContact) {
    Cases c(93);
    for (int i = 0; i < 5000; ++i) {
        Sphere_Z s[6];
        for (Sphere_Z& x : s) x = Sphere_Z(c.Vec(6), c.Uniform(0.1f, 2));
        const Capsule_Z k(c.Vec(8) + Vec3f(0, 0, -12), VEC3F_FRONT, 25, 0.5f);
        // Each report is passed through all six spheres and keeps the nearest contact so far. Only
        // Dist is compared, since two spheres at the same distance could leave different normals
        // depending on which came last.
        CollisionReport_Z fwd, rev;
        for (int j = 0; j < 6; ++j) MovingSphereVsSphere(k, s[j], fwd);
        for (int j = 5; j >= 0; --j) MovingSphereVsSphere(k, s[j], rev);
        EXPECT_EQ(fwd.Dist, rev.Dist) << i;
    }
}

// ---- degenerate inputs ------------------------------------------------------------------------

namespace {
// Puts NaN, then plus and minus infinity, into one input at a time and restores it before the
// next. The pointers lead into objects of the calling test, so call has to use those same objects
// by reference; a copy would never see the bad value. If the call reports a miss, the report must
// be unchanged.
template <class Call>
void EachFloatPoisoned(const char* what, std::initializer_list<float*> floats, Call call) {
    int i = 0;
    for (float* f : floats) {
        for (float bad : {kNaN, kInfF, -kInfF}) {
            const float keep = *f;
            *f = bad;
            CollisionReport_Z rep = Poisoned();
            const CollisionReport_Z before = rep;
            const s32 got = call(rep);
            // Only NaN differs from itself, so this picks out the NaN pass. NaN must never give a
            // contact, while an infinite input may, as long as no NaN gets into the report.
            if (bad != bad) {
                EXPECT_EQ(got, 0) << what << " input " << i << " NaN";
            }
            if (got) {
                EXPECT_FALSE(HasNaN(rep)) << what << " input " << i << " = " << bad;
            } else {
                EXPECT_TRUE(SameBytes(before, rep)) << what << " input " << i << " = " << bad;
            }
            *f = keep;
        }
        ++i;
    }
}
}  // namespace

TEST(MovingSphereVsSphere, NaNAndInfinityInEachInput) {
    // Against the sphere, the first start meets it along the way and the second overlaps it from
    // the beginning, so bad values pass through both branches.
    for (const Vec3f start : {Vec3f(-5, 0.5f, 0), Vec3f(-1.5f, 0, 0)}) {
        Capsule_Z k(start, VEC3F_RIGHT, 10, 1);
        Sphere_Z s(VEC3F_NULL, 1);
        Vec4f p = P4OfCollisionMovingSphere(0, 0, 0);
        EachFloatPoisoned("MovingSphereVsSphere",
                          {&k.Origin.x, &k.Origin.y, &k.Origin.z, &k.Direction.x, &k.Direction.y, &k.Direction.z,
                           &k.Length, &k.Radius, &s.Center.x, &s.Center.y, &s.Center.z, &s.Radius},
                          [&](CollisionReport_Z& r) { return MovingSphereVsSphere(k, s, r); });
        EachFloatPoisoned("MovingSphereVsVertex",
                          {&k.Origin.x, &k.Origin.y, &k.Direction.x, &k.Length, &k.Radius, &p.x, &p.y, &p.z},
                          [&](CollisionReport_Z& r) { return MovingSphereVsVertex(k, p, r); });
    }
}

TEST(MovingSphereVsEdge, NaNAndInfinityInEachInput) {
    // One start with the edge ahead and one already touching it. The three descriptions of the
    // edge cover the same stretch from z = -2 to z = 2.
    for (const Vec3f start : {Vec3f(-5, 0, 1), Vec3f(-0.5f, 0, 1)}) {
        Capsule_Z k(start, VEC3F_RIGHT, 10, 1);
        Vec4f a = P4OfCollisionMovingSphere(0, 0, -2), b = P4OfCollisionMovingSphere(0, 0, 2), dir(0, 0, 1, 4);
        Segment_Z edge(Vec3f(0, 0, -2), VEC3F_FRONT, 4);
        EachFloatPoisoned("MovingSphereVsEdge",
                          {&k.Origin.x, &k.Origin.z, &k.Direction.x, &k.Direction.y, &k.Length, &k.Radius, &a.x, &a.z,
                           &b.x, &b.y, &b.z},
                          [&](CollisionReport_Z& r) { return MovingSphereVsEdge(k, a, b, r); });
        EachFloatPoisoned("MovingSphereVsDirEdge", {&k.Origin.x, &k.Length, &k.Radius, &a.x, &dir.x, &dir.z, &dir.w},
                          [&](CollisionReport_Z& r) { return MovingSphereVsDirEdge(k, a, dir, r); });
        EachFloatPoisoned("MovingSphereVsEdgeInfinyUp",
                          {&k.Origin.x, &k.Length, &k.Radius, &edge.Origin.x, &edge.Direction.z, &edge.Length},
                          [&](CollisionReport_Z& r) { return MovingSphereVsEdgeInfinyUp(k, edge, r); });
    }
}

TEST(MovingSphereVsTri, NaNAndInfinityInEachInput) {
    // Heights 3 and 0.5 with radius 1: a contact along the way and one at the start.
    for (const Vec3f start : {Vec3f(1, 3, 1), Vec3f(1, 0.5f, 1)}) {
        Capsule_Z k(start, VEC3F_DOWN, 5, 1);
        Vec4f v[4] = {P4OfCollisionMovingSphere(0, 0, 0), P4OfCollisionMovingSphere(0, 0, 4), P4OfCollisionMovingSphere(4, 0, 4), P4OfCollisionMovingSphere(4, 0, 0)};
        Vec4f up(0, 1, 0, 0);
        EachFloatPoisoned("MovingSphereVsTri",
                          {&k.Origin.x, &k.Origin.y, &k.Origin.z, &k.Direction.x, &k.Direction.y, &k.Direction.z,
                           &k.Length, &k.Radius, &v[0].x, &v[0].y, &v[0].z, &v[1].x, &v[1].y, &v[1].z, &v[3].x,
                           &v[3].y, &v[3].z},
                          [&](CollisionReport_Z& r) { return MovingSphereVsTri(k, v[0], v[1], v[3], r); });
        EachFloatPoisoned("MovingSphereVsQuad", {&k.Origin.y, &k.Length, &k.Radius, &v[0].y, &v[2].x, &v[2].y, &v[2].z},
                          [&](CollisionReport_Z& r) { return MovingSphereVsQuad(k, v[0], v[1], v[2], v[3], r); });
        // The start height is reused as the distance in front of the upright face, so this sweep
        // also begins once clear of it and once touching.
        Capsule_Z w(Vec3f(1, 2, start.y), VEC3F_BACK, 5, 1);
        EachFloatPoisoned("MovingSphereVsFaceInfinyUp",
                          {&w.Origin.x, &w.Origin.z, &w.Direction.z, &w.Length, &w.Radius, &v[0].x, &v[3].y, &up.y},
                          [&](CollisionReport_Z& r) { return MovingSphereVsFaceInfinyUp(w, v[0], v[3], up, r); });
    }
}

TEST(MovingSphereVsCylindre, NaNAndInfinityInEachInput) {
    // Each start leads to a different part of the cylinder: the side, the bottom rim and the
    // bottom disc.
    for (const Vec3f start : {Vec3f(-5, 2, 0), Vec3f(-5, -0.3f, 0), Vec3f(0.25f, -3, 0)}) {
        // The comparison is exact because -3 is stored without rounding. The third start lies
        // below the cylinder and has to move up to reach the disc.
        Capsule_Z k(start, start.y == -3 ? VEC3F_UP : VEC3F_RIGHT, 10, 0.5f);
        Cylindre_Z cyl(VEC3F_NULL, VEC3F_UP, 4, 1);
        EachFloatPoisoned("MovingSphereVsCylindre",
                          {&k.Origin.x, &k.Origin.y, &k.Direction.x, &k.Direction.y, &k.Length, &k.Radius, &cyl.Base.x,
                           &cyl.Base.y, &cyl.Axis.y, &cyl.Height, &cyl.Radius},
                          [&](CollisionReport_Z& r) { return MovingSphereVsCylindre(k, cyl, r); });
    }
}

TEST(MovingSphereVsBox, NaNAndInfinityInEachInput) {
    // The small y and z offsets keep the path off the centre of the face, so those coordinates are
    // not zero in the arithmetic.
    Capsule_Z k(Vec3f(-5, 0.2f, 0.1f), VEC3F_RIGHT, 10, 0.5f);
    Box_Z box;
    box.Axes.SetRow(0, VEC3F_RIGHT);
    box.Axes.SetRow(1, VEC3F_UP);
    box.Axes.SetRow(2, VEC3F_FRONT);
    box.SetCenter(VEC3F_NULL);
    box.Extents = VEC3F_ONE;
    box.Radius = std::sqrt(3.0f);
    EachFloatPoisoned("MovingSphereVsBox",
                      {&k.Origin.x, &k.Direction.x, &k.Length, &k.Radius, &box.Axes.m[0][0], &box.Axes.m[1][1],
                       &box.Axes.m[0][3], &box.Extents.x, &box.Extents.y},
                      [&](CollisionReport_Z& r) { return MovingSphereVsBox(k, box, r); });
}

TEST(MovingSphereVsEdge, SweepAlongTheEdgeReportsNoNaN) {
    // The projected motion is zero: only the start overlap could be reported.
    CollisionReport_Z rep = Poisoned();
    const CollisionReport_Z before = rep;
    // The sphere stays at distance 1 from the line for the whole sweep. With no motion across the
    // line, solving for a contact distance would divide by zero.
    EXPECT_EQ(MovingSphereVsEdge(Capsule_Z(Vec3f(1, 0, -5), VEC3F_FRONT, 10, 1), P4OfCollisionMovingSphere(0, 0, -2), P4OfCollisionMovingSphere(0, 0, 2), rep), 0);
    EXPECT_TRUE(SameBytes(before, rep));
    // A degenerate edge (a point) behaves as a point.
    EXPECT_EQ(MovingSphereVsEdge(Capsule_Z(Vec3f(-5, 0, 0), VEC3F_RIGHT, 10, 1), P4OfCollisionMovingSphere(0, 0, 0), P4OfCollisionMovingSphere(0, 0, 0), rep), 1);
    // The first call left rep unchanged, so this contact is recorded with the limit still open.
    // The edge has no length and therefore no direction; the result is that of a point, 5 - 1 = 4.
    EXPECT_EQ(rep.Dist, 4.0f);
}
