// The physics body's collision shapes: which Lod primitives a body takes, the counts and shape
// bits, the single-build rule, the shapes moved into the world from a turned state, the
// sphere-box penetration test against a double-precision reference, and the overlap test.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsBodyFixture.h"
#include "Tests/Support/MathReference.h"

namespace {

using MathRef::DVec;
using physfix::MakeBox;
using physfix::Turn;

// Adds nothing to the shared fixture; TEST_F names the suite after the class, so these tests get a
// suite of their own.
class PhysicShapesTest : public PhysicsBodyTest {};

TEST_F(PhysicShapesTest, OnlyThePrimitivesWithTheBodysFlagAreTaken) {
    struct Case {
        const char* name;
        std::initializer_list<SphereSpec> spheres;
        std::initializer_list<BoxSpec> boxes;
        bool special;
        s32 nbSpheres, nbBoxes, nbSpecial;
        u32 bits;
        u8 single;
    };
    const Box_Z box = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    // The body's flag is 2, and a primitive is taken when its own flag shares that bit: 3 and 6
    // do, 1 and 4 do not. SingleSphere is set only for exactly one sphere with no box and no
    // special sphere, as the last row shows.
    const Case cases[] = {
        {"no primitive with the flag", {{Vec3f(0, 0, 0), 0.5f, 1}, {Vec3f(0, 0, 0), 0.5f, 4}}, {{box, 1}}, false, 0, 0, 0, 0, 0},
        {"one sphere among others", {{Vec3f(0, 0, 0), 0.5f, 1}, {Vec3f(1, 0, 0), 0.5f, 2}}, {}, false, 1, 0, 0, DYN_HAS_SPHERES, 1},
        {"a shared bit counts", {{Vec3f(0, 0, 0), 0.5f, 3}}, {{box, 2}}, false, 1, 1, 0, DYN_HAS_SPHERES | DYN_HAS_BOXES, 0},
        {"two spheres", {{Vec3f(0, 0, 0), 0.5f}, {Vec3f(1, 0, 0), 0.5f}}, {}, false, 2, 0, 0, DYN_HAS_SPHERES, 0},
        {"boxes only", {}, {{box}, {box, 6}}, false, 0, 2, 0, DYN_HAS_BOXES, 0},
        {"a sphere and a vehicle's sphere", {{Vec3f(0, 0, 0), 0.5f}}, {}, true, 1, 0, 1, DYN_HAS_SPHERES | DYN_HAS_SPECIAL_SPHERES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lod_Z* lod = ShapesLod("SHAPES", c.spheres, c.boxes);
        PhysicObj_G* b = NewBody(BodyNode("BODY", lod));
        // It has to be there before InitPhysics, which does the counting and sets the shape bits.
        if (c.special) b->SpecialSpheres.Add(SpecialSphere{});
        ASSERT_TRUE(b->InitPhysics());
        EXPECT_EQ(b->DurFlag, 2u);
        EXPECT_EQ(b->NbSphereDur, c.nbSpheres);
        EXPECT_EQ(b->NbBoxDur, c.nbBoxes);
        EXPECT_EQ(b->NbSpecialSphere, c.nbSpecial);
        EXPECT_EQ(b->BodySpheres.GetSize(), c.nbSpheres);
        EXPECT_EQ(b->WorldSpheres.GetSize(), c.nbSpheres);
        EXPECT_EQ(b->WorldBoxes.GetSize(), c.nbBoxes);
        // The begin and end pointers must span exactly the taken shapes, and must be equal when
        // there are none, so that a loop over them does nothing.
        EXPECT_EQ(b->WorldSpheresEnd - b->WorldSpheresBegin, c.nbSpheres);
        EXPECT_EQ(b->WorldBoxesEnd - b->WorldBoxesBegin, c.nbBoxes);
        // The mask keeps the three shape bits and leaves out whatever else DynFlags holds.
        EXPECT_EQ(b->DynFlags & 0x7u, c.bits);
        EXPECT_EQ(b->SingleSphere, c.single);
        EXPECT_EQ(b->DurInitialized, 1);
        EXPECT_FLOAT_EQ(b->DurBoundSphere.Radius, b->Radius);
    }
}

TEST_F(PhysicShapesTest, TheShapesAreBuiltOncePerBody) {
    Lod_Z* lod = ShapesLod("SHAPES", {{Vec3f(1, 0, 0), 0.5f}});
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod));
    ASSERT_TRUE(b->InitPhysics());
    // The Lod is changed after the build, by one more matching sphere and a new radius on the
    // first. The second InitDynDur must pick up neither.
    SphereCol_Z more;
    more.Sphere = Sphere_Z(Vec3f(0, 2, 0), 0.25f);
    more.Flag = DYN_DUR_FLAG;
    lod->GetColSpheres().Add(more);
    lod->GetColSpheres()[0].Sphere.Radius = 3.0f;
    b->InitDynDur();
    EXPECT_EQ(b->NbSphereDur, 1);
    EXPECT_EQ(b->BodySpheres.GetSize(), 1);
    EXPECT_FLOAT_EQ(b->BodySpheres[0].Radius, 0.5f);
    EXPECT_EQ(b->DynFlags & 0x7u, DYN_HAS_SPHERES);
    EXPECT_EQ(b->SingleSphere, 1);
    // The iteration reads the object itself.
    Sphere_Z s;
    // The cursor starts at 0 and is moved on by each successful call, so the same variable has to
    // be passed back in.
    s32 it = 0;
    ASSERT_TRUE(b->GetAbsDynSphereDur(s, it));
    // 3 is the radius written into the Lod after the build, while BodySpheres still holds 0.5. The
    // two views can differ once the Lod is edited.
    EXPECT_FLOAT_EQ(s.Radius, 3.0f);
    ASSERT_TRUE(b->GetAbsDynSphereDur(s, it));
    EXPECT_FLOAT_EQ(s.Center.y, 2.0f);
    const Sphere_Z untouched = s;
    // At the end the call returns false and leaves the output sphere as it was.
    EXPECT_FALSE(b->GetAbsDynSphereDur(s, it));
    EXPECT_EQ(std::memcmp(&s, &untouched, sizeof s), 0);
}

