// The console mesh: its console record and the checks of its display lists, the routing of the
// display lists (drawn at once or deferred), and the stencil shadow volume of its instance data.
#include "Engine/Wii/MeshGC_Z.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Scene/GeometryFixture.h"

namespace {

using geom::MeshBlock;
using geom::MeshConsoleBlock;

// The geometry classes with a console renderer as the main renderer.
class MeshGC_ZTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        gData.SystemDatas = new SystemDatas_Z;
        R = std::make_unique<GCRenderer_Z>();
        // ASSERT ends SetUp at once on failure, so a renderer that failed to start is not
        // installed as the main one.
        ASSERT_TRUE(R->Init(640, 480));
        R->BeginRender();
        gData.MainRdr = R.get();
        matA = NewMaterial("MAT_A");
        matB = NewMaterial("MAT_B");
    }
    void TearDown() override {
        GXHostRecord(false);
        GXHostClearRecord();
        // The global pointer is cleared before the renderer it points to is destroyed; the system
        // data goes after the renderer, and the base fixture last.
        gData.MainRdr = nullptr;
        R.reset();
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        GeometryTest::TearDown();
    }

    // One quad of format `format` over vertices 0..3; each vertex names position, normal and
    // texture indices (and a second texture index in format 1).
    static std::vector<uint8_t> Quad(uint8_t format = 1, uint16_t last = 3) {
        // Format 2 has three indices per vertex (one texture index), the other formats four. Each
        // vertex uses its own number for all of them, so `last` = 4 makes every index of the
        // fourth vertex one past the end.
        const uint32_t per = format == 2 ? 3 : 4;
        std::vector<uint16_t> idx;
        for (uint16_t v : {uint16_t(0), uint16_t(1), uint16_t(2), last})
            for (uint32_t a = 0; a < per; ++a) idx.push_back(v);
        // The first command byte joins the primitive type with the vertex format in its low bits,
        // which is what the corrupt records below tamper with.
        return MeshConsoleBlock::Primitive(uint8_t(GX_QUADS | format), idx, per);
    }
    // A unit quad of four vertices with one display list per material word.
    static MeshBlock QuadMesh(const std::vector<int32_t>& words, uint8_t format = 1) {
        MeshBlock m;
        m.Points.Positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // Packed positions count 1024 to the unit, so these are the same corners as in Positions.
        m.Packed = {{0, 0, 0}, {1024, 0, 0}, {1024, 1024, 0}, {0, 1024, 0}};
        // A material word is an index into this table: 0 is MAT_A and 1 is MAT_B, so 2 is already
        // out of range.
        m.Materials = {RscId("MAT_A"), RscId("MAT_B")};
        // A shadow size of 10 gives room for 28 quad vertices and 48 cap vertices, the numbers
        // used in the shadow tests.
        m.ShadowSize = 10;
        m.Console.UVs = {0, 0, 1024, 0, 1024, 1024, 0, 1024};
        m.Console.Normals = {0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64};
        // The lists all hold the same quad and differ in nothing but their material word, so the
        // calls counted in a test depend on the words alone.
        for (int32_t w : words) {
            m.Console.Lists.push_back(MeshConsoleBlock::MakeList(Quad(format)));
            m.Console.Words.push_back(w);
        }
        return m;
    }
    // Gives null when the mesh is refused. A test that loads several meshes gives each its own
    // name. `names` goes with blocks whose material words are name ids, as the skin mesh test uses
    // them.
    MeshGC_Z* Load(const MeshBlock& m, bool names = false, const char* name = "MESH") {
        return LoadOne<MeshGC_Z>(Record("Mesh_Z", name, m, names ? 0x000FFE32u : 0x000FFE30u, m.Materials));
    }
    Material_Z* Mat(Material_ZHdl& h) { return static_cast<Material_Z*>(h); }

    // Draws the lists with the mesh's materials and answers the GX calls made that match `call`.
    int Count(const std::string& call) const {
        // Covers what was recorded since the last clear. The match is on the start of the text, so
        // an argument can be part of it, as in "GXSetChanMatColor(5,".
        int n = 0;
        for (const std::string& s : GXHostRecorded())
            if (s.rfind(call, 0) == 0) ++n;
        return n;
    }
    bool Route(MeshGC_Z* mesh, u32 flags, bool translucent) {
        // The vertex description is set before recording starts, so its calls stay out of the
        // counts. The record is cleared for each route, and the answer is whether the draw was
        // deferred.
        mesh->StreamList.SetVtxDesc();
        GXHostClearRecord();
        GXHostRecord(true);
        const bool deferred = mesh->DrawWithMaterials(di, mesh->StreamList, mesh->GetMaterials(), flags, translucent);
        GXHostRecord(false);
        return deferred;
    }
    // Records are indexed in the order they were pushed, counted from the last flush of the list.
    const ExtPrimitiveInfo_Z& Rec(int i) const { return R->PrimList[i]; }

    // The fixture owns the renderer; gData.MainRdr merely borrows it.
    std::unique_ptr<GCRenderer_Z> R;
    Material_ZHdl matA, matB;
    DrawInfo_Z di;
};

