// BoneNode_Z: transforms, tree links, copies, inserting a bone and the matrix-entry count.
#include "Engine/Scene/BoneNode_Z.h"

#include <cmath>

#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

using BoneNode_ZTest = SkelTest;

// Rounding allowance for values that are nearly exact; where a parent's rotation or scale is
// composed or undone, the checks below use 1e-4 or 1e-3.
constexpr float kTol = 1e-5f;

void ExpectRow(const Mat4x4& m, int r, float a, float b, float c, float d) {
    EXPECT_NEAR(m.m[r][0], a, kTol);
    EXPECT_NEAR(m.m[r][1], b, kTol);
    EXPECT_NEAR(m.m[r][2], c, kTol);
    EXPECT_NEAR(m.m[r][3], d, kTol);
}

// n bones in one array, named B0..Bn-1, unlinked.
BoneNode_Z* MakeBones(int n) {
    // The bones share one allocation, so a test frees them together with delete[] on the first,
    // never one by one. Bone Bi sits at index i, which the tests use to match names with
    // addresses.
    BoneNode_Z* b = new BoneNode_Z[n];
    for (int i = 0; i < n; ++i) b[i].SetName(Name_Z(("B" + std::to_string(i)).c_str()));
    return b;
}

// (At most 16: a list that loops fails the test instead of hanging it.)
std::vector<BoneNode_Z*> Sons(BoneNode_Z* b) {
    std::vector<BoneNode_Z*> out;
    for (BoneNode_Z* s = b->GetHeadSon(); s && out.size() < 16; s = s->GetNext()) out.push_back(s);
    return out;
}

TEST_F(BoneNode_ZTest, ARootWithScaleHasItsFirstRowScaled) {
    BoneNode_Z* b = MakeBones(1);
    b[0].SetScale(Vec3f(2, 1, 1));
    b[0].InitNode();
    ExpectRow(*b[0].GetWorldMatrixPtr(), 0, 2, 0, 0, 0);
    ExpectRow(*b[0].GetWorldMatrixPtr(), 1, 0, 1, 0, 0);
    EXPECT_EQ(b[0].GetBoneFlag() & 0x3u, 0x3u);
    delete[] b;
}

// The parent's quarter turn about Z carries the son's offset (1, 0, 0) to (0, 1, 0); adding the
// parent's position (5, 0, 0) gives (5, 1, 0). Calling InitNode on the root is enough to update
// the son.
TEST_F(BoneNode_ZTest, ASonSitsAtTheRotatedOffset) {
    BoneNode_Z* b = MakeBones(2);
    b[0].SetTranslation(Vec3f(5, 0, 0));
    b[0].SetRotation(Quat(1.5707964f, Vec3f(0, 0, 1)));
    b[0].AddSon(&b[1], false);
    b[1].SetTranslation(Vec3f(1, 0, 0));
    b[0].InitNode();
    const Vec3f p = b[1].GetWorldTranslation();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // The skeleton-space rotation composes the parent's with the son's.
    EXPECT_NEAR(b[1].GetRotInWorld().z, b[0].GetRotation()->z, 1e-5f);
    delete[] b;
}

// AddSon links at the head of the list, so adding B1 and then B2 gives B2, B1. Removing the head
// must also clear the Prev of the bone that takes its place.
TEST_F(BoneNode_ZTest, SonsAddedOneAfterTheOtherEndInReverseOrder) {
    BoneNode_Z* b = MakeBones(3);
    b[0].AddSon(&b[1], false);
    b[0].AddSon(&b[2], false);
    EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[2], &b[1]}));
    EXPECT_EQ(b[1].GetPrev(), &b[2]);
    EXPECT_EQ(b[2].GetPrev(), nullptr);
    EXPECT_EQ(b[1].GetParent(), &b[0]);
    b[2].Remove();
    EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[1]}));
    EXPECT_EQ(b[1].GetPrev(), nullptr);
    EXPECT_EQ(b[2].GetParent(), nullptr);
    b[0].Remove();  // a root: nothing happens
    EXPECT_EQ(b[0].GetHeadSon(), &b[1]);
    delete[] b;
}

