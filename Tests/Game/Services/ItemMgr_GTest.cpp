// The item pool: handing instances out and back, the idle-instance flush by age and under a low
// matrix pool, failed creations, the reset, and an agent deleted behind the pool's back.
#include "Game/Services/ItemMgr_G.h"

#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Tests/Game/Services/GamePoolsFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// An item whose joining the game asks the pool for five other names (their records move the
// pool's storage while its own instance is being made).
struct PoolsNestingItem : PoolsGameItem {
    void RegisterWithGame(Game_ZHdl& g) override {
        PoolsGameItem::RegisterWithGame(g);
        if (ItemMgr_G* items = ItemMgr_G::Get())
            for (const char* name : {"IT_N1", "IT_N2", "IT_N3", "IT_N4", "IT_N5"}) items->UseItem(Name_Z(name));
    }
    static BaseObject_Z* New() { return new PoolsNestingItem; }
};

class ItemPoolTest : public GamePoolsTest {
protected:
    void SetUp() override {
        GamePoolsTest::SetUp();
        AddItemObject("IT_TESTITEM");
        AddItemObject("IT_UNMARKED");
        AddItemObject("IT_PLAIN");
        AddItemObject("IT_NESTING");
        gData.ClassMgr->RegisterClass("IT_NESTING", "BaseAgent_G", PoolsNestingItem::New);
        Items = Declare<ItemMgr_G>("ItemMgr_G", ItemMgr_G::NewObject);
        ASSERT_NE(Items, nullptr);
    }
    PoolsGameItem* Item(const Agent_ZHdl& h) { return dynamic_cast<PoolsGameItem*>(h.GetPtr()); }
    // Hands out an instance and lets it go at the given counter value.
    Agent_ZHdl LetAt(u32 frame, const char* name = "IT_TESTITEM") {
        const Agent_ZHdl a = Items->UseItem(Name_Z(name));
        ItemMgr_FrameCounter = frame;
        Items->LetItem(a, Name_Z(name));
        return a;
    }
    const BoolGameItemGlobal* Record(const char* name) { return Items->FindRecord(Name_Z(name)); }
    static Node_ZHdl NodeOf(const Agent_ZHdl& a) { return a.GetPtr() ? a->GetNode() : Node_ZHdl(); }
    // The clone is gone, or it left the world.
    static bool LeftWorld(const Node_ZHdl& node) {
        const Node_Z* n = node;
        return !n || !n->GetParent();
    }

    ItemMgr_G* Items = nullptr;
};

TEST_F(ItemPoolTest, TheGameDeclaresItAndItBecomesTheCurrentPool) {
    EXPECT_EQ(ItemMgr_G::Get(), Items);
    EXPECT_EQ(Items->Game, Game);
    EXPECT_EQ(Items->GetRecords().GetSize(), 0);
}

TEST_F(ItemPoolTest, UsesCreateInstancesAndALetOneComesBackShownAndWoken) {
    const Agent_ZHdl first = Items->UseItem(Name_Z("IT_TESTITEM"));
    ASSERT_NE(Item(first), nullptr);
    ASSERT_EQ(Items->GetRecords().GetSize(), 1);
    EXPECT_EQ(Record("IT_TESTITEM")->Items.GetSize(), 1);
    EXPECT_TRUE(InGame(first));
    // The clone collides and is shown; the new agent is woken.
    EXPECT_NE(static_cast<Node_Z*>(first->GetNode())->GetFlag() & ITEM_MGR_NODE_FLAGS, 0u);
    EXPECT_FALSE(Hidden(first));
    EXPECT_EQ(Item(first)->Wakes, 1);
    EXPECT_EQ(Record("IT_TESTITEM")->Items[0].FreeFrame, 0u);
    // A second use without a let makes a second instance.
    const Agent_ZHdl second = Items->UseItem(Name_Z("IT_TESTITEM"));
    ASSERT_NE(Item(second), nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Record("IT_TESTITEM")->Items.GetSize(), 2);
    // Let go: hidden, asleep, free since the counter.
    ItemMgr_FrameCounter = 17;
    Items->LetItem(first, Name_Z("IT_TESTITEM"));
    EXPECT_TRUE(Hidden(first));
    EXPECT_EQ(Item(first)->Sleeps, 1);
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 1);
    EXPECT_EQ(Record("IT_TESTITEM")->Items[0].FreeFrame, 17u);
    // The next use gives it back, shown and woken, without a creation.
    const s32 agentsBefore = Game->Agents.GetSize();
    EXPECT_EQ(Items->UseItem(Name_Z("IT_TESTITEM")), first);
    EXPECT_EQ(Game->Agents.GetSize(), agentsBefore);
    EXPECT_FALSE(Hidden(first));
    EXPECT_EQ(Item(first)->Wakes, 2);
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 0);
    EXPECT_EQ(Record("IT_TESTITEM")->Items.GetSize(), 2);
}

