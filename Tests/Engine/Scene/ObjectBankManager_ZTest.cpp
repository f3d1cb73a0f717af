// The object banks: the stock of bank nodes and giving back banks, instance data and nodes.
#include <cstdio>

#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/ObjectBankManager_Z.h"
#include "Tests/Engine/Scene/LibraryFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Each test gets a fresh manager, reachable both through banks and through gData.ObjectBankMgr.
// The class manager of LibraryTest makes the nodes and data.
class ObjectBankManager_ZTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Registered here because the FreeNode test creates an HFogData_Z by its class name.
        gData.ClassMgr->RegisterClass("HFogData_Z", "ObjectData_Z", HFogData_Z::NewObject);
        gData.ObjectBankMgr = banks = new ObjectBankManager_Z;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the manager goes first, then the global pointer is
        // nulled so that LibraryTest::TearDown cannot reach a deleted object.
        delete banks;
        gData.ObjectBankMgr = nullptr;
        LibraryTest::TearDown();
    }
    // The returned handle is the only reference to the new data. Until a test adds it to a bank's
    // Datas, a collection will drop it.
    ObjectDatas_ZHdl NewData(const char* name) { return gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z(name)); }

    ObjectBankManager_Z* banks = nullptr;
};

TEST_F(ObjectBankManager_ZTest, HoldsOneHundredAndTwentyEightNamedNodesNoneLentAndNoBank) {
    ASSERT_EQ(banks->GetNbNodes(), 128);
    for (s32 i = 0; i < 128; ++i) {
        char name[32];
        // The index is padded with zeros to four digits, so 5 gives BankNode#0005. That is 13
        // characters and the terminator, well within the buffer.
        std::snprintf(name, sizeof name, "BankNode#%04d", static_cast<int>(i));
        Node_Z* n = banks->GetNode(i);
        ASSERT_NE(n, nullptr) << i;
        EXPECT_EQ(n->GetName(), Name_Z(name)) << i;
        EXPECT_EQ(gData.ClassMgr->GetClassName(banks->GetNode(i)), Name_Z("Node_Z"));
        EXPECT_FALSE(banks->IsNodeLent(i));
    }
    // Both ends are spelled out as literals, so the check does not rest on the format string
    // alone.
    EXPECT_EQ(static_cast<Node_Z*>(banks->GetNode(0))->GetName(), Name_Z("BankNode#0000"));
    EXPECT_EQ(static_cast<Node_Z*>(banks->GetNode(127))->GetName(), Name_Z("BankNode#0127"));
    EXPECT_EQ(banks->GetNbBanks(), 0);
}

TEST_F(ObjectBankManager_ZTest, FreeNodeLeavesTheNodeBareMovedAndTheHandleNull) {
    Node_ZHdl h = banks->GetNode(5);
    // FreeNode resets h, so the raw pointer is kept to inspect the node afterwards.
    Node_Z* n = h;
    Node_ZHdl parent = NewNode("PARENT");
    static_cast<Node_Z*>(parent)->AddSon(h, false, true);
    n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("TypedObject")).GetPtr()));
    const ObjectDatas_ZHdl data = NewData("D");
    n->SetObjectDatas(data);
    n->SetLight(static_cast<LightData_Z*>(Sys().GetDefaultLight()));
    n->SetHFog(static_cast<HFogData_Z*>(gData.ClassMgr->NewObject(Name_Z("HFogData_Z")).GetPtr()));
    ASSERT_NE(n->GetHFog(), nullptr);
    n->SetAgent(Agent_ZHdl(0x01000001));
    // Cleared beforehand, so that the bit found set at the end can only come from FreeNode.
    n->DisableFlag(NODE_MOVED);

    banks->FreeNode(h);
    EXPECT_EQ(h, Node_ZHdl());
    // Both sides of the family link are checked: the node has no parent and the parent has no son.
    EXPECT_EQ(n->GetParent(), nullptr);
    EXPECT_EQ(static_cast<Node_Z*>(parent)->GetHeadSon(), nullptr);
    EXPECT_EQ(n->GetObject(), nullptr);
    EXPECT_EQ(n->GetObjectDatas(), nullptr);
    EXPECT_EQ(n->GetLight(), nullptr);
    EXPECT_EQ(n->GetHFog(), nullptr);
    EXPECT_EQ(n->GetAgent(), Agent_ZHdl());
    EXPECT_EQ(n->GetFlag() & NODE_MOVED, NODE_MOVED);
    EXPECT_TRUE(banks->GetNode(5).IsValid());  // the stock keeps it
}

TEST_F(ObjectBankManager_ZTest, FreeNodeOfANullOrStaleHandleIsReportedAndChangesNothing) {
    Node_ZHdl stale = NewNode("GONE");
    gData.ClassMgr->DeleteHandle(stale);
    // h is a copy, since FreeNode takes a handle it can overwrite; before keeps the value it must
    // still have.
    for (Node_ZHdl h : {Node_ZHdl(), stale}) {
        const Node_ZHdl before = h;
        // Built anew on each turn, so the count covers a single call.
        AssertCapture capture;
        banks->FreeNode(h);
        EXPECT_EQ(h, before);
        EXPECT_EQ(capture.records.size(), 1u);
    }
}