TEST_F(BoneNode_ZTest, ABoneLinkedElsewhereIsMovedAndALoopIsRefused) {
    BoneNode_Z* b = MakeBones(4);
    b[0].AddSon(&b[2], false);
    b[0].AddSon(&b[1], false);  // sons B1, B2
    // B2 has to be unlinked before it goes to the head. Linked in directly, B2 would point to B1
    // while B1 still pointed to B2, and the list would never end.
    EXPECT_TRUE(b[0].AddSon(&b[2], false));  // again: now first, once
    EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[2], &b[1]}));
    EXPECT_EQ(b[1].GetPrev(), &b[2]);
    EXPECT_TRUE(b[1].AddSon(&b[2], false));  // moved under its brother
    EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[1]}));
    EXPECT_EQ(Sons(&b[1]), (std::vector<BoneNode_Z*>{&b[2]}));
    EXPECT_EQ(b[2].GetParent(), &b[1]);
    EXPECT_EQ(b[1].GetPrev(), nullptr);
    b[2].AddSon(&b[3], false);
    // Under itself, its son or its grandson: refused, nothing moves.
    EXPECT_FALSE(b[1].AddSon(&b[1], false));
    EXPECT_FALSE(b[2].AddSon(&b[1], false));
    // B3 is three levels below B0, so the check has to climb through all the ancestors of the new
    // parent, not just the nearest one.
    EXPECT_FALSE(b[3].AddSon(&b[0], false));
    EXPECT_FALSE(b[0].AddSon(nullptr, false));
    EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[1]}));
    EXPECT_EQ(Sons(&b[2]), (std::vector<BoneNode_Z*>{&b[3]}));
    EXPECT_EQ(b[0].GetParent(), nullptr);
    // The walk finds each of the four bones once, so the moves and refusals neither lost nor
    // doubled one.
    BoneList_Z all;
    b[0].GetAllNodes(all);
    EXPECT_EQ(all.GetSize(), 4);
    delete[] b;
}

TEST_F(BoneNode_ZTest, AddSonKeepingTheWorldLeavesTheMatrixUnchanged) {
    BoneNode_Z* b = MakeBones(2);
    b[0].SetTranslation(Vec3f(1, 2, 3));
    b[0].SetRotation(Quat(0.7f, Vec3f(0, 1, 0)));
    b[0].SetScale(Vec3f(2, 2, 2));
    b[1].SetTranslation(Vec3f(-4, 1, 0.5f));
    b[1].SetRotation(Quat(0.3f, Vec3f(1, 0, 0)));
    b[0].InitNode();
    b[1].InitNode();
    // A copy of the matrix, not the pointer: UpdateTM below writes into the bone's own matrix.
    const Mat4x4 before = *b[1].GetWorldMatrixPtr();
    b[0].AddSon(&b[1], true);
    // The parent's scale of 2 is undone in the son's local scale, 1 / 2 = 0.5, which keeps the
    // world scale at 1.
    EXPECT_NEAR(b[1].Scale.x, 0.5f, 1e-3f);
    // Rebuilds the matrix from the new local values, so the comparison tests those values and not
    // a matrix left from before the link.
    b[1].UpdateTM(&b[0]);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(b[1].GetWorldMatrixPtr()->m[r][c], before.m[r][c], 1e-4f) << r << c;
    delete[] b;
}

TEST_F(BoneNode_ZTest, SetFromSkeletonSpaceValuesReachThemAfterTheUpdate) {
    BoneNode_Z* b = MakeBones(2);
    b[0].SetTranslation(Vec3f(1, 0, 0));
    b[0].SetRotation(Quat(1.5707964f, Vec3f(0, 0, 1)));
    b[0].SetScale(Vec3f(2, 2, 2));
    b[0].AddSon(&b[1], false);
    // The parent's world transform must be up to date before the son's skeleton-space values can
    // be converted to local ones.
    b[0].InitNode();
    const Quat q(0.4f, Vec3f(0, 1, 0));
    b[1].SetFromWorldTransRotScale(Vec3f(3, 4, 5), q, 1.0f);
    EXPECT_NEAR(b[1].Scale.x, 0.5f, 1e-3f);
    b[1].UpdateTM(&b[0]);
    const Vec3f p = b[1].GetWorldTranslation();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, 4, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(std::fabs(b[1].GetRotInWorld().DotProduct(q)), 1.0f, 1e-3f);
    delete[] b;
}