TEST_F(MeshGC_ZTest, TheConsoleRecordFillsTheArraysAndTheStreams) {
    MeshGC_Z* mesh = Load(QuadMesh({1, 0}));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPackedUVs().GetSize(), 8);
    EXPECT_EQ(mesh->GetPackedNormals().GetSize(), 12);
    ASSERT_EQ(mesh->GetDisplayLists().GetSize(), 2);
    // The command takes 3 bytes and each of the 4 vertices four 16-bit indices, or 8 bytes: 35
    // bytes in use. The buffer is larger, padded to 64, a multiple of 32.
    EXPECT_EQ(mesh->GetDisplayLists()[0].GetCurSize(), 3u + 4 * 8);
    EXPECT_EQ(mesh->GetDisplayLists()[0].GetSize(), 64u);
    ASSERT_EQ(mesh->GetMaterialWords().GetSize(), 2);
    EXPECT_EQ(mesh->GetMaterialWords()[0], 1);
    // The processor's position image is big-endian: vertex 1's x is 1024 = 0x0400.
    ASSERT_EQ(mesh->GetGXPositions().GetSize(), 24);
    // A position takes three 16-bit values, or 6 bytes, so the four fill 24 bytes and vertex 1
    // begins at byte 6.
    EXPECT_EQ(mesh->GetGXPositions()[6], 0x04);
    EXPECT_EQ(mesh->GetGXPositions()[7], 0x00);
    EXPECT_EQ(mesh->StreamList.Stream[0], mesh->GetGXPositions().GetArrayPtr());
    EXPECT_EQ(mesh->StreamList.Stream[1], mesh->GetPackedNormals().GetArrayPtr());
    EXPECT_EQ(mesh->StreamList.Stream[3], mesh->GetPackedUVs().GetArrayPtr());
    // Both texture streams read the one coordinate array.
    EXPECT_EQ(mesh->StreamList.Stream[4], mesh->GetPackedUVs().GetArrayPtr());
    // Stream counts are in elements, not in single values: 12 normal components make 4 normals and
    // 8 texture values make 4 pairs.
    EXPECT_EQ(mesh->StreamList.Count[0], 4u);
    EXPECT_EQ(mesh->StreamList.Count[1], 4u);
    EXPECT_EQ(mesh->StreamList.Count[3], 4u);
    mesh->Clean();
    EXPECT_EQ(mesh->GetDisplayLists().GetSize(), 0);
    EXPECT_EQ(mesh->GetPackedNormals().GetSize(), 0);
    // Clean must also drop the stream pointers, as they point into the arrays it empties.
    EXPECT_EQ(mesh->StreamList.Stream[0], nullptr);
}

