// The console skeleton: palette slots, the once-a-frame palette and the bind pose.
#include "Engine/Wii/SkelGC_Z.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

// The skeleton fixture's classes, with "Skel_Z" made as the console skeleton.
class SkelGC_ZTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("PointsData_Z", "ObjectData_Z", TestPointsData::New);
        // Records of class "Skel_Z" are built through this factory, which is what lets the
        // dynamic_cast to SkelGC_Z in Family succeed.
        c.RegisterClass("Skel_Z", "PointsData_Z", SkelGC_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        gData.AnimationMgr = new AnimationManager_Z;
    }
    void TearDown() override {
        // Empty records have a null ObjPtr and are skipped. The objects are deleted here, while
        // gData.AnimationMgr is still set, because the next step destroys the manager.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.AnimationMgr;
        gData.AnimationMgr = nullptr;
        SceneTest::TearDown();
    }
    AnimationManager_Z& Anims() { return *gData.AnimationMgr; }
    s32 Std(const char* name) { return Anims().GetNodeByName(Name_Z(name)); }
    Skel_Z* LoadSkel(const std::string& name, const SkelBlock& block) {
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(name, block, 0)});
        // Null when nothing was loaded or the first object is no Skel_Z, so the tests assert the
        // pointer before using it.
        return made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
    }
    PointsData_Z* NewLinked(const char* name) {
        return static_cast<PointsData_Z*>(gData.ClassMgr->NewObject(Name_Z("PointsData_Z"), Name_Z(name)).GetPtr());
    }
    // ROOT with sons A, B, C; A has the son A1.
    SkelGC_Z* Family(const char* name) {
        // The second list gives each bone's parent as an index into the first, with -1 for the
        // root: the final 1 hangs A1 under A.
        SkelGC_Z* s = dynamic_cast<SkelGC_Z*>(LoadSkel(name, SkelBlock::Tree({"ROOT", "A", "B", "C", "A1"}, {-1, 0, 0, 0, 1})));
        // The skeleton is handed out already updated, so a test may draw it at once in its bind
        // pose.
        if (s) s->Update();
        return s;
    }
    // The fourth column holds the translation. There c never equals r, so it has to be zero as
    // well.
    static bool IsIdentity(const Mat3x3& m, f32 tolerance) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(m.m[r][c] - (r == c ? 1.0f : 0.0f)) > tolerance) return false;
        return true;
    }
    DrawInfo_Z di;
};

TEST_F(SkelGC_ZTest, EveryBoneWithAnOriginalGetsASlot) {
    SkelGC_Z* s = Family("FAMILY");
    ASSERT_NE(s, nullptr);
    // The bone table runs over every standard bone index; the five bones get slots in index order.
    const auto expectSlots = [&](std::initializer_list<const char*> without) {
        s16 slot = 0;
        for (int b = 0; b < s->GetNbNodes(); ++b) {
            bool slotted = s->GetBoneNode(b) != nullptr;
            for (const char* n : without) slotted = slotted && b != Std(n);
            // Slots are dense: a bone without one gets -1 and uses up no number. With A and A1
            // left out, the remaining three bones hold 0, 1 and 2.
            EXPECT_EQ(s->GetRemap()[b], slotted ? slot : -1) << b;
            slot = s16(slot + (slotted ? 1 : 0));
        }
        EXPECT_EQ(s->GetPalette().GetSize(), slot);
    };
    ASSERT_EQ(s->GetRemap().GetSize(), s->GetNbNodes());
    EXPECT_EQ(s->GetPalette().GetSize(), 5);
    expectSlots({});
    EXPECT_EQ(s->GetStreamLists().GetSize(), 0);

    // Without originals for A and A1: those two have no slot, three matrices.
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = Anims().GetOriginalNode(s->GetSkelId());
    // org is a reference to the manager's own table, so the two entries are saved here and put
    // back at the end of the test.
    BoneNode_Z* kept[2] = {org[u32(Std("A"))], org[u32(Std("A1"))]};
    org[u32(Std("A"))] = org[u32(Std("A1"))] = nullptr;
    s->GetLinkedObjects().Add(PointsData_ZHdl(NewLinked("MESH")->GetHandle()));
    // The slots and stream lists change only when InitConstant runs again. The one linked mesh
    // then gives one stream list.
    s->InitConstant();
    EXPECT_EQ(s->GetPalette().GetSize(), 3);
    expectSlots({"A", "A1"});
    EXPECT_EQ(s->GetStreamLists().GetSize(), 1);
    org[u32(Std("A"))] = kept[0], org[u32(Std("A1"))] = kept[1];
}