TEST_F(ObjectBankManager_ZTest, FreeObjectGivesBackWhatTheBankHoldsOnly) {
    const s32 bank = banks->AddBank(Name_Z("PEBBLES"), 1);
    ASSERT_GE(bank, 0);
    BankData* b = banks->GetBank(bank);
    const ObjectDatas_ZHdl first = NewData("A"), second = NewData("B");
    b->Datas.Add(first);
    b->Datas.Add(second);
    // Datas and Used run in parallel: bit i tells whether entry i of Datas is lent. Filling Datas
    // directly leaves Used alone, so the test sizes it and marks both entries as lent.
    b->Used.SetSize(2);
    b->Used.SetBit(0);
    b->Used.SetBit(1);

    ObjectDatas_ZHdl foreign = NewData("FOREIGN");
    const ObjectDatas_ZHdl kept = foreign;
    // This data is not in the bank's Datas, so the handle must survive and both bits must stay
    // set.
    banks->FreeObject(bank, foreign);
    EXPECT_EQ(foreign, kept);
    EXPECT_NE(b->Used.GetBit(0), 0u);
    EXPECT_NE(b->Used.GetBit(1), 0u);

    // A copy, because FreeObject nulls the handle it is given. The data is entry 1, so bit 1 is
    // cleared and bit 0 stays.
    ObjectDatas_ZHdl given = second;
    banks->FreeObject(bank, given);
    EXPECT_EQ(given, ObjectDatas_ZHdl());
    EXPECT_NE(b->Used.GetBit(0), 0u);
    EXPECT_EQ(b->Used.GetBit(1), 0u);
}

TEST_F(ObjectBankManager_ZTest, ABankOfTwoUsersSurvivesOneFreeBank) {
    // The second argument is the starting number of users. Each FreeBank takes one away: 2 becomes
    // 1 and the bank stays, then 1 becomes 0 and the slot is emptied.
    const s32 bank = banks->AddBank(Name_Z("LEAVES"), 2);
    banks->FreeBank(bank);
    ASSERT_NE(banks->GetBank(bank), nullptr);
    EXPECT_EQ(banks->GetBank(bank)->Users, 1u);
    banks->FreeBank(bank);
    EXPECT_EQ(banks->GetBank(bank), nullptr);
    EXPECT_EQ(banks->GetNbBanks(), 0);
    EXPECT_EQ(banks->AddBank(Name_Z("AGAIN"), 1), bank);  // the slot is reused
}

TEST_F(ObjectBankManager_ZTest, ABankIndexThatNamesNoBankIsReportedAndChangesNothing) {
    const s32 live = banks->AddBank(Name_Z("LIVE"), 1);
    const s32 freed = banks->AddBank(Name_Z("FREED"), 1);
    banks->FreeBank(freed);
    const ObjectDatas_ZHdl data = NewData("D");
    banks->GetBank(live)->Datas.Add(data);
    // One index below the range, one slot whose bank is gone, and two that were never handed out,
    // the last being the largest s32.
    for (s32 bad : {-1, freed, 7, 0x7FFFFFFF}) {
        AssertCapture capture;
        banks->FreeBank(bad);
        // The data does sit in the live bank, so a FreeObject that searched without regard to the
        // index would find it and null h.
        ObjectDatas_ZHdl h = data;
        banks->FreeObject(bad, h);
        EXPECT_EQ(h, data) << bad;
        // One report from FreeBank and one from FreeObject.
        EXPECT_EQ(capture.records.size(), 2u) << bad;
        EXPECT_EQ(banks->GetNbBanks(), 1) << bad;
    }
}

TEST_F(ObjectBankManager_ZTest, ACollectionKeepsTheNodesAndTheBanksData) {
    const s32 bank = banks->AddBank(Name_Z("KEPT"), 1);
    // Both handles are locals, which do not keep an object alive. Only the entry in the bank's
    // Datas makes the difference.
    const ObjectDatas_ZHdl kept = NewData("KEPT"), lost = NewData("LOST");
    banks->GetBank(bank)->Datas.Add(kept);
    gData.ClassMgr->CheckHandles();
    EXPECT_TRUE(kept.IsValid());
    EXPECT_FALSE(lost.IsValid());
    for (s32 i = 0; i < banks->GetNbNodes(); ++i) EXPECT_TRUE(banks->GetNode(i).IsValid()) << i;
}

TEST_F(ObjectBankManager_ZTest, MinimizeCutsTheBanksAfterTheLastUsedSlot) {
    const s32 a = banks->AddBank(Name_Z("A"), 1);
    const s32 b = banks->AddBank(Name_Z("B"), 1);
    banks->GetBank(a)->Datas.Add(NewData("D"));
    // Frees the last slot, the only kind Minimize can cut without changing the index of a bank
    // still in use.
    banks->FreeBank(b);
    banks->Minimize();
    EXPECT_EQ(banks->GetNbBanks(), 1);
    // The bank that stays has its own Datas array trimmed as well.
    EXPECT_EQ(banks->GetBank(a)->Datas.GetSpare(), 0);
    // The cut slot is handed out again under its old index, right after a.
    EXPECT_EQ(banks->AddBank(Name_Z("C"), 1), b);
    banks->FreeBank(a);
    banks->FreeBank(b);
    // With no bank left the whole list goes, so numbering restarts at 0.
    banks->Minimize();
    EXPECT_EQ(banks->GetNbBanks(), 0);
    EXPECT_EQ(banks->AddBank(Name_Z("D"), 1), 0);
}

}  // namespace
