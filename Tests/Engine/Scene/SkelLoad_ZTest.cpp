// Skel_Z records: the bone table by standard index, skeleton ids and original bones, materials
// and morph targets by standard index, spring bones, and the refusal of corrupt records.
#include "Engine/Scene/Skel_Z.h"

#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

// Builds small skeleton records by hand, loads them, and checks what ends up in the bone,
// material, morph and primitive tables. Most tests load through the fixture's record loader.
// LoadNamed instead feeds a block straight to Load and EndLoad, so that two skeletons can share
// one handle name. The tables are indexed by the animation manager's standard indices and not by
// record order, so the tests ask the manager for an index, or register names first, before they
// look in a slot. The last test damages one thing per case and expects a report each time.
class SkelLoad_ZTest : public SkelTest {
protected:
    // A skeleton made by name (its handle name) and fed the block directly, as the class manager
    // does; null when the cursor failed or was not read to the end.
    Skel_Z* LoadNamed(const char* name, const SkelBlock& block) {
        Skel_Z* s = static_cast<Skel_Z*>(gData.ClassMgr->NewObject(Name_Z("Skel_Z"), Name_Z(name)).GetPtr());
        // These five values, 20 bytes, come before the skeleton's own block; the cut offsets in
        // the corrupt-record test count the same 20 bytes.
        ByteWriter w;
        w.U32(0).F32(1).F32(1).F32(1).F32(1);
        block.Write(w);
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        s->Load(c);
        // Bytes left over count as a failure just like a short read, so a field added to the
        // writer or the reader alone shows up here. EndLoad runs only on a block that was consumed
        // exactly.
        if (c.Failed() || c.Remaining()) return nullptr;
        s->EndLoad();
        return s;
    }
    // Counts the slots that hold a bone. The table has a slot for standard names this skeleton may
    // lack, so GetNbNodes alone does not tell how many bones were loaded.
    static int Filled(Skel_Z* s) {
        int n = 0;
        for (int i = 0; i < s->GetNbNodes(); ++i) n += s->GetBoneNode(i) ? 1 : 0;
        return n;
    }
};

// The table size is compared with the manager's count and not with a constant, because it depends
// on how many bone names the manager knows, not on the single bone in the record.
TEST_F(SkelLoad_ZTest, OneBoneGivesATableAsLargeAsTheNamesKnown) {
    SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
    b.Bones[0].Translation[2] = 4.0f;
    b.Bones[0].World[13] = 77.0f;  // the stored matrix is recomputed at the end of load
    Skel_Z* s = LoadSkel("ONE", b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNbNodes(), Anims().GetNbNodes());
    EXPECT_EQ(Filled(s), 1);
    EXPECT_EQ(s->GetBoneNode(Std("ROOT")), s->GetRootNode());
    EXPECT_EQ(s->GetMorphMap().GetSize(), 0);
    EXPECT_EQ(s->GetSpheres().GetSize() + s->GetSecondSpheres().GetSize() + s->GetBoxes().GetSize(), 0);
    EXPECT_EQ(s->GetRootNode()->GetWorldTranslation().z, 4.0f);
    // The 77 written into the stored matrix must not surface here: the position comes from the
    // bone's translation, where only z was set.
    EXPECT_EQ(s->GetRootNode()->GetWorldTranslation().y, 0.0f);
    EXPECT_GE(s->GetSkelId(), 0);
    EXPECT_EQ(s->GetBSphere().Radius, 1.0f);
}