TEST_F(PhysicShapesTest, LocalizeMovesTheShapesIntoTheWorldFromATurnedState) {
    const Box_Z box = MakeBox(Vec3f(0, 0, 1), QUAT_NULL, Vec3f(0.5f, 1.0f, 1.5f));
    Lod_Z* lod = ShapesLod("SHAPES", {{Vec3f(1, 0, 0), 0.5f}}, {{box}});
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod));
    SpecialSphere on;
    on.LocalSphere = Sphere_Z(Vec3f(0, 0, 2), 0.25f);
    on.LocalSpin = Vec4f(1, 0, 0, 7);
    on.PushSum = Vec4f(1, 1, 1, 1);
    on.MaxDepth = 3.0f;
    on.Active = 1;
    // Copied from the active record, so its non-zero PushSum and MaxDepth show later whether an
    // inactive record was touched.
    SpecialSphere off = on;
    off.Active = 0;
    b->SpecialSpheres.Add(on);
    b->SpecialSpheres.Add(off);
    ASSERT_TRUE(b->InitPhysics());
    // Extents and radius are already in place after InitPhysics; moving the body does not change
    // them.
    EXPECT_FLOAT_EQ(b->WorldBoxes[0].Extents.z, 1.5f);
    EXPECT_FLOAT_EQ(b->WorldBoxes[0].Radius, box.Radius);

    b->State.Rot = Turn(90.0f, Vec3f(0, 1, 0));
    b->State.Pos = Vec4f(10, 0, 0, 1);
    // The state was written directly, so the world shapes are stale until this call.
    b->LocalizeDynDur();
    const f32 tol = 1e-6f;
    EXPECT_FLOAT_EQ(b->DurBoundSphere.Center.x, 10.0f);
    // Body +x turned about y is world -z, body +z is world +x.
    EXPECT_VEC3_NEAR(b->WorldSpheres[0].Center, 10.0f, 0.0f, -1.0f, tol);
    EXPECT_FLOAT_EQ(b->WorldSpheres[0].Radius, 0.5f);
    const FastBox_Z& w = b->WorldBoxes[0];
    // The box centre (0, 0, 1) turns to (1, 0, 0) and moves by 10, giving x = 11. Its w is 0
    // although the position's w is 1.
    EXPECT_NEAR(w.Center.x, 11.0f, tol);
    EXPECT_NEAR(w.Center.z, 0.0f, tol);
    EXPECT_EQ(w.Center.w, 0.0f);
    // Axes as rows, their transpose, fourth components 0.
    EXPECT_NEAR(w.Axes.m[0][2], -1.0f, tol);
    EXPECT_NEAR(w.Axes.m[2][0], 1.0f, tol);
    EXPECT_NEAR(w.TAxes.m[2][0], -1.0f, tol);
    EXPECT_NEAR(w.TAxes.m[0][2], 1.0f, tol);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.Axes.m[k][3], 0.0f);
        EXPECT_EQ(w.TAxes.m[k][3], 0.0f);
        EXPECT_EQ(w.Axes.m[3][k], 0.0f);
    }
    const SpecialSphere& s = b->SpecialSpheres[0];
    EXPECT_VEC3_NEAR(s.WorldSphere.Center, 12.0f, 0.0f, 0.0f, tol);
    EXPECT_FLOAT_EQ(s.WorldSphere.Radius, 0.25f);
    // The spin is a direction: it is turned but not moved, and the 7 in its fourth component is
    // dropped.
    EXPECT_NEAR(s.WorldSpin.z, -1.0f, tol);
    EXPECT_EQ(s.WorldSpin.w, 0.0f);
    // The per-step sums of an active record are cleared when it is placed, so contacts from an
    // earlier step do not carry over.
    EXPECT_EQ(s.PushSum.x, 0.0f);
    EXPECT_EQ(s.MaxDepth, 0.0f);
    // An inactive record is left as it was.
    EXPECT_EQ(b->SpecialSpheres[1].MaxDepth, 3.0f);
    EXPECT_EQ(b->SpecialSpheres[1].PushSum.x, 1.0f);
}

