// Skel_Z: the bone update, lookups, hiding linked objects by name, the sphere iterator, the
// bounding sphere, the reset, inserting a bone, cloning and the end of a skeleton.
#include "Engine/Scene/Skel_Z.h"

#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

// Loads small skeletons and drives the calls used after loading: update, hiding, iteration,
// bounding sphere, reset, insertion, cloning, deletion and marking. Bones are reached by name
// through Bone or by the manager's standard index through Std, and the results are mostly read
// back from flag words. Link adds mesh objects after the load, since the hand-built records here
// carry none. Several tests also look at state shared through the animation manager, where
// skeletons of one id have a common slot with a reference count and the original bones.
class Skel_ZTest : public SkelTest {
protected:
    // ROOT with sons A, B, C (in that order); A has the son A1.
    Skel_Z* Family() {
        SkelBlock b = SkelBlock::Tree({"ROOT", "A", "B", "C", "A1"}, {-1, 0, 0, 0, 1});
        return LoadSkel("FAMILY", b);
    }
    BoneNode_Z* Bone(Skel_Z* s, const char* name) { return s->FindNodeByName(Name_Z(name)); }
    // Wipes every flag of every bone, so that any bit seen after the next update was set by that
    // update. Empty slots of the table are skipped.
    static void ClearFlags(Skel_Z* s) {
        for (int i = 0; i < s->GetNbNodes(); ++i)
            if (BoneNode_Z* b = s->GetBoneNode(i)) b->SetBoneFlag(0);
    }
    // Both low bits have to be set; a bone with only one of them does not count as touched.
    static bool Touched(BoneNode_Z* b) { return (b->GetBoneFlag() & 0x3u) == 0x3u; }
    // Linked objects of the given names, each with the bone A as its link bone.
    void Link(Skel_Z* s, std::initializer_list<const char*> names) {
        // Object and bone group are added together, so position i in one list belongs to position
        // i in the other. FlagsOf relies on the same order: index 0 is the first name passed in.
        for (const char* n : names) {
            s->GetLinkedObjects().Add(PointsData_ZHdl(NewLinked(n)->GetHandle()));
            const int g = s->GetLinkBones().Add();
            s->GetLinkBones()[g].Add(static_cast<s16>(Std("A")));
        }
    }
    static u32 FlagsOf(Skel_Z* s, int i) { return s->GetLinkedObjects()[i]->GetFlags(); }
};

// The update begins at the root's sons, so with none there is nothing to do, and the root's
// cleared flags stay at 0.
TEST_F(Skel_ZTest, ARootWithoutSonsMakesTheUpdateTouchNothing) {
    Skel_Z* s = LoadSkel("ONE", SkelBlock::Tree({"ROOT"}, {-1}));
    ASSERT_NE(s, nullptr);
    ClearFlags(s);
    s->Update();
    EXPECT_EQ(s->GetRootNode()->GetBoneFlag(), 0u);
}

TEST_F(Skel_ZTest, UpdateFromABoneTouchesItsSubtreeAndOptionallyItsLaterBrothers) {
    Skel_Z* s = Family();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* start;
        bool brothers;
        std::vector<const char*> touched, untouched;
    } cases[] = {
        {"B", false, {"B"}, {"ROOT", "A", "A1", "C"}},
        {"B", true, {"B", "C"}, {"ROOT", "A", "A1"}},
        {"A", false, {"A", "A1"}, {"ROOT", "B", "C"}},
        {"A", true, {"A", "A1", "B", "C"}, {"ROOT"}},
    };
    // Starting at B with brothers reaches C but not A, because only the brothers that come after
    // the start bone are followed. The parent is left alone in every case.
    for (const Case& c : cases) {
        ClearFlags(s);
        s->Update(Bone(s, c.start), c.brothers);
        for (const char* n : c.touched) EXPECT_TRUE(Touched(Bone(s, n))) << c.start << c.brothers << n;
        for (const char* n : c.untouched) EXPECT_FALSE(Touched(Bone(s, n))) << c.start << c.brothers << n;
    }
    ClearFlags(s);
    s->Update();
    for (const char* n : {"A", "B", "C", "A1"}) EXPECT_TRUE(Touched(Bone(s, n))) << n;
    // Even the full update passes over the root, so moving the root's translation does not change
    // its world matrix this way.
    EXPECT_FALSE(Touched(Bone(s, "ROOT")));
}