// Both skeletons are created under the handle name HERO, which is what gives them one id. The slot
// pointer is taken after the first load and read again after the second, so the reference count
// and the storage address are seen to change or stay within the same slot.
TEST_F(SkelLoad_ZTest, TwoSkeletonsOfOneNameShareTheIdAndTheOriginalBones) {
    Skel_Z* a = LoadNamed("HERO", SkelBlock::Tree({"ROOT", "ARM"}, {-1, 0}));
    ASSERT_NE(a, nullptr);
    const AnimationManager_Z::SkelNodeArray* slot = Anims().GetSkelSlot(a->GetSkelId());
    ASSERT_NE(slot, nullptr);
    BoneNode_Z* storage = slot->BonesArrayPtr;
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(slot->Root, storage);
    // A second skeleton of the id with a bone name the first one lacked.
    Skel_Z* b = LoadNamed("HERO", SkelBlock::Tree({"ROOT", "ARM", "NEWBONE"}, {-1, 0, 1}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSkelId(), a->GetSkelId());
    EXPECT_EQ(slot->RefCount, 2);
    EXPECT_EQ(slot->BonesArrayPtr, storage);
    EXPECT_EQ(Filled(b), 3);
    ASSERT_NE(b->GetBoneNode(Std("NEWBONE")), nullptr);
    // NEWBONE was learnt after the original bones were built, so the second skeleton's table is
    // longer than the slot's array. Asking for its original has to give null instead of reading
    // past that array.
    EXPECT_GT(b->GetNbNodes(), static_cast<int>(slot->SkelNodes.GetSize()));
    EXPECT_EQ(b->GetOrgBoneNode(Std("NEWBONE")), nullptr);
    // The originals form a tree of their own: the parent of an original bone is another original,
    // not a live bone of either skeleton.
    EXPECT_EQ(b->GetOrgBoneNode(Std("ARM"))->GetParent(), b->GetOrgBoneNode(Std("ROOT")));
    // NEWBONE has no original to be reset from. These two calls check that the reset and the
    // update get through with such a bone present.
    b->ResetBoneNodes();
    b->Update();
}

TEST_F(SkelLoad_ZTest, OriginalBonesAreOnePerFilledSlotBonesOutsideTheTreeIncluded) {
    // Bone 2 has no parent and is not the root: it stays outside the tree.
    SkelBlock b = SkelBlock::Tree({"ROOT", "A", "LOOSE"}, {-1, 0, -1});
    Skel_Z* s = LoadSkel("LOOSE", b);
    ASSERT_NE(s, nullptr);
    // ROOT and A are counted; LOOSE is not, though it has a slot in the table.
    EXPECT_EQ(s->GetRootNode()->GetNodeCount(0), 2);
    BoneNode_Z* loose = s->GetBoneNode(Std("LOOSE"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetParent(), nullptr);
    BoneList_Z tree;
    s->GetRootNode()->GetAllNodes(tree);
    EXPECT_EQ(BoneNode_Z::GetNodeId(tree, loose), -1);
    // An original exists even for a bone that no walk from the root reaches, so the originals have
    // to be made from the filled slots and not from the tree.
    ASSERT_NE(s->GetOrgBoneNode(Std("LOOSE")), nullptr);
    EXPECT_EQ(s->GetOrgBoneNode(Std("LOOSE"))->GetNameRef(), Name_Z("LOOSE"));
}

// The record lists A_MAT before SKIN, yet SKIN lands in slot 0 and A_MAT in slot 6. The table is
// therefore 6 + 1 = 7 long, and slots 1 to 5 stay as invalid handles.
TEST_F(SkelLoad_ZTest, MaterialsGoToTheirStandardIndex) {
    // "SKIN" is material 0 of the manager; "A_MAT" is learnt now.
    Material_ZHdl a(gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("A_MAT")));
    Material_ZHdl skin(gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("SKIN")));
    a->SetName(Name_Z("A_MAT"), false);
    skin->SetName(Name_Z("SKIN"), false);
    SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
    b.Materials = {RscId("A_MAT"), RscId("SKIN")};
    Skel_Z* s = LoadSkel("MATS", b);
    ASSERT_NE(s, nullptr);
    const s32 ai = Anims().GetMaterialByName(Name_Z("A_MAT"));
    EXPECT_EQ(ai, 6);
    ASSERT_EQ(s->GetMaterials().GetSize(), 7);
    EXPECT_EQ(s->GetMaterials()[0], skin);
    EXPECT_EQ(s->GetMaterials()[ai], a);
    for (int i = 1; i < ai; ++i) EXPECT_FALSE(s->GetMaterials()[i].IsValid());
}

