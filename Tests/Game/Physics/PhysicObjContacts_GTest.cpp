// Contacts between two bodies: sphere pairs, a box against a sphere, box pairs, special spheres,
// the pair's parameters, the flags without records, the full buffer, the copy for the
// stabilisation, and the bounded scratch.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/World/FastBoxVsCol.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

using physfix::MakeBox;

// Gives the tests a world of their own and up to four bodies with record buffers. A test calls
// GetCollisions on one body with the other as argument, then reads the records between the first
// body's PenetrationBegin and PenetrationEnd.
class PhysicContactsTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        // The scratch test looks into this world's Scratch, so it has to be the current world
        // before a body is asked for its collisions.
        CurrentWorld = &world;
    }
    void TearDown() override {
        CurrentWorld = nullptr;
        // The switch is global and one test turns it on. A failed ASSERT there returns before the
        // test turns it off again, so it is cleared here for the tests that follow.
        Dyn_Stabilization = 0;
        PhysicsBodyTest::TearDown();
    }
    // An active body with its own record buffer.
    PhysicObj_G* Body(std::initializer_list<SphereSpec> spheres, std::initializer_list<BoxSpec> boxes = {},
                      const Vec3f& at = Vec3f(0, 0, 0)) {
        PhysicObj_G* b = ActiveBody(spheres, boxes, at);
        // Buffers are handed out from the front with no bounds check, so a test may call this four
        // times at most unless it sets used back to 0. Tests that place a buffer by hand take one
        // from the far end.
        PENETRATION* buf = buffers[used++];
        b->PenetrationBegin = b->PenetrationEnd = buf;
        b->PenetrationCount = 0;
        return b;
    }
    // Counts by the pointers, not by PenetrationCount, so that a test can check that the two
    // agree.
    static s32 Records(const PhysicObj_G* b) { return static_cast<s32>(b->PenetrationEnd - b->PenetrationBegin); }

    PhysicWorld_G world;
    PENETRATION buffers[4][PHYS_PENETRATION_RECORDS]{};
    s32 used = 0;
};

TEST_F(PhysicContactsTest, TwoSpheresGiveOneRecordInTheFirstBodysBuffer) {
    PhysicObj_G* a = Body({{Vec3f(0, 0, 0), 0.5f}});
    PhysicObj_G* b = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(0.8f, 0, 0));
    // The centres are 0.8 apart and the radii add up to 1.0, so the depth is 0.2. The normal
    // points from b towards a, the way a has to move, and the point 0.4 is the middle of the
    // overlap, which runs from 0.3 to 0.5.
    a->GetCollisions(b);
    ASSERT_EQ(Records(a), 1);
    EXPECT_EQ(Records(b), 0);
    const PENETRATION& p = a->PenetrationBegin[0];
    EXPECT_EQ(p.Obj, a);
    EXPECT_EQ(p.OtherObj, b);
    EXPECT_VEC3_NEAR(Vec3f(p.Normal), -1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_NEAR(p.Depth, 0.2f, 1e-6f);
    EXPECT_VEC3_NEAR(Vec3f(p.Point), 0.4f, 0.0f, 0.0f, 1e-6f);
    EXPECT_EQ(p.Normal.w, 0.0f);
    EXPECT_EQ(p.SurfaceVelocity.x, 0.0f);
    EXPECT_EQ(a->PenetrationCount, 1);
    EXPECT_EQ(a->TouchedNow, 1);
    EXPECT_EQ(b->TouchedNow, 1);
    EXPECT_EQ(a->ContactNow, 1);
    EXPECT_EQ(b->ContactNow, 1);
    // Radius 1 against radius 1 at 1.5.
    PENETRATION q;
    // The primitive alone, without bodies: 1 + 1 - 1.5 leaves a depth of 0.5, and the overlap from
    // 0.5 to 1 has its middle at 0.75.
    ASSERT_TRUE(PhysSphereVsSphere(Vec3f(0, 0, 0), 1.0f, Vec3f(1.5f, 0, 0), 1.0f, &q));
    EXPECT_NEAR(q.Depth, 0.5f, 1e-6f);
    EXPECT_NEAR(q.Point.x, 0.75f, 1e-6f);
    // Touching and concentric spheres give nothing.
    EXPECT_FALSE(PhysSphereVsSphere(Vec3f(0, 0, 0), 0.5f, Vec3f(1, 0, 0), 0.5f, &q));
    // Between equal centres there is no direction to take a normal from, so the answer is no
    // contact even though the spheres overlap fully.
    EXPECT_FALSE(PhysSphereVsSphere(Vec3f(2, 0, 0), 0.5f, Vec3f(2, 0, 0), 0.5f, &q));
    PhysicObj_G* c = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(1.0f, 0, 0));
    c->GetCollisions(b);  // 0.2 apart and 1.0 across: overlapping
    PhysicObj_G* d = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(0.8f, 0, 0));
    d->GetCollisions(b);  // concentric with b
    EXPECT_EQ(Records(d), 0);
    // Only d can show this: b's flag is already set by the earlier contacts. The flags belong to a
    // contact found, not to a pair tested.
    EXPECT_EQ(d->TouchedNow, 0);
}

