// Trees: the branch defaults, the record with its links and branches, marking, bad records.
#include "Engine/Scene/Tree_Z.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/CameraFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CameraRecords.h"

namespace {

class Tree_ZTest : public CameraTest {};

TEST_F(Tree_ZTest, ANewBranchHasTheDefaults) {
    Tree_Branch b;
    // A branch is kept as its big-endian record bytes, so the defaults at offsets 0 and 8 are read
    // with LoadBE32 instead of through fields.
    EXPECT_EQ(LoadBE32(b.Bytes), 0xFFFFFFFFu);
    EXPECT_EQ(LoadBE32(b.Bytes + 8), 0xFFFFFFFFu);
    EXPECT_STREQ(b.GetName(), "Branch");
    for (s32 i = 0; i < Tree_Branch::NbStages; ++i) {
        const Tree_LodInfo s = b.GetStage(i);
        EXPECT_EQ(s.Enabled, 1);
        EXPECT_EQ(s.Second, 1);
        EXPECT_FLOAT_EQ(s.A, 1.0f);
        EXPECT_FLOAT_EQ(s.B, 1.0f);
        EXPECT_EQ(s.ImpostorStage, 1);
    }
    Tree_Z t;
    EXPECT_EQ(t.GetType(), OBJ_TREE);
    EXPECT_EQ(t.Branches.GetSize(), 0);
}

TEST_F(Tree_ZTest, AnEmptyTreeLoadsFromThirtyTwoBytes) {
    ResourceRecord r = TreeRecord("TREE", {}, 0x11223344u, {});
    ASSERT_EQ(r.Data().Vector().size(), 32u);
    std::vector<BaseObject_ZHdl> made = LoadRecords({r});
    ASSERT_EQ(made.size(), 1u);
    Tree_Z* t = dynamic_cast<Tree_Z*>(made[0].GetPtr());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Header, 0x11223344u);
    EXPECT_EQ(t->Params[19], 0xA0 + 19);
    EXPECT_EQ(t->TreeLinks.GetSize(), 0);
    EXPECT_EQ(t->Branches.GetSize(), 0);
}

TEST_F(Tree_ZTest, BranchesAreKeptAsStoredAndLinksResolve) {
    const BaseObject_ZHdl res = gData.ClassMgr->NewResource(Name_Z("Tree_Z"), Name_Z("LEAVES"));
    ASSERT_TRUE(res.IsValid());
    std::vector<uint8_t> b0 = TreeBranchBytes(3), b1 = TreeBranchBytes(50);
    // Stage 2 of branch 1: leaf crosses hidden, impostor stage shown.
    b1[32 + 2 * 20 + 12] = 0;
    // Stages start at byte 32 and take 20 bytes each, so stage 2 starts at 32 + 40 = 72; the two
    // writes land on bytes 84 and 89.
    b1[32 + 2 * 20 + 17] = 1;
    // No resource named MISSING was created here, so the second link cannot resolve. Its slot must
    // still be there as an invalid handle, which keeps the links in record order.
    std::vector<BaseObject_ZHdl> made = LoadRecords({TreeRecord("TREE", {RscId("LEAVES"), RscId("MISSING")}, 7, {b0, b1})});
    ASSERT_EQ(made.size(), 1u);
    Tree_Z* t = dynamic_cast<Tree_Z*>(made[0].GetPtr());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->TreeLinks.GetSize(), 2);
    EXPECT_EQ(t->TreeLinks[0].GetValue(), res.GetValue());
    EXPECT_FALSE(t->TreeLinks[1].IsValid());
    ASSERT_EQ(t->Branches.GetSize(), 2);
    for (s32 i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& want = i ? b1 : b0;
        const u8* got = t->Branches[i].Bytes;
        // Unchanged but for the two reserved words.
        for (s32 k = 0; k < Tree_Branch::RecordSize; ++k) {
            const bool reserved = (k >= Tree_Branch::LeafOffset && k < Tree_Branch::LeafOffset + 4) ||
                                  (k >= Tree_Branch::ImpostorOffset && k < Tree_Branch::ImpostorOffset + 4);
            // A value stored in a reserved word must not survive the load: those bytes read back
            // as zero whatever the record held.
            EXPECT_EQ(got[k], reserved ? 0 : want[size_t(k)]) << i << " byte " << k;
        }
    }
    Tree_LodInfo stages[Tree_Branch::NbStages];
    for (s32 i = 0; i < Tree_Branch::NbStages; ++i) stages[i] = t->Branches[1].GetStage(i);
    EXPECT_FALSE(Tree_Leaf::IsCrossVisible(stages, 2));
    EXPECT_TRUE(Tree_Impostor::IsStageVisible(stages, 2));
    EXPECT_EQ(Tree_Leaf::IsRotVisible(stages, 2), stages[2].LeafRot != 0);
    // Marking keeps the linked resources alive.
    gData.ClassMgr->ClearMark();
    // The marks were cleared just before, so the mark on LEAVES has to come from this call, which
    // must also get past the invalid second link.
    EXPECT_TRUE(t->MarkHandles());
    EXPECT_NE(gData.ClassMgr->IsMarked(res), 0);
}

TEST_F(Tree_ZTest, ReloadingWithFewerBranchesShrinksTheArray) {
    Tree_Z t;
    // One object is loaded three times, with 3, 1 and 0 branches. Each load has to replace the
    // count: appending would give 4 after the second.
    for (size_t n : {3u, 1u, 0u}) {
        std::vector<std::vector<uint8_t>> branches(n, TreeBranchBytes(9));
        const std::vector<uint8_t> bytes = TreeRecord("T", {}, 0, branches).Data().Vector();
        ReadCursor_Z cursor(bytes.data(), bytes.size());
        t.Load(cursor);
        EXPECT_FALSE(cursor.Failed());
        // Nothing left over shows that the load consumed the whole record, its branches included.
        EXPECT_EQ(cursor.Remaining(), 0u);
        EXPECT_EQ(t.Branches.GetSize(), int(n));
    }
}

TEST_F(Tree_ZTest, TruncatedRecordsAreReportedAndNotLoaded) {
    const std::vector<uint8_t> b = TreeBranchBytes(1);
    // The records break at different points. The first three state a count larger than what
    // follows; in the others CutData keeps that many leading bytes, so 20 ends inside the
    // parameters and 2 inside the link count.
    const struct Case {
        ResourceRecord record;
        const char* what;
    } cases[] = {
        {TreeRecord("T", {1, 2}, 0, {}, 3), "a link count past the block"},
        {TreeRecord("T", {}, 0, {}, 0x7FFFFFFF), "a huge link count"},
        {TreeRecord("T", {}, 0, {b}, -1, 2), "a branch count past the block"},
        {TreeRecord("T", {}, 0, {b}).CutData(32 + 795), "a branch cut short"},
        {TreeRecord("T", {}, 0, {}).CutData(20), "the parameters cut short"},
        {TreeRecord("T", {}, 0, {}).CutData(2), "the link count cut short"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a report from an earlier record cannot satisfy the
        // check below.
        AssertCapture reports;
        EXPECT_TRUE(LoadRecords({c.record}).empty()) << c.what;
        EXPECT_FALSE(reports.records.empty()) << c.what;
    }
}

}  // namespace