TEST_F(SkelLoad_ZTest, MorphTargetsMapByStandardMeshIndex) {
    // Registering the six names first gives MESH0 to MESH5 the indices 0 to 5, which the expected
    // map relies on.
    for (int i = 0; i < 6; ++i) Anims().GetMeshByName(Name_Z(("MESH" + std::to_string(i)).c_str()));
    SkelBlock b = SkelBlock::Tree({"ROOT"}, {-1});
    b.Morphs = {RscId("MESH5"), RscId("MESH2")};
    Skel_Z* s = LoadSkel("MORPHS", b);
    ASSERT_NE(s, nullptr);
    const DynArray_Z<s16, 32, 0, 0, 4>& map = s->GetMorphMap();
    ASSERT_EQ(map.GetSize(), 6);
    // Each entry is a position in the record's morph list, or -1 for a mesh without a target.
    // MESH5 is listed first, so map[5] is 0; MESH2 is second, so map[2] is 1. The highest index,
    // 5, sets the size to 6.
    const s16 expected[6] = {-1, -1, 1, -1, -1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(map[i], expected[i]) << i;
    EXPECT_EQ(s->GetMorphTargetObject(2), s->GetMorphTarget(1));
}

TEST_F(SkelLoad_ZTest, SpringBonesAreMarkedByNameOrByUserDefine) {
    ResourceRecord ud("UserDefine_Z", "SPRINGTEXT");
    ud.ResourceLinks();
    const std::string text = "[WEIGHT 2;DYNAMICON 1]";
    ud.Data().U32(static_cast<uint32_t>(text.size())).Bytes(text.data(), text.size());
    SkelBlock b = SkelBlock::Tree({"ROOT", "DYN3", "TAIL", "PLAIN"}, {-1, 0, 0, 0});
    b.Bones[2].UserDefine = RscId("SPRINGTEXT");
    // The text record goes ahead of the skeleton that refers to it, which also makes the skeleton
    // the second handle returned.
    std::vector<BaseObject_ZHdl> made = LoadRecords({ud, SkelResource("SPRING", b)});
    ASSERT_EQ(made.size(), 2u);
    Skel_Z* s = dynamic_cast<Skel_Z*>(made[1].GetPtr());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Std("DYN3"), 40);
    // Comparing with the whole constant demands every bit of BONE_DYNAMIC, where a plain truth
    // test would accept just one of them.
    EXPECT_EQ(s->FindNodeByName(Name_Z("DYN3"))->GetBoneFlag() & BONE_DYNAMIC, BONE_DYNAMIC);
    EXPECT_EQ(s->FindNodeByName(Name_Z("TAIL"))->GetBoneFlag() & BONE_DYNAMIC, BONE_DYNAMIC);
    EXPECT_EQ(s->FindNodeByName(Name_Z("PLAIN"))->GetBoneFlag() & BONE_DYNAMIC, 0u);
    EXPECT_EQ(s->FindNodeByName(Name_Z("ROOT"))->GetBoneFlag() & BONE_DYNAMIC, 0u);
    EXPECT_TRUE(s->FindNodeByName(Name_Z("TAIL"))->GetUserDefine()->IsValid());
    EXPECT_FALSE(DynamicAnim2_Z::IsNodeDynamic(nullptr, 40));
}

TEST_F(SkelLoad_ZTest, RecordContentsReachTheirFields) {
    SkelBlock b = SkelBlock::Tree({"ROOT", "A"}, {-1, 0});
    b.Bones[1].Flags = 0x100;
    b.Bones[1].Rotation[3] = 1.0f;
    b.Bones[1].Scale[1] = 2.0f;
    b.Groups = {{RscId("A"), RscId("ROOT")}};
    // An entry whose object cannot be found keeps its place as an invalid handle, so the linked
    // objects and the bone groups still match by position.
    b.Linked = {RscId("NOT_LOADED")};
    SkelSphere sp;
    sp.Flags = 0x42;
    sp.Name = RscId("HIT");
    sp.Bone = RscId("NO_SUCH_BONE");
    b.Spheres1.push_back(sp);
    SkelBox box;
    box.Flags = 7;
    box.Bone = RscId("A");
    b.Boxes.push_back(box);
    Skel_Z* s = LoadSkel("FIELDS", b);
    ASSERT_NE(s, nullptr);
    BoneNode_Z* a = s->FindNodeByName(Name_Z("A"));
    // Only the recorded bit is tested, since loading may set other bits in the same word.
    EXPECT_EQ(a->GetBoneFlag() & 0x100u, 0x100u);
    EXPECT_EQ(a->Scale.y, 2.0f);
    ASSERT_EQ(s->GetLinkBones().GetSize(), 1);
    // Groups hold standard indices, not positions in the record's bone list.
    EXPECT_EQ(s->GetLinkBones()[0][0], Std("A"));
    EXPECT_EQ(s->GetLinkBones()[0][1], Std("ROOT"));
    EXPECT_FALSE(s->GetLinkedObjects()[0].IsValid());
    EXPECT_EQ(s->GetSpheres()[0].Flag, 0x42u);
    // A primitive that names an unknown bone is still loaded, with a null bone, so code that uses
    // the lists has to allow for null.
    EXPECT_EQ(s->GetSpheres()[0].Bone, nullptr);
    EXPECT_EQ(s->GetBoxes()[0].Flag, 7u);
    EXPECT_EQ(s->GetBoxes()[0].Bone, a);
}