// The count of a kind out of the pool, asked through any of its instances, in use or free.
TEST_F(ItemPoolTest, TheCountOutIsTheRecordsInstancesInUse) {
    const Agent_ZHdl first = Items->UseItem(Name_Z("IT_TESTITEM"));
    const Agent_ZHdl second = Items->UseItem(Name_Z("IT_TESTITEM"));
    ASSERT_NE(Item(first), nullptr);
    ASSERT_NE(Item(second), nullptr);
    EXPECT_EQ(Items->GetNbInUseBeside(first), 2);
    Items->LetItem(first);
    EXPECT_EQ(Items->GetNbInUseBeside(first), 1);
    EXPECT_EQ(Items->GetNbInUseBeside(second), 1);
    Items->LetItem(second);
    EXPECT_EQ(Items->GetNbInUseBeside(second), 0);
    // An agent no record holds.
    EXPECT_EQ(Items->GetNbInUseBeside(Agent_ZHdl()), -1);
}

TEST_F(ItemPoolTest, OnlyGameAgentsAreSentSleepAndWakeUp) {
    const Agent_ZHdl unmarked = Items->UseItem(Name_Z("IT_UNMARKED"));
    const Agent_ZHdl plain = Items->UseItem(Name_Z("IT_PLAIN"));
    ASSERT_NE(Item(unmarked), nullptr);
    ASSERT_NE(dynamic_cast<PoolsPlainItem*>(plain.GetPtr()), nullptr);
    Items->LetItem(unmarked, Name_Z("IT_UNMARKED"));
    Items->LetItem(plain, Name_Z("IT_PLAIN"));
    EXPECT_TRUE(Hidden(unmarked));
    EXPECT_TRUE(Hidden(plain));
    EXPECT_EQ(Items->UseItem(Name_Z("IT_UNMARKED")), unmarked);
    EXPECT_EQ(Items->UseItem(Name_Z("IT_PLAIN")), plain);
    EXPECT_FALSE(Hidden(unmarked));
    EXPECT_FALSE(Hidden(plain));
    EXPECT_EQ(Item(unmarked)->Sleeps, 0);
    EXPECT_EQ(Item(unmarked)->Wakes, 0);
}

TEST_F(ItemPoolTest, LettingAnUnknownNameOrAFreeAgentChangesNothingAndTheBareLetFindsAnyRecord) {
    const Agent_ZHdl a = Items->UseItem(Name_Z("IT_TESTITEM"));
    const Agent_ZHdl p = Items->UseItem(Name_Z("IT_PLAIN"));
    Items->LetItem(a, Name_Z("IT_UNKNOWN"));
    Items->LetItem(a, Name_Z("IT_PLAIN"));  // not in that record
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 0);
    EXPECT_FALSE(Hidden(a));
    EXPECT_EQ(Items->GetRecords().GetSize(), 2);  // no record was added
    ItemMgr_FrameCounter = 5;
    Items->LetItem(a, Name_Z("IT_TESTITEM"));
    ItemMgr_FrameCounter = 9;
    Items->LetItem(a, Name_Z("IT_TESTITEM"));  // already free
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 1);
    EXPECT_EQ(Record("IT_TESTITEM")->Items[0].FreeFrame, 5u);
    EXPECT_EQ(Item(a)->Sleeps, 1);
    // The bare form finds the agent in the second record.
    Items->LetItem(p);
    EXPECT_EQ(Record("IT_PLAIN")->NbFree, 1);
    EXPECT_TRUE(Hidden(p));
    Items->LetItem(p);
    EXPECT_EQ(Record("IT_PLAIN")->NbFree, 1);
}

