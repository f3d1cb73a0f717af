// AnimationManager_Z: the skeleton slots (shared original bones per skeleton name, counted,
// lowest free slot reused), their marking, and the standard names the skeletons rely on.
#include <gtest/gtest.h>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Checks how skeletons of one name share a slot with their original bones, and the fixed ids of
// the standard names. AddSkelId finds or opens a slot and counts a user, SetOriginalArray hands it
// the bones, and RemoveSkelNodes drops a user and frees the bones with the last one. Whether bones
// were really freed is read from the matrix buffer's use count, because bones take matrices from
// it. The last two tests cover the name tables and the id range of the spring bones.
class AnimationManager_ZSkelSlots : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        // Needed before the first bone is built, since bones draw their matrices from it.
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        anims = new AnimationManager_Z;
    }
    void TearDown() override {
        // The manager goes first: its destructor frees bones, and they give their matrices back to
        // the buffer that is deleted next.
        delete anims;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        ResetProgramState();
    }
    // A bone array of n bones, the first the root of the others.
    static BoneNode_Z* Bones(int n) {
        // Once passed to SetOriginalArray the array belongs to the manager, which frees it with
        // the slot; the tests do not delete it.
        BoneNode_Z* b = new BoneNode_Z[n];
        for (int i = 1; i < n; ++i) b[0].AddSon(&b[i], false);
        return b;
    }
    AnimationManager_Z* anims = nullptr;
};

TEST_F(AnimationManager_ZSkelSlots, OneNameSharesASlotUntilItsLastUser) {
    const s32 hero = anims->AddSkelId(Name_Z("HERO"));
    EXPECT_EQ(hero, 0);
    EXPECT_EQ(anims->AddSkelId(Name_Z("hero")), hero);  // names ignore the case
    EXPECT_EQ(anims->GetSkelSlot(hero)->RefCount, 2);
    BoneNode_Z* bones = Bones(3);
    anims->GetOriginalNode(hero).Add(&bones[0]);
    anims->SetOriginalArray(hero, bones + 2);  // the root is found from any bone
    EXPECT_EQ(anims->GetSkelSlot(hero)->Root, &bones[0]);
    // Points the slot back at the first bone. The slot frees the pointer it holds, and that must
    // be the one new[] returned.
    anims->SetOriginalArray(hero, bones);
    // The first of two users leaves: the count drops and the bones stay.
    anims->RemoveSkelNodes(hero);
    EXPECT_EQ(anims->GetSkelSlot(hero)->BonesArrayPtr, bones);
    CacheState_Z before, after;
    gData.MatrixBuffer->GetState(before);
    anims->RemoveSkelNodes(hero);
    gData.MatrixBuffer->GetState(after);
    // Three bones gave back six matrices, two for each.
    EXPECT_EQ(after.Used, before.Used - 6);  // the bones gave their matrices back
    EXPECT_EQ(anims->GetSkelSlot(hero), nullptr);
    EXPECT_EQ(anims->GetNbSkelIds(), 0);
}

TEST_F(AnimationManager_ZSkelSlots, TheLowestFreeSlotIsReused) {
    const s32 a = anims->AddSkelId(Name_Z("A"));
    const s32 b = anims->AddSkelId(Name_Z("B"));
    const s32 c = anims->AddSkelId(Name_Z("C"));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    anims->RemoveSkelNodes(a);
    anims->RemoveSkelNodes(b);
    // Slots 0 and 1 are free and 2 is in use. The lowest goes first, so D takes 0 and E takes 1.
    EXPECT_EQ(anims->AddSkelId(Name_Z("D")), 0);
    EXPECT_EQ(anims->AddSkelId(Name_Z("E")), 1);
    EXPECT_EQ(anims->GetSkelSlot(1)->Name, Name_Z("E"));
    EXPECT_EQ(anims->GetSkelSlot(1)->RefCount, 1);
    // Ids that name no slot are ignored.
    anims->RemoveSkelNodes(-1);
    anims->RemoveSkelNodes(77);
    anims->AddSkelRef(77);
    // An unknown id gives an empty list, so callers can walk the result without checking the id.
    EXPECT_EQ(anims->GetOriginalNode(77).GetSize(), 0u);
}