TEST_F(Skel_ZTest, AHundredDeepChainUpdatesEveryBone) {
    std::vector<std::string> names;
    std::vector<int> parents;
    for (int i = 0; i < 100; ++i) {
        names.push_back("CHAIN" + std::to_string(i));
        parents.push_back(i - 1);
    }
    // A few brothers on the way keep pending son lists on the walk's stack.
    for (int i = 0; i < 40; ++i) {
        names.push_back("SIDE" + std::to_string(i));
        parents.push_back(i);
    }
    SkelBlock b = SkelBlock::Tree(names, parents);
    for (BoneRecord& r : b.Bones) r.Translation[0] = 1.0f;
    Skel_Z* s = LoadSkel("CHAIN", b);
    ASSERT_NE(s, nullptr);
    // The new offset goes to all 100 chain bones, the root included, while the SIDE bones keep the
    // (1, 0, 0) they were loaded with.
    for (int i = 0; i < 100; ++i) Bone(s, ("CHAIN" + std::to_string(i)).c_str())->SetTranslation(Vec3f(0, 1, 0));
    s->Update();
    const Vec3f last = Bone(s, "CHAIN99")->GetWorldTranslation();
    EXPECT_NEAR(last.x, 1.0f, 1e-4f);  // the root keeps its matrix
    // CHAIN0 stays at its loaded (1, 0, 0), and the 99 bones below it add 1 each in y, which gives
    // (1, 99, 0).
    EXPECT_NEAR(last.y, 99.0f, 1e-3f);
    const Vec3f side = Bone(s, "SIDE39")->GetWorldTranslation();
    // SIDE39 hangs from CHAIN39, which stands at (1, 39, 0), and adds its own 1 in x.
    EXPECT_NEAR(side.x, 2.0f, 1e-4f);
    EXPECT_NEAR(side.y, 39.0f, 1e-3f);
}

TEST_F(Skel_ZTest, HideObjectsCountsThePrefixAndTheNumbersUntilOneIsMissing) {
    struct Case {
        std::initializer_list<const char*> objects;
        int found;
    } cases[] = {{{"P", "P01", "P02"}, 3}, {{"P01"}, 1}, {{"P02"}, 0}, {{"P", "P02"}, 1}};
    int k = 0;
    for (const Case& c : cases) {
        Skel_Z* s = LoadSkel("HIDE" + std::to_string(k++), SkelBlock::Tree({"ROOT", "A"}, {-1, 0}));
        ASSERT_NE(s, nullptr);
        Link(s, c.objects);
        EXPECT_EQ(s->HideObjects("P", false), c.found);
        // The objects found stand first in the list in each case, so the first c.found entries are
        // the ones to check.
        for (int i = 0; i < c.found; ++i) {
            EXPECT_TRUE(FlagsOf(s, i) & SKEL_OBJ_HIDDEN) << i;
        }
        EXPECT_EQ(s->UnhideObjects("P", false), c.found);
        EXPECT_FALSE(FlagsOf(s, 0) & SKEL_OBJ_HIDDEN);
    }
}

