// The ground contacts of a body: the order of the three kinds as the buffer fills, the edge cases
// of the sphere tests, the ground ray and its re-casts while the level streams, and the height
// stabilisation of an island.
#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsSceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

class GroundTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        CurrentWorld = phys;
    }
    // The body ready for a collision pass: its buffer, its shapes in the world, the ground lists.
    void Ready(PhysicObj_G* b) {
        b->InitPhysics();
        b->LocalizeDynDur();
        b->PenetrationBegin = b->PenetrationEnd = phys->GetNextPenetrationList();
        b->PenetrationCount = 0;
        island.World = phys;
        island.Objects.Clear();
        island.AddObj(b);
        island.ObjArray.Empty();
        island.ObjArray.Add(b);
        island.ObjBegin = island.ObjArray.GetArrayPtr();
        island.ObjEnd = island.ObjBegin + 1;
        island.InitObjectInfo();
        b->PenetrationEnd = b->PenetrationBegin;
        b->PenetrationCount = 0;
    }
    void TearDown() override {
        island.Objects.Clear();
        PhysicsSceneTest::TearDown();
    }
    PWorldGroup island;
};

TEST_F(GroundTest, SpecialSpheresThenSpheresThenBoxesAsTheBufferFills) {
    physfix::GroundShapes* g = Ground(5.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(3, 0.5f, 3)));
    // A body of one sphere and one box, both sunk 0.05 into the ground box, and a special sphere.
    PhysicObj_G* b = Falling({{Vec3f(-1, 0, 0), 0.3f}}, {{physfix::MakeBox(Vec3f(1, 0, 0), QUAT_NULL, Vec3f(0.3f, 0.3f, 0.3f))}},
                             Vec3f(0, 0.25f, 0));
    SpecialSphere sp;
    sp.LocalSphere = Sphere_Z(Vec3f(0, 0, 0.5f), 0.3f);
    sp.ContactParams = Vec4f(0.5f, 0.7f, 3.0f, 0.4f);
    sp.Active = 1;
    sp.Isotropic = 1;
    b->SpecialSpheres.Add(sp);
    Ready(b);
    ASSERT_EQ(b->DynFlags & 0x7u, 0x7u);
    b->GetGroundCollisions();
    const s32 all = b->PenetrationCount;
    ASSERT_GE(all, 3);
    const PENETRATION* r = b->PenetrationBegin;
    // The special sphere's first, with its own parameters; then the sphere's; then the box's.
    EXPECT_FLOAT_EQ(r[0].Friction, 0.7f);
    EXPECT_NEAR(r[0].Point.z, 0.5f, 1e-4f);
    EXPECT_NEAR(r[1].Point.x, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r[1].Friction, b->GroundContactParams.y);
    for (s32 i = 2; i < all; ++i) {
        EXPECT_GT(r[i].Point.x, 0.65f) << i;
        EXPECT_NEAR(r[i].Normal.y, 1.0f, 1e-4f) << i;
        EXPECT_EQ(r[i].OtherObj, nullptr);
    }
    EXPECT_EQ(b->LastGroundHdl, BaseObject_ZHdl(lastGroundNode->GetHandle()));
    // Two records of room: the box's contacts are the ones lost.
    b->PenetrationCount = PHYS_PENETRATION_RECORDS - 2;
    b->PenetrationEnd = b->PenetrationBegin + PHYS_PENETRATION_RECORDS - 2;
    b->GetGroundCollisions();
    EXPECT_EQ(b->PenetrationCount, PHYS_PENETRATION_RECORDS);
    EXPECT_FLOAT_EQ(b->PenetrationBegin[PHYS_PENETRATION_RECORDS - 2].Friction, 0.7f);
    EXPECT_NEAR(b->PenetrationBegin[PHYS_PENETRATION_RECORDS - 1].Point.x, -1.0f, 1e-4f);
    // An inactive special sphere gives nothing.
    b->SpecialSpheres[0].Active = 0;
    b->PenetrationEnd = b->PenetrationBegin;
    b->PenetrationCount = 0;
    b->GetGroundCollisions();
    EXPECT_EQ(b->PenetrationCount, all - 1);
}

TEST_F(GroundTest, TouchingConcentricAndPlaneDistanceEqualGiveNothing) {
    physfix::GroundShapes* g = Ground(5.0f);
    PhysicObj_G* b = Ball(Vec3f(0, 1, 0), 0.3f);
    struct Row {
        Vec3f sphere;
        f32 radius;
        s32 records;
    } rows[] = {
        {Vec3f(0, 0.5f, 0), 0.2f, 0},   // exactly touching
        {Vec3f(0, 1, 0), 0.2f, 0},      // concentric
        {Vec3f(0, 0.55f, 0), 0.2f, 1},  // overlapping
    };
    for (const Row& row : rows) {
        g->Spheres.assign(1, Sphere_Z(row.sphere, row.radius));
        Ready(b);
        b->GetGroundCollisions();
        EXPECT_EQ(b->PenetrationCount, row.records) << row.sphere.y;
    }
    const PENETRATION& p = *b->PenetrationBegin;
    EXPECT_NEAR(p.Normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.Depth, 0.05f, 1e-5f);
    // A triangle plane at the sphere's radius: nothing; just inside: a contact.
    g->Spheres.clear();
    g->Triangles.push_back(physfix::GroundTriangle(Vec3f(-1, 0.7f, -1), Vec3f(-1, 0.7f, 1), Vec3f(1, 0.7f, -1)));
    b->State.Pos = Vec4f(-0.5f, 1.0f, -0.5f, 1);
    Ready(b);
    b->WorldSpheres[0].Center = Vec3f(-0.5f, 0.7f + 0.3f, -0.5f);
    b->GetGroundCollisions();
    EXPECT_EQ(b->PenetrationCount, 0);
    b->WorldSpheres[0].Center.y -= 0.01f;
    b->GetGroundCollisions();
    ASSERT_EQ(b->PenetrationCount, 1);
    EXPECT_NEAR(b->PenetrationBegin->Normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b->PenetrationBegin->Depth, 0.01f, 1e-4f);
}

