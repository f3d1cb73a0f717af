// The physics world's body list, its pool of penetration buffers and its step: the gate and the
// clocks, the regrouping of awake bodies, bodies leaving the step, the reset and the sleeping
// islands' visits.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/Runtime/Movie_Z.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

class PhysicWorldTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        gData.ClassMgr->RegisterClass("PhysicWorld_G", "ObjectGame_Z", PhysicWorld_G::NewObject);
        world = static_cast<PhysicWorld_G*>(gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G")).GetPtr());
        world->Reset();
        PhysicWorld_G::PlayerPos = &NoPlayer;
    }
    void TearDown() override {
        FLAG_PauseDynamics = 0;
        gData.MovieMgr = nullptr;
        PhysicWorld_G::PlayerPos = saved;
        PhysicsBodyTest::TearDown();
    }
    // A registered body on its own node carrying a ball.
    PhysicObj_G* Registered(const char* name, const Vec3f& at = Vec3f(0, 0, 0)) {
        Lod_Z* lod = ShapesLod(name, {{Vec3f(0, 0, 0), 0.2f}});
        PhysicObj_G* b = NewBody(BodyNode(name, lod, at));
        // Kept awake: these scenes look at the regrouping, not at sleep.
        b->NeverSleep = b->NoGroundCheck = 1;
        world->AddPWObj(b);
        return b;
    }
    PWorldGroup* IslandOf(const PhysicObj_G* b) { return world->GetGroups().Get(static_cast<u16>(b->GroupIndex)); }

    static bool NoPlayer(Vec3f&) { return false; }
    static bool PlayerAt(Vec3f& pos) {
        pos = Player;
        return true;
    }
    static inline Vec3f Player{0, 0, 0};
    bool (*saved)(Vec3f&) = PhysicWorld_G::PlayerPos;
    PhysicWorld_G* world = nullptr;
};

// A movie player that is always playing.
struct PlayingMovie : Movie_Z {
    bool IsPlaying() const override { return true; }
};

TEST_F(PhysicWorldTest, BodiesAreListedOnceNewestFirst) {
    ASSERT_NE(world, nullptr);
    PhysicObj_G* a = NewBody(nullptr);
    PhysicObj_G* b = NewBody(nullptr);
    PhysicObj_G* c = NewBody(nullptr);
    a->GroupIndex = 5;
    world->AddPWObj(a);
    world->AddPWObj(b);
    world->AddPWObj(a);
    world->AddPWObj(c);
    EXPECT_EQ(world->GetNbObjects(), 3u);
    EXPECT_EQ(world->GetObject(0), c);
    EXPECT_EQ(world->GetObject(1), b);
    EXPECT_EQ(world->GetObject(2), a);
    EXPECT_EQ(world->GetObject(3), nullptr);
    EXPECT_EQ(a->World, world);
    EXPECT_EQ(a->GroupIndex, 0u);
    // Removing an unregistered body changes nothing; a removed body leaves the list.
    PhysicObj_G* d = NewBody(nullptr);
    world->RemovePWObj(d);
    world->RemovePWObj(nullptr);
    EXPECT_EQ(world->GetNbObjects(), 3u);
    world->RemovePWObj(b);
    EXPECT_EQ(world->GetNbObjects(), 2u);
    EXPECT_EQ(world->GetObject(1), a);
    EXPECT_EQ(b->World, nullptr);
    // A deleted body leaves the list; a deleted world leaves its bodies without one.
    gData.ClassMgr->DeleteHandle(c->GetHandle());
    EXPECT_EQ(world->GetNbObjects(), 1u);
    gData.ClassMgr->DeleteHandle(world->GetHandle());
    EXPECT_EQ(a->World, nullptr);
}

TEST_F(PhysicWorldTest, ThePoolLendsTheLowestFreeBufferAndReusesItAfterARelease) {
    // One island step hands out three buffers, the next (after the release) two.
    PENETRATION* first[3];
    for (PENETRATION*& p : first) p = world->GetNextPenetrationList();
    for (PENETRATION* p : first) ASSERT_NE(p, nullptr);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(world->GetPenetrationListsUsed(), 3);
    // The records of one body fit its buffer.
    first[2][PHYS_PENETRATION_RECORDS - 1].Depth = 1.0f;
    world->ReleasePenetrationLists();
    EXPECT_EQ(world->GetPenetrationListsUsed(), 0);
    EXPECT_EQ(world->GetNextPenetrationList(), first[0]);
    EXPECT_EQ(world->GetNextPenetrationList(), first[1]);
    EXPECT_EQ(world->GetPenetrationListsUsed(), 2);
    // Buffer 2 is free for the next island.
    EXPECT_EQ(world->GetPenetrationLists()[2].InUse, 0);
    EXPECT_EQ(world->GetNextPenetrationList(), first[2]);
    // The pool grows by eight entries.
    EXPECT_EQ(world->GetPenetrationLists().GetSize() + world->GetPenetrationLists().GetSpare(), 8);
    for (int i = 0; i < 6; ++i) world->GetNextPenetrationList();
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), 9);
    EXPECT_EQ(world->GetPenetrationLists().GetSize() + world->GetPenetrationLists().GetSpare(), 16);
}