TEST_F(SkelGC_ZTest, ATableOfAnotherSizeIsReportedAndOnlySharedIndicesGetSlots) {
    SkelGC_Z* s = Family("FAMILY");
    ASSERT_NE(s, nullptr);
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = Anims().GetOriginalNode(s->GetSkelId());
    // The id's table stops before the highest of the five bones.
    int last = 0;
    for (const char* n : {"ROOT", "A", "B", "C", "A1"}) last = std::max(last, Std(n));
    // A size of last leaves 0 to last - 1 as valid indices, so exactly one of the five bones falls
    // outside and four slots remain.
    ASSERT_TRUE(org.SetSize(u32(last), true));
    AssertCapture capture;
    s->InitConstant();
    // One report covers the whole mismatch, not one for each index outside the table.
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].expression, "Nb==OriginalNodes.GetSize()");
    EXPECT_EQ(s->GetRemap().GetSize(), s->GetNbNodes());
    EXPECT_EQ(s->GetRemap()[last], -1);
    EXPECT_EQ(s->GetPalette().GetSize(), 4);
    // A new frame number makes Draw compute the palette instead of keeping the old one, so the
    // tables are really walked.
    gData.FrameCount += 1;
    s->Draw(di);  // no lookup leaves either table
    EXPECT_EQ(s->GetLastFrame(), gData.FrameCount);
}

TEST_F(SkelGC_ZTest, BindPoseGivesIdentityAndThePaletteIsComputedOncePerFrame) {
    SkelGC_Z* s = Family("FAMILY");
    ASSERT_NE(s, nullptr);
    gData.FrameCount = 7;
    s->Draw(di);
    EXPECT_EQ(s->GetLastFrame(), 7u);
    // Each matrix carries the bind pose to the current pose, so bones that have not moved give the
    // identity.
    for (int i = 0; i < s->GetPalette().GetSize(); ++i) EXPECT_TRUE(IsIdentity(s->GetPalette()[i], 1e-5f)) << i;

    // Bone A moved by (0, 2, 0): the palette takes the bind pose of A and A1 to their new place.
    BoneNode_Z* a = s->FindNodeByName(Name_Z("A"));
    a->SetTranslation(*a->GetTranslation() + Vec3f(0.0f, 2.0f, 0.0f));
    s->Update();
    s->Draw(di);  // the same frame: nothing recomputed
    // The palette is indexed by slot, not by bone, so a node's index must go through the remap
    // table first.
    const int slotA = s->GetRemap()[s->GetNodeIndex(a)];
    // A has already moved, yet its matrix is still the identity because frame 7 was computed
    // before the move.
    EXPECT_TRUE(IsIdentity(s->GetPalette()[slotA], 1e-5f));
    gData.FrameCount = 8;
    s->Draw(di);
    const Mat3x3& m = s->GetPalette()[slotA];
    EXPECT_NEAR(m.m[1][3], 2.0f, 1e-5f);  // translation of the y row
    EXPECT_NEAR(m.m[0][3], 0.0f, 1e-5f);
    const int slotA1 = s->GetRemap()[s->GetNodeIndex(s->FindNodeByName(Name_Z("A1")))];
    // A1 was never touched itself: it inherits the 2 from its parent A, while B, a sibling of A,
    // stays in place.
    EXPECT_NEAR(s->GetPalette()[slotA1].m[1][3], 2.0f, 1e-5f);
    const int slotB = s->GetRemap()[s->GetNodeIndex(s->FindNodeByName(Name_Z("B")))];
    EXPECT_TRUE(IsIdentity(s->GetPalette()[slotB], 1e-5f));
}

TEST_F(SkelGC_ZTest, CloneSizesTheCopysArrays) {
    SkelGC_Z* s = Family("FAMILY");
    ASSERT_NE(s, nullptr);
    ObjectDatas_ZHdl out;
    Object_ZHdl none;
    s->Clone(out, none);
    SkelGC_Z* copy = dynamic_cast<SkelGC_Z*>(out.GetPtr());
    ASSERT_NE(copy, nullptr);
    // The test never calls InitConstant on the copy, so these sizes must already be right when
    // Clone returns.
    EXPECT_EQ(copy->GetPalette().GetSize(), 5);
    EXPECT_EQ(copy->GetRemap().GetSize(), copy->GetNbNodes());
}

}  // namespace
