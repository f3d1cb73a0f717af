// The physics world's islands: sphere growth, bodies put into islands, merges through overlapping
// bodies only, flushing, the adaptive sub-steps and the order of a sub-step's passes, and the
// island step's penetration buffers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Physics/PhysicGroup_G.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

using physfix::Turn;

// A body that records what it sees when its forces are gathered.
struct GroupBody : PhysicObj_G {
    static BaseObject_Z* New() { return new GroupBody; }
    void GetForces() override {
        Seen.push_back(State.LinVel.x);
        ForcesWereCleared = Forces.Force.x == 0.0f && Forces.Torque.y == 0.0f;
        if (Other) {
            OtherForcesCleared = Other->Forces.Force.x == 0.0f;
            OtherLinAcc = Other->State.LinAcc.x;
        }
        if (NbSphereDur > 0) WorldSphereX = WorldSpheres[0].Center.x;
        Forces.Force.x += Push;
    }
    std::vector<f32> Seen;
    GroupBody* Other = nullptr;
    f32 Push = 0.0f;
    bool ForcesWereCleared = false, OtherForcesCleared = false;
    f32 OtherLinAcc = 0.0f, WorldSphereX = 0.0f;
};

class PhysicGroupTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        gData.ClassMgr->RegisterClass("GroupBody", "PhysicObj_G", GroupBody::New);
        groups = new PhysicGroup_G;
    }
    // The islands go before the engine's state.
    void TearDown() override {
        delete groups;
        groups = nullptr;
        PhysicsBodyTest::TearDown();
    }
    // A body whose interaction sphere is (at, r).
    GroupBody* At(const Vec3f& at, f32 r) {
        GroupBody* b = NewBody<GroupBody>(nullptr, "GroupBody");
        b->State.Pos = Vec4f(at.x, at.y, at.z, 1.0f);
        b->InteractionRadius = r;
        return b;
    }
    PhysicGroup_G* groups = nullptr;
};

