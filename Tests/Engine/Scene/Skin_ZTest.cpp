// Skin_Z: the record (meshes, extra records, bindings and their parts, class resources), the
// bone names turned into standard indices, marking, Clean and reload, and corrupt records.
#include "Engine/Scene/Skin_Z.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

// The tests describe a record as a SkinBlock, and most send it through the resource loader, so
// reading, name resolution and the finished arrays are checked together.
class Skin_ZTest : public SkelTest {
protected:
    // Gives null both when the loader makes no object and when the object made is not a Skin_Z, so
    // callers assert on the pointer before using it.
    Skin_Z* LoadSkin(const std::string& name, const SkinBlock& block) {
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkinResource(name, block)});
        return made.empty() ? nullptr : dynamic_cast<Skin_Z*>(made[0].GetPtr());
    }
    // Two meshes loaded as resources, and a block naming them with one binding on "ARM".
    SkinBlock TwoMeshes() {
        // The mesh resources are created before any record naming them is loaded, so that the ids
        // in the block have something to resolve to.
        for (const char* m : {"MESH_A", "MESH_B"}) gData.ClassMgr->NewResource(Name_Z("Points_Z"), Name_Z(m));
        SkinBlock b;
        b.Meshes = {RscId("MESH_A"), RscId("MESH_B")};
        b.Extras = {{1, 2, 3, 4, 5, 6, 7, 8}};
        SkinBinding arm;
        arm.Bone = RscId("ARM");
        // Other tests lean on these exact numbers: vertex 3 and normal 2 are the ones dropped from
        // mesh 1, and the cut offsets count two vertices and one normal here, then one vertex and
        // no normal.
        arm.Parts = {SkinPart{1, {{0, 0.25f}, {3, 0.75f}}, {{2, 1.0f}}}, SkinPart{0, {{5, 1.0f}}, {}}};
        b.Bindings.push_back(arm);
        return b;
    }
};

TEST_F(Skin_ZTest, ARecordLoadsItsMeshesExtrasAndBindings) {
    Skin_Z* s = LoadSkin("SKIN1", TwoMeshes());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetType(), OBJ_SKIN);
    EXPECT_EQ(s->GetFlags(), 0x000FFE30u);  // the record's flags replace the constructor's
    Skin_Z fresh;
    EXPECT_TRUE(fresh.GetFlags() & SKIN_CLASS_FLAG);
    EXPECT_EQ(fresh.GetType(), OBJ_SKIN);
    ASSERT_EQ(s->GetMeshes().GetSize(), 2);
    EXPECT_TRUE(s->GetMeshes()[0].IsValid());
    EXPECT_EQ(s->GetMeshes()[1]->GetName(), Name_Z("MESH_B"));
    ASSERT_EQ(s->GetExtras().GetSize(), 1);
    EXPECT_EQ(s->GetExtras()[0].Raw[7], 8);
    ASSERT_EQ(s->GetBones().GetSize(), 1);
    const Bone_Z& arm = s->GetBones()[0];
    // A bone no skeleton has: its name is learnt and it gets the next index.
    EXPECT_EQ(static_cast<s32>(arm.BoneIndex), Std("ARM"));
    EXPECT_EQ(Std("ARM"), Anims().GetNbNodes() - 1);
    ASSERT_EQ(arm.Parts.GetSize(), 2);
    EXPECT_EQ(arm.Parts[0].MeshIndex, 1);
    ASSERT_EQ(arm.Parts[0].Vertices.GetSize(), 2);
    EXPECT_EQ(arm.Parts[0].Vertices[1].Index, 3u);
    EXPECT_EQ(arm.Parts[0].Vertices[1].Weight, 0.75f);
    EXPECT_EQ(arm.Parts[0].Normals.GetSize(), 1);
    EXPECT_EQ(arm.Parts[1].Normals.GetSize(), 0);
    // Class-resource flag 0: nothing more is read and no dictionary is made.
    EXPECT_EQ(Anims().GetNbClasses(), 0);
}

TEST_F(Skin_ZTest, ClassResourcesGoToTheAnimationManagerAndLeaveWithTheSkin) {
    // The animation has to exist first, because the entry filed under RUN is later expected to
    // give a valid handle.
    gData.ClassMgr->NewResource(Name_Z("Points_Z"), Name_Z("RUN_ANIM"));
    SkinBlock b;
    b.ClassFlag = 1;
    b.AnimDict = {{RscId("RUN"), RscId("RUN_ANIM")}};
    b.SoundDict = {{RscId("STEP"), RscId("STEP_SND")}};  // no sound manager: passed over
    Skin_Z* s = LoadSkin("CLASSY", b);
    ASSERT_NE(s, nullptr);
    s32 id = -1;
    // The handle's name is half of the class key. It is fetched while the skin lives, because the
    // lookup after DeleteHandle still needs it.
    const Name_Z handle = gData.ClassMgr->GetHandleName(s->GetHandle());
    ASSERT_TRUE(Anims().GetClassID(s->GetName(), handle, id, false));
    EXPECT_EQ(Anims().GetNbEntries(id), 1);
    EXPECT_TRUE(Anims().GetObjectInClass(id, static_cast<s32>(RscId("RUN"))).IsValid());
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(s->MarkHandles());
    gData.ClassMgr->DeleteHandle(s->GetHandle());
    // The skin has been deleted here, so the lookup uses the literal name and the saved handle
    // name and does not go through s.
    EXPECT_FALSE(Anims().GetClassID(Name_Z("CLASSY"), handle, id, false));
}

