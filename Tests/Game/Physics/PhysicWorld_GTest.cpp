// The physics world's body list and its pool of penetration buffers.
#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

class PhysicWorldTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        gData.ClassMgr->RegisterClass("PhysicWorld_G", "ObjectGame_Z", PhysicWorld_G::NewObject);
        world = static_cast<PhysicWorld_G*>(gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G")).GetPtr());
    }
    PhysicWorld_G* world = nullptr;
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

TEST_F(PhysicWorldTest, ABufferIdleForMoreThanASecondIsFreedAndItsEntryGetsANewOne) {
    PENETRATION* a = world->GetNextPenetrationList();
    PENETRATION* b = world->GetNextPenetrationList();
    ASSERT_NE(b, nullptr);
    world->ReleasePenetrationLists();
    world->UpdatePenetrationList(0.6f);
    // Buffer 0 is handed out again, buffer 1 keeps ageing.
    EXPECT_EQ(world->GetNextPenetrationList(), a);
    world->UpdatePenetrationList(0.3f);
    EXPECT_NE(world->GetPenetrationLists()[1].Buffer, nullptr);  // 0.9 s
    world->UpdatePenetrationList(0.2f);
    EXPECT_EQ(world->GetPenetrationLists()[1].Buffer, nullptr);  // 1.1 s
    EXPECT_NE(world->GetPenetrationLists()[0].Buffer, nullptr);  // 0.5 s
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), 2);
    // The emptied entry takes the next request that finds no free buffer.
    PENETRATION* c = world->GetNextPenetrationList();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(world->GetPenetrationLists()[1].Buffer, c);
    EXPECT_EQ(world->GetPenetrationLists().GetSize(), 2);
    EXPECT_EQ(world->GetPenetrationListsUsed(), 2);
}

}  // namespace