TEST(PhysicGroupSphereTest, GrowingAnIslandsSphere) {
    struct Case {
        const char* name;
        Vec3f c;
        f32 r;
        Vec3f centre;
        f32 radius;
    } cases[] = {
        {"coincident, smaller", Vec3f(0, 0, 0), 0.5f, Vec3f(0, 0, 0), 1.0f},
        {"coincident, larger", Vec3f(0, 0, 0), 2.0f, Vec3f(0, 0, 0), 2.0f},
        {"contained", Vec3f(0.2f, 0, 0), 0.5f, Vec3f(0, 0, 0), 1.0f},
        {"containing", Vec3f(0.5f, 0, 0), 3.0f, Vec3f(0.5f, 0, 0), 3.0f},
        {"the general case", Vec3f(3, 0, 0), 1.0f, Vec3f(1.5f, 0, 0), 2.5f},
        {"the general case, off the axes", Vec3f(0, 3, 4), 1.0f, Vec3f(0, 1.5f, 2.0f), 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3f centre(0, 0, 0);
        f32 radius = 1.0f;
        PhysGrowSphere(centre, radius, c.c, c.r);
        EXPECT_VEC3_NEAR(centre, c.centre.x, c.centre.y, c.centre.z, 1e-6f);
        EXPECT_NEAR(radius, c.radius, 1e-6f);
        // It holds both spheres.
        EXPECT_LE((c.c - centre).GetNorm() + c.r, radius + 1e-5f);
        EXPECT_LE(centre.GetNorm() + 1.0f, radius + 1e-5f);
    }
}

TEST_F(PhysicGroupTest, ABodyAloneMakesAnIslandOfItsOwnSphere) {
    GroupBody* b = At(Vec3f(1, 2, 3), 0.7f);
    b->BoundCenter = Vec4f(1, 0, 0, 0);
    b->State.Rot = Turn(90.0f, Vec3f(0, 1, 0));
    groups->AddObj(b);
    ASSERT_EQ(groups->GetCount(), 1);
    PWorldGroup* g = groups->Get(static_cast<u16>(b->GroupIndex));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetCount(), 1);
    EXPECT_NE(b->IndexInGroup, 0u);
    // The centre is the position plus the turned bound centre.
    EXPECT_VEC3_NEAR(g->Center, 1.0f, 2.0f, 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(g->Radius, 0.7f);
    EXPECT_EQ(g->Changed, 0);
    EXPECT_EQ(g->Sleeping, 0);
    // A second body with the same sphere leaves it as it is.
    GroupBody* twin = At(Vec3f(1, 2, 3), 0.7f);
    twin->BoundCenter = b->BoundCenter;
    twin->State.Rot = b->State.Rot;
    groups->AddObj(twin);
    EXPECT_EQ(twin->GroupIndex, b->GroupIndex);
    EXPECT_VEC3_NEAR(g->Center, 1.0f, 2.0f, 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(g->Radius, 0.7f);
    EXPECT_EQ(g->Changed, 1);
}

TEST_F(PhysicGroupTest, ABodyBetweenTwoIslandsJoinsTheNewerAndTheyMergeThroughAPair) {
    GroupBody* b1 = At(Vec3f(0, 0, 0), 1.0f);
    GroupBody* b2 = At(Vec3f(5, 0, 0), 1.0f);
    groups->AddObj(b1);
    groups->AddObj(b2);
    ASSERT_EQ(groups->GetCount(), 2);
    const u16 older = static_cast<u16>(b1->GroupIndex);
    const u16 newer = static_cast<u16>(b2->GroupIndex);
    EXPECT_EQ(groups->GetHead(), newer);
    groups->FlushInits();
    GroupBody* b3 = At(Vec3f(2.5f, 0, 0), 1.6f);
    groups->AddObj(b3);
    EXPECT_EQ(b3->GroupIndex, newer);
    EXPECT_EQ(groups->Get(newer)->Changed, 1);
    EXPECT_EQ(groups->Get(older)->Changed, 0);
    groups->MergeGroups();
    EXPECT_EQ(b1->GroupIndex, newer);
    EXPECT_EQ(groups->Get(newer)->GetCount(), 3);
    // The emptied island stays until the flush.
    EXPECT_EQ(groups->GetCount(), 2);
    EXPECT_FALSE(groups->Get(older)->HasBodies());
    groups->FlushGroups();
    EXPECT_EQ(groups->GetCount(), 1);
    EXPECT_EQ(groups->GetHead(), newer);
}

TEST_F(PhysicGroupTest, IslandsWhoseSpheresOverlapButNotTheirBodiesStayApart) {
    GroupBody* a1 = At(Vec3f(0, 0, 0), 1.0f);
    GroupBody* a2 = At(Vec3f(1.8f, 0, 0), 1.0f);
    groups->AddObj(a1);
    groups->AddObj(a2);
    ASSERT_EQ(a1->GroupIndex, a2->GroupIndex);
    PWorldGroup* A = groups->Get(static_cast<u16>(a1->GroupIndex));
    GroupBody* b = At(Vec3f(0.9f, 2.3f, 0), 1.0f);
    // The islands' spheres overlap, no pair of bodies does.
    ASSERT_TRUE(PhysSpheresOverlap(A->Center, A->Radius, Vec3f(0.9f, 2.3f, 0), 1.0f));
    groups->AddObj(b);
    ASSERT_NE(b->GroupIndex, a1->GroupIndex);
    A->Changed = 1;
    groups->Get(static_cast<u16>(b->GroupIndex))->Changed = 1;
    groups->MergeGroups();
    EXPECT_EQ(groups->GetCount(), 2);
    EXPECT_NE(b->GroupIndex, a1->GroupIndex);
}

TEST_F(PhysicGroupTest, ARemovedBodyLeavesAnEmptyIslandThatIsReusedOrFlushed) {
    GroupBody* a = At(Vec3f(0, 0, 0), 1.0f);
    groups->AddObj(a);
    const u16 slot = static_cast<u16>(a->GroupIndex);
    groups->RemoveObj(a);
    EXPECT_EQ(a->GroupIndex, 0u);
    EXPECT_EQ(a->IndexInGroup, 0u);
    EXPECT_EQ(groups->Get(slot)->BoundingDirty, 1);
    EXPECT_EQ(groups->Get(slot)->Changed, 1);
    // A body far away takes the empty island rather than a new one.
    GroupBody* far = At(Vec3f(100, 0, 0), 1.0f);
    groups->AddObj(far);
    EXPECT_EQ(far->GroupIndex, slot);
    EXPECT_EQ(groups->GetCount(), 1);
    EXPECT_VEC3_NEAR(groups->Get(slot)->Center, 100.0f, 0.0f, 0.0f, 0.0f);
    groups->RemoveObj(far);
    groups->UpdateBounding();
    EXPECT_EQ(groups->Get(slot)->BoundingDirty, 0);
    groups->FlushGroups();
    EXPECT_EQ(groups->GetCount(), 0);
}

// Room for an island per body: bodies falling apart into islands of their own, taken out and
// put back, and the list cleared, allocate nothing once the room is reserved.
// The regrouping's packed scan makes the same choices as the plain walk: two island lists fed the
// same bodies, over rounds where some bodies leave and come back (islands emptied, reused, new
// ones at the head, merges), give every body the same island slot and every island the same
// sphere, round after round.
// The scene of the regrouping checks: bodies scattered over a square of that side, every wideEvery-th
// of them (0: none) with a sphere wider than the scan grid lists in cells (18 m); the islands-seen
// bounds of each.
struct RegroupScene {
    int Bodies;
    f32 Side;
    int WideEvery;
    size_t LeastIslands, MostIslands;
};

class PhysicRegroupTest : public PhysicGroupTest, public ::testing::WithParamInterface<RegroupScene> {};

INSTANTIATE_TEST_SUITE_P(Scenes, PhysicRegroupTest,
                         ::testing::Values(RegroupScene{120, 12.0f, 0, 10, 100}, RegroupScene{400, 80.0f, 0, 100, 400},
                                           RegroupScene{300, 80.0f, 60, 10, 300}));

// The scan (a grid over the islands' spheres) chooses the islands the plain walk over the list
// chooses, in the same order with the same spheres, and the merges leave no two islands touching.
TEST_P(PhysicRegroupTest, TheRegroupingScanChoosesTheIslandsThePlainWalkChooses) {
    const RegroupScene scene = GetParam();
    PhysicGroup_G* plain = groups;
    PhysicGroup_G scanned;
    std::vector<GroupBody*> a, b;
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<f32>(seed >> 8) / static_cast<f32>(1u << 24);
    };
    for (int i = 0; i < scene.Bodies; ++i) {
        const Vec3f at(next() * scene.Side, next() * 2.0f, next() * scene.Side);
        const f32 r = scene.WideEvery && i % scene.WideEvery == 1 ? 18.0f : 0.2f + next() * 0.5f;
        a.push_back(At(at, r));
        b.push_back(At(at, r));
    }
    plain->Reserve(static_cast<u32>(scene.Bodies));
    scanned.Reserve(static_cast<u32>(scene.Bodies));
    size_t islandsSeen = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Every third body (shifting with the round) leaves and moves a little.
        for (size_t i = 0; i < a.size(); ++i) {
            if ((i + round) % 3 || !a[i]->GroupIndex) continue;
            plain->RemoveObj(a[i]);
            scanned.RemoveObj(b[i]);
            const f32 dx = next() - 0.5f;
            a[i]->State.Pos.x += dx;
            b[i]->State.Pos.x += dx;
        }
        plain->UpdateBounding();
        scanned.UpdateBounding();
        scanned.BeginRegroup();
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i]->GroupIndex) plain->AddObj(a[i]);
            if (!b[i]->GroupIndex) scanned.AddObj(b[i]);
        }
        scanned.EndRegroup();
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_NE(a[i]->GroupIndex, 0u) << i;
            ASSERT_EQ(a[i]->GroupIndex, b[i]->GroupIndex) << i;
        }
        ASSERT_EQ(plain->GetCount(), scanned.GetCount());
        for (u16 g = plain->GetHead(), h = scanned.GetHead(); g || h; g = plain->GetNext(g), h = scanned.GetNext(h)) {
            ASSERT_EQ(g, h);
            EXPECT_EQ(plain->Get(g)->GetCount(), scanned.Get(h)->GetCount());
            EXPECT_EQ(plain->Get(g)->Center.x, scanned.Get(h)->Center.x);
            EXPECT_EQ(plain->Get(g)->Radius, scanned.Get(h)->Radius);
        }
        islandsSeen = Max(islandsSeen, static_cast<size_t>(plain->GetCount()));
        plain->FlushGroups();
        scanned.FlushGroups();
        plain->MergeGroups();
        scanned.MergeGroups();
        // After the merges no body of one island overlaps a body of another, in either list.
        for (PhysicGroup_G* list : {plain, &scanned}) {
            std::vector<std::pair<u16, Sphere_Z>> all;
            for (u16 g = list->GetHead(); g; g = list->GetNext(g)) {
                const PWorldGroup* island = list->Get(g);
                for (u16 k = island->Objects.GetHead(); k; k = island->Objects.GetNext(k))
                    all.push_back({g, PhysInteractionSphere(island->Objects[k].Obj)});
            }
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    if (all[i].first != all[j].first) {
                        EXPECT_FALSE(PhysSpheresOverlap(all[i].second.Center, all[i].second.Radius, all[j].second.Center, all[j].second.Radius));
                    }
        }
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->GroupIndex, b[i]->GroupIndex) << i;
        plain->FlushInits();
        scanned.FlushInits();
    }
    // The scene had islands of many bodies and many islands.
    EXPECT_GT(islandsSeen, scene.LeastIslands);
    EXPECT_LT(islandsSeen, scene.MostIslands);
    for (GroupBody* x : b) scanned.RemoveObj(x);
}