TEST_F(AnimationManager_ZSkelSlots, ASlotWithBonesButNoArrayIsReportedAndFreed) {
    const s32 id = anims->AddSkelId(Name_Z("BROKEN"));
    BoneNode_Z dummy;
    // The bone is a local listed in the slot without an array behind it, so the slot has nothing
    // of its own to free.
    anims->GetOriginalNode(id).Add(&dummy);
    AssertCapture reports;
    // The only user leaves while the node list is not empty. The mismatch is reported, but the
    // slot is still given up and does not stay in use.
    anims->RemoveSkelNodes(id);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "SkelNodes.GetSize()==0&&BonesArrayPtr==0");
    EXPECT_EQ(anims->GetNbSkelIds(), 0);
}

TEST_F(AnimationManager_ZSkelSlots, TheDestructorFreesTheBonesOfEverySlot) {
    CacheState_Z before, after;
    gData.MatrixBuffer->GetState(before);
    for (const char* n : {"X", "Y"}) anims->SetOriginalArray(anims->AddSkelId(Name_Z(n)), Bones(4));
    delete anims;
    // TearDown deletes the manager, so a new one has to take its place. The buffer is read
    // afterwards, when the eight bones of both slots should be gone.
    anims = new AnimationManager_Z;
    gData.MatrixBuffer->GetState(after);
    EXPECT_EQ(after.Used, before.Used);
}

TEST_F(AnimationManager_ZSkelSlots, StandardNamesHaveTheirFixedIds) {
    EXPECT_EQ(anims->GetNodeByName(Name_Z("HIPS")), 25);
    EXPECT_EQ(anims->GetNodeByName(Name_Z("hips")), 25);
    EXPECT_EQ(anims->GetNodeByName(Name_Z("DYN1")), DynamicAnim2_Z::FirstDynamicId);
    EXPECT_EQ(anims->GetNodeByName(Name_Z("DYN16")), DynamicAnim2_Z::LastDynamicId);
    EXPECT_EQ(anims->GetNodeByName(Name_Z("HIDE_16")), 69);
    EXPECT_EQ(anims->GetNbNodes(), 70);
    // A lookup is not read-only: an unknown name is appended and gets the next id. The 70 standard
    // names hold 0 to 69, so the first new one is 70.
    EXPECT_EQ(anims->GetNodeByName(Name_Z("NEW_BONE")), 70);
    EXPECT_EQ(anims->GetNbNodes(), 71);
    EXPECT_EQ(anims->GetMaterialByName(Name_Z("FACE")), 5);
    EXPECT_EQ(anims->GetNbMeshs(), 0);
    // Unlike the nodes, the mesh table starts empty, so its first name gets 0.
    EXPECT_EQ(anims->GetMeshByName(Name_Z("M")), 0);
    EXPECT_EQ(anims->GetNbMeshs(), 1);
}

TEST_F(AnimationManager_ZSkelSlots, SpringBonesByIndex) {
    BoneNode_Z bone;
    // The range is 38 to 53 with both ends included, 16 ids for DYN1 to DYN16. A null bone is
    // never dynamic, even with an id inside the range.
    EXPECT_TRUE(DynamicAnim2_Z::IsNodeDynamic(&bone, 38));
    EXPECT_TRUE(DynamicAnim2_Z::IsNodeDynamic(&bone, 53));
    EXPECT_FALSE(DynamicAnim2_Z::IsNodeDynamic(&bone, 37));
    EXPECT_FALSE(DynamicAnim2_Z::IsNodeDynamic(&bone, 54));
    EXPECT_FALSE(DynamicAnim2_Z::IsNodeDynamic(nullptr, 40));
}

}  // namespace