// The reference: the closest point of the box in double.
struct RefContact {
    // When hit is false the other members are zero and mean nothing.
    bool hit;
    double depth;
    DVec normal, point;
};
// Works in the box's frame: the sphere centre is projected on the three axes and clamped to the
// half extents, and what is left over is the vector from the closest point of the box. It reads
// the same Axes rows as the tested function, so it cannot notice a box whose axes are wrong.
RefContact RefSphereVsBox(const Sphere_Z& s, const FastBox_Z& b) {
    const DVec c = MathRef::D(s.Center);
    const double r = s.Radius;
    const DVec centre{b.Center.x, b.Center.y, b.Center.z};
    const DVec axis[3] = {{b.Axes.m[0][0], b.Axes.m[0][1], b.Axes.m[0][2]},
                          {b.Axes.m[1][0], b.Axes.m[1][1], b.Axes.m[1][2]},
                          {b.Axes.m[2][0], b.Axes.m[2][1], b.Axes.m[2][2]}};
    const double h[3] = {b.Extents.x, b.Extents.y, b.Extents.z};
    const DVec g = c - centre;
    double l[3], e[3], d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        l[k] = g.Dot(axis[k]);
        e[k] = l[k] - std::clamp(l[k], -h[k], h[k]);
        d2 += e[k] * e[k];
    }
    RefContact out{false, 0.0, {0, 0, 0}, {0, 0, 0}};
    // Strictly greater, so a sphere that just touches counts as a hit with depth 0.
    if (d2 > r * r) return out;
    double n[3] = {0, 0, 0};
    // 0.0001 is 0.01 squared. A centre closer than that to the box is handled like one inside it,
    // which avoids dividing by a tiny distance.
    if (d2 > 0.0001) {
        const double d = std::sqrt(d2);
        for (int k = 0; k < 3; ++k) n[k] = e[k] / d;
        out.depth = r - d;
    } else {
        // The axis with the least distance to a face wins. The comparison is strict, so equal
        // distances keep the lower index, x before y before z.
        int best = 0;
        for (int k = 1; k < 3; ++k)
            if (h[k] - std::fabs(l[k]) < h[best] - std::fabs(l[best])) best = k;
        // A centre lying exactly in the middle of the chosen axis has no side to be pushed to, and
        // its normal is zero.
        n[best] = l[best] > 0 ? 1.0 : (l[best] < 0 ? -1.0 : 0.0);
        out.depth = r + h[best] - std::fabs(l[best]);
    }
    out.hit = true;
    out.normal = axis[0] * n[0] + axis[1] * n[1] + axis[2] * n[2];
    // The point lies halfway between the box face and the sphere's deepest point. For a centre 0.2
    // outside a face and r = 0.3, the depth is 0.1 and the point is 0.3 - 0.05 = 0.25 back from
    // the centre, 0.05 inside the face.
    out.point = c - out.normal * (r - out.depth / 2.0);
    return out;
}