// Follows two bits of the object's flags: 0x2 for hidden and 0x4 for forced. Once the forced bit
// is set, unforced calls change nothing until Reset removes it. The return value only tells
// whether an object of that name exists, so it is true even when the flags stay as they were.
TEST_F(Skel_ZTest, ForcedHidingAndShowingFollowTheirRules) {
    Skel_Z* s = LoadSkel("FORCE", SkelBlock::Tree({"ROOT", "A"}, {-1, 0}));
    ASSERT_NE(s, nullptr);
    Link(s, {"OBJ"});
    const Name_Z obj("OBJ");
    BoneNode_Z* a = Bone(s, "A");
    a->EnableBoneFlag(BONE_LINK_STATE);
    EXPECT_TRUE(s->HideObjectNamed(obj, true));
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x6u);
    // Hiding an object also clears the link state on its link bone, which was set just before to
    // make this visible.
    EXPECT_FALSE(a->GetBoneFlag() & BONE_LINK_STATE);
    EXPECT_TRUE(s->UnhideObjectNamed(obj, false));  // an ordinary show leaves it hidden
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x6u);
    EXPECT_TRUE(s->UnhideObjectNamed(obj, true));  // a forced show: visible, still forced
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x4u);
    EXPECT_TRUE(s->HideObjectNamed(obj, false));  // an ordinary hide then does nothing
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x4u);
    EXPECT_TRUE(s->UnhideObjectNamed(obj, true));  // forced show of a forced visible: unchanged
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x4u);
    EXPECT_TRUE(s->HideObjectNamed(obj, true));
    s->GetLinkedObjects()[0]->EnableFlag(0x3000);
    a->EnableBoneFlag(BONE_LINK_STATE);
    s->Reset();  // the forced bit and 0xF000 go, the hidden bit stays
    // Before the reset the masked bits were 0x3006: hidden, forced and the 0x3000 just added. Only
    // 0x2 remains.
    EXPECT_EQ(FlagsOf(s, 0) & 0xF006u, 0x2u);
    EXPECT_FALSE(a->GetBoneFlag() & BONE_LINK_STATE);
    // With the forced bit gone, the unforced show that was ignored earlier now takes effect.
    EXPECT_TRUE(s->UnhideObjectNamed(obj, false));
    EXPECT_EQ(FlagsOf(s, 0) & 0x6u, 0x0u);
    EXPECT_FALSE(s->HideObjectNamed(Name_Z("NONE"), false));
    EXPECT_FALSE(s->UnhideObjectNamed(Name_Z("NONE"), true));
    // A is the link bone of the only linked object, at position 0. No object is linked to ROOT,
    // hence -1.
    EXPECT_EQ(s->GetOtherDatasLinkNode(static_cast<s16>(Std("A"))), 0);
    EXPECT_EQ(s->GetOtherDatasLinkNode(static_cast<s16>(Std("ROOT"))), -1);
}

TEST_F(Skel_ZTest, ItSphereWalksTheSecondListByName) {
    SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
    for (const char* n : {"X", "Y", "X"}) {
        SkelSphere sp;
        sp.Name = RscId(n);
        sp.Bone = RscId("ROOT");
        b.Spheres2.push_back(sp);
    }
    Skel_Z* s = LoadSkel("ITER", b);
    ASSERT_NE(s, nullptr);
    s32 cursor = 0;
    // A match leaves the cursor one past the sphere found, so passing the same cursor again
    // continues the search. X matches at positions 0 and 2, and the cursor goes to 1 and then 3.
    EXPECT_EQ(s->ItSphere(cursor, Name_Z("X")), &s->GetSecondSpheres()[0]);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(s->ItSphere(cursor, Name_Z("X")), &s->GetSecondSpheres()[2]);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(s->ItSphere(cursor, Name_Z("X")), nullptr);  // at the list size: unchanged
    EXPECT_EQ(cursor, 3);
    // A cursor outside the list gives null and is not moved, whether it lies before the start or
    // at the end.
    cursor = -1;
    EXPECT_EQ(s->ItSphere(cursor, Name_Z("X")), nullptr);
    EXPECT_EQ(cursor, -1);
    cursor = 1;
    EXPECT_EQ(s->ItSphere(cursor, Name_Z("Z")), nullptr);  // no further match: at the end
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(s->GetSecondSpheres()[1].Bone, s->GetRootNode());
}