TEST_F(MeshGC_ZTest, CorruptConsolePartsAreReportedAndNotLoaded) {
    const struct {
        const char* what;
        // Each row spoils one thing in an otherwise good block, so a refusal can be put down to
        // that one check.
        void (*spoil)(MeshBlock&);
    } rows[] = {
        {"T past the block", [](MeshBlock& m) { m.Console.UVCount = 100000; }},
        {"N past the block", [](MeshBlock& m) { m.Console.NormalCount = 100000; }},
        {"D past the block", [](MeshBlock& m) { m.Console.ListCount = 100000; }},
        {"S past the block", [](MeshBlock& m) { m.Console.Lists[0].Declared = 100000; }},
        {"size in use above S", [](MeshBlock& m) { m.Console.Lists[0].Used = m.Console.Lists[0].Size + 4; }},
        {"a command that is no primitive", [](MeshBlock& m) { m.Console.Lists[0].Commands[0] = 0x08; }},
        {"another vertex format", [](MeshBlock& m) { m.Console.Lists[0].Commands[0] = GX_QUADS | 2; }},
        {"a vertex cut short", [](MeshBlock& m) { m.Console.Lists[0].Used = 3u + 4 * 8 - 1; }},
        {"a position index past the positions", [](MeshBlock& m) { m.Console.Lists[0].Commands = Quad(1, 4); }},
        {"a normal index past the normals",
         [](MeshBlock& m) {
             m.Console.Normals.resize(9);  // three normals for four vertices
         }},
        {"a texture index past the coordinates", [](MeshBlock& m) { m.Console.UVs.resize(6); }},
        {"a material word past the materials", [](MeshBlock& m) { m.Console.Words[0] = 2; }},
        {"a negative material word", [](MeshBlock& m) { m.Console.Words[0] = -1; }},
        {"fewer material words than lists", [](MeshBlock& m) { m.Console.Words.pop_back(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh block for each row, with two lists and both materials in use, so no damage
        // carries over from the row before.
        MeshBlock m = QuadMesh({0, 1});
        r.spoil(m);
        // The capture belongs to this row alone, so the report found below comes from this load.
        AssertCapture capture;
        EXPECT_EQ(Load(m, false, r.what), nullptr);
        EXPECT_FALSE(capture.records.empty());
    }
    // The untouched record loads.
    AssertCapture capture;
    // The control: without it, a loader that refused every mesh would pass all the rows above.
    EXPECT_NE(Load(QuadMesh({0, 1}), false, "GOOD"), nullptr);
    EXPECT_TRUE(capture.records.empty());
}

TEST_F(MeshGC_ZTest, SkinMeshesUseFormatTwoAndMaterialNames) {
    AnimationManager_Z& anims = *gData.AnimationMgr;
    // Another name is entered first so that SKIN_MAT gets an id above 0. A word left at zero by
    // mistake could then not pass for the right one.
    anims.GetMaterialByName(Name_Z(RscId("OTHER_MAT")));
    const s32 id = anims.GetMaterialByName(Name_Z(RscId("SKIN_MAT")));
    MeshBlock m = QuadMesh({}, 2);
    m.Console.Lists.push_back(MeshConsoleBlock::MakeList(Quad(2)));
    m.Console.Words.push_back(s32(RscId("SKIN_MAT")));
    m.MaterialNames = true;
    MeshGC_Z* mesh = Load(m, true);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexFormat(), 2);
    // Loading replaces the name id stored in the word by the animation manager's own number for
    // that material.
    EXPECT_EQ(mesh->GetMaterialWords()[0], id);
    EXPECT_GT(id, 0);
    // Alone it draws nothing: the skin draws it.
    GXHostClearRecord();
    GXHostRecord(true);
    mesh->Draw(di, nullptr);
    GXHostRecord(false);
    EXPECT_TRUE(GXHostRecorded().empty());
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    // A format-1 list in a skin mesh is refused.
    m.Console.Lists[0] = MeshConsoleBlock::MakeList(Quad(1));
    AssertCapture capture;
    EXPECT_EQ(Load(m, true, "WRONG"), nullptr);
}

TEST_F(MeshGC_ZTest, TheDrawAlphaDecidesWhetherTheMeshIsDrawn) {
    MeshGC_Z* mesh = Load(QuadMesh({0}));
    ASSERT_NE(mesh, nullptr);
    Node_Z* node = NewNode("AT");
    node->SetObject(mesh);
    ObjectDatas_Z* data = static_cast<ObjectDatas_Z*>(gData.ClassMgr->NewObject(Name_Z("MeshData_Z")).GetPtr());
    di.CurNode = node;
    // The two values straddle the limit: 0.009 draws nothing, while 0.01 itself still draws.
    for (const f32 alpha : {0.009f, 0.01f}) {
        SCOPED_TRACE(alpha);
        data->SetDfltColorAlpha(alpha);
        // The pending list and the alpha in the shared draw info are put back each round, so the
        // count belongs to this draw alone.
        R->PrimList.Flush();
        di.Alpha = 1.0f;
        GXHostClearRecord();
        GXHostRecord(true);
        mesh->Draw(di, data);
        GXHostRecord(false);
        // Translucent: pushed to the deferred list (depth pass and blended pass).
        EXPECT_EQ(R->GetPendingDrawCount(), alpha < 0.01f ? 0 : 2);
        EXPECT_EQ(Count("GXCallDisplayList"), 0);
    }
}

TEST_F(MeshGC_ZTest, EachRouteDefersWithItsClassStateAndContext) {
    MeshGC_Z* mesh = Load(QuadMesh({0}));
    ASSERT_NE(mesh, nullptr);
    Material_Z* a = Mat(matA);
    // What one deferred record must hold. ChainPrev is the index of the record it follows, or -1
    // at the start of a chain: the translucent instance pushes record 0 with -1, then record 1
    // with 0.
    struct Pushed {
        u8 Do;
        u16 Ds;
        s32 ChainPrev;
    };
    const struct {
        const char* what;
        // `kind` and `flags` go into the material, `drawFlags` into the draw call. The last row
        // sets blending, forced deferral and translucency together to show that a hidden material
        // outranks them.
        u32 kind, flags, drawFlags;
        bool translucent;
        std::vector<Pushed> pushed;
        u32 context;  // of the first record (0: the current one)
    } rows[] = {
        {"opaque: drawn at once", 0, 0, 0, false, {}, 0},
        {"kind 1", 1, 0, 0, false, {{2, 0x8F, -1}}, RC_MESH_CUTOUT},
        {"kind 1 double-sided", 1, MAT_DOUBLE_SIDED, 0, false, {{2, 0x0F, -1}}, RC_MESH_CUTOUT},
        {"translucent instance", 0, 0, 0, true, {{0x0C, 0x83, -1}, {0x0C, 0x15, 0}}, 0},
        {"translucent and additive", 0, MAT_ADD_SRCALPHA, 0, true, {{0x0C, 0x15, -1}}, 0},
        {"blended material", 0, MAT_BLENDED | MAT_LATE_BLEND, 0, false, {{0x0B, 0x15, -1}}, 0},
        {"forced deferral", 0, 0, OBJ_FLAG_DEFER_ALL, false, {{0x0A, 0x8F, -1}}, 0},
        {"hidden material", 0, MAT_HIDDEN | MAT_BLENDED, OBJ_FLAG_DEFER_ALL, true, {}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The default's kind bits are masked out first, so the row's kind replaces them instead of
        // being mixed in.
        a->RdrFlags = (Material_Z::DefaultRdrFlag & ~MAT_KIND_MASK) | r.kind | r.flags;
        R->PrimList.Flush();
        // The context is set anew for each row, because kind 1 is recorded under another one and
        // must not affect the rows after it.
        R->SetRenderContext(RC_MESH);
        const bool deferred = Route(mesh, r.drawFlags, r.translucent);
        // The return value is true exactly when something was pushed; a hidden material gives
        // false although nothing was drawn either.
        EXPECT_EQ(deferred, !r.pushed.empty());
        ASSERT_EQ(R->GetPendingDrawCount(), int(r.pushed.size()));
        for (size_t i = 0; i < r.pushed.size(); ++i) {
            EXPECT_EQ(Rec(int(i)).Do, r.pushed[i].Do) << i;
            EXPECT_EQ(Rec(int(i)).Ds, r.pushed[i].Ds) << i;
            EXPECT_EQ(Rec(int(i)).ChainPrev, r.pushed[i].ChainPrev) << i;
            // The record points at the mesh's own list and streams, so the mesh must stay loaded
            // until the deferred list has been drawn.
            EXPECT_EQ(Rec(int(i)).List, &mesh->GetDisplayLists()[0]);
            EXPECT_EQ(Rec(int(i)).Streams, &mesh->StreamList);
        }
        if (r.context) {
            EXPECT_EQ(Rec(0).Context, r.context);
        }
        const bool hidden = r.flags & MAT_HIDDEN;
        // One immediate call is due when nothing was pushed and the material is visible; a
        // deferred or a hidden draw makes none.
        EXPECT_EQ(Count("GXCallDisplayList"), r.pushed.empty() && !hidden ? 1 : 0);
    }
}

TEST_F(MeshGC_ZTest, TheMaterialIsSetOnlyWhenTheWordChanges) {
    const struct {
        std::vector<int32_t> words;
        // The word is compared with that of the list before, not with all those seen: 0, 1, 1, 0
        // sets the material three times, the return to 0 included, while four lists are drawn.
        int sets;
    } rows[] = {{{0, 0}, 1}, {{0, 1}, 2}, {{0, 1, 1, 0}, 3}};
    int n = 0;
    for (const auto& r : rows) {
        MeshGC_Z* mesh = Load(QuadMesh(r.words), false, ("WORDS" + std::to_string(n++)).c_str());
        ASSERT_NE(mesh, nullptr);
        Route(mesh, 0, false);
        EXPECT_EQ(Count("GXSetChanMatColor(5,"), r.sets);
        EXPECT_EQ(Count("GXCallDisplayList"), int(r.words.size()));
    }
}

TEST_F(MeshGC_ZTest, AMissingMaterialSkipsItsListsAndIsReportedOnce) {
    MeshGC_Z* mesh = Load(QuadMesh({0, 1, 1}));
    ASSERT_NE(mesh, nullptr);
    // Entry 1 empty: its two lists are skipped; list 0 is drawn.
    mesh->GetMaterials()[1] = Material_ZHdl();
    AssertCapture capture;
    Route(mesh, 0, false);
    EXPECT_EQ(Count("GXCallDisplayList"), 1);
    Route(mesh, 0, false);
    // Two lists skipped in each of two draws still add up to a single report.
    EXPECT_EQ(capture.records.size(), 1u);
    // Materials given by the caller are checked per draw: a word past them is skipped.
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4> one;
    // With one entry, word 1 lies past the end of the caller's materials, although it was valid
    // for the mesh's own. Lists 1 and 2 are skipped and list 0 is drawn.
    one.Add(matA);
    mesh->StreamList.SetVtxDesc();
    GXHostClearRecord();
    GXHostRecord(true);
    mesh->DrawWithMaterials(di, mesh->StreamList, one, 0, false);
    GXHostRecord(false);
    EXPECT_EQ(Count("GXCallDisplayList"), 1);
}

TEST_F(MeshGC_ZTest, TheOverrideRouteFallsBackOnTheOwnMaterial) {
    MeshGC_Z* mesh = Load(QuadMesh({0}));
    ASSERT_NE(mesh, nullptr);
    Node_Z* node = NewNode("SEEN");
    // The node's flag and the renderer's effect flag are both set to bring the override into play.
    node->EnableFlag(NODE_SPECIAL_VISION);
    di.CurNode = node;
    R->EnableEffectFlag(RENDERER_SPECIAL_VISION2);
    // The system data's override slot is empty: material A is drawn (opaque: at once).
    Route(mesh, 0, false);
    EXPECT_EQ(Count("GXCallDisplayList"), 1);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    R->DisableEffectFlag(RENDERER_SPECIAL_VISION2);
}

// ---- shadow volumes ----

// A tetrahedron over the floor with outward faces: the base faces down, the three sides up.
geom::VolumeBlock UpTetrahedron() {
    geom::VolumeBlock v;
    // The points are A, B, C on the floor and D above it. The base ABC has AB x AC = (1,0,0) x
    // (0,0,1) = (0,-1,0), which points down and so outward; the sides are wound to match.
    v.Points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0.25f, 1, 0.25f, 1}};
    const uint32_t f[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (const auto& x : f) {
        geom::FaceRecord r;
        for (int k = 0; k < 3; ++k) r.Points[k] = x[k];
        v.Faces.push_back(r);
    }
    // AB, BC, CA (base and a side: silhouette), AD, BD, CD (two sides).
    const uint32_t e[6][4] = {{0, 1, 0, 1}, {0, 3, 1, 2}, {0, 2, 2, 0}, {1, 2, 0, 3}, {1, 3, 1, 3}, {2, 3, 2, 3}};
    for (const auto& x : e) v.Edges.push_back(geom::EdgeRecord{{x[0], x[1]}, {x[2], x[3]}});
    return v;
}

class MeshDataGC_ZTest : public MeshGC_ZTest {
protected:
    MeshDataGC_Z* Instance(const geom::VolumeBlock& v, const char* name = "INSTANCE") {
        ResourceRecord rec("MeshData_Z", name);
        rec.ResourceLinks().InstanceBlock(0, 1, 1, 1, 1);
        v.Write(rec.Data());
        return LoadOne<MeshDataGC_Z>(rec);
    }
    s32 Volume(MeshDataGC_Z* d, s32 q, s32 c, s32 handle = -1) {
        // Capacities are in vertices, and a vertex is three floats, hence 12 bytes each. The
        // answer is the index of the last record pushed, or the `handle` passed in when the volume
        // is dropped.
        const s16 qb = R->AllocBlock(12 * q), cb = R->AllocBlock(12 * c);
        quadBlock = qb;
        return d->DrawVolume(di, Vec3f(0, 1, 0), handle, qb, q, cb, c);
    }
    static Vec3f At(const u8* p) {
        // The buffers hold big-endian floats for the graphics processor, so they are read back
        // through LoadBE32; successive points lie 12 bytes apart.
        return Vec3f(std::bit_cast<f32>(LoadBE32(p)), std::bit_cast<f32>(LoadBE32(p + 4)), std::bit_cast<f32>(LoadBE32(p + 8)));
    }
    s16 quadBlock = -1;
};

TEST_F(MeshDataGC_ZTest, CapacitiesFollowTheShadowSize) {
    EXPECT_EQ(MeshGC_Z::QuadCapacity(10), 28);
    EXPECT_EQ(MeshGC_Z::CapCapacity(10), 48);
    EXPECT_EQ(MeshDataGC_Z::ListBytes(12), 64u);
    EXPECT_EQ(MeshDataGC_Z::ListBytes(18), 96u);
}

TEST_F(MeshDataGC_ZTest, AVolumeGivesCapsQuadsAndTwoChainedPasses) {
    MeshDataGC_Z* d = Instance(UpTetrahedron());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetVolume().GetVectors().GetSize(), 0);  // freed at the end of load
    // The chain starts from the default handle -1, so the four records are 0 to 3 and the last
    // index is 3.
    const s32 last = Volume(d, 28, 48);
    EXPECT_EQ(last, 3);
    ASSERT_EQ(R->GetPendingDrawCount(), 4);
    // Each pass draws the quads and then the caps; records 0 and 1 are the first pass, 2 and 3 the
    // second.
    const u16 ds[4] = {0x939, 0x939, 0x8B9, 0x8B9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Rec(i).Ds, ds[i]) << i;
        EXPECT_EQ(Rec(i).ChainPrev, i - 1) << i;
        EXPECT_EQ(Rec(i).List, i % 2 ? &d->CapList : &d->QuadList) << i;
    }
    // These two bits of the blend word tell the passes apart: 0x1000 in the first, 0x2000 in the
    // second.
    EXPECT_EQ(Rec(0).BlendOp & 0x3000u, 0x1000u);
    EXPECT_EQ(Rec(2).BlendOp & 0x3000u, 0x2000u);
    // Facing values: the base faces away from the offset, the sides towards it.
    EXPECT_LT(d->GetVolume().GetFaces()[0].Facing, 0.0f);
    for (int f = 1; f < 4; ++f) EXPECT_GT(d->GetVolume().GetFaces()[f].Facing, 0.0f);
    // Three silhouette edges: 12 quad vertices; three caps of six.
    EXPECT_EQ(d->StencilStreamList.Count[0], 12u);
    // Each of the three sides facing the offset gives a near and a far triangle: 3 x 2 x 3 = 18
    // vertices.
    EXPECT_EQ(d->CapStreamList.Count[0], 18u);
    EXPECT_EQ(d->QuadList.GetSize(), 64u);
    EXPECT_EQ(d->CapList.GetSize(), 96u);
    // Edge AB between the base and a side facing the offset: A, B, B - offset, A - offset.
    const u8* q = static_cast<const u8*>(d->StencilStreamList.Stream[0]);
    EXPECT_EQ(At(q), Vec3f(0, 0, 0));
    EXPECT_EQ(At(q + 12), Vec3f(1, 0, 0));
    EXPECT_EQ(At(q + 24), Vec3f(1, -1, 0));
    EXPECT_EQ(At(q + 36), Vec3f(0, -1, 0));
    // The first cap: near cap then far cap with the winding reversed.
    const u8* c = static_cast<const u8*>(d->CapStreamList.Stream[0]);
    // The near cap is A, D, B, the order of face 1. The far cap begins at byte 36 and has B before
    // D, each less the offset, so D - (0, 1, 0) = (0.25, 0, 0.25) comes last.
    EXPECT_EQ(At(c + 12), Vec3f(0.25f, 1, 0.25f));
    EXPECT_EQ(At(c + 48), Vec3f(1, -1, 0));
    EXPECT_EQ(At(c + 60), Vec3f(0.25f, 0, 0.25f));
}