TEST_F(PhysicGroupTest, ReservedIslandsServeEveryBodyWithoutAllocating) {
    std::vector<GroupBody*> bodies;
    for (int i = 0; i < 6; ++i) bodies.push_back(At(Vec3f(static_cast<f32>(i) * 0.5f, 0, 0), 0.3f));
    groups->Reserve(6);
    EXPECT_EQ(groups->GetSpareCount(), 6u);
    groups->Reserve(4);  // never less than there is
    EXPECT_EQ(groups->GetSpareCount(), 6u);
    ZAllocSpy spy;
    for (int round = 0; round < 3; ++round) {
        // Touching in a row: one island; then spread apart: six.
        for (GroupBody* b : bodies) groups->AddObj(b);
        groups->MergeGroups();
        EXPECT_EQ(groups->GetCount(), 1) << round;
        for (GroupBody* b : bodies) groups->RemoveObj(b);
        groups->FlushGroups();
        for (int i = 0; i < 6; ++i) bodies[i]->State.Pos.x = static_cast<f32>(i) * 5.0f;
        for (GroupBody* b : bodies) groups->AddObj(b);
        EXPECT_EQ(groups->GetCount(), 6) << round;
        EXPECT_EQ(groups->GetSpareCount(), 0u) << round;
        for (GroupBody* b : bodies) groups->RemoveObj(b);
        groups->FlushGroups();
        for (int i = 0; i < 6; ++i) bodies[i]->State.Pos.x = static_cast<f32>(i) * 0.5f;
    }
    for (GroupBody* b : bodies) groups->AddObj(b);
    groups->Clear();
    EXPECT_EQ(groups->GetCount(), 0);
    EXPECT_EQ(groups->GetSpareCount(), 6u);
    for (const ZAllocCall& c : spy.Calls) ADD_FAILURE() << c.Name << " " << c.File << ":" << c.Line << " " << c.Size;
}