TEST_F(Skel_ZTest, TheBoundingSphereMergesTheBoneSpheres) {
    // Centres lie on the x axis, so every expected result can be worked out as an interval:
    // spheres at -2 and 2 with radius 1 span -3 to 3, which gives centre 0 and radius 3.
    auto sphere = [](const char* name, float x, float r) {
        SkelSphere s;
        s.Center[0] = x;
        s.Radius = r;
        s.Name = RscId(name);
        s.Bone = RscId("ROOT");
        return s;
    };
    struct Case {
        std::vector<SkelSphere> first, second;
        float x, r;
    } cases[] = {
        // Concentric: the centre and the larger radius.
        {{sphere("S", 0, 3), sphere("S", 0, 2)}, {}, 0, 3},
        // One inside the other: the outer one, unchanged.
        {{sphere("S", 0, 5), sphere("S", 1, 1)}, {}, 0, 5},
        // Apart: the sphere about both.
        {{sphere("S", -2, 1), sphere("S", 2, 1)}, {}, 0, 3},
        // Names left out of the second list only.
        {{sphere("S", 0, 1)}, {sphere("LOD", 10, 1), sphere("SHADOW", 10, 1), sphere("KICK", 10, 1), sphere("NFADE", 10, 1),
                               sphere("FADE", 10, 1)}, 0, 1},
        {{sphere("LOD", 0, 1), sphere("FADE", 4, 1)}, {}, 2, 3},
    };
    int k = 0;
    for (const Case& c : cases) {
        SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
        b.Spheres1 = c.first;
        b.Spheres2 = c.second;
        // The flag is set in the record so that the check below can see UpdateBSphere clear it.
        Skel_Z* s = LoadSkel("SPH" + std::to_string(k++), b, SKEL_RESTART_BSPHERE);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->UpdateBSphere());
        EXPECT_NEAR(s->GetBSphere().Center.x, c.x, 1e-4f) << k;
        EXPECT_NEAR(s->GetBSphere().Radius, c.r, 1e-4f) << k;
        EXPECT_FALSE(s->GetFlags() & SKEL_RESTART_BSPHERE);
    }
    Skel_Z* empty = LoadSkel("NOSPH", SkelBlock::Tree({"ROOT"}, {-1}));
    // Without any bone sphere there is nothing to merge, and the false result says so.
    EXPECT_FALSE(empty->UpdateBSphere());
}

TEST_F(Skel_ZTest, MorphTargetOfAMeshBeyondTheMapIsTheDefault) {
    SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
    b.Morphs = {RscId("FACEMESH")};
    Skel_Z* s = LoadSkel("MORPH", b);
    ASSERT_NE(s, nullptr);
    const s16 face = static_cast<s16>(Anims().GetMeshByName(Name_Z("FACEMESH")));
    s->GetMorphTarget(0)->Weight = 0.5f;
    EXPECT_EQ(s->GetMorphTargetObject(face), s->GetMorphTarget(0));
    // Any mesh index outside the map, past its end or negative, gets the static default target
    // instead of null. Callers can read a weight without a check, but a weight written through
    // that pointer would be seen by every later lookup that misses.
    EXPECT_EQ(s->GetMorphTargetObject(static_cast<s16>(face + 5)), &Skel_Z::DfltMorphTarget);
    EXPECT_EQ(s->GetMorphTargetObject(-1)->Weight, 0.0f);
    s->Reset();
    // Reset also returns the morph weights to zero, here from 0.5.
    EXPECT_EQ(s->GetMorphTarget(0)->Weight, 0.0f);
}

TEST_F(Skel_ZTest, ResetPutsTheLoadedPoseBack) {
    SkelBlock b = SkelBlock::Tree({"ROOT", "A"}, {-1, 0});
    b.Bones[1].Translation[1] = 3.0f;
    Skel_Z* s = LoadSkel("POSE", b);
    ASSERT_NE(s, nullptr);
    BoneNode_Z* a = Bone(s, "A");
    ASSERT_NE(s->GetOrgBoneNode(Std("A")), nullptr);
    // The original is a separate bone, so moving the live one does not disturb the pose it is
    // reset from.
    EXPECT_NE(s->GetOrgBoneNode(Std("A")), a);
    a->SetTranslation(Vec3f(9, 9, 9));
    a->EnableBoneFlag(BONE_INSERTED);
    s->ResetBoneNodes();
    EXPECT_EQ(a->GetTranslation()->y, 3.0f);
    EXPECT_EQ(a->GetTranslation()->x, 0.0f);
    // The reset restores more than the transform: the inserted mark is dropped too.
    EXPECT_FALSE(a->GetBoneFlag() & BONE_INSERTED);
    // Indices on both sides of the valid range give null.
    EXPECT_EQ(s->GetOrgBoneNode(-1), nullptr);
    EXPECT_EQ(s->GetOrgBoneNode(s->GetNbNodes()), nullptr);
}