TEST_F(MeshDataGC_ZTest, OverflowingACapacityDropsTheVolume) {
    MeshDataGC_Z* d = Instance(UpTetrahedron());
    ASSERT_NE(d, nullptr);
    const struct {
        const char* what;
        // The volume needs 12 quad and 18 cap vertices. The quads must stay below their capacity,
        // while the caps may fill theirs: 18 of 18 is drawn, 12 of 12 is not.
        s32 q, c;
        bool drawn;
    } rows[] = {
        {"room to spare", 16, 18, true},
        {"quads fill the capacity exactly", 12, 18, false},
        {"too few quads", 8, 18, false},
        {"too few caps", 16, 12, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        R->PrimList.Flush();
        // The blocks are given back before each row, so a dropped volume comes from the row's
        // capacities and not from a pool used up by earlier rows.
        R->ResetBlockPool();
        // A dropped volume hands back the 7 it was given, so a caller's chain goes on as if the
        // volume had not been there.
        EXPECT_EQ(Volume(d, r.q, r.c, 7), r.drawn ? 3 : 7);
        EXPECT_EQ(R->GetPendingDrawCount(), r.drawn ? 4 : 0);
    }
}

TEST_F(MeshDataGC_ZTest, AShadowListKeepsItsBufferWhileItFits) {
    MeshDataGC_Z* d = Instance(UpTetrahedron());
    ASSERT_NE(d, nullptr);
    // 12 quad vertices need 64 bytes. A buffer is kept from 64 up to less than 64 + 5120 bytes:
    // 5152 stays, while 5184 is replaced by one of 64.
    const u32 need = MeshDataGC_Z::ListBytes(12);
    const struct {
        const char* what;
        u32 before;
        bool kept;
    } rows[] = {
        {"no buffer", 0, false},
        {"too small", need - 32, false},
        {"just right", need, true},
        {"wasting less than 0x1400", need + 0x1400 - 32, true},
        {"wasting 0x1400", need + 0x1400, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.before) ASSERT_TRUE(d->QuadList.Reserve(r.before));
        else d->QuadList.Free();
        // The address is noted before the draw: an equal size alone would not show that the buffer
        // is the same one.
        const void* buffer = d->QuadList.GetData();
        R->PrimList.Flush();
        R->ResetBlockPool();
        Volume(d, 28, 48);
        EXPECT_EQ(d->QuadList.GetSize(), r.kept ? r.before : need);
        if (r.kept) {
            EXPECT_EQ(d->QuadList.GetData(), buffer);
        }
        EXPECT_GT(d->QuadList.GetCurSize(), 0u);
    }
}

TEST_F(MeshDataGC_ZTest, TheMeshCastsOnlyWithPointsAndBlocks) {
    MeshGC_Z* mesh = Load(QuadMesh({0}));
    ASSERT_NE(mesh, nullptr);
    // A volume without points casts nothing.
    MeshDataGC_Z* empty = Instance(geom::VolumeBlock{}, "EMPTY");
    ASSERT_NE(empty, nullptr);
    mesh->DrawCastingShadow(di, empty);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    // The shadow state is in place after the call even though no volume was pushed.
    EXPECT_EQ(R->PushedDo, 9);
    EXPECT_EQ(R->GetRenderContextKey() & RC_MASK & ~0xFFu, RC_SHADOW);

    MeshDataGC_Z* d = Instance(UpTetrahedron());
    ASSERT_NE(d, nullptr);
    mesh->DrawCastingShadow(di, d);
    EXPECT_EQ(R->GetPendingDrawCount(), 4);

    // A quad block that can be had and a cap block that cannot: the quad block is returned.
    R->PrimList.Flush();
    R->ResetBlockPool();
    const s32 quadBytes = 12 * MeshGC_Z::QuadCapacity(10);
    // The quad block takes 12 x 28 = 336 bytes, rounded up to 352. Filling all but those 352 bytes
    // leaves room for it but not for the cap block of 12 x 48 = 576.
    const s16 filler = R->AllocBlock(262144 - ((quadBytes + 31) & ~31));
    ASSERT_GE(filler, 0);
    const u32 skips = R->BlockSkipCount;
    mesh->DrawCastingShadow(di, d);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    EXPECT_EQ(R->BlockSkipCount, skips + 1);
    // The quad block is free again: a block of its size is had.
    const s16 again = R->AllocBlock(quadBytes);
    EXPECT_GE(again, 0);
    // The cap block still cannot be had, which shows that the filler kept its room and that the
    // success above came from the returned quad block.
    EXPECT_LT(R->AllocBlock(12 * MeshGC_Z::CapCapacity(10)), 0);
}

// ---- pixels through the graphics stand-in ----

// Screen pixels through the orthographic screen matrix; meshes drawn through their own path.
class MeshGCPixels : public MeshDataGC_ZTest {
protected:
    void SetUp() override {
        MeshDataGC_ZTest::SetUp();
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.TextureMgr = new TextureManager_Z;
        // Under the screen projection one unit of a mesh or volume is one pixel, which lets the
        // tests name the pixels they expect.
        GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
        // The draw info points at the fixture's own light, so changes made to `light` take effect
        // in later draws.
        di.Light = &light;
        light.LightFlags = 0;
        light.SetDir(Vec3f(0.0f, 0.0f, 1.0f));
        light.SetColor(Vec3f(0.5f, 0.5f, 0.5f));
        light.SetAmbiant(Vec3f(0.25f, 0.25f, 0.25f));
    }
    void TearDown() override {
        delete gData.TextureMgr;
        gData.TextureMgr = nullptr;
        MeshDataGC_ZTest::TearDown();
    }
    // An 8 x 8 RGBA8 bitmap: colour a on the left half, b on the right (2 x 2 tiles of 4 x 4, each
    // 16 alpha-red pairs then 16 green-blue pairs).
    Bitmap_ZHdl Halves(GXColor a, GXColor b) {
        const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* bm = h;
        // 8 x 8 texels of 4 bytes. The buffer belongs to the fixture and is shared, so a second
        // call overwrites the texels of a bitmap made earlier.
        texels.assign(256, 0);
        for (int t = 0; t < 4; ++t) {
            // Tiles run left to right, then down: 0 and 2 form the left half, 1 and 3 the right.
            const GXColor c = (t % 2) ? b : a;
            u8* tile = texels.data() + 64 * t;
            for (int i = 0; i < 16; ++i) {
                tile[2 * i] = c.a, tile[2 * i + 1] = c.r;
                tile[32 + 2 * i] = c.g, tile[32 + 2 * i + 1] = c.b;
            }
        }
        bm->Data = texels.data();
        bm->Width = bm->Height = 8;
        bm->Format = BM_RGBA8;
        return h;
    }
    // The quad mesh over 31 x 31 units at depth 0.5, facing the viewer, scaled by `scale` and moved
    // to (x, y) pixels.
    void DrawFloor(MeshGC_Z* mesh, f32 x, f32 y, f32 scale) {
        di.ModelView.SetIdentity();
        // Depth is not scaled, so the floor stays at 0.5 whatever its size on the screen.
        di.ModelView.m[0][0] = di.ModelView.m[1][1] = scale;
        di.ModelView.m[3][0] = x, di.ModelView.m[3][1] = y;
        R->DrawState(DS_DEFAULT);
        mesh->Draw(di, nullptr);
    }
    static MeshBlock Floor() {
        MeshBlock m = QuadMesh({0});
        // At 1024 to the unit, 31744 is 31 and 512 is a depth of 0.5; 31 is used since 32 x 1024
        // would not fit a signed 16-bit value.
        m.Packed = {{0, 0, 512}, {31744, 0, 512}, {31744, 31744, 512}, {0, 31744, 512}};
        // Normals towards the viewer (the camera's z is negated on the way to the processor).
        m.Console.Normals = {0, 0, -64, 0, 0, -64, 0, 0, -64, 0, 0, -64};
        return m;
    }
    LightData_Z light;
    std::vector<u8> texels;
};

TEST_F(MeshGCPixels, ATexturedQuadIsLitByTheLightAndTheAmbient) {
    const GXColor left{200, 100, 0, 255}, right{0, 100, 200, 255};
    Material_Z* m = Mat(matA);
    m->Bitmaps[0] = Halves(left, right);
    m->Diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f);
    m->SetEmissive(Vec3f(0.0f, 0.0f, 0.0f));
    MeshGC_Z* mesh = Load(Floor());
    ASSERT_NE(mesh, nullptr);
    DrawFloor(mesh, 8.0f, 8.0f, 1.0f);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    // The mesh context: 2 x material x (ambient + light) x texel; ambient 63 and light 127 of 255.
    const f32 lit = (63.0f + 127.0f) / 255.0f;
    // For a texel of 200 this is 2 x 127 x 190 / 255 x 200 / 255, or 148; for 100 it is 74.
    const auto want = [&](u8 texel) { return int(2.0f * 127.0f * lit * f32(texel) / 255.0f); };
    // The quad covers x from 8 to 39 and the colours meet at about 23, so 14 lies well in the left
    // half and 32 in the right.
    for (const auto& at : {std::pair<GXColor, int>{left, 14}, std::pair<GXColor, int>{right, 32}}) {
        const GXColor got = GXHostPeekColor(u32(at.second), 20);
        // A margin of 4 allows for rounding in the colour stages and in the buffer.
        EXPECT_LE(std::abs(int(got.r) - want(at.first.r)), 4);
        EXPECT_LE(std::abs(int(got.g) - want(at.first.g)), 4);
        EXPECT_LE(std::abs(int(got.b) - want(at.first.b)), 4);
    }
    // Outside the quad: the cleared buffer.
    EXPECT_EQ(GXHostPeekColor(4, 20).r, GXHostPeekColor(50, 20).r);
}