// Beyond the pool's first PHYS_PENETRATION_KEPT entries, a buffer idle for more than a second is
// freed and its entry gets a new one when asked; the first ones are kept however long they idle.
TEST_F(PhysicWorldTest, ABufferIdleForMoreThanASecondIsFreedAndItsEntryGetsANewOne) {
    for (s32 i = 0; i < PHYS_PENETRATION_KEPT; ++i) ASSERT_NE(world->GetNextPenetrationList(), nullptr);
    PENETRATION* a = world->GetNextPenetrationList();
    PENETRATION* b = world->GetNextPenetrationList();
    ASSERT_NE(b, nullptr);
    const s32 ia = PHYS_PENETRATION_KEPT, ib = PHYS_PENETRATION_KEPT + 1;
    world->ReleasePenetrationLists();
    world->UpdatePenetrationList(0.6f);
    // Lending every kept buffer then a again (the lowest free ones), b keeps ageing.
    for (s32 i = 0; i < PHYS_PENETRATION_KEPT; ++i) world->GetNextPenetrationList();
    EXPECT_EQ(world->GetNextPenetrationList(), a);
    world->UpdatePenetrationList(0.3f);
    EXPECT_NE(world->GetPenetrationLists()[ib].Buffer, nullptr);  // 0.9 s
    world->UpdatePenetrationList(0.2f);
    EXPECT_EQ(world->GetPenetrationLists()[ib].Buffer, nullptr);  // 1.1 s
    EXPECT_NE(world->GetPenetrationLists()[ia].Buffer, nullptr);  // 0.5 s
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), PHYS_PENETRATION_KEPT + 2);
    // The emptied entry takes the next request that finds no free buffer.
    PENETRATION* c = world->GetNextPenetrationList();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(world->GetPenetrationLists()[ib].Buffer, c);
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), PHYS_PENETRATION_KEPT + 2);
    EXPECT_EQ(world->GetPenetrationListsUsed(), PHYS_PENETRATION_KEPT + 2);
    // Ten idle seconds later only the kept ones are left.
    world->ReleasePenetrationLists();
    world->UpdatePenetrationList(10.0f);
    for (s32 i = 0; i < PHYS_PENETRATION_KEPT + 2; ++i) EXPECT_EQ(world->GetPenetrationLists()[i].Buffer != nullptr, i < PHYS_PENETRATION_KEPT) << i;
}

// Registering bodies gives the pool one buffer per body up to PHYS_PENETRATION_KEPT, none in use,
// so that the island steps later find them.
TEST_F(PhysicWorldTest, RegisteringBodiesReservesTheKeptBuffers) {
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), 0);
    Registered("BALL_A", Vec3f(1, 0, 0));
    Registered("BALL_B", Vec3f(2, 0, 0));
    ASSERT_EQ(world->GetPenetrationLists().GetSize(), 2);
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_NE(world->GetPenetrationLists()[i].Buffer, nullptr);
        EXPECT_EQ(world->GetPenetrationLists()[i].InUse, 0);
    }
    EXPECT_EQ(world->GetPenetrationListsUsed(), 0);
    EXPECT_TRUE(world->ReservePenetrationLists(PHYS_PENETRATION_KEPT + 10));
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), PHYS_PENETRATION_KEPT);
    const PENETRATION* first = world->GetPenetrationLists()[0].Buffer;
    EXPECT_EQ(world->GetNextPenetrationList(), first);
}

TEST_F(PhysicWorldTest, NothingStepsWhileThePhysicsIsPausedOrAVideoPlays) {
    PhysicObj_G* b = Registered("BALL", Vec3f(1, 0, 0));
    PlayingMovie movie;
    for (int gate = 0; gate < 2; ++gate) {
        SCOPED_TRACE(gate);
        FLAG_PauseDynamics = gate == 0 ? 1 : 0;
        gData.MovieMgr = gate == 1 ? &movie : nullptr;
        for (int frame = 0; frame < 2; ++frame) world->Update(0.02f);
        EXPECT_EQ(PhysWorldTime, 0.0f);
        EXPECT_EQ(world->GetGroups().GetCount(), 0);
        EXPECT_EQ(b->GroupIndex, 0u);
        EXPECT_EQ(b->PositionReady, 0);
        // No buffer lent: the pool holds only the one the registration reserved.
        EXPECT_EQ(world->GetPenetrationLists().GetSize(), 1);
        EXPECT_EQ(world->GetPenetrationListsUsed(), 0);
        EXPECT_EQ(world->GetPenetrationLists()[0].InUse, 0);
    }
    FLAG_PauseDynamics = 0;
    gData.MovieMgr = nullptr;
    world->Update(0.02f);
    EXPECT_EQ(CurrentWorld, world);
    EXPECT_NE(b->GroupIndex, 0u);
    EXPECT_FLOAT_EQ(PhysWorldTime, 0.02f);
}