TEST_F(Skel_ZTest, InsertNodeRebuildsTheTableAndRebindsThePrimitives) {
    SkelBlock b = SkelBlock::Tree({"ROOT", "S1", "S2"}, {-1, 0, 0});
    SkelSphere sp;
    sp.Name = RscId("HEAD");
    sp.Bone = RscId("S1");
    b.Spheres1.push_back(sp);
    SkelBox box;
    box.Bone = RscId("S2");
    b.Boxes.push_back(box);
    Skel_Z* s = LoadSkel("INSERT", b);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->InsertNode(Name_Z("NEW"), Name_Z("S1")));  // a leaf
    EXPECT_FALSE(s->InsertNode(Name_Z("NEW"), Name_Z("NOBODY")));
    // Both refused calls, one with a parent that has no sons and one with an unknown parent, leave
    // the number of stored bones at 3.
    EXPECT_EQ(s->GetNbBonesStored(), 3);
    ASSERT_TRUE(s->InsertNode(Name_Z("NEW"), Name_Z("ROOT")));
    EXPECT_EQ(s->GetNbBonesStored(), 4);
    BoneNode_Z* added = s->GetBoneNode(Std("NEW"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetParent(), s->GetRootNode());
    EXPECT_EQ(s->GetRootNode()->GetHeadSon(), added);
    // The new bone takes the head of ROOT's son list and has S2 as its own first son, although S1
    // came first in the record. Code that depends on son order should not expect the loaded order
    // after an insertion.
    EXPECT_EQ(added->GetHeadSon()->GetNameRef(), Name_Z("S2"));
    // Spheres and boxes keep pointers to bones, so after the rebuild they must point to the same
    // bones that a lookup by name now finds.
    EXPECT_EQ(s->GetSpheres()[0].Bone, Bone(s, "S1"));
    EXPECT_EQ(s->GetBoxes()[0].Bone, Bone(s, "S2"));
    // Inserting a bone with a new name makes the manager's list longer, and the skeleton's table
    // has to keep up with it.
    EXPECT_EQ(s->GetNbNodes(), Anims().GetNbNodes());
    s->Update();
}

TEST_F(Skel_ZTest, ACloneHasItsOwnBonesUnderTheSameId) {
    SkelBlock b = SkelBlock::Tree({"ROOT", "A", "B"}, {-1, 0, 1});
    b.Bones[2].Translation[0] = 2.0f;
    SkelSphere sp;
    sp.Bone = RscId("B");
    b.Spheres2.push_back(sp);
    Skel_Z* s = LoadSkel("CLONED", b);
    ASSERT_NE(s, nullptr);
    Link(s, {"MESH"});
    s->GetMaterials().Add(Material_ZHdl(gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("SKIN"))));
    ObjectDatas_ZHdl out;
    Object_ZHdl object;
    s->Clone(out, object);
    Skel_Z* c = dynamic_cast<Skel_Z*>(out.GetPtr());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSkelId(), s->GetSkelId());
    // The clone takes its own reference on the shared slot; deleting it further down gives that
    // reference back and leaves the source's slot in place.
    EXPECT_EQ(Anims().GetSkelSlot(s->GetSkelId())->RefCount, 2);
    EXPECT_EQ(c->GetNbNodes(), s->GetNbNodes());
    BoneNode_Z* cb = c->FindNodeByName(Name_Z("B"));
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(cb, Bone(s, "B"));
    EXPECT_EQ(cb->GetParent()->GetNameRef(), Name_Z("A"));
    // The copied sphere must refer to the clone's bone B. A pointer left on the source's bone
    // would make the clone's primitives follow the wrong skeleton.
    EXPECT_EQ(c->GetSecondSpheres()[0].Bone, cb);
    ASSERT_EQ(c->GetLinkedObjects().GetSize(), 1);
    EXPECT_NE(c->GetLinkedObjects()[0], s->GetLinkedObjects()[0]);
    EXPECT_TRUE(c->GetLinkedObjects()[0].IsValid());
    // The material was appended after the slots left by the load, so it is last, and slot 0 is
    // empty. The clone keeps both the size and the gaps, and makes a new material only where the
    // source had one.
    const int last = s->GetMaterials().GetSize() - 1;
    ASSERT_EQ(c->GetMaterials().GetSize(), last + 1);
    EXPECT_TRUE(c->GetMaterials()[last].IsValid());
    EXPECT_FALSE(c->GetMaterials()[0].IsValid());
    EXPECT_NE(c->GetMaterials()[last], s->GetMaterials()[last]);
    EXPECT_TRUE(c->GetFlags() & ODATA_CLONE);
    c->Update();
    EXPECT_NEAR(cb->GetWorldTranslation().x, 2.0f, 1e-5f);
    gData.ClassMgr->DeleteHandle(out);
    EXPECT_EQ(Anims().GetSkelSlot(s->GetSkelId())->RefCount, 1);
}