TEST_F(Skin_ZTest, MarkingKeepsTheMeshes) {
    Skin_Z* s = LoadSkin("MARKED", TwoMeshes());
    ASSERT_NE(s, nullptr);
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(s->MarkHandles());
    EXPECT_TRUE(gData.ClassMgr->IsMarked(s->GetMeshes()[0]));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(s->GetMeshes()[1]));
    // A second call without ClearMark in between answers false, since the skin is already marked.
    EXPECT_FALSE(s->MarkHandles());
}

TEST_F(Skin_ZTest, CleanAndLoadAgainRefillsTheArrays) {
    SkinBlock block = TwoMeshes();
    ByteWriter w;
    block.Write(w);
    // The object is made empty and loaded by hand, because LoadSkin would give a new skin and this
    // test needs to fill the same one again.
    Skin_Z* s = static_cast<Skin_Z*>(gData.ClassMgr->NewObject(Name_Z("Skin_Z"), Name_Z("RELOAD")).GetPtr());
    // The second and third passes load into a skin that was already filled and cleaned. Anything
    // left behind would show up as more than one bone or two parts.
    for (int pass = 0; pass < 3; ++pass) {
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        s->Load(c);
        ASSERT_FALSE(c.Failed());
        // The cursor has to end exactly at the end of the block; bytes left over would mean that
        // Load and the writer disagree about the layout.
        EXPECT_EQ(c.Remaining(), 0u);
        ASSERT_EQ(s->GetBones().GetSize(), 1);
        EXPECT_EQ(s->GetBones()[0].Parts.GetSize(), 2);
        s->Clean();
        EXPECT_EQ(s->GetBones().GetSize(), 0);
        EXPECT_EQ(s->GetMeshes().GetSize(), 0);
        EXPECT_EQ(s->GetExtras().GetSize(), 0);
    }
}

TEST_F(Skin_ZTest, BlendIndicesOutsideTheirMeshAreDroppedWithOneReport) {
    Skin_Z* s = LoadSkin("BLEND", TwoMeshes());
    ASSERT_NE(s, nullptr);
    AssertCapture reports;
    // Mesh 1 has 3 positions and 2 normals: vertex 3 and normal 2 are outside it.
    EXPECT_EQ(s->DropBadBlendIndices(1, 3, 2), 2);
    const ObjectBlend& part = s->GetBones()[0].Parts[0];
    ASSERT_EQ(part.Vertices.GetSize(), 1);
    EXPECT_EQ(part.Vertices[0].Index, 0u);
    EXPECT_EQ(part.Normals.GetSize(), 0);
    EXPECT_EQ(s->GetBones()[0].Parts[1].Vertices.GetSize(), 1);  // mesh 0 untouched
    // With a single position in mesh 0, vertex 5 goes too. The report count is read after both
    // dropping calls and is still one for the skin.
    EXPECT_EQ(s->DropBadBlendIndices(0, 1, 0), 1);
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(s->DropBadBlendIndices(0, 100, 100), 0);
}

TEST_F(Skin_ZTest, CorruptRecordsAreReported) {
    struct Case {
        const char* what;
        SkinBlock block;
        // Number of record bytes to keep; SIZE_MAX leaves the record whole.
        size_t cut;
        bool loads;
    };
    std::vector<Case> cases;
    {
        SkinBlock b = TwoMeshes();
        b.BadBindings = 50000;
        cases.push_back({"binding count past the block", b, SIZE_MAX, false});
    }
    {
        SkinBlock b = TwoMeshes();
        // Valid mesh indices are 0 and 1, so 2 is the first bad one. This fault costs the skin the
        // part but not the load.
        b.Bindings[0].Parts[0].Mesh = 2;  // the skin has two meshes
        cases.push_back({"part of a mesh the skin lacks", b, SIZE_MAX, true});
    }
    {
        SkinBlock b = TwoMeshes();
        b.ClassFlag = 1;
        b.AnimDict = {{1, 2}};
        cases.push_back({"dictionary cut", b, SIZE_MAX, false});
    }
    // Counted field by field: mesh count, two mesh ids, extras count, one extra of 8 bytes,
    // binding count, bone and part count, mesh index and vertex count make 42 bytes. The last 6
    // end the data inside the first 8-byte vertex.
    cases.push_back({"cut inside the vertices", TwoMeshes(), 4 + 8 + 4 + 8 + 4 + 4 + 4 + 2 + 4 + 6, false});
    // The same 42 bytes, then both vertices (16), a normal count and one normal (12), and the
    // second part (2 + 4 + 8 + 4). That makes 88, just where the class flag would start.
    cases.push_back({"cut before the class flag", TwoMeshes(), 4 + 8 + 4 + 8 + 4 + 4 + 4 + 2 + 4 + 16 + 4 + 8 + 2 + 4 + 8 + 4, false});
    int k = 0;
    for (Case& c : cases) {
        // A fresh capture for each case, so a report from one case cannot satisfy the check of the
        // next.
        AssertCapture reports;
        const std::string name = "BADSKIN" + std::to_string(k++);
        ResourceRecord r = SkinResource(name, c.block);
        // This cut is measured from the end of the finished record, whose size is not known when
        // the table is filled, so the table's SIZE_MAX is not used for it.
        if (c.what == std::string("dictionary cut")) r.CutData(r.Data().Vector().size() - 12);
        else r.CutData(c.cut);
        std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        EXPECT_FALSE(reports.records.empty()) << c.what;
        EXPECT_EQ(!made.empty(), c.loads) << c.what;
        if (c.loads) {
            Skin_Z* s = dynamic_cast<Skin_Z*>(made[0].GetPtr());
            ASSERT_NE(s, nullptr);
            // The part naming mesh 2 is gone and the part of mesh 0 has moved up to index 0.
            EXPECT_EQ(s->GetBones()[0].Parts.GetSize(), 1);
            EXPECT_EQ(s->GetBones()[0].Parts[0].MeshIndex, 0);
        }
    }
}

}  // namespace
