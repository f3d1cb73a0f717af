// Point, sphere and segment tests against oriented boxes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

using namespace ColRef;

namespace {

// Centre (1, 2, 3), axis-aligned, half extents (1, 2, 0.5).
Box_Z TestBox() {
    // The box spans x from 0 to 2, y from 0 to 4 and z from 2.5 to 3.5; the expected values in the
    // tables below follow from these faces. Radius is the half diagonal, so it has to be computed
    // after Extents.
    Box_Z b;
    b.Axes.SetRow(0, VEC3F_RIGHT);
    b.Axes.SetRow(1, VEC3F_UP);
    b.Axes.SetRow(2, VEC3F_FRONT);
    b.SetCenter(Vec3f(1, 2, 3));
    b.Extents = Vec3f(1, 2, 0.5f);
    b.Radius = b.Extents.GetNorm();
    return b;
}
}  // namespace

TEST(PointVsBox, InclusiveBounds) {
    ASSERT_TRUE(kTables);
    const Box_Z b = TestBox();
    struct Row {
        const char* rule;
        Vec3f p;
        s32 in;
    };
    // Faces and corners count as inside. Comparisons with NaN are false, so a NaN coordinate has
    // to come out as outside.
    const Row rows[] = {
        {"centre", {1, 2, 3}, 1},          {"on a face is inside", {2, 2, 3}, 1}, {"on a corner", {0, 0, 2.5f}, 1},
        {"just outside", {2.001f, 2, 3}, 0}, {"beyond z", {1, 2, 3.6f}, 0},       {"NaN", {std::nanf(""), 2, 3}, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(PointVsBox(r.p, b), r.in) << r.rule;
}

TEST(SphereVsBox, Rules) {
    const Box_Z b = TestBox();
    struct Row {
        const char* rule;
        Sphere_Z s;
        float before;
        s32 ret;
        float dist;
        Vec3f pos, normal;
    };
    // For a centre outside, Dist is the distance to the closest point: from (2.6, 4.8) to the edge
    // at (2, 4) the offset is (0.6, 0.8), length 1. For a centre inside, it is the gap to the
    // nearest face plus the radius: at x = 1.75 that is 0.25 + 0.25 = 0.5. At x = 1.5 the gaps in
    // x and z are both 0.5, and x wins.
    const Row rows[] = {
        {"outside a face", {{3, 2, 3}, 1.5f}, 1e10f, 1, 1, {2, 2, 3}, {1, 0, 0}},
        {"touching a face hits", {{3, 2, 3}, 1}, 1e10f, 1, 1, {2, 2, 3}, {1, 0, 0}},
        {"equal Dist replaces", {{3, 2, 3}, 1.5f}, 1, 1, 1, {2, 2, 3}, {1, 0, 0}},
        {"farther than Dist", {{3, 2, 3}, 1.5f}, 0.5f, 0, 0, {}, {}},
        {"out of reach", {{3.5f, 2, 3}, 1}, 1e10f, 0, 0, {}, {}},
        {"beyond an edge", {{2.6f, 4.8f, 3}, 1.1f}, 1e10f, 1, 1, {2, 4, 3}, {0.6f, 0.8f, 0}},
        {"inside: least penetration", {{1.75f, 2, 3}, 0.25f}, 1e10f, 1, 0.5f, {1.375f, 2, 3}, {1, 0, 0}},
        {"inside, ties keep the lowest axis", {{1.5f, 2, 3}, 0.25f}, 1e10f, 1, 0.75f, {1, 2, 3}, {1, 0, 0}},
        {"inside at the centre: + face", {{1, 2, 3}, 0.25f}, 1e10f, 1, 0.75f, {1, 2, 2.5f}, {0, 0, 1}},
    };
    for (const Row& r : rows) {
        // The report starts with known contents and the distance of an earlier hit, which the new
        // hit has to match or beat.
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z old = rep;
        EXPECT_EQ(SphereVsBox(r.s, b, rep), r.ret) << r.rule;
        if (!r.ret) {
            // A miss must not change a single byte, so that one report can be carried through
            // tests against several shapes and keep its best hit.
            EXPECT_TRUE(SameBytes(old, rep)) << r.rule;
            continue;
        }
        EXPECT_NEAR(rep.Dist, r.dist, 1e-6) << r.rule;
        EXPECT_NEAR(rep.Pos.x, r.pos.x, 1e-6) << r.rule;
        EXPECT_NEAR(rep.Pos.y, r.pos.y, 1e-6) << r.rule;
        EXPECT_NEAR(rep.Pos.z, r.pos.z, 1e-6) << r.rule;
        EXPECT_EQ(rep.Pos.w, 1.0f) << r.rule;
        EXPECT_NEAR(rep.Normal.x, r.normal.x, 1e-6) << r.rule;
        EXPECT_NEAR(rep.Normal.y, r.normal.y, 1e-6) << r.rule;
        EXPECT_NEAR(rep.Normal.z, r.normal.z, 1e-6) << r.rule;
    }
}

TEST(SegmentVsBox, Rules) {
    const Box_Z b = TestBox();
    struct Row {
        const char* rule;
        Segment_Z seg;
        float before;
        s32 ret;
        float dist;
        Vec3f normal;
    };
    // The -x face is at x = 0, so an origin at -3 enters after 3 units. Unlike the sphere test, a
    // hit at exactly the stored Dist is refused. From inside, the exit face counts: going down
    // from y = 2 to y = 0 gives 2, with the normal pointing back up.
    const Row rows[] = {
        {"entry through -x", {{-3, 2, 3}, VEC3F_RIGHT, 10}, 1e10f, 1, 3, {-1, 0, 0}},
        {"equal Dist does not replace", {{-3, 2, 3}, VEC3F_RIGHT, 10}, 3, 0, 0, {}},
        {"nearer than Dist", {{-3, 2, 3}, VEC3F_RIGHT, 10}, 3.5f, 1, 3, {-1, 0, 0}},
        {"too short", {{-3, 2, 3}, VEC3F_RIGHT, 2}, 1e10f, 0, 0, {}},
        {"from inside: the exit face, normal against the direction", {{1, 2, 3}, VEC3F_RIGHT, 10}, 1e10f, 1, 1,
         {-1, 0, 0}},
        {"from inside downwards", {{1, 2, 3}, VEC3F_DOWN, 10}, 1e10f, 1, 2, {0, 1, 0}},
        {"moving away", {{-3, 2, 3}, VEC3F_LEFT, 10}, 1e10f, 0, 0, {}},
        {"misses", {{-3, 5, 3}, VEC3F_RIGHT, 10}, 1e10f, 0, 0, {}},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep = Poisoned(r.before);
        const CollisionReport_Z old = rep;
        EXPECT_EQ(SegmentVsBox(r.seg, b, rep), r.ret) << r.rule;
        if (!r.ret) {
            EXPECT_TRUE(SameBytes(old, rep)) << r.rule;
            continue;
        }
        EXPECT_EQ(rep.Dist, r.dist) << r.rule;
        EXPECT_EQ(rep.Pos.w, 1.0f) << r.rule;
        EXPECT_EQ(rep.Normal.x, r.normal.x) << r.rule;
        EXPECT_EQ(rep.Normal.y, r.normal.y) << r.rule;
        EXPECT_EQ(rep.Normal.z, r.normal.z) << r.rule;
    }
}

TEST(SphereVsBox, AgreesWithTheClosestPointReference) {
    Property("SphereVsBox", 100000, 40000, [](Cases& c, unsigned seed) {
        Mat4x4 m;
        m.SetTRS(c.Vec(4), c.UnitQuat(), VEC3F_ONE);
        Box_Z box;
        // The rows of a random rotation are perpendicular unit vectors, which is what the box
        // needs for its axes.
        for (int i = 0; i < 3; ++i) box.Axes.SetRow(i, Vec3f(m.GetRow(i)));
        box.SetCenter(m.GetMatrixTrans());
        box.Extents = Vec3f(c.Uniform(0.1f, 3), c.Uniform(0.1f, 3), c.Uniform(0.1f, 3));
        box.Radius = box.Extents.GetNorm();
        const Sphere_Z s(box.GetCenter() + c.Vec(5), c.Uniform(0.05f, 3));
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SphereVsBox(s, box, rep);
        const DBox db = D(box);
        const DVec C = D(s.Center), q = ClosestOnBox(C, db);
        const double dist = Len(C - q);
        Margin mg;
        mg.Cond(s.Radius - dist);
        // The second condition is added only once the sphere is within reach, so a clear miss is
        // not discarded for an irrelevant margin.
        if (mg.Holds()) mg.Cond(dist - 1e-2);  // centres inside take the face rule: tables
        // Returning false drops the case: this close to a limit, float and double arithmetic may
        // rightly disagree.
        if (mg.Get() < 1e-3 * 8) return false;
        // This has to come before the comparison, because a centre inside the box is a hit
        // although the reference's conditions do not hold.
        if (dist < 1e-2) return true;
        EXPECT_EQ(got, mg.Holds() ? 1 : 0) << seed;
        if (!got) {
            EXPECT_TRUE(SameBytes(before, rep)) << seed;
            return true;
        }
        Hit ref;
        ref.dist = dist;
        ref.pos = q;
        // The normal points from the box to the sphere's centre. The early return above keeps the
        // length being divided by well away from 0.
        ref.normal = Unit(C - q);
        EXPECT_TRUE(CloseTo(rep, ref, 8)) << seed;
        return true;
    });
}

TEST(SegmentVsBox, AgreesWithTheSlabReference) {
    Property("SegmentVsBox", 100000, 41000, [](Cases& c, unsigned seed) {
        Mat4x4 m;
        m.SetTRS(c.Vec(4), c.UnitQuat(), VEC3F_ONE);
        Box_Z box;
        for (int i = 0; i < 3; ++i) box.Axes.SetRow(i, Vec3f(m.GetRow(i)));
        box.SetCenter(m.GetMatrixTrans());
        box.Extents = Vec3f(c.Uniform(0.1f, 3), c.Uniform(0.1f, 3), c.Uniform(0.1f, 3));
        box.Radius = box.Extents.GetNorm();
        const Vec3f o = box.GetCenter() + c.Vec(8);
        // Aiming at a point near the centre rather than in a random direction makes hits common
        // enough to be tested.
        const Vec3f aim = box.GetCenter() + c.Vec(3) - o;
        // The lower limit avoids a division by zero when origin and target nearly coincide.
        const Vec3f d = aim * (1.0f / std::max(aim.GetNorm(), 1e-6f));
        const float len = c.Uniform(0, 15);
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z before = rep;
        const s32 got = SegmentVsBox(Segment_Z(o, d, len), box, rep);
        // Reference: slab intervals in double; entry when outside, exit when inside.
        const DBox db = D(box);
        const DVec O = D(o), Dd = D(d);
        double tin = -1e300, tout = 1e300;
        Margin mg;
        for (int i = 0; i < 3; ++i) {
            const double a = (O - db.c).Dot(db.axis[i]), v = Dd.Dot(db.axis[i]);
            // A ray parallel to a slab never crosses its faces. If it starts outside the slab, the
            // entry is pushed beyond any exit, which makes the case a miss.
            if (std::fabs(v) < 1e-9) {
                if (std::fabs(a) > db.half[i]) tin = 1e300;
                continue;
            }
            const double t1 = (-db.half[i] - a) / v, t2 = (db.half[i] - a) / v;
            tin = std::max(tin, std::min(t1, t2));
            tout = std::min(tout, std::max(t1, t2));
        }
        Margin hitm;
        hitm.Cond(tout - tin);
        // A negative entry means the origin is already past it, so the exit is used. If the exit
        // is negative too, the box lies behind, and the next condition turns that into a miss.
        const double t = tin >= 0 ? tin : tout;
        if (hitm.Holds()) {
            hitm.Cond(t);
            hitm.Cond(len - t);
        }
        if (std::min(mg.Get(), hitm.Get()) < 1e-3 * 12) return false;
        EXPECT_EQ(got, hitm.Holds() ? 1 : 0) << seed;
        if (!got) {
            EXPECT_TRUE(SameBytes(before, rep)) << seed;
            return true;
        }
        EXPECT_NEAR(rep.Dist, t, 1e-4 * 13) << seed;
        return true;
    });
}

TEST(SegmentVsBox, NaNInEachInputLeavesTheReport) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pass spoils one value: the first three in both the segment and the sphere, the last
    // three in the box they share.
    for (int i = 0; i < 6; ++i) {
        Box_Z b = TestBox();
        Segment_Z seg(Vec3f(-3, 2, 3), VEC3F_RIGHT, 10);
        Sphere_Z s(Vec3f(3, 2, 3), 1.5f);
        if (i == 0) seg.Origin.y = nan, s.Center.y = nan;
        if (i == 1) seg.Direction.x = nan, s.Radius = nan;
        if (i == 2) seg.Length = nan, s.Center.x = nan;
        if (i == 3) b.Axes.m[0][0] = nan;
        if (i == 4) b.Axes.m[1][3] = nan;
        if (i == 5) b.Extents.x = nan;
        CollisionReport_Z rep = Poisoned();
        const CollisionReport_Z old = rep;
        // Both calls write to the same report, so the byte comparison after them covers the two
        // together.
        EXPECT_EQ(SegmentVsBox(seg, b, rep), 0) << i;
        EXPECT_EQ(SphereVsBox(s, b, rep), 0) << i;
        EXPECT_TRUE(SameBytes(old, rep)) << i;
    }
}