TEST_F(PhysicWorldTest, AZeroOrInvalidFrameTimeStepsByAThousandth) {
    Registered("BALL");
    world->Update(0.0f);
    EXPECT_FLOAT_EQ(PhysWorldTime, 0.001f);
    world->Update(std::numeric_limits<f32>::quiet_NaN());
    EXPECT_FLOAT_EQ(PhysWorldTime, 0.002f);
    world->Update(-1.0f);
    EXPECT_FLOAT_EQ(PhysWorldTime, 0.003f);
}

TEST_F(PhysicWorldTest, AwakeBodiesLeaveTheirIslandAtEveryStepAndAreRegrouped) {
    PhysicObj_G* a = Registered("A");
    PhysicObj_G* b = Registered("B", Vec3f(0.3f, 0, 0));
    PhysicObj_G* far = Registered("FAR", Vec3f(50, 0, 0));
    world->Update(0.02f);
    ASSERT_NE(a->GroupIndex, 0u);
    EXPECT_EQ(a->GroupIndex, b->GroupIndex);
    EXPECT_NE(far->GroupIndex, a->GroupIndex);
    EXPECT_EQ(world->GetGroups().GetCount(), 2);
    EXPECT_EQ(a->SteppedThisFrame, 1);
    EXPECT_EQ(far->SteppedThisFrame, 1);
    // A new island is not marked changed; one whose bodies left and came back is.
    EXPECT_EQ(IslandOf(far)->Changed, 0);
    world->Update(0.02f);
    EXPECT_EQ(world->GetGroups().GetCount(), 2);
    EXPECT_EQ(a->GroupIndex, b->GroupIndex);
    EXPECT_EQ(IslandOf(far)->Changed, 1);
    EXPECT_EQ(IslandOf(a)->GetCount(), 2);
    // Removing a body takes it out of its island.
    world->RemovePWObj(b);
    EXPECT_EQ(b->GroupIndex, 0u);
    EXPECT_EQ(IslandOf(a)->GetCount(), 1);
}

TEST_F(PhysicWorldTest, ABodyOutOfTheStepLeavesItsIslandUntilItComesBack) {
    PhysicObj_G* b = Registered("BALL");
    Node_Z* n = static_cast<Node_Z*>(b->Node.GetPtr());
    world->Update(0.02f);
    ASSERT_NE(b->GroupIndex, 0u);
    n->Hide(false);
    world->Update(0.02f);
    EXPECT_EQ(b->GroupIndex, 0u);
    EXPECT_EQ(b->ForceSleep, 1);
    EXPECT_EQ(world->GetGroups().GetCount(), 0);
    world->Update(0.02f);
    EXPECT_EQ(b->GroupIndex, 0u);
    n->UnHide(false);
    world->Update(0.02f);
    EXPECT_NE(b->GroupIndex, 0u);
    EXPECT_EQ(b->ForceSleep, 0);
}

TEST_F(PhysicWorldTest, ResetKeepsTheBodiesRegisteredInNoIsland) {
    PhysicObj_G* a = Registered("A");
    PhysicObj_G* b = Registered("B", Vec3f(40, 0, 0));
    world->Update(0.3f);
    ASSERT_EQ(world->GetGroups().GetCount(), 2);
    world->Reset();
    EXPECT_EQ(world->GetGroups().GetCount(), 0);
    EXPECT_EQ(world->GetNbObjects(), 2u);
    EXPECT_EQ(a->GroupIndex, 0u);
    EXPECT_EQ(b->IndexInGroup, 0u);
    EXPECT_EQ(PhysWorldTime, 0.0f);
    EXPECT_EQ(SleepingGroupUpdateTime, 0.0f);
    EXPECT_EQ(a->World, world);
    world->Update(0.02f);
    EXPECT_EQ(world->GetGroups().GetCount(), 2);
}

TEST_F(PhysicWorldTest, ASleepingIslandIsVisitedEveryQuarterSecondNearThePlayer) {
    PhysicObj_G* b = Registered("BALL");
    world->Update(0.1f);  // groups the body; the count-down restarts at 0.25
    ASSERT_NE(b->GroupIndex, 0u);
    // Whether the island was stepped in a frame in which it sleeps.
    auto frame = [&](f32 dt) {
        IslandOf(b)->Sleeping = 1;
        b->SteppedThisFrame = 0;
        world->Update(dt);
        return b->SteppedThisFrame == 1;
    };
    EXPECT_FALSE(frame(0.1f));  // 0.15 left
    EXPECT_EQ(IslandOf(b)->Sleeping, 1);
    EXPECT_FALSE(frame(0.1f));  // 0.05
    EXPECT_TRUE(frame(0.1f));   // run out: visited, and 0.25 again
    EXPECT_EQ(IslandOf(b)->Sleeping, 0);
    EXPECT_FALSE(frame(0.1f));
    // With player 0: at 20.0 of the island's centre, not at 20.05.
    PhysicWorld_G::PlayerPos = &PlayerAt;
    Player = Vec3f(20.0f, 0, 0);
    EXPECT_TRUE(frame(0.3f));
    Player = Vec3f(20.05f, 0, 0);
    EXPECT_FALSE(frame(0.3f));
    Player = Vec3f(0, 0, -19.9f);
    EXPECT_TRUE(frame(0.3f));
}

}  // namespace