TEST_F(MeshGCPixels, AShadowVolumeChangesDestinationAlphaExactlyInsideItsRegion) {
    MeshGC_Z* mesh = Load(Floor());
    ASSERT_NE(mesh, nullptr);
    Material_Z* m = Mat(matA);
    m->Bitmaps[0] = Halves(GXColor{255, 255, 255, 255}, GXColor{255, 255, 255, 255});
    DrawFloor(mesh, 0.0f, 0.0f, 2.0f);  // 62 x 62 pixels
    // Read before the volume is drawn, as the reference for every pixel compared below.
    const u8 floorAlpha = GXHostPeekColor(30, 30).a;
    // A flat hull over pixels [20, 40) x [20, 40) at depth 0.3, extruded to 0.7 behind the floor.
    geom::VolumeBlock v;
    v.Points = {{20, 20, 0.3f, 1}, {40, 20, 0.3f, 1}, {40, 40, 0.3f, 1}, {20, 40, 0.3f, 1}};
    // Two triangles look one way and two the other over the same square, so the flat hull is
    // closed and each edge has two faces.
    const uint32_t f[4][3] = {{0, 2, 1}, {0, 3, 2}, {0, 1, 2}, {0, 2, 3}};
    for (const auto& x : f) {
        geom::FaceRecord r;
        for (int k = 0; k < 3; ++k) r.Points[k] = x[k];
        v.Faces.push_back(r);
    }
    // Faces first, then points, as in the tetrahedron. The first four are the square's sides,
    // between opposite faces, and give the silhouette. The last two are the diagonal, whose faces
    // look the same way, so they add no quads.
    const uint32_t e[6][4] = {{0, 2, 0, 1}, {0, 2, 1, 2}, {1, 3, 2, 3}, {1, 3, 3, 0}, {0, 1, 0, 2}, {2, 3, 0, 2}};
    for (const auto& x : e) v.Edges.push_back(geom::EdgeRecord{{x[0], x[1]}, {x[2], x[3]}});
    MeshDataGC_Z* d = Instance(v);
    ASSERT_NE(d, nullptr);
    Mat4x4 id;
    id.SetIdentity();
    R->SetLocal2Cam(id, 0);
    // DrawVolume is called directly here, so the test sets up the state itself, with the same Do
    // value and shadow context that DrawCastingShadow leaves.
    R->PushDo(9);
    R->SetActiveMaterial(nullptr);
    R->DisableFog();
    R->NoOmnis();
    R->SetRenderContext(RC_SHADOW);
    R->PrimList.Flush();
    const s16 qb = R->AllocBlock(12 * 28), cb = R->AllocBlock(12 * 48);
    ASSERT_EQ(d->DrawVolume(di, Vec3f(0.0f, 0.0f, -0.4f), -1, qb, 28, cb, 48), 3);
    // The records are drawn in the order pushed, so both parts of the first pass are done before
    // the second begins.
    for (int i = 0; i < R->GetPendingDrawCount(); ++i) R->DrawExtPrimitive(&R->PrimList[i]);
    int changed = 0;
    for (u32 y = 10; y < 50; ++y)
        for (u32 x = 10; x < 50; ++x) {
            const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
            const u8 a = GXHostPeekColor(x, y).a;
            // Inside pixels are counted and outside ones compared, so a volume too small or too
            // large fails either way.
            if (inside) changed += a != floorAlpha;
            else EXPECT_EQ(a, floorAlpha) << x << "," << y;
        }
    // The region is 20 x 20 pixels, so all 400 must have changed.
    EXPECT_EQ(changed, 400);
}

}  // namespace
