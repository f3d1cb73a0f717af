// Mesh_Z: the mesh record, its material links and names on both loading paths, the collision
// primitive records, the draw alpha and the refusal of bad records.
#include "Engine/Scene/Mesh_Z.h"

#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Scene/GeometryFixture.h"

namespace {

using geom::MeshBlock;
using geom::StripRecord;

// Builds mesh records in memory, loads them through the class manager and checks the fields,
// material links and handles that come out. Load takes one MeshBlock down one of three loading
// paths and leaves its handle in the fixture, so a test can still examine a record that was
// refused. The parameterised suites repeat the same checks over those paths. The later tests call
// the static collision readers directly on a cursor, and the last ones check the alpha that Draw
// leaves in a DrawInfo_Z.
class Mesh_ZTest : public GeometryTest {
protected:
    // A small mesh: three vertices, one strip, two materials, primitives of each kind.
    static MeshBlock SmallMesh() {
        MeshBlock m;
        m.Points.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.UVs = {{0, 0}, {1, 0}, {0, 1}};
        m.Normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        // The names reach the record only when MaterialNames is set. The highest index used is 2,
        // the last of the three vertices.
        m.Strips = {StripRecord{{0, 1, 2}, 0x1234u, 0x5678u, "FACE"}, StripRecord{{2, 1}, 7u, 8u, "TOAD_SKIN"}};
        m.StripExts = {{{1, 2, 3, 4, 5, 6, 7, 8}}};
        m.Materials = {RscId("MAT_A"), RscId("MAT_B")};
        m.Near = 2.5f;
        m.Far = 40.0f;
        m.ShadowSize = 96;
        m.Spheres.resize(1);
        m.Spheres[0].Flag = 0x40;
        m.Spheres[0].Name = RscId("BALL");
        m.Boxes.resize(2);
        m.Boxes[1].Flag = 0x200;
        m.Cylindres.resize(1);
        m.Cylindres[0].Flag = 0x100;
        m.Packed = {{0, 0, 0}, {1024, 0, 0}, {0, 1024, 0}};
        return m;
    }
    void SetUp() override {
        GeometryTest::SetUp();
        // The materials are made before any mesh is loaded, because the mesh finds them by
        // identifier and an identifier with no loaded material ends up as an empty handle.
        matA = NewMaterial("MAT_A");
        matB = NewMaterial("MAT_B");
    }
    static ResourceRecord MeshRecord(const char* name, const MeshBlock& m) {
        // The two words differ only in bit 2, which tells the reader that each strip carries a
        // name. It has to agree with MaterialNames: a wrong bit would shift everything read after
        // the first strip by four bytes.
        return Record("Mesh_Z", name, m, m.MaterialNames ? 0x000FFE32u : 0x000FFE30u, m.Materials);
    }
    // The loading paths: the data read with the batch; kept in the second bank and read on first
    // use, which comes in the batch's end passes (they use the object); or that built form
    // dropped by the bank and rebuilt on the next use, after the batch.
    enum Path { AtLoad = 0, FirstUseInBatch = 1, RebuiltAfterDrop = 2 };
    // Returns the built mesh, or null when the record was refused or could not be dropped. It can
    // be called several times in one test, provided each call gets its own resource name.
    Mesh_Z* Load(const MeshBlock& m, int path, const char* name = "MESH") {
        if (path != AtLoad) UseSecondBank();
        // Clears the handle of an earlier call, so that after a refusal a stale one is not taken
        // for this record's.
        handle = BaseObject_ZHdl();
        const std::vector<BaseObject_ZHdl> made = LoadRecords({MeshRecord(name, m)});
        if (made.empty()) {
            // Refused: at load the object is gone; from the bank its record stays, yielding nothing.
            const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(RscId(name)));
            if (rec >= 0) handle = gData.ClassMgr->GetRecordHandle(static_cast<u32>(rec));
            return nullptr;
        }
        handle = made[0];
        if (path == RebuiltAfterDrop) {
            if (!gData.ClassMgr->RemovedXRamResource(handle, HandleRec_Z::XRAM_LOADED)) return nullptr;
            // Forgets the phases of the first build, so the log holds only those of the rebuild
            // that GetPtr starts below.
            PhaseMesh::Log.clear();
        }
        // On the RebuiltAfterDrop path this call does the rebuilding; on the others the object is
        // already built.
        return static_cast<Mesh_Z*>(handle.GetPtr());
    }