TEST_F(BoneNode_ZTest, CloneWithSonsCopiesTheTreeWithReversedSonLists) {
    BoneNode_Z* b = MakeBones(4);
    b[0].AddSon(&b[2], false);
    b[0].AddSon(&b[1], false);  // sons B1, B2
    b[1].AddSon(&b[3], false);
    b[1].SetTranslation(Vec3f(0, 7, 0));
    b[0].InitNode();
    EXPECT_EQ(b[0].GetNodeCount(0), 4);
    BoneNode_Z* copies = new BoneNode_Z[4];
    BoneNode_Z* cursor = copies;
    // Clone takes its bones from the caller's array and moves the cursor past each one used. The
    // array therefore needs a slot for every bone of the tree, four here, and the root gets the
    // first.
    BoneNode_Z* root = b[0].Clone(&cursor, true);
    EXPECT_EQ(root, copies);
    EXPECT_EQ(cursor, copies + 4);
    std::vector<BoneNode_Z*> sons = Sons(root);
    ASSERT_EQ(sons.size(), 2u);
    // The sons are walked as B1, B2 and each copy is linked at the head, which turns the order
    // round.
    EXPECT_EQ(sons[0]->GetNameRef(), Name_Z("B2"));
    EXPECT_EQ(sons[1]->GetNameRef(), Name_Z("B1"));
    EXPECT_EQ(sons[1]->GetHeadSon()->GetNameRef(), Name_Z("B3"));
    EXPECT_NEAR(sons[1]->GetWorldTranslation().y, 7.0f, kTol);
    EXPECT_NE(sons[1]->GetWorldMatrixPtr(), b[1].GetWorldMatrixPtr());
    EXPECT_TRUE(sons[1]->GetBoneFlag() & BONE_INVERSE_STALE);
    // The same-name links of one tree given to another copy.
    BoneNode_Z* flat = new BoneNode_Z[4];
    BoneList_Z list;
    for (int i = 0; i < 4; ++i) {
        // The cursor is set afresh for each bone, so copy i lands in flat[i]. Without sons, Clone
        // copies one bone, and the links are left to BuildSameLink.
        cursor = flat + i;
        b[i].Clone(&cursor, false);
        list.Add(flat + i);
    }
    b[0].BuildSameLink(list, &flat[0]);
    // Unlike Clone with sons, BuildSameLink keeps the order of the source lists: B1 still comes
    // before B2.
    EXPECT_EQ(flat[0].GetHeadSon(), &flat[1]);
    EXPECT_EQ(flat[1].GetNext(), &flat[2]);
    EXPECT_EQ(flat[2].GetPrev(), &flat[1]);
    EXPECT_EQ(flat[3].GetParent(), &flat[1]);
    delete[] flat;
    delete[] copies;
    delete[] b;
}

TEST_F(BoneNode_ZTest, AssignmentCopiesAllButLinksAndMatrixIds) {
    BoneNode_Z* b = MakeBones(3);
    b[0].AddSon(&b[1], false);
    b[1].SetTranslation(Vec3f(2, 0, 0));
    b[0].InitNode();
    const u16 id = b[2].GetWorldMatrixId();
    b[2] = b[1];
    // Each bone keeps its own matrix id, since a bone gives its ids back when destroyed and a
    // shared one would be given back twice. The matrix contents are copied, so the translation
    // below is right without an update.
    EXPECT_EQ(b[2].GetWorldMatrixId(), id);
    EXPECT_EQ(b[2].GetParent(), nullptr);
    EXPECT_EQ(b[2].GetNameRef(), Name_Z("B1"));
    EXPECT_NEAR(b[2].GetWorldTranslation().x, 2.0f, kTol);
    EXPECT_NE(b[2].GetWorldMatrixPtr(), b[1].GetWorldMatrixPtr());
    delete[] b;
}

TEST_F(BoneNode_ZTest, InsertNodePutsTheNewBoneBetweenTheParentAndItsSons) {
    BoneNode_Z* b = MakeBones(3);
    b[0].AddSon(&b[2], false);
    b[0].AddSon(&b[1], false);  // sons S1 = B1, S2 = B2
    BoneList_Z list;
    b[0].GetAllNodes(list);
    ASSERT_TRUE(BoneNode_Z::InsertNode(list, Name_Z("N"), Name_Z("B0")));
    // On success the tree is reached through list[0] from here on, and that array is the one freed
    // at the end; b is not used again. When InsertNode fails, as in the next test, the list still
    // starts at b.
    BoneNode_Z* root = list[0];
    std::vector<BoneNode_Z*> sons = Sons(root);
    ASSERT_EQ(sons.size(), 1u);
    EXPECT_EQ(sons[0]->GetNameRef(), Name_Z("N"));
    EXPECT_EQ(sons[0]->GetBoneFlag() & BONE_INSERTED, BONE_INSERTED);
    std::vector<BoneNode_Z*> under = Sons(sons[0]);
    ASSERT_EQ(under.size(), 2u);
    // The sons come out in reverse order under the new bone, as they do after Clone.
    EXPECT_EQ(under[0]->GetNameRef(), Name_Z("B2"));
    EXPECT_EQ(under[1]->GetNameRef(), Name_Z("B1"));
    EXPECT_EQ(list.GetSize(), 4u);
    // The new name is added at the end of the animation nodes, so its index is the count minus
    // one.
    EXPECT_EQ(Std("N"), Anims().GetNbNodes() - 1);
    delete[] root;
}