TEST_F(PhysicShapesTest, SphereAgainstBoxMatchesTheReference) {
    const Quat q = Turn(30.0f, Vec3f(0.0f, 0.6f, 0.8f));
    const Vec3f centre(1, 2, 3);
    FastBox_Z box;
    box = MakeBox(centre, q, Vec3f(0.5f, 1.0f, 1.5f));
    // Sphere centres given in box coordinates.
    struct Case {
        const char* name;
        Vec3f local;
        f32 r;
        bool hit;
        // Written by hand in box coordinates. In the last case each axis is only 0.3 outside, but
        // together that is 0.52, more than the radius 0.5, so a test of each axis alone would
        // report a hit.
        Vec3f localNormal;
    } cases[] = {
        {"outside a face", Vec3f(0.7f, 0.0f, 0.2f), 0.3f, true, Vec3f(1, 0, 0)},
        {"outside an edge", Vec3f(0.6f, 1.1f, 0.0f), 0.3f, true, Vec3f(0.70710678f, 0.70710678f, 0)},
        {"outside a corner", Vec3f(-0.6f, 1.1f, -1.6f), 0.3f, true, Vec3f(-0.57735f, 0.57735f, -0.57735f)},
        {"inside near x", Vec3f(0.4f, 0.1f, 0.2f), 0.2f, true, Vec3f(1, 0, 0)},
        {"inside near y", Vec3f(0.0f, -0.9f, 0.2f), 0.2f, true, Vec3f(0, -1, 0)},
        {"inside near z", Vec3f(0.1f, 0.2f, 1.45f), 0.2f, true, Vec3f(0, 0, 1)},
        {"the centre", Vec3f(0.0f, 0.0f, 0.0f), 0.2f, true, Vec3f(0, 0, 0)},
        {"outside by less than 0.01", Vec3f(0.505f, 0.0f, 0.0f), 0.1f, true, Vec3f(1, 0, 0)},
        {"apart", Vec3f(0.9f, 0.0f, 0.0f), 0.3f, false, Vec3f(0, 0, 0)},
        {"apart at a corner", Vec3f(0.8f, 1.3f, 1.8f), 0.5f, false, Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sphere_Z s(centre + q * c.local, c.r);
        PENETRATION p;
        // Filled with a fixed pattern and copied, so a miss can be checked byte by byte for having
        // written nothing.
        std::memset(static_cast<void*>(&p), 0x5A, sizeof p);
        PENETRATION poisoned;
        std::memcpy(static_cast<void*>(&poisoned), &p, sizeof p);
        const int got = DynSphereVsBox(&s, &box, &p);
        const RefContact ref = RefSphereVsBox(s, box);
        // Checks the reference against the hand-written table first, so that the two cannot agree
        // on a wrong answer.
        ASSERT_EQ(ref.hit, c.hit);
        EXPECT_EQ(got, c.hit ? 1 : 0);
        if (!c.hit) {
            EXPECT_EQ(std::memcmp(&p, &poisoned, sizeof p), 0);
            continue;
        }
        EXPECT_NEAR(p.Depth, ref.depth, 1e-5);
        EXPECT_NEAR(p.Normal.x, ref.normal.x, 1e-5);
        EXPECT_NEAR(p.Normal.y, ref.normal.y, 1e-5);
        EXPECT_NEAR(p.Normal.z, ref.normal.z, 1e-5);
        EXPECT_EQ(p.Normal.w, 0.0f);
        EXPECT_NEAR(p.Point.x, ref.point.x, 1e-5);
        EXPECT_NEAR(p.Point.y, ref.point.y, 1e-5);
        EXPECT_NEAR(p.Point.z, ref.point.z, 1e-5);
        EXPECT_EQ(p.Point.w, 0.0f);
        // The expected box-frame normal, turned into the world.
        const Vec3f n = q * c.localNormal;
        EXPECT_NEAR(p.Normal.x, n.x, 1e-4f);
        EXPECT_NEAR(p.Normal.y, n.y, 1e-4f);
        EXPECT_NEAR(p.Normal.z, n.z, 1e-4f);
    }
    // The centre case: the smallest half extent's axis, depth r + that extent; just outside:
    // the chosen distance is negative, the depth a little under r.
    Sphere_Z atCentre(centre, 0.2f);
    PENETRATION p;
    ASSERT_EQ(DynSphereVsBox(&atCentre, &box, &p), 1);
    // 0.2 + 0.5 = 0.7, x being the smallest half extent.
    EXPECT_NEAR(p.Depth, 0.7f, 1e-6f);
    Sphere_Z justOut(centre + q * Vec3f(0.505f, 0, 0), 0.1f);
    ASSERT_EQ(DynSphereVsBox(&justOut, &box, &p), 1);
    // The centre is 0.005 past the face, under the 0.01 limit, so the inside rule applies: 0.1 +
    // 0.5 - 0.505 = 0.095.
    EXPECT_NEAR(p.Depth, 0.095f, 1e-5f);
    // Equal half extents: x wins the tie.
    FastBox_Z cube;
    cube = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(1, 1, 1));
    Sphere_Z mid(Vec3f(0, 0, 0), 0.5f);
    ASSERT_EQ(DynSphereVsBox(&mid, &cube, &p), 1);
    // 0.5 + 1 = 1.5. The normal is zero because the centre has no offset along the chosen axis.
    EXPECT_FLOAT_EQ(p.Depth, 1.5f);
    EXPECT_EQ(p.Normal.x, 0.0f);
    EXPECT_EQ(p.Normal.y, 0.0f);
    EXPECT_EQ(p.Normal.z, 0.0f);
}