    Material_ZHdl matA, matB;
    BaseObject_ZHdl handle;
};

TEST_F(Mesh_ZTest, TheRecordFillsEveryField) {
    Mesh_Z* mesh = Load(SmallMesh(), AtLoad);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(dynamic_cast<MeshGC_Z*>(mesh), nullptr);  // the console shell reads the generic record
    EXPECT_EQ(mesh->GetType(), OBJ_OBJECT);            // from the object image
    EXPECT_EQ(mesh->GetPositions().GetSize(), 3);
    ASSERT_EQ(mesh->GetUVs().GetSize(), 3);
    EXPECT_EQ(mesh->GetUVs()[2].y, 1.0f);
    EXPECT_EQ(mesh->GetNbNormals(), 3);
    ASSERT_EQ(mesh->GetStrips().GetSize(), 2);
    EXPECT_EQ(mesh->GetStrips()[0].Indices.GetSize(), 3);
    EXPECT_EQ(mesh->GetStrips()[0].Indices[2], 2);
    EXPECT_EQ(mesh->GetStrips()[0].Words[0], 0x1234u);  // no flag 2: stored as read
    EXPECT_EQ(mesh->GetStrips()[1].Words[1], 8u);
    ASSERT_EQ(mesh->GetStripExts().GetSize(), 1);
    EXPECT_EQ(mesh->GetStripExts()[0].Vertices[0].Bytes[7], 8);
    EXPECT_EQ(mesh->GetNearDist(), 2.5f);
    EXPECT_EQ(mesh->GetFarDist(), 40.0f);
    EXPECT_EQ(mesh->GetShadowSize(), 96);
    // Offset 8 is the third 32-bit word, read as big-endian whatever the byte order of the host.
    EXPECT_EQ(LoadBE32(mesh->GetExtraWords() + 8), 0x33333333u);
    ASSERT_EQ(mesh->GetColSpheres().GetSize(), 1);
    EXPECT_EQ(mesh->GetColSpheres()[0].Flag, 0x40u);
    EXPECT_EQ(mesh->GetColSpheres()[0].Name, Name_Z(RscId("BALL")));
    EXPECT_EQ(mesh->GetColSpheres()[0].Sphere.Radius, 1.0f);
    ASSERT_EQ(mesh->GetColBoxes().GetSize(), 2);
    EXPECT_EQ(mesh->GetColBoxes()[1].Flag, 0x200u);
    EXPECT_EQ(mesh->GetColBoxes()[1].Box.Extents, Vec3f(1, 1, 1));
    ASSERT_EQ(mesh->GetColCylindres().GetSize(), 1);
    const Cylindre_Z cyl = mesh->GetColCylindres()[0].GetCylindre();
    EXPECT_EQ(cyl.Height, 2.0f);
    EXPECT_EQ(cyl.Axis, Vec3f(0, 1, 0));
    EXPECT_EQ(cyl.Radius, 0.5f);
    ASSERT_EQ(mesh->GetPackedVertices().GetSize(), 3);
    EXPECT_EQ(mesh->GetPackedVertices()[1].X, 1024);
}

TEST_F(Mesh_ZTest, TheConstructorSetsTypeAndFlags) {
    Mesh_Z m;
    // A loaded mesh reports OBJ_OBJECT instead, since the type in its object image replaces this
    // one.
    EXPECT_EQ(m.GetType(), OBJ_MESH);
    EXPECT_EQ(m.GetFlags(), OBJ_FLAG_DEFAULT | 0x100000u | 0x200000u);
    EXPECT_EQ(m.GetNearDist(), 0.0f);
    EXPECT_EQ(m.GetFarDist(), 0.0f);
}