// B1 exists but has no sons to put a bone above, and NOBODY is not in the tree. In both cases the
// list and links stay as they were, so b still belongs to the test.
TEST_F(BoneNode_ZTest, InsertNodeUnderALeafOrAnUnknownNameChangesNothing) {
    BoneNode_Z* b = MakeBones(2);
    b[0].AddSon(&b[1], false);
    for (const char* parent : {"B1", "NOBODY"}) {
        BoneList_Z list;
        b[0].GetAllNodes(list);
        EXPECT_FALSE(BoneNode_Z::InsertNode(list, Name_Z("N"), Name_Z(parent))) << parent;
        EXPECT_EQ(list[0], &b[0]);
        EXPECT_EQ(list.GetSize(), 2u);
        EXPECT_EQ(Sons(&b[0]), (std::vector<BoneNode_Z*>{&b[1]}));
    }
    delete[] b;
}

TEST_F(BoneNode_ZTest, MatrixEntriesCountBothIdsOfEveryBoneBelow) {
    BoneNode_Z* b = MakeBones(3);
    // A bone has two matrix ids, each with one entry at first. The argument is a starting count
    // that the result is added to: 5 plus two bones with two entries each gives 9 below.
    EXPECT_EQ(b[0].GetMatrixEntryNb(0), 2);
    b[0].AddSon(&b[1], false);
    EXPECT_EQ(b[0].GetMatrixEntryNb(5), 9);
    // The other frame half of one id holds an entry too.
    gData.MatrixBuffer->GetMatrix(b[1].GetWorldMatrixId(), 1);
    // Asking for the other half gave B1 a third entry: 2 for B0 and 3 for B1.
    EXPECT_EQ(b[0].GetMatrixEntryNb(0), 5);
    EXPECT_EQ(b[2].GetMatrixEntryNb(0), 2);
    delete[] b;
}

TEST_F(BoneNode_ZTest, FlagsAndWalksStopAtTheBrothersUnlessAsked) {
    BoneNode_Z* b = MakeBones(4);
    b[0].AddSon(&b[2], false);
    b[0].AddSon(&b[1], false);
    b[1].AddSon(&b[3], false);
    b[1].EnableBoneFlag(0x100, true);
    EXPECT_TRUE(b[3].GetBoneFlag() & 0x100);
    EXPECT_FALSE(b[2].GetBoneFlag() & 0x100);
    b[0].DisableBoneFlag(0x100, true);
    EXPECT_FALSE(b[3].GetBoneFlag() & 0x100);
    BoneList_Z sons;
    // The starting bone is part of the result: B1 and its son B3, without its brother B2.
    b[1].GetAllSons(sons, false);
    EXPECT_EQ(sons.GetSize(), 2u);
    BoneList_Z all;
    b[1].GetAllSons(all, true);
    ASSERT_EQ(all.GetSize(), 3u);
    // Sons come before brothers: the order is B1, B3, B2, which puts B3 at index 1.
    EXPECT_EQ(all[2], &b[2]);
    EXPECT_EQ(BoneNode_Z::GetNodeId(all, &b[3]), 1);
    EXPECT_EQ(BoneNode_Z::GetNodeId(all, &b[0]), -1);
    EXPECT_EQ(BoneNode_Z::GetNode(all, Name_Z("B2")), &b[2]);
    EXPECT_EQ(BoneNode_Z::GetNode(all, Name_Z("X")), nullptr);
    EXPECT_EQ(b[3].GetRoot(), &b[0]);
    delete[] b;
}

TEST_F(BoneNode_ZTest, DestructionGivesTheMatrixIdsBack) {
    CacheState_Z before, after;
    gData.MatrixBuffer->GetState(before);
    BoneNode_Z* b = MakeBones(10);
    gData.MatrixBuffer->GetState(after);
    // Ten bones with two ids each take 20 entries. The count is compared with the one taken
    // before, so entries already in use do not matter.
    EXPECT_EQ(after.Used, before.Used + 20);
    delete[] b;
    gData.MatrixBuffer->GetState(after);
    EXPECT_EQ(after.Used, before.Used);
}

}  // namespace