TEST_F(ItemPoolTest, UpdateDeletesInstancesLetGoMoreThan240FramesEarlier) {
    struct Case {
        u32 FreeFrame;
        u32 CounterAfter;  // the counter once Update added 1
        bool Deleted;
    };
    const Case cases[] = {
        {50, 100, true},           // counter below 240: the limit wraps, everything qualifies
        {2, 239, true},            //
        {759, 1000, true},         // let go 241 frames earlier
        {760, 1000, false},        // 240 frames earlier
        {900, 1000, false},        //
        {1001, 1000, true},        // let go "after" the counter (it was set back)
        {0xFFFFFFF0u, 20, true},   // the counter wrapped round
        {0xFFFFFE00u, 0xFFFFFFF0u, true},
        {0xFFFFFF20u, 0xFFFFFFF0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FreeFrame << " at " << c.CounterAfter);
        const Agent_ZHdl a = LetAt(c.FreeFrame);
        const Node_ZHdl clone = NodeOf(a);
        ASSERT_FALSE(LeftWorld(clone));
        ItemMgr_FrameCounter = c.CounterAfter - 1;
        Items->Update(0.02f);
        EXPECT_EQ(ItemMgr_FrameCounter, c.CounterAfter);
        const BoolGameItemGlobal* r = Record("IT_TESTITEM");
        EXPECT_EQ(InGame(a), !c.Deleted);
        EXPECT_EQ(r->NbFree, c.Deleted ? 0 : 1);
        EXPECT_EQ(r->NbDead, c.Deleted ? 1 : 0);
        if (c.Deleted) {
            EXPECT_EQ(r->Items[0].FreeFrame, 1u);
            EXPECT_FALSE(r->Items[0].Agent.IsValid());
            EXPECT_TRUE(LeftWorld(clone));
        }
        Items->FlushAllItems();
    }
}

TEST_F(ItemPoolTest, UpdateDeletesAtMostTwoAFrame) {
    std::vector<Agent_ZHdl> made;
    for (int i = 0; i < 5; ++i) made.push_back(Items->UseItem(Name_Z("IT_TESTITEM")));
    for (const Agent_ZHdl& a : made) Items->LetItem(a, Name_Z("IT_TESTITEM"));
    // The counter is still below 240: let-go instances go at once, two per frame.
    Items->Update(0.02f);
    EXPECT_EQ(Record("IT_TESTITEM")->NbDead, 2);
    EXPECT_FALSE(InGame(made[0]));
    EXPECT_FALSE(InGame(made[1]));
    EXPECT_TRUE(InGame(made[2]));
    Items->Update(0.02f);
    Items->Update(0.02f);
    EXPECT_EQ(Record("IT_TESTITEM")->NbDead, 5);
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 0);
    // A dead slot takes the next creation: no slot is added.
    const Agent_ZHdl again = Items->UseItem(Name_Z("IT_TESTITEM"));
    ASSERT_NE(Item(again), nullptr);
    EXPECT_EQ(Record("IT_TESTITEM")->Items.GetSize(), 5);
    EXPECT_EQ(Record("IT_TESTITEM")->Items[0].Agent, again);
    EXPECT_EQ(Record("IT_TESTITEM")->NbDead, 4);
}

TEST_F(ItemPoolTest, AFlushWithoutAgeAtCounterOneDeletesOnlyInstancesLetGoAfterIt) {
    const Agent_ZHdl early = Items->UseItem(Name_Z("IT_TESTITEM"));
    const Agent_ZHdl later = Items->UseItem(Name_Z("IT_TESTITEM"));
    ItemMgr_FrameCounter = 1;
    Items->LetItem(early, Name_Z("IT_TESTITEM"));
    ItemMgr_FrameCounter = 5;
    Items->LetItem(later, Name_Z("IT_TESTITEM"));
    // The counter set back to 1: the limit is 0.
    ItemMgr_FrameCounter = 1;
    Items->FlushUnusedItems(4, 0);
    EXPECT_TRUE(InGame(early));
    EXPECT_FALSE(InGame(later));
    EXPECT_EQ(Record("IT_TESTITEM")->NbFree, 1);
    EXPECT_EQ(Record("IT_TESTITEM")->NbDead, 1);
}

TEST_F(ItemPoolTest, ALowMatrixPoolFlushesFourIdleInstancesBeforeACreation) {
    std::vector<Agent_ZHdl> made;
    for (int i = 0; i < 6; ++i) made.push_back(Items->UseItem(Name_Z("IT_PLAIN")));
    ItemMgr_FrameCounter = 2;
    for (const Agent_ZHdl& a : made) Items->LetItem(a, Name_Z("IT_PLAIN"));
    ASSERT_EQ(Record("IT_PLAIN")->NbFree, 6);
    ItemMgr_FrameCounter = 10;
    // Plenty of matrices: a creation deletes nothing.
    Items->UseItem(Name_Z("IT_TESTITEM"));
    EXPECT_EQ(Record("IT_PLAIN")->NbDead, 0);
    // Fewer than 500 free: four idle instances go first.
    CacheState_Z s;
    gData.MatrixBuffer->GetState(s);
    while (s.Total - s.Used >= ITEM_MGR_MIN_FREE_MATRICES) {
        gData.MatrixBuffer->GetAMatrix();
        gData.MatrixBuffer->GetState(s);
    }
    Items->UseItem(Name_Z("IT_TESTITEM"));
    EXPECT_EQ(Record("IT_PLAIN")->NbDead, 4);
    EXPECT_EQ(Record("IT_PLAIN")->NbFree, 2);
}