TEST_F(Mesh_ZTest, FlagTwoAddsOneWordPerStrip) {
    MeshBlock plain = SmallMesh(), named = SmallMesh();
    named.MaterialNames = true;
    ByteWriter a, b;
    plain.Write(a);
    named.Write(b);
    // Two strips make the named block 8 bytes longer.
    EXPECT_EQ(b.Vector().size(), a.Vector().size() + 4 * plain.Strips.size());
    // Each block reads exactly with its own flag.
    EXPECT_NE(LoadOne<Mesh_Z>(MeshRecord("PLAIN", plain)), nullptr);
    EXPECT_NE(LoadOne<Mesh_Z>(MeshRecord("NAMED", named)), nullptr);
}

// The parameter is a Path value, kept as int so that it can be passed straight to Load and used as
// an index into the phase table.
class Mesh_ZBothPaths : public Mesh_ZTest, public ::testing::WithParamInterface<int> {};

TEST_P(Mesh_ZBothPaths, MaterialsLinkAndStripNamesBecomeMaterialIds) {
    const int path = GetParam();
    MeshBlock m = SmallMesh();
    m.MaterialNames = true;
    Mesh_Z* mesh = Load(m, path);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetMaterials().GetSize(), 2);
    EXPECT_EQ(mesh->GetMaterials()[0], matA);
    EXPECT_EQ(mesh->GetMaterials()[1], matB);
    // "FACE" is a standard material; the other name is new and takes the next index.
    EXPECT_EQ(mesh->GetStrips()[0].Words[0], 5u);
    EXPECT_EQ(mesh->GetStrips()[1].Words[0], 6u);
    // Indices 0 to 6 are now in use: TOAD_SKIN added one entry and FACE added none.
    EXPECT_EQ(gData.AnimationMgr->GetNbMaterials(), 7);
    // Indexed by Path. On first use within a batch, the build runs its own three phases and the
    // batch then runs EndLoad and AfterEndLoad on the same object. AfterEndLoad therefore comes
    // twice, and the strip words checked above must still be right after the second run. A rebuild
    // after the batch has only the first three.
    const std::vector<std::vector<std::string>> phases = {
        {"Load", "EndLoad", "AfterEndLoad"},
        {"Load", "EndLoadLinks", "AfterEndLoad", "EndLoad", "AfterEndLoad"},
        {"Load", "EndLoadLinks", "AfterEndLoad"}};
    EXPECT_EQ(PhaseMesh::Log, phases[static_cast<size_t>(path)]);
    // A second use builds nothing again.
    EXPECT_EQ(handle.GetPtr(), mesh);
    EXPECT_EQ(PhaseMesh::Log.size(), phases[static_cast<size_t>(path)].size());
}

TEST_P(Mesh_ZBothPaths, AMaterialIdWithoutALoadedResourceLinksToNothing) {
    MeshBlock m = SmallMesh();
    m.Materials = {RscId("MAT_A"), RscId("NOT_LOADED")};
    Mesh_Z* mesh = Load(m, GetParam());
    // A missing material does not refuse the mesh. The entry keeps its place in the array, so the
    // indices of the other materials do not move.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMaterials()[0], matA);
    EXPECT_FALSE(mesh->GetMaterials()[1].IsValid());
    EXPECT_EQ(mesh->GetMaterials()[1].GetValue(), 0u);  // no raw identifier left as a handle
}

// A suite of its own, so that it can run with paths 0 and 1 only. Path 2 drops a mesh that has
// been built once, and these records never get that far.
class Mesh_ZBadRecords : public Mesh_ZBothPaths {};