TEST_F(Skel_ZTest, ACloneUnderAnotherIdIsReportedAndKeepsTheSourceId) {
    Skel_Z* s = LoadSkel("SOURCE", SkelBlock::Tree({"ROOT"}, {-1}));
    ASSERT_NE(s, nullptr);
    const s32 id = s->GetSkelId();
    // Registered under another name: a clone asks the manager by its handle name.
    Anims().RemoveSkelNodes(id);
    const s32 other = Anims().AddSkelId(Name_Z("ELSEWHERE"));
    ASSERT_EQ(other, id);
    AssertCapture reports;
    ObjectDatas_ZHdl out;
    Object_ZHdl object;
    s->Clone(out, object);
    Skel_Z* c = dynamic_cast<Skel_Z*>(out.GetPtr());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(reports.records.size(), 1u);
    // The text of the engine's assertion is compared character for character, so even a change of
    // spacing there makes this test fail.
    EXPECT_EQ(reports.records[0].expression, "SkelId==Skel->SkelId");
    EXPECT_EQ(c->GetSkelId(), id);
    // One reference comes from registering ELSEWHERE and one from the clone. The single id left
    // shows that the failed match did not leave a second one behind.
    EXPECT_EQ(Anims().GetSkelSlot(id)->RefCount, 2);
    EXPECT_EQ(Anims().GetNbSkelIds(), 1);
}

TEST_F(Skel_ZTest, TheLastSkeletonOfAnIdFreesItsOriginalBones) {
    CacheState_Z before, after;
    // The use of the matrix pool is noted before the load. After the deletion it must be the same
    // again, so both the live bones and the original ones have to return their matrices.
    gData.MatrixBuffer->GetState(before);
    Skel_Z* s = LoadSkel("GONE", SkelBlock::Tree({"ROOT", "A"}, {-1, 0}));
    ASSERT_NE(s, nullptr);
    // The id is copied now because s must not be used once its handle is deleted.
    const s32 id = s->GetSkelId();
    EXPECT_EQ(Anims().GetOriginalNode(id).GetSize(), static_cast<u32>(s->GetNbNodes()));
    gData.ClassMgr->DeleteHandle(s->GetHandle());
    EXPECT_EQ(Anims().GetSkelSlot(id), nullptr);
    gData.MatrixBuffer->GetState(after);
    EXPECT_EQ(after.Used, before.Used);
}

TEST_F(Skel_ZTest, MarkingKeepsMaterialsLinkedObjectsAndUserDefines) {
    Skel_Z* s = LoadSkel("MARK", SkelBlock::Tree({"ROOT", "A"}, {-1, 0}));
    ASSERT_NE(s, nullptr);
    Link(s, {"MESH"});
    Material_ZHdl m(gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("SKIN")));
    s->GetMaterials().Add(m);
    UserDefine_ZHdl ud(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z("UD")));
    *Bone(s, "A")->GetUserDefine() = ud;
    // Marks are cleared first, so those found afterwards can only come from MarkHandles.
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(s->MarkHandles());
    EXPECT_TRUE(gData.ClassMgr->IsMarked(m));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(ud));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(s->GetLinkedObjects()[0]));
    // A skeleton that is already marked answers false, so a second visit in the same pass does not
    // go through its handles as new.
    EXPECT_FALSE(s->MarkHandles());
}

}  // namespace