TEST_F(SkelLoad_ZTest, CorruptRecordsAreReportedAndNotLoaded) {
    struct Case {
        const char* what;
        SkelBlock block;
        size_t cut;     // bytes kept of the data block (SIZE_MAX: all)
        bool loads;     // a reported fault that still loads
    };
    // A chain, ROOT then A then B, at bone positions 0, 1 and 2. Each case gets its own copy and
    // damages it.
    auto tree = [] { return SkelBlock::Tree({"ROOT", "A", "B"}, {-1, 0, 1}); };
    std::vector<Case> cases;
    {
        SkelBlock b = tree();
        b.BadBones = 1000;
        cases.push_back({"bone count past the block", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.Bones[2].Next = 3;  // index == N: none, reported
        cases.push_back({"link index past the bones", b, SIZE_MAX, true});
    }
    {
        SkelBlock b = tree();
        b.Bones[1].Parent = 2;  // A's parent B, B's parent A
        // Detaching A from the root's son list leaves the parent links as the only loop in the
        // record.
        b.Bones[0].HeadSon = -1;
        b.Bones[1].Prev = -1;
        cases.push_back({"parent cycle", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.Bones[2].HeadSon = 1;  // A under B and B under A
        cases.push_back({"son cycle", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.Bones[0].Parent = 1;  // the root has a parent
        cases.push_back({"root with a parent", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.Linked = {1};
        b.BadGroups = 100000;
        cases.push_back({"group count past the block", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.Linked = {1, 2};
        b.Groups = {{RscId("A")}};
        cases.push_back({"groups and linked objects differ", b, SIZE_MAX, false});
    }
    {
        SkelBlock b = tree();
        b.BadSpheres2 = 5;
        cases.push_back({"sphere count past the block", b, SIZE_MAX, false});
    }
    // 20 + 16 + 4 bytes come before the bones and each bone takes 248, so 300 more bytes end 52
    // bytes into the second bone.
    cases.push_back({"cut inside a bone record", tree(), 20 + 16 + 4 + 300, false});
    // The three bones are complete here (3 * 248), and the cut falls 26 bytes after them. A change
    // in the size of a bone record means updating both offsets.
    cases.push_back({"cut before the boxes", tree(), 20 + 16 + 4 + 3 * 248 + 5 * 4 + 6, false});
    int k = 0;
    for (const Case& c : cases) {
        AssertCapture reports;
        // Each case needs its own name, because the lookup below would otherwise find a skeleton
        // left by an earlier case.
        const std::string name = "BAD" + std::to_string(k++);
        ResourceRecord r = SkelResource(name, c.block);
        r.CutData(c.cut);
        std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        EXPECT_FALSE(reports.records.empty()) << c.what;
        EXPECT_EQ(!made.empty(), c.loads) << c.what;
        // A refused record must not leave a resource behind that can be found by name.
        EXPECT_EQ(gData.ClassMgr->GetResourceObject(name.c_str()).IsValid(), c.loads) << c.what;
        if (c.loads) {
            Skel_Z* s = dynamic_cast<Skel_Z*>(made[0].GetPtr());
            ASSERT_NE(s, nullptr);
            // The bad link, index 3 with three bones, is replaced by null, and the update that
            // follows has to walk the repaired tree to its end.
            EXPECT_EQ(s->FindNodeByName(Name_Z("B"))->GetNext(), nullptr);
            s->Update();
        }
    }
}

}  // namespace