// The table of bad records, each refused on both paths: reported, not loaded, nothing overrun.
TEST_P(Mesh_ZBadRecords, AreReportedAndNotLoaded) {
    const int path = GetParam();
    // The rows change a good block. Count rows announce more elements than the block holds, such
    // as 99 spheres against 1. Index rows point outside the three vertices, where 3 is the first
    // value too high and -1 is below the range.
    struct Row {
        const char* what;
        void (*Break)(MeshBlock&);
    } rows[] = {
        {"uv count", [](MeshBlock& m) { m.UVCount = 0x10000000u; }},
        {"normal count", [](MeshBlock& m) { m.NormalCount = 1000u; }},
        {"strip count", [](MeshBlock& m) { m.StripCount = 0xFFFFFFF0u; }},
        {"strip index count", [](MeshBlock& m) { m.Strips[0].Indices.resize(2); m.StripCount = 0x20000u; }},
        {"extension count", [](MeshBlock& m) { m.ExtCount = 50000u; }},
        {"material count", [](MeshBlock& m) { m.MaterialCount = 0x7FFFFFFFu; }},
        {"sphere count", [](MeshBlock& m) { m.SphereCount = 99u; }},
        {"box count", [](MeshBlock& m) { m.BoxCount = 99u; }},
        {"cylinder count", [](MeshBlock& m) { m.CylindreCount = 99u; }},
        {"packed count", [](MeshBlock& m) { m.PackedCount = 4u; }},
        {"face tree count", [](MeshBlock& m) { m.FaceTree = {0, 0, 0x10, 0}; }},
        {"strip index past the vertices", [](MeshBlock& m) { m.Strips[1].Indices = {2, 3}; }},
        {"negative strip index", [](MeshBlock& m) { m.Strips[0].Indices = {0, -1, 2}; }},
        {"morph target count", [](MeshBlock& m) { m.Points.Morpher.TargetCount = 5000u; }},
    };
    for (const Row& r : rows) {
        MeshBlock m = SmallMesh();
        m.MaterialNames = true;
        r.Break(m);
        AssertCapture capture;
        // The row's text serves as the resource name. On the bank path refused records stay
        // behind, so a shared name could make the lookup find the record of an earlier row.
        Mesh_Z* mesh = Load(m, path, r.what);
        EXPECT_EQ(mesh, nullptr) << r.what;
        EXPECT_FALSE(capture.records.empty()) << r.what;
        if (path == AtLoad) {
            EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(RscId(r.what))), -1) << r.what;
        } else {
            // Stops the test here if no record was found, because the flag and the pointer below
            // are read through this handle.
            ASSERT_NE(handle, 0) << r.what;
            EXPECT_TRUE(gData.ClassMgr->GetHandleFlag(handle) & HandleRec_Z::XRAM_REFUSED) << r.what;
            EXPECT_EQ(handle.GetPtr(), nullptr) << r.what << ": still nothing on a later use";
        }
    }
}

// gtest builds the test names from this function and needs them to be unique. Any value other than
// 0 becomes "FirstUse", so adding a third path here also needs a third name.
INSTANTIATE_TEST_SUITE_P(Paths, Mesh_ZBadRecords, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& i) {
    return std::string(i.param == 0 ? "AtLoad" : "FirstUse");
});
INSTANTIATE_TEST_SUITE_P(Paths, Mesh_ZBothPaths, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int>& i) {
    return std::string(i.param == 0 ? "AtLoad" : i.param == 1 ? "FirstUseInBatch" : "RebuiltAfterDrop");
});

TEST_F(Mesh_ZTest, ADroppedBankFormIsEmptiedUntilTheNextUse) {
    MeshBlock m = SmallMesh();
    m.MaterialNames = true;
    Mesh_Z* mesh = Load(m, FirstUseInBatch);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(gData.ClassMgr->RemovedXRamResource(handle, HandleRec_Z::XRAM_LOADED));
    // Read through the raw pointer on purpose: handle.GetPtr would build the mesh again. The drop
    // empties the arrays but leaves the Mesh_Z object itself in place.
    EXPECT_EQ(mesh->GetStrips().GetSize(), 0);
    EXPECT_EQ(mesh->GetMaterials().GetSize(), 0);
    EXPECT_EQ(mesh->GetPackedVertices().GetSize(), 0);
    // The rebuild fills the same object, so a pointer taken before the drop is valid again after
    // this call.
    ASSERT_EQ(handle.GetPtr(), mesh);
    EXPECT_EQ(mesh->GetPackedVertices().GetSize(), 3);
}