TEST_F(PhysicShapesTest, TouchIsStrictForSpheresAndInclusiveForBoxes) {
    const Box_Z box = MakeBox(Vec3f(5, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    PhysicObj_G* b = ActiveBody({{Vec3f(0, 0, 0), 0.5f}}, {{box}});
    SpecialSphere special;
    special.LocalSphere = Sphere_Z(Vec3f(0, 10, 0), 1.0f);
    special.Active = 1;
    b->SpecialSpheres.Add(special);
    // The special sphere is added after ActiveBody, so its count is set by hand, and
    // LocalizeDynDur then gives it a world position.
    b->NbSpecialSphere = 1;
    b->LocalizeDynDur();
    // The touching cases use numbers that floats hold exactly, so they test equality itself: 0.5 +
    // 0.5 = 1 for the spheres, and 6 - 0.5 = 5.5 for the box face at 5 + 0.5. The last sphere sits
    // on the special sphere's centre and still gives false, because this test does not look at
    // special spheres.
    struct Case {
        const char* name;
        Vec3f c;
        f32 r;
        bool touches;
    } cases[] = {
        {"sphere overlapping", Vec3f(0.9f, 0, 0), 0.5f, true},
        {"sphere exactly touching", Vec3f(1.0f, 0, 0), 0.5f, false},
        {"box exactly touching a face", Vec3f(6.0f, 0, 0), 0.5f, true},
        {"box overlapping", Vec3f(5.75f, 0, 0), 0.5f, true},
        {"box apart", Vec3f(6.25f, 0, 0), 0.5f, false},
        {"box apart at a corner", Vec3f(5.8f, 0.8f, 0.8f), 0.5f, false},
        {"box inside", Vec3f(5.0f, 0.1f, 0), 0.1f, true},
        {"only the special sphere", Vec3f(0, 10, 0), 0.5f, false},
    };
    for (const Case& c : cases) {
        Sphere_Z s(c.c, c.r);
        EXPECT_EQ(b->DoesTouchSphere(&s), c.touches) << c.name;
    }
}

}  // namespace