TEST_F(PhysicGroupTest, TheSubStepsOfAFrameAndTheirRemainder) {
    PWorldGroup island;
    GroupBody* b = At(Vec3f(0, 0, 0), 1.0f);
    b->Push = 1.0f;  // mass 1: each sub-step adds its length to the velocity
    island.AddObj(b);
    PhysicObj_G* bodies[1] = {b};
    island.ObjBegin = bodies;
    island.ObjEnd = bodies + 1;
    EXPECT_EQ(island.AdaptiveMidpoint(1.0f / 30.0f, 0.0125f), 3);
    ASSERT_EQ(b->Seen.size(), 3u);
    EXPECT_FLOAT_EQ(b->Seen[1] - b->Seen[0], 0.0125f);
    EXPECT_FLOAT_EQ(b->Seen[2] - b->Seen[1], 0.0125f);
    EXPECT_NEAR(b->State.LinVel.x - b->Seen[2], 1.0f / 30.0f - 0.025f, 1e-6f);
    // 0.05 in steps of 0.02: 0.02, 0.02, 0.01; a remainder of 0.0001 or less is skipped.
    EXPECT_EQ(island.AdaptiveMidpoint(0.05f, 0.02f), 3);
    EXPECT_EQ(island.AdaptiveMidpoint(0.04005f, 0.02f), 2);
    EXPECT_EQ(island.AdaptiveMidpoint(0.0001f, 0.02f), 0);
}