TEST_F(Mesh_ZTest, MarkingKeepsItsMaterials) {
    Mesh_Z* mesh = Load(SmallMesh(), AtLoad);
    ASSERT_NE(mesh, nullptr);
    const Material_ZHdl spare = NewMaterial("SPARE");
    // Old marks are cleared first, so those found below come from this one call. Only the mesh is
    // passed in: MAT_A and MAT_B are reached through its links, while SPARE, which no mesh refers
    // to, stays unmarked.
    gData.ClassMgr->ClearMark();
    gData.ClassMgr->MarkHandles(handle);
    EXPECT_TRUE(gData.ClassMgr->IsMarked(matA));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(matB));
    EXPECT_FALSE(gData.ClassMgr->IsMarked(spare));
}

// ---- collision primitive records ----

TEST_F(Mesh_ZTest, SphereNodePresenceZeroReadsFourBytesAndLeavesThePointer) {
    ByteWriter w;
    // The second word is there to catch a reader that goes on after a presence of 0: the offset
    // would then pass 4. The pointer is not set to null in this case, so a caller has to
    // initialise it.
    w.U32(0).U32(0xFEEDu);
    SphereColNode_Z keep;
    SphereColNode_Z* p = &keep;
    ReadCursor_Z c = Cursor(w);
    Mesh_Z::Load(c, &p);
    EXPECT_EQ(c.Offset(), 4u);
    EXPECT_EQ(p, &keep);
}

TEST_F(Mesh_ZTest, SphereNodeRecordIsAllocatedAndFilled) {
    ByteWriter w;
    // Presence, index, three centre coordinates, radius, flag and name are eight words of four
    // bytes, which gives the offset of 32 below.
    w.U32(1).S32(12).F32(1).F32(2).F32(3).F32(0.5f).U32(0x400).U32(RscId("HEAD"));
    SphereColNode_Z* p = nullptr;
    ReadCursor_Z c = Cursor(w);
    Mesh_Z::Load(c, &p);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c.Offset(), 32u);
    EXPECT_EQ(p->Index, 12);
    EXPECT_EQ(p->Sphere.Center, Vec3f(1, 2, 3));
    EXPECT_EQ(p->Sphere.Radius, 0.5f);
    EXPECT_EQ(p->Flag, 0x400u);
    EXPECT_EQ(p->Name, Name_Z(RscId("HEAD")));
    // The reader allocated the node, and the caller owns it.
    delete p;
    // A cut node allocates nothing.
    ByteWriter cut;
    // The bytes end after the first centre coordinate, at 12 of the 32 needed.
    cut.U32(1).S32(12).F32(1);
    SphereColNode_Z* none = nullptr;
    ReadCursor_Z c2 = Cursor(cut);
    Mesh_Z::Load(c2, &none);
    EXPECT_TRUE(c2.Failed());
    EXPECT_EQ(none, nullptr);
}

TEST_F(Mesh_ZTest, PrimitiveArraysAreSizedToTheirCountsAndReportBadOnes) {
    ByteWriter w;
    w.U32(2);
    geom::SphereColRecord s;
    s.Flag = 3;
    s.Write(w);
    s.Flag = 4;
    s.Write(w);
    w.U32(1);
    geom::BoxColRecord b;
    b.Flag = 9;
    b.Write(w);
    w.U32(0);
    Mesh_Z::SphereColArray_Z spheres;
    // Starts with five elements where the record has two, so the load must shrink the array and
    // not just fill or extend it. The cylinders likewise start with three and must end with none.
    spheres.SetSize(5, false);
    Mesh_Z::BoxColArray_Z boxes;
    Mesh_Z::CylindreColArray_Z cyls;
    cyls.SetSize(3, false);
    ReadCursor_Z c = Cursor(w);
    // The three loads share one cursor and must follow the order of writing. Each has to consume
    // exactly its own count and records, or the next would take its count from the wrong place.
    Mesh_Z::Load(c, spheres);
    Mesh_Z::Load(c, boxes);
    Mesh_Z::Load(c, cyls);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Offset(), w.Vector().size());
    ASSERT_EQ(spheres.GetSize(), 2);
    EXPECT_EQ(spheres[1].Flag, 4u);
    ASSERT_EQ(boxes.GetSize(), 1);
    EXPECT_EQ(boxes[0].Flag, 9u);
    EXPECT_EQ(cyls.GetSize(), 0);
    ByteWriter bad;
    // Announces two spheres but holds one. The array must end up empty, without keeping the one
    // sphere that could be read, and the fault is reported once.
    bad.U32(2);
    s.Write(bad);
    AssertCapture capture;
    Mesh_Z::SphereColArray_Z few;
    ReadCursor_Z c2 = Cursor(bad);
    Mesh_Z::Load(c2, few);
    EXPECT_TRUE(c2.Failed());
    EXPECT_EQ(few.GetSize(), 0);
    EXPECT_EQ(capture.records.size(), 1u);
}