TEST_F(PhysicContactsTest, AnOwnBoxAgainstTheOthersSphereIsPushedAwayFromTheSphere) {
    const Box_Z box = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    PhysicObj_G* a = Body({}, {{box}});
    PhysicObj_G* b = Body({{Vec3f(0, 0, 0), 0.3f}}, {}, Vec3f(0.7f, 0, 0));
    // The box's face is at x = 0.5 and the sphere reaches back to 0.7 - 0.3 = 0.4, hence the depth
    // of 0.1. The normal is the one for the box's body, so it points away from the sphere.
    a->GetCollisions(b);
    ASSERT_EQ(Records(a), 1);
    const PENETRATION& p = a->PenetrationBegin[0];
    EXPECT_VEC3_NEAR(Vec3f(p.Normal), -1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_NEAR(p.Depth, 0.1f, 1e-6f);
    // And the sphere's body against the box: pushed the other way.
    b->GetCollisions(a);
    ASSERT_EQ(Records(b), 1);
    EXPECT_VEC3_NEAR(Vec3f(b->PenetrationBegin[0].Normal), 1.0f, 0.0f, 0.0f, 1e-6f);
}

TEST_F(PhysicContactsTest, BoxPairsGiveTheBoxQuerysContactsFromTheOtherBody) {
    const Box_Z box = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    PhysicObj_G* a = Body({}, {{box}});
    PhysicObj_G* b = Body({}, {{box}}, Vec3f(0, 0.9f, 0));
    a->GetCollisions(b);
    // The reference: the query itself, the other body's box first.
    FastBoxVsCol q{};
    Vec4f points[8];
    f32 depths[8];
    // The order matters: the records are compared with this query's results one by one and without
    // tolerance, so both must hand the boxes over in the same order. Here that also makes the
    // normal point from b to a.
    q.Box1 = b->WorldBoxesBegin;
    q.Box2 = a->WorldBoxesBegin;
    q.Contacts = points;
    q.Depths = depths;
    const s32 k = FastBoxVsFastBox(&q);
    ASSERT_GT(k, 0);
    ASSERT_EQ(Records(a), k);
    for (s32 i = 0; i < k; ++i) {
        const PENETRATION& p = a->PenetrationBegin[i];
        EXPECT_VEC3_NEAR(Vec3f(p.Normal), 0.0f, -1.0f, 0.0f, 1e-5f);
        // Exact comparison is right here, since both sides come from the same query on the same
        // world boxes.
        EXPECT_EQ(p.Depth, depths[i]);
        EXPECT_EQ(p.Point.x, points[i].x);
        EXPECT_EQ(p.OtherObj, b);
    }
    // Apart: the culls leave nothing.
    PhysicObj_G* far = Body({}, {{box}}, Vec3f(0, 3, 0));
    // The gap between the boxes is 2. Records are appended to what the buffer already holds, so an
    // unchanged count of k means that this call added nothing.
    a->GetCollisions(far);
    EXPECT_EQ(Records(a), k);
}

TEST_F(PhysicContactsTest, ABoxFarFromTheCentreOfMassIsNotCulledAway) {
    // The body's only box lies 2 from its centre of mass: its bounding sphere stands at the box,
    // and the other body's box that overlaps it is tested.
    const Box_Z off = MakeBox(Vec3f(2, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    const Box_Z box = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    PhysicObj_G* a = Body({}, {{off}});
    PhysicObj_G* b = Body({}, {{box}}, Vec3f(2.9f, 0, 0));
    // Makes sure the setup is the intended one. Two spheres just around these boxes have radii of
    // about 0.87 each; with a's standing at the origin instead of at 2, b's centre at 2.9 would be
    // out of reach and the pair lost.
    ASSERT_FLOAT_EQ(a->BoundCenter.x, 2.0f);
    // In x, a's box covers 1.5 to 2.5 and b's 2.4 to 3.4, which gives the depth of 0.1.
    a->GetCollisions(b);
    ASSERT_GT(Records(a), 0);
    EXPECT_VEC3_NEAR(Vec3f(a->PenetrationBegin[0].Normal), -1.0f, 0.0f, 0.0f, 1e-5f);
    EXPECT_NEAR(a->PenetrationBegin[0].Depth, 0.1f, 1e-5f);
}

TEST_F(PhysicContactsTest, SpecialSpheresCarryTheirSpinPushAndDepthButNeverMeetEachOther) {
    PhysicObj_G* a = Body({{Vec3f(0, 0, 0), 0.5f}});
    // Built by hand and not through Body, because the special sphere has to be in the list before
    // InitPhysics runs. The body has no other shape.
    PhysicObj_G* raft = NewBody(BodyNode("RAFT", ShapesLod("NONE", {}), Vec3f(0.8f, 0, 0)));
    SpecialSphere s;
    s.LocalSphere = Sphere_Z(Vec3f(0, 0, 0), 0.5f);
    s.LocalSpin = Vec4f(0, 0, 2, 0);
    s.ContactParams = Vec4f(0.5f, 0.1f, 10.0f, 0.4f);
    s.Active = 1;
    raft->SpecialSpheres.Add(s);
    ASSERT_TRUE(raft->InitPhysics());
    raft->PenetrationBegin = raft->PenetrationEnd = buffers[3];
    // The plain body against the special sphere.
    a->GetCollisions(raft);
    ASSERT_EQ(Records(a), 1);
    const PENETRATION& p = a->PenetrationBegin[0];
    EXPECT_NEAR(p.Depth, 0.2f, 1e-6f);
    // (c - point) x spin with c the special sphere's centre: (0.4, 0, 0) x (0, 0, 2) = (0, -0.8, 0).
    EXPECT_VEC3_NEAR(Vec3f(p.SurfaceVelocity), 0.0f, -0.8f, 0.0f, 1e-6f);
    const SpecialSphere& w = raft->SpecialSpheres[0];
    // The record goes to a, but the special sphere keeps its own account of the contact: the
    // greatest depth, and the sum of the pushes, here the normal -1 times the depth 0.2.
    EXPECT_NEAR(w.MaxDepth, 0.2f, 1e-6f);
    EXPECT_NEAR(w.PushSum.x, -0.2f, 1e-6f);
    // The special sphere's own contacts carry its parameters against the other body's.
    a->GroundContactParams = Vec4f(1.0f, 0.6f, 5.0f, 0.9f);
    raft->GetCollisions(a);
    ASSERT_EQ(Records(raft), 1);
    const PENETRATION& r = raft->PenetrationBegin[0];
    // The smaller value wins component by component: 0.1 of 0.1 and 0.6, 5 of 10 and 5, 0.4 of 0.4
    // and 0.9. The middle one comes from a, so the sphere's set is not simply copied.
    EXPECT_FLOAT_EQ(r.Friction, 0.1f);
    EXPECT_FLOAT_EQ(r.Param2, 5.0f);
    EXPECT_FLOAT_EQ(r.EnergyLoss, 0.4f);
    // (point - c) x spin: (-0.4, 0, 0) x (0, 0, 2) = (0, 0.8, 0).
    EXPECT_VEC3_NEAR(Vec3f(r.SurfaceVelocity), 0.0f, 0.8f, 0.0f, 1e-6f);
    // Special against special: nothing.
    PhysicObj_G* other = NewBody(BodyNode("OTHER", ShapesLod("NONE2", {}), Vec3f(0.8f, 0, 0)));
    other->SpecialSpheres.Add(s);
    ASSERT_TRUE(other->InitPhysics());
    other->PenetrationBegin = other->PenetrationEnd = buffers[2];
    other->GetCollisions(raft);
    EXPECT_EQ(Records(other), 0);
    EXPECT_EQ(other->TouchedNow, 0);
}

TEST_F(PhysicContactsTest, ThePairsParametersAreTheSmallerOfEach) {
    PhysicObj_G* a = Body({{Vec3f(0, 0, 0), 0.5f}});
    PhysicObj_G* b = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(0.8f, 0, 0));
    a->GroundContactParams = Vec4f(1.0f, 0.3f, 1000.0f, 0.2f);
    b->GroundContactParams = Vec4f(2.0f, 0.6f, 10.0f, 0.9f);
    a->GetCollisions(b);
    ASSERT_EQ(Records(a), 1);
    const PENETRATION& p = a->PenetrationBegin[0];
    // Param2 comes from b and the other three from a, so neither body's set taken whole would
    // pass.
    EXPECT_FLOAT_EQ(p.Param0, 1.0f);
    EXPECT_FLOAT_EQ(p.Friction, 0.3f);
    EXPECT_FLOAT_EQ(p.Param2, 10.0f);
    EXPECT_FLOAT_EQ(p.EnergyLoss, 0.2f);
}

TEST_F(PhysicContactsTest, ATouchedOrFixedStepPairSetsTheFlagsButCommitsNothing) {
    struct Case {
        const char* name;
        u8 touchedA, fixedB;
    } cases[] = {{"touched", 1, 0}, {"fixed step", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again at the first buffer, so the number of cases is not bound by the four
        // buffers. The bodies of the case before are no longer used.
        used = 0;
        PhysicObj_G* a = Body({{Vec3f(0, 0, 0), 0.5f}});
        PhysicObj_G* b = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(0.8f, 0, 0));
        // Touched is set before the query and keeps records from being stored; TouchedNow is what
        // the query itself sets. The two must not be confused.
        a->Touched = c.touchedA;
        b->FixedStep = c.fixedB;
        a->GetCollisions(b);
        // The same pose gives one record in the first test, so it is the flag under test that
        // holds it back here.
        EXPECT_EQ(Records(a), 0);
        EXPECT_EQ(a->TouchedNow, 1);
        EXPECT_EQ(b->TouchedNow, 1);
        EXPECT_EQ(a->ContactNow, 1);
        EXPECT_EQ(b->ContactNow, 1);
    }
}

TEST_F(PhysicContactsTest, TheStabilisationCopiesTheRecordTurnedAndAFullBufferDropsTheRest) {
    PhysicObj_G* a = Body({{Vec3f(0, 0, 0), 0.5f}});
    PhysicObj_G* b = Body({{Vec3f(0, 0, 0), 0.5f}}, {}, Vec3f(0.8f, 0, 0));
    // With the switch on, one call fills both buffers: a's as usual and b's with a copy whose
    // normal is reversed.
    Dyn_Stabilization = 1;
    a->GetCollisions(b);
    ASSERT_EQ(Records(a), 1);
    ASSERT_EQ(Records(b), 1);
    EXPECT_EQ(b->PenetrationCount, 1);
    EXPECT_VEC3_NEAR(Vec3f(b->PenetrationBegin[0].Normal), 1.0f, 0.0f, 0.0f, 1e-6f);
    // Obj therefore names the body that ran the query, not the owner of the buffer the record lies
    // in.
    EXPECT_EQ(b->PenetrationBegin[0].Obj, a);  // copied unchanged
    Dyn_Stabilization = 0;
    // 63 more: the 64th stays, the 65th is dropped.
    for (int i = 0; i < 70; ++i) a->GetCollisions(b);
    EXPECT_EQ(Records(a), PHYS_PENETRATION_RECORDS);
    EXPECT_EQ(a->PenetrationCount, PHYS_PENETRATION_RECORDS);
    PENETRATION extra{};
    // Adding straight to the full buffer must leave both the count and the caller's record as they
    // were; extra starts with a null Obj and still has it afterwards.
    AddGlobalPenetrationResult(a, b, extra);
    EXPECT_EQ(a->PenetrationCount, PHYS_PENETRATION_RECORDS);
    EXPECT_EQ(extra.Obj, nullptr);
}

TEST_F(PhysicContactsTest, AHundredContactsOfOnePairStayWithinTheScratch) {
    // The list is a named variable because its elements live only as long as it does, and both
    // bodies are built from it. The farthest two spheres are about 0.39 apart with radii adding up
    // to 1, so all 10 x 10 pairs touch, more than the 64 records.
    std::initializer_list<SphereSpec> ten = {
        {Vec3f(0.00f, 0, 0), 0.5f}, {Vec3f(0.01f, 0, 0), 0.5f}, {Vec3f(0.02f, 0, 0), 0.5f}, {Vec3f(0.03f, 0, 0), 0.5f},
        {Vec3f(0.04f, 0, 0), 0.5f}, {Vec3f(0.05f, 0, 0), 0.5f}, {Vec3f(0.06f, 0, 0), 0.5f}, {Vec3f(0.07f, 0, 0), 0.5f},
        {Vec3f(0.08f, 0, 0), 0.5f}, {Vec3f(0.09f, 0, 0), 0.5f}};
    PhysicObj_G* a = Body(ten);
    PhysicObj_G* b = Body(ten, {}, Vec3f(0.3f, 0.001f, 0));
    // What follows the records in the scratch must stay untouched.
    std::memset(static_cast<void*>(world.Scratch.BoxPoints), 0x5A, sizeof world.Scratch.BoxPoints);
    unsigned char poison[sizeof world.Scratch.BoxPoints];
    std::memset(poison, 0x5A, sizeof poison);
    a->GetCollisions(b);
    // A byte changed here means that contacts were written past the end of the scratch's record
    // array.
    EXPECT_EQ(std::memcmp(world.Scratch.BoxPoints, poison, sizeof poison), 0);
    EXPECT_EQ(Records(a), PHYS_PENETRATION_RECORDS);
    // The first 64 pairs in order: own sphere 0 against the other's ten, then sphere 1, ...; the
    // 64th is own sphere 6 against the other's sphere 3.
    const f32 dx = 0.33f - 0.06f, dy = 0.001f;
    // Index 63 is 6 * 10 + 3: own sphere 6 at 0.06 and the other's sphere 3 at 0.33, 0.27 apart in
    // x, so about 0.73 deep.
    EXPECT_NEAR(a->PenetrationBegin[63].Depth, 1.0f - std::sqrt(dx * dx + dy * dy), 1e-5f);
    EXPECT_NEAR(a->PenetrationBegin[9].Depth, 1.0f - std::sqrt(0.39f * 0.39f + dy * dy), 1e-5f);
}

// The records of a pair by the same primitive tests on every shape pair, without any cull.
std::vector<PENETRATION> ReferenceContacts(PhysicObj_G* a, PhysicObj_G* b) {
    // Pairs the shapes kind by kind and needs both bodies initialised, since it reads their world
    // shapes. The order of the result is free, because ContactKeys sorts before the comparison.
    std::vector<PENETRATION> out;
    PENETRATION p{};
    // Inactive special spheres are left out, so the comparison also demands that GetCollisions
    // ignores them.
    auto specials = [](PhysicObj_G* o) {
        std::vector<SpecialSphere*> v;
        for (s32 i = 0; i < o->SpecialSpheres.GetSize(); ++i)
            if (o->SpecialSpheres[i].Active) v.push_back(&o->SpecialSpheres[i]);
        return v;
    };
    for (Sphere_Z* s = a->WorldSpheresBegin; s != a->WorldSpheresEnd; ++s) {
        for (Sphere_Z* o = b->WorldSpheresBegin; o != b->WorldSpheresEnd; ++o)
            if (PhysSphereVsSphere(s->Center, s->Radius, o->Center, o->Radius, &p)) out.push_back(p);
        for (SpecialSphere* sp : specials(b))
            if (PhysSphereVsSphere(s->Center, s->Radius, sp->WorldSphere.Center, sp->WorldSphere.Radius, &p)) out.push_back(p);
        for (FastBox_Z* x = b->WorldBoxesBegin; x != b->WorldBoxesEnd; ++x)
            if (DynSphereVsBox(s, x, &p)) out.push_back(p);
    }
    // DynSphereVsBox gives the normal that pushes the sphere. Where the box is a's and the sphere
    // b's, the record needs the push on the box, so the normal is negated; the argument is a copy
    // and p stays as it is.
    auto turned = [](PENETRATION q) {
        q.Normal = Vec4f(-q.Normal.x, -q.Normal.y, -q.Normal.z, -q.Normal.w);
        return q;
    };
    for (FastBox_Z* y = a->WorldBoxesBegin; y != a->WorldBoxesEnd; ++y) {
        for (Sphere_Z* o = b->WorldSpheresBegin; o != b->WorldSpheresEnd; ++o)
            if (DynSphereVsBox(o, y, &p)) out.push_back(turned(p));
        for (SpecialSphere* sp : specials(b))
            if (DynSphereVsBox(&sp->WorldSphere, y, &p)) out.push_back(turned(p));
    }
    // The other body's box goes first, as in the box pair test; the keys are compared exactly, so
    // swapping the two could change the sign or the last digits.
    for (FastBox_Z* x = b->WorldBoxesBegin; x != b->WorldBoxesEnd; ++x)
        for (FastBox_Z* y = a->WorldBoxesBegin; y != a->WorldBoxesEnd; ++y) {
            FastBoxVsCol q{};
            Vec4f points[8];
            f32 depths[8];
            q.Box1 = x;
            q.Box2 = y;
            q.Contacts = points;
            q.Depths = depths;
            const s32 k = FastBoxVsFastBox(&q);
            for (s32 i = 0; i < k; ++i) {
                // The query gives one normal for the whole box pair, shared by its k contacts;
                // only depth and point differ.
                p.Normal = Vec4f(q.Normal.x, q.Normal.y, q.Normal.z, 0.0f);
                p.Depth = depths[i];
                p.Point = points[i];
                out.push_back(p);
            }
        }
    // No loop over b's special spheres here: two special spheres never make a contact with each
    // other.
    for (SpecialSphere* sp : specials(a)) {
        for (Sphere_Z* o = b->WorldSpheresBegin; o != b->WorldSpheresEnd; ++o)
            if (PhysSphereVsSphere(sp->WorldSphere.Center, sp->WorldSphere.Radius, o->Center, o->Radius, &p)) out.push_back(p);
        for (FastBox_Z* x = b->WorldBoxesBegin; x != b->WorldBoxesEnd; ++x)
            if (DynSphereVsBox(&sp->WorldSphere, x, &p)) out.push_back(p);
    }
    return out;
}

using ContactKey = std::tuple<f32, f32, f32, f32, f32, f32, f32>;
// Reduces records to depth, point and normal and sorts them, so two sets match whatever order they
// were found in. Duplicates stay, so a contact reported twice still shows. Bodies and pair
// parameters are not compared.
std::vector<ContactKey> ContactKeys(const PENETRATION* begin, const PENETRATION* end) {
    std::vector<ContactKey> keys;
    for (const PENETRATION* p = begin; p != end; ++p)
        keys.emplace_back(p->Depth, p->Point.x, p->Point.y, p->Point.z, p->Normal.x, p->Normal.y, p->Normal.z);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST_F(PhysicContactsTest, RandomPairsGiveTheRecordsOfEveryShapePairWithoutCulls) {
    // The fixed seed makes a failing pair come back on the next run, and the trace below gives its
    // index.
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<f32> unit(-1.0f, 1.0f), size(0.1f, 0.5f), angle(0.0f, 360.0f);
    auto turn = [&] {
        Vec3f axis(unit(rng), unit(rng), unit(rng));
        // An axis shorter than 0.01 is replaced before the division by its length, which could
        // otherwise be by zero.
        if (axis.GetNorm2() < 1e-4f) axis = Vec3f(0, 1, 0);
        axis *= 1.0f / axis.GetNorm();
        return physfix::Turn(angle(rng), axis);
    };
    s32 withContacts = 0, withBoxPairs = 0;
    for (int pair = 0; pair < 150; ++pair) {
        SCOPED_TRACE(pair);
        PhysicObj_G* bodies[2];
        for (int k = 0; k < 2; ++k) {
            Lod_Z* lod = NewLod("RANDOM");
            // Zero to two of each kind, so a body may have no shapes at all; such a pair must
            // simply give no records.
            const int nbSpheres = static_cast<int>(rng() % 3), nbBoxes = static_cast<int>(rng() % 3);
            for (int i = 0; i < nbSpheres; ++i) {
                SphereCol_Z c;
                c.Sphere = Sphere_Z(Vec3f(unit(rng), unit(rng), unit(rng)) * 0.5f, size(rng));
                c.Flag = DYN_DUR_FLAG;
                lod->GetColSpheres().Add(c);
            }
            for (int i = 0; i < nbBoxes; ++i) {
                BoxCol_Z c;
                c.Box = MakeBox(Vec3f(unit(rng), unit(rng), unit(rng)) * 0.5f, turn(), Vec3f(size(rng), size(rng), size(rng)));
                c.Flag = DYN_DUR_FLAG;
                lod->GetColBoxes().Add(c);
            }
            PhysicObj_G* b = NewBody(BodyNode("RANDOM", lod, Vec3f(unit(rng), unit(rng), unit(rng)) * 0.8f, turn()));
            if (rng() % 2) {
                SpecialSphere s;
                s.LocalSphere = Sphere_Z(Vec3f(unit(rng), unit(rng), unit(rng)) * 0.5f, size(rng));
                s.LocalSpin = Vec4f(unit(rng), unit(rng), unit(rng), 0.0f);
                s.ContactParams = Vec4f(1.0f, 0.5f, 100.0f, 0.5f);
                // One special sphere in four is inactive on average, which keeps the rule that
                // such spheres give no contact under test.
                s.Active = rng() % 4 ? 1 : 0;
                b->SpecialSpheres.Add(s);
            }
            ASSERT_TRUE(b->InitPhysics());
            // The two buffers serve all 150 pairs; setting the end back to the start drops the
            // records of the pair before.
            b->PenetrationBegin = b->PenetrationEnd = buffers[k];
            b->PenetrationCount = 0;
            bodies[k] = b;
        }
        const std::vector<PENETRATION> ref = ReferenceContacts(bodies[0], bodies[1]);
        bodies[0]->GetCollisions(bodies[1]);
        // A full buffer drops records, which would make the comparison fail for the wrong reason.
        // With two spheres, two boxes and one special sphere per body, the most is 10 + 6 + 4
        // single contacts and 4 box pairs of up to 8, 52 in all.
        ASSERT_LE(ref.size(), static_cast<size_t>(PHYS_PENETRATION_RECORDS));
        EXPECT_EQ(ContactKeys(bodies[0]->PenetrationBegin, bodies[0]->PenetrationEnd),
                  ContactKeys(ref.data(), ref.data() + ref.size()));
        if (!ref.empty()) ++withContacts;
        // Asks for boxes on both bodies and for a contact of some kind between them.
        if (bodies[0]->NbBoxDur && bodies[1]->NbBoxDur && !ref.empty()) ++withBoxPairs;
    }
    // The draw covers contacts, box pairs among them.
    EXPECT_GT(withContacts, 50);
    // Without these two floors the test could pass on pairs that hardly ever touch, comparing
    // empty lists with empty lists.
    EXPECT_GT(withBoxPairs, 10);
}

}  // namespace