TEST_F(PhysicGroupTest, ASubStepRunsEachPassOverEveryBodyInOrder) {
    PWorldGroup island;
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.2f}});
    GroupBody* a = NewBody<GroupBody>(BodyNode("A", lod), "GroupBody");
    GroupBody* b = NewBody<GroupBody>(BodyNode("B", lod), "GroupBody");
    a->InitPhysics();
    b->InitPhysics();
    a->Other = b;
    b->Other = a;
    for (GroupBody* g : {a, b}) {
        g->Forces.Force = Vec4f(5, 0, 0, 0);
        g->MaxSpeed = 2.0f;
        g->State.LinVel = Vec4f(4, 0, 0, 0);
        g->State.LinAcc = Vec4f(9, 0, 0, 0);
        g->State.Pos = Vec4f(3, 0, 0, 1);
    }
    PhysicObj_G* bodies[2] = {a, b};
    island.ObjBegin = bodies;
    island.ObjEnd = bodies + 2;
    island.UpdateWorldGroupState();
    for (GroupBody* g : {a, b}) {
        // The shapes were moved to the state, the forces cleared and the speed limited first.
        EXPECT_FLOAT_EQ(g->WorldSphereX, 3.0f);
        EXPECT_TRUE(g->ForcesWereCleared);
        EXPECT_TRUE(g->OtherForcesCleared);
        ASSERT_EQ(g->Seen.size(), 1u);
        EXPECT_FLOAT_EQ(g->Seen[0], 2.0f);
        // The forces became accelerations only after every body gathered its own.
        EXPECT_FLOAT_EQ(g->OtherLinAcc, 9.0f);
        EXPECT_FLOAT_EQ(g->State.LinAcc.x, 0.0f);
    }
}

TEST_F(PhysicGroupTest, AnIslandStepLendsEachBodyABufferAndStepsThemTogether) {
    PhysicWorld_G world;
    groups->World = &world;
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.2f}});
    GroupBody* a = NewBody<GroupBody>(BodyNode("A", lod), "GroupBody");
    GroupBody* b = NewBody<GroupBody>(BodyNode("B", lod, Vec3f(0.3f, 0, 0)), "GroupBody");
    ASSERT_TRUE(a->InitPhysics());
    ASSERT_TRUE(b->InitPhysics());
    a->State.LinVel = Vec4f(12, 0, 0, 0);
    a->TimeStep = b->TimeStep = 0.02f;
    a->NeverSleep = b->NeverSleep = a->NoGroundCheck = b->NoGroundCheck = 1;
    groups->AddObj(a);
    groups->AddObj(b);
    ASSERT_EQ(a->GroupIndex, b->GroupIndex);
    PWorldGroup* g = groups->Get(static_cast<u16>(a->GroupIndex));
    g->UpdateGroup(0.04f);
    EXPECT_NE(a->PenetrationBegin, nullptr);
    EXPECT_NE(b->PenetrationBegin, nullptr);
    EXPECT_NE(a->PenetrationBegin, b->PenetrationBegin);
    EXPECT_EQ(world.GetPenetrationListsUsed(), 2);
    EXPECT_EQ(g->ObjEnd - g->ObjBegin, 2);
    // Two bodies expect contacts: the fast one sets the island's step for both.
    EXPECT_EQ(a->TimeStep, 0.0125f);
    EXPECT_EQ(b->TimeStep, 0.0125f);
    EXPECT_EQ(a->Seen.size(), 4u);
    EXPECT_EQ(b->Seen.size(), 4u);
    EXPECT_EQ(a->SteppedThisFrame, 1);
    EXPECT_NEAR(a->State.Pos.x, 0.48f, 1e-5f);
    EXPECT_EQ(g->Sleeping, 0);
    // The next island step starts by releasing the pool: the same buffers again.
    PENETRATION* first = a->PenetrationBegin;
    g->UpdateGroup(0.02f);
    EXPECT_TRUE(a->PenetrationBegin == first || b->PenetrationBegin == first);
    groups->Clear();
}

}  // namespace