// ---- draw alpha ----

class Mesh_ZDraw : public Mesh_ZTest {
protected:
    // A mesh with the distances at `dist` units from the camera, under a node of world scale 1.
    f32 Alpha(f32 fade, f32 nearDist, f32 farDist, f32 dist, f32 instanceAlpha = 1.0f) {
        MeshBlock m;
        m.Near = nearDist;
        m.Far = farDist;
        ResourceRecord r("Mesh_Z", "FADER");
        ObjectImage image;
        image.Fade = fade;
        r.ObjectLinks(image);
        m.Write(r.Data());
        Mesh_Z* mesh = LoadOne<Mesh_Z>(r);
        EXPECT_NE(mesh, nullptr);
        if (!mesh) return -1.0f;
        Node_Z* node = NewNode("AT");
        // (The console mesh fades only for a node that carries it.)
        node->SetObject(mesh);
        // The camera is at the origin, so the z translation is also the distance to the mesh.
        node->SetTranslation(Vec3f(0, 0, dist));
        node->Changed();
        node->Update();
        TestData* data = static_cast<TestData*>(gData.ClassMgr->NewObject(Name_Z("TestData")).GetPtr());
        data->SetDfltColorAlpha(instanceAlpha);
        DrawInfo_Z di;
        di.CurNode = node;
        di.CamPos = Vec4f(0, 0, 0, 1);
        di.Alpha = -1.0f;  // untouched marker
        mesh->Draw(di, data);
        // Each row of the table loads a mesh under the name FADER, so this one is removed before
        // the next is made.
        gData.ClassMgr->DeleteHandle(mesh->GetHandle());
        return di.Alpha;
    }
};

TEST_F(Mesh_ZDraw, DistanceFadeTable) {
    // A distance of 0 switches its test off. Beyond fade the alpha falls to 0 over one unit: at
    // 10.5 with fade 10 it is 0.5, times the instance's 0.8 gives 0.4. Beyond near it rises over
    // one unit: at 5.25 with near 5 it is 0.25, times 0.6 gives 0.15. Far is a plain cut with no
    // ramp, so 19 of 20 still gives 1.
    const struct {
        f32 fade, nearDist, farDist, dist, instance, expected;
    } rows[] = {
        {0, 0, 0, 3, 1.0f, -1.0f},     // nothing to fade: untouched
        {0, 0, 0, 3, 0.5f, 0.5f},      // only the instance alpha
        {0, 0, 20, 25, 1.0f, 0.0f},    // beyond far
        {10, 5, 20, 25, 1.0f, 0.0f},   // beyond far whatever the others
        {0, 0, 20, 19, 1.0f, 1.0f},
        {10, 0, 0, 10.5f, 0.8f, 0.4f}, // half-way through the fade unit
        {10, 0, 0, 11, 1.0f, 0.0f},
        {10, 0, 0, 30, 1.0f, 0.0f},
        {10, 0, 0, 9, 1.0f, 1.0f},
        {0, 5, 0, 5, 1.0f, 0.0f},
        {0, 5, 0, 5.25f, 0.6f, 0.15f},
        {0, 5, 0, 6, 0.6f, 0.6f},
        {0, 5, 0, 50, 1.0f, 1.0f},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(Alpha(r.fade, r.nearDist, r.farDist, r.dist, r.instance), r.expected, 1e-5f)
            << "fade " << r.fade << " near " << r.nearDist << " far " << r.farDist << " at " << r.dist;
}

}  // namespace