TEST_F(GroundTest, TheGroundRayIsCastOnlyWhileNoGroundWasFound) {
    physfix::GroundShapes* g = Ground(50.0f);
    PhysicObj_G* b = Ball(Vec3f(0, 2, 0), 0.3f);
    b->InitPhysics();
    const u32 flagsBefore = b->GetNodePtr()->GetFlag();
    // No ground yet: every call casts.
    EXPECT_FALSE(b->TestStreamGroundUnderFeed());
    EXPECT_FALSE(b->TestStreamGroundUnderFeed());
    EXPECT_EQ(g->Lines, 2);
    EXPECT_NEAR(g->LastLine.Origin.y, b->State.Pos.y + 0.5f, 1e-6f);
    EXPECT_EQ(g->LastLine.Direction.y, -1.0f);
    EXPECT_EQ(g->LastLine.Length, 100.0f);
    EXPECT_EQ(g->LineMasks[0], b->GroundColMask);
    EXPECT_EQ(g->LineMasks[1], 0u);
    EXPECT_EQ(b->GetNodePtr()->GetFlag(), flagsBefore);
    // The ground streams in: found once, then no more casts while the streaming state holds.
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(3, 0.5f, 3)));
    EXPECT_TRUE(b->TestStreamGroundUnderFeed());
    EXPECT_TRUE(b->TestStreamGroundUnderFeed());
    EXPECT_TRUE(b->TestStreamGroundUnderFeed());
    EXPECT_EQ(g->Lines, 3);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
    // NoGroundCheck: ground without a cast.
    PhysicObj_G* c = Ball(Vec3f(100, 2, 100), 0.3f);
    c->NoGroundCheck = 1;
    EXPECT_TRUE(c->TestStreamGroundUnderFeed());
    EXPECT_EQ(g->Lines, 3);
}

TEST_F(GroundTest, ANodeInNoWorldFindsNoGroundReportedOnce) {
    Ground(50.0f)->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(3, 0.5f, 3)));
    const s16 ids[] = {-1, 7, 300};
    for (s16 id : ids) {
        PhysicObj_G* b = Ball(Vec3f(0, 2, 0), 0.3f);
        b->InitPhysics();
        b->GetNodePtr()->SetWorldId(id, false);
        AssertCapture capture;
        EXPECT_FALSE(b->FindGround()) << id;
        EXPECT_FALSE(b->TestStreamGroundUnderFeed()) << id;
        EXPECT_EQ(capture.records.size(), 1u) << id;
    }
}

TEST_F(GroundTest, TheIslandIsStabilisedOnceWithinItsBounds) {
    // The body's bottom starts this deep in the ground box (negative: above it).
    struct Row {
        f32 depth, moved;
    } rows[] = {{-1.0f, -0.05f}, {0.0f, 0.0f}, {0.02f, 0.02f}, {0.3f, 0.2f}};
    physfix::GroundShapes* g = Ground(50.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(3, 0.5f, 3)));
    for (const Row& row : rows) {
        PhysicObj_G* b = Ball(Vec3f(0, 0.3f - row.depth, 0), 0.3f);
        Ready(b);
        const f32 y0 = b->State.Pos.y;
        island.StabilizeHeight();
        EXPECT_NEAR(b->State.Pos.y - y0, row.moved, 2e-4f) << row.depth;
        EXPECT_EQ(b->HeightStabilized, 1);
        // Once only.
        const f32 y1 = b->State.Pos.y;
        island.StabilizeHeight();
        EXPECT_EQ(b->State.Pos.y, y1);
    }
    // Without ground under it, a body is not stabilised yet.
    g->Boxes.clear();
    PhysicObj_G* b = Ball(Vec3f(0, 2, 0), 0.3f);
    Ready(b);
    island.StabilizeHeight();
    EXPECT_EQ(b->HeightStabilized, 0);
    EXPECT_EQ(b->State.Pos.y, 2.0f);
}

TEST_F(GroundTest, StabilisationRecordsBodyContactsForBothBodies) {
    physfix::GroundShapes* g = Ground(50.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(3, 0.5f, 3)));
    // Two boxes, the upper sunk 0.1 into the lower: the stabilisation lifts the upper one too.
    PhysicObj_G* low = Cube(Vec3f(0, 0.25f, 0), 0.25f);
    PhysicObj_G* high = Cube(Vec3f(0, 0.65f, 0), 0.25f);
    for (PhysicObj_G* b : {low, high}) {
        b->InitPhysics();
        b->LocalizeDynDur();
        b->PenetrationBegin = b->PenetrationEnd = phys->GetNextPenetrationList();
    }
    island.World = phys;
    island.AddObj(high);
    island.AddObj(low);
    island.ObjArray.Add(low);
    island.ObjArray.Add(high);
    island.ObjBegin = island.ObjArray.GetArrayPtr();
    island.ObjEnd = island.ObjBegin + 2;
    island.StabilizeHeight();
    EXPECT_GT(high->State.Pos.y, 0.65f + 0.05f);
    EXPECT_EQ(Dyn_Stabilization, 0);
}

}  // namespace