TEST_F(ItemPoolTest, AFailedCreationKeepsItsSlotNeitherFreeNorDead) {
    AddItemObject("IT_NOCLASS");  // a system object without a class of its name
    const Agent_ZHdl none = Items->UseItem(Name_Z("IT_NOCLASS"));
    EXPECT_EQ(none.GetPtr(), nullptr);
    const BoolGameItemGlobal* r = Record("IT_NOCLASS");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Items.GetSize(), 1);
    EXPECT_EQ(r->Items[0].FreeFrame, 1u);
    EXPECT_EQ(r->NbFree, 0);
    EXPECT_EQ(r->NbDead, 0);
    // Without a system object at all: the same.
    EXPECT_EQ(Items->UseItem(Name_Z("IT_NOTHING")).GetPtr(), nullptr);
    EXPECT_EQ(Record("IT_NOTHING")->Items.GetSize(), 1);
    EXPECT_EQ(Record("IT_NOTHING")->NbDead, 0);
}

TEST_F(ItemPoolTest, ResetDeletesEveryInstanceWithoutACollection) {
    const Agent_ZHdl inUse = Items->UseItem(Name_Z("IT_TESTITEM"));
    const Agent_ZHdl freed = Items->UseItem(Name_Z("IT_PLAIN"));
    Items->LetItem(freed);
    const Node_ZHdl inUseClone = NodeOf(inUse), freedClone = NodeOf(freed);
    ItemMgr_FrameCounter = 400;
    PoolsGameItem* item = Item(inUse);
    const s32 sleepsBefore = item->Sleeps;
    const s32 before = Collections();
    Items->Reset();
    EXPECT_EQ(ItemMgr_FrameCounter, 1u);
    EXPECT_EQ(Items->GetRecords().GetSize(), 0);
    EXPECT_FALSE(InGame(inUse));
    EXPECT_FALSE(InGame(freed));
    EXPECT_EQ(item->Sleeps, sleepsBefore + 1);  // given back before it was deleted
    EXPECT_TRUE(LeftWorld(inUseClone));
    EXPECT_TRUE(LeftWorld(freedClone));
    // No collection: it would free what the resetting game does not mark, its hero's node among it.
    EXPECT_EQ(Collections(), before);
}

TEST_F(ItemPoolTest, AnInstanceWhoseCreationUsesThePoolLandsInItsOwnSlot) {
    const Agent_ZHdl a = Items->UseItem(Name_Z("IT_NESTING"));
    ASSERT_NE(Item(a), nullptr);
    EXPECT_EQ(Items->GetRecords().GetSize(), 6);
    const BoolGameItemGlobal* r = Record("IT_NESTING");
    ASSERT_EQ(r->Items.GetSize(), 1);
    EXPECT_EQ(r->Items[0].Agent, a);
    EXPECT_EQ(r->Items[0].FreeFrame, 0u);
    EXPECT_EQ(Item(a)->Wakes, 1);
}

TEST_F(ItemPoolTest, AnAgentDeletedBehindThePoolsBackIsReportedOnceAndReplaced) {
    const Agent_ZHdl a = Items->UseItem(Name_Z("IT_TESTITEM"));
    Items->LetItem(a, Name_Z("IT_TESTITEM"));
    // Other code deletes the free instance.
    Game->DeleteAgentOfSystemObject(a);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a));
    ASSERT_EQ(a.GetPtr(), nullptr);
    AssertCapture reports;
    const Agent_ZHdl b = Items->UseItem(Name_Z("IT_TESTITEM"));
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "FALSE");
    EXPECT_EQ(reports.records[0].message, "FATAL ERROR: ITEM MANAGER");
    ASSERT_NE(Item(b), nullptr);
    const BoolGameItemGlobal* r = Record("IT_TESTITEM");
    EXPECT_EQ(r->Items.GetSize(), 1);  // the dead slot took it
    EXPECT_EQ(r->Items[0].Agent, b);
    EXPECT_EQ(r->NbFree, 0);
    EXPECT_EQ(r->NbDead, 0);
    // Dead slots counted while none is dead: reported, and a slot is appended.
    reports.Clear();
    Items->LetItem(b, Name_Z("IT_TESTITEM"));
    const_cast<BoolGameItemGlobal*>(r)->NbFree = 0;
    const_cast<BoolGameItemGlobal*>(r)->NbDead = 1;
    EXPECT_NE(Item(Items->UseItem(Name_Z("IT_TESTITEM"))), nullptr);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "(pFreeItem!=NULL)");
    r = Record("IT_TESTITEM");
    EXPECT_EQ(r->Items.GetSize(), 2);
    EXPECT_EQ(r->NbFree, 1);
    EXPECT_EQ(r->NbDead, 0);
}

}  // namespace
