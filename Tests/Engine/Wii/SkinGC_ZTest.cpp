// The console skin: the blending primitives, the skinning of a mesh through the skeleton's palette,
// the per-mesh drawing with its frame blocks and limits, the shadow volumes and the spheres.
#include "Engine/Wii/SkinGC_Z.h"

#include <cmath>
#include <memory>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/SkelGC_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Scene/GeometryFixture.h"
#include "Tests/Support/SkelRecord.h"

namespace {

using geom::MeshBlock;
using geom::MeshConsoleBlock;

// ---- the primitives ----

// A rotation of 90 degrees about z with a translation, in the palette's rows.
const f32 kTurn[3][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}};

TEST(SkinGC_ZBlend, PositionsAreWeightedSumsOfTransformedVertices) {
    const Vec3f_S16_Z src[2] = {{4096, 0, 0}, {0, 2048, -4096}};  // (1, 0, 0), (0, 0.5, -1)
    const BlendVtx_Z blends[3] = {{1, 0.25f}, {0, 1.0f}, {1, 0.75f}};
    f32 t12[6] = {}, t16[8] = {9, 9, 9, 7, 9, 9, 9, 7};
    t16[0] = t16[1] = t16[2] = t16[4] = t16[5] = t16[6] = 0.0f;
    TransformVerticesAndNormals(kTurn, blends, src, t12, 3, nullptr, nullptr, nullptr, 0);
    TransformVertices(kTurn, blends, src, t16, 3);
    // Vertex 0: (1, 0, 0) -> (1, 3, 3); vertex 1: (0, 0.5, -1) -> (0.5, 2, 2), weights 0.25 + 0.75.
    const f32 expect[2][3] = {{1, 3, 3}, {0.5f, 2, 2}};
    for (int v = 0; v < 2; ++v)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(t12[3 * v + c], expect[v][c], 1e-6f) << v << c;
            EXPECT_NEAR(t16[4 * v + c], expect[v][c], 1e-6f) << v << c;
        }
    // The fourth word of a 16-byte entry is not written.
    EXPECT_EQ(t16[3], 7.0f);
    EXPECT_EQ(t16[7], 7.0f);
}

TEST(SkinGC_ZBlend, NormalsAreQuantisedAtEveryAddition) {
    const f32 id[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 5}, {0, 0, 1, 5}};
    const s8 src[3] = {64, -64, 32};  // (1, -1, 0.5); translations are ignored
    const struct {
        const char* what;
        std::vector<f32> weights;
        s8 x, y, z;
    } rows[] = {
        {"one full weight", {1.0f}, 64, -64, 32},
        {"halves", {0.5f, 0.5f}, 64, -64, 32},
        // 0.64 units per addition are truncated away each time: a float sum would give 6.
        {"ten small weights", std::vector<f32>(10, 0.01f), 0, 0, 0},
        // 19.2 -> 19, then 19 / 64 + 0.3 -> 38.2 -> 38.
        {"two of 0.3", {0.3f, 0.3f}, 38, -38, 18},
        {"saturated", {1.5f, 1.5f}, 127, -128, 96},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<BlendVtx_Z> blends;
        for (f32 w : r.weights) blends.push_back({0, w});
        s8 out[3] = {0, 0, 0};
        TransformVerticesAndNormals(id, nullptr, nullptr, nullptr, 0, blends.data(), src, out, s32(blends.size()));
        EXPECT_EQ(out[0], r.x);
        EXPECT_EQ(out[1], r.y);
        EXPECT_EQ(out[2], r.z);
    }
}

TEST(SkinGC_ZBlend, ClearsRoundUpAndPackingTruncatesAndSaturates) {
    u8 buffer[64];
    std::memset(buffer, 0xAB, sizeof buffer);
    ClearArray(buffer, 1);
    EXPECT_EQ(buffer[31], 0);
    EXPECT_EQ(buffer[32], 0xAB);
    ClearArray(buffer, 33);
    EXPECT_EQ(buffer[63], 0);
    const f32 src[6] = {1.0f, -0.5f, 1.0f / 8192.0f, -1.0f / 8192.0f, 100.0f, -100.0f};
    u8 out[12];
    PackVertex(src, out, 2);
    const s16 expect[6] = {4096, -2048, 0, 0, 32767, -32768};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s16(LoadBE16(out + 2 * i)), expect[i]) << i;
}

// ---- skins on a skeleton ----

class SkinGC_ZTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Skel_Z", "PointsData_Z", SkelGC_Z::NewObject);
        c.RegisterClass("Skin_Z", "Object_Z", SkinGC_Z::NewObject);
        gData.SystemDatas = new SystemDatas_Z;
        R = std::make_unique<GCRenderer_Z>();
        ASSERT_TRUE(R->Init(640, 480));
        R->BeginRender();
        gData.MainRdr = R.get();
        mat = NewMaterial("SKIN_MAT");
        matId = gData.AnimationMgr->GetMaterialByName(Name_Z(RscId("SKIN_MAT")));
    }
    void TearDown() override {
        GXHostRecord(false);
        GXHostClearRecord();
        gData.MainRdr = nullptr;
        R.reset();
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        GeometryTest::TearDown();
    }

    // A skin mesh of n vertices along x (vertex k at (k / 8, 0, 0)), one quad over the first four.
    static MeshBlock SkinMesh(int n, int shadowSize = 10) {
        MeshBlock m;
        m.MaterialNames = true;
        for (int k = 0; k < n; ++k) {
            m.Points.Positions.push_back({f32(k) / 8.0f, 0, 0});
            m.Packed.push_back({int16_t(k * 512), 0, 0});
            m.Console.Normals.insert(m.Console.Normals.end(), {0, 64, 0});
            m.Console.UVs.insert(m.Console.UVs.end(), {0, 0});
        }
        m.ShadowSize = shadowSize;
        std::vector<uint16_t> idx;
        for (uint16_t v = 0; v < 4; ++v) idx.insert(idx.end(), {v, v, v});
        m.Console.Lists.push_back(MeshConsoleBlock::MakeList(MeshConsoleBlock::Primitive(GX_QUADS | 2, idx, 3)));
        m.Console.Words.push_back(s32(RscId("SKIN_MAT")));
        return m;
    }
    // The skeleton ROOT (sons A, B) and a skin over the meshes with these bindings.
    SkinGC_Z* Build(const std::vector<MeshBlock>& meshes, const std::vector<SkinBinding>& bindings,
                    const SkelBlock* tree = nullptr) {
        std::vector<ResourceRecord> records;
        SkinBlock skin;
        for (size_t i = 0; i < meshes.size(); ++i) {
            const std::string name = "SKINMESH" + std::to_string(i) + "_" + std::to_string(serial);
            records.push_back(Record("Mesh_Z", name.c_str(), meshes[i], 0x000FFE32u));
            skin.Meshes.push_back(RscId(name.c_str()));
        }
        skin.Bindings = bindings;
        records.push_back(SkinResource("SKIN" + std::to_string(serial), skin));
        records.push_back(SkelResource("SKEL" + std::to_string(serial),
                                       tree ? *tree : SkelBlock::Tree({"ROOT", "A", "B"}, {-1, 0, 0})));
        ++serial;
        const std::vector<BaseObject_ZHdl> made = LoadRecords(records);
        if (made.size() != records.size()) return nullptr;
        skel = dynamic_cast<SkelGC_Z*>(made.back().GetPtr());
        SkinGC_Z* s = dynamic_cast<SkinGC_Z*>(made[made.size() - 2].GetPtr());
        if (!skel || !s) return nullptr;
        skel->Update();
        for (size_t i = 0; i < meshes.size(); ++i) {
            datas.push_back(static_cast<MeshDataGC_Z*>(gData.ClassMgr->NewObject(Name_Z("MeshData_Z")).GetPtr()));
            skel->GetLinkedObjects().Add(PointsData_ZHdl(datas.back()->GetHandle()));
        }
        skel->InitConstant();
        skel->GetMaterials().SetSize(matId + 1, false);
        skel->GetMaterials()[matId] = mat;
        gData.FrameCount += 1;
        return s;
    }
    static SkinPart Part(uint16_t mesh, std::vector<std::pair<uint32_t, float>> v, std::vector<std::pair<uint32_t, float>> n = {}) {
        SkinPart p;
        p.Mesh = mesh;
        p.Vertices = std::move(v);
        p.Normals = std::move(n);
        return p;
    }
    static uint32_t Bone(const char* name) { return Name_Z(name).ID; }
    // Skins mesh i (the palette brought up to date first, as the draw does) and answers vertex k of
    // the position block.
    Vec3f Skinned(SkinGC_Z* s, int i, int k) {
        skel->Draw(di);
        const int v = s->GetMeshGC(i)->GetPackedVertices().GetSize();
        positions.assign(size_t(6 * v + 32), 0xEE);
        normals.assign(size_t(3 * s->GetMeshGC(i)->GetPackedNormals().GetSize() + 32), 0xEE);
        EXPECT_TRUE(s->CalcSkin(di, skel, i, positions.data(), normals.data(), 6));
        const u8* p = positions.data() + 6 * k;
        return Vec3f(f32(s16(LoadBE16(p))), f32(s16(LoadBE16(p + 2))), f32(s16(LoadBE16(p + 4)))) * (1.0f / 4096.0f);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& x : GXHostRecorded())
            if (x.rfind(call, 0) == 0) ++n;
        return n;
    }
    void DrawSkin(SkinGC_Z* s) {
        GXHostClearRecord();
        GXHostRecord(true);
        s->Draw(di, skel);
        GXHostRecord(false);
    }
    // True when the whole block pool is free.
    bool PoolEmpty() {
        const s16 h = R->AllocBlock(262144);
        R->FreeBlock(h);
        return h >= 0;
    }

    std::unique_ptr<GCRenderer_Z> R;
    Material_ZHdl mat;
    s32 matId = 0;
    SkelGC_Z* skel = nullptr;
    std::vector<MeshDataGC_Z*> datas;
    std::vector<u8> positions, normals;
    DrawInfo_Z di;
    int serial = 0;
};

TEST_F(SkinGC_ZTest, TheConsoleSkinClearsTheClassFlag) {
    SkinGC_Z s;
    EXPECT_EQ(s.GetFlags() & SKIN_CLASS_FLAG, 0u);
    EXPECT_EQ(SkinGC_Z::QuadCapacity(10), 28);
    EXPECT_EQ(SkinGC_Z::CapCapacity(10), 42);
}

TEST_F(SkinGC_ZTest, VerticesFollowTheirBonesWithTheirWeights) {
    SkinGC_Z* s = Build({SkinMesh(4)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}, {1, 0.5f}}, {{0, 1.0f}})}},
                                        {Bone("A"), {Part(0, {{1, 0.5f}, {2, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    // Bind pose: identity palettes, bound vertices where they were; vertex 3 has no bone: origin.
    EXPECT_EQ(Skinned(s, 0, 0), Vec3f(0, 0, 0));
    EXPECT_EQ(Skinned(s, 0, 1), Vec3f(0.125f, 0, 0));
    EXPECT_EQ(Skinned(s, 0, 2), Vec3f(0.25f, 0, 0));
    EXPECT_EQ(Skinned(s, 0, 3), Vec3f(0, 0, 0));
    EXPECT_EQ(s8(normals[1]), 64);  // normal 0 kept, normal 1 (no binding) cleared
    EXPECT_EQ(s8(normals[4]), 0);
    // A moved by (0, 2, 0): vertex 2 moves with it, vertex 1 (halves on ROOT and A) by half.
    BoneNode_Z* a = skel->FindNodeByName(Name_Z("A"));
    a->SetTranslation(*a->GetTranslation() + Vec3f(0.0f, 2.0f, 0.0f));
    skel->Update();
    gData.FrameCount += 1;
    skel->Draw(di);
    EXPECT_EQ(Skinned(s, 0, 2), Vec3f(0.25f, 2, 0));
    EXPECT_EQ(Skinned(s, 0, 1), Vec3f(0.125f, 1, 0));
}

TEST_F(SkinGC_ZTest, BadBindingsAreDroppedOrSkippedWithOneReport) {
    SkinGC_Z* s = Build({SkinMesh(4)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}, {400000, 1.0f}}, {{90000, 1.0f}})}},
                                        {Bone("B"), {Part(0, {{1, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    // B loses its palette slot.
    const s32 b = gData.AnimationMgr->GetNodeByName(Name_Z("B"));
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = gData.AnimationMgr->GetOriginalNode(skel->GetSkelId());
    BoneNode_Z* kept = org[u32(b)];
    org[u32(b)] = nullptr;
    skel->InitConstant();
    org[u32(b)] = kept;
    AssertCapture capture;
    EXPECT_EQ(Skinned(s, 0, 0), Vec3f(0, 0, 0));
    EXPECT_EQ(Skinned(s, 0, 1), Vec3f(0, 0, 0));  // its bone has no slot: not moved
    Skinned(s, 0, 1);
    // One report for the indices past the mesh, one for the bone without slot.
    EXPECT_EQ(capture.records.size(), 2u);
    EXPECT_EQ(s->GetBones()[0].Parts[0].Vertices.GetSize(), 1);
    EXPECT_EQ(s->GetBones()[0].Parts[0].Normals.GetSize(), 0);
}

TEST_F(SkinGC_ZTest, MeshesUpToTheLimitAreDrawnAndTheirBlocksReturned) {
    const struct {
        int vertices;
        bool drawn;
    } rows[] = {{4, true}, {2450, true}, {2451, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.vertices);
        SkinGC_Z* s = Build({SkinMesh(r.vertices)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}, {1, 1.0f}})}}});
        ASSERT_NE(s, nullptr);
        R->SetRenderContext(RC_MESH);
        DrawSkin(s);
        EXPECT_EQ(Count("GXCallDisplayList"), r.drawn ? 1 : 0);
        EXPECT_EQ(Count("GXDrawDone"), r.drawn ? 1 : 0);
        EXPECT_TRUE(PoolEmpty());  // nothing deferred: both blocks came back in the draw
        EXPECT_EQ(R->GetPendingDrawCount(), 0);
    }
}

TEST_F(SkinGC_ZTest, DeferredMeshesKeepTheirBlocksAndHiddenMeshesAreSkipped) {
    SkinGC_Z* s = Build({SkinMesh(4), SkinMesh(4)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}}), Part(1, {{0, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    // The Lod drawing's flag defers every list: the blocks stay for the deferred draws.
    s->EnableFlag(OBJ_FLAG_DEFER_ALL);
    datas[1]->EnableFlag(SKEL_OBJ_HIDDEN);
    DrawSkin(s);
    EXPECT_EQ(Count("GXCallDisplayList"), 0);
    ASSERT_EQ(R->GetPendingDrawCount(), 1);
    EXPECT_EQ(R->PrimList[0].Streams, &skel->GetStreamLists()[0]);
    EXPECT_EQ(R->PrimList[0].Do, 0x0A);
    EXPECT_FALSE(PoolEmpty());
    // The stream list points at the blocks and the mesh's texture coordinates, with their counts.
    const SkinStreamList_Z& list = skel->GetStreamLists()[0];
    EXPECT_EQ(list.Stream[2], s->GetMeshGC(0)->GetPackedUVs().GetArrayPtr());
    EXPECT_EQ(list.Count[0], 4u);
    EXPECT_EQ(list.Count[1], 4u);
    s->DisableFlag(OBJ_FLAG_DEFER_ALL);
}

TEST_F(SkinGC_ZTest, ABlockThatCannotBeHadSkipsTheMeshAndIsCounted) {
    SkinGC_Z* s = Build({SkinMesh(2000)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    const s16 filler = R->AllocBlock(262144 - 12032);  // room for the positions only
    ASSERT_GE(filler, 0);
    const u32 skips = R->BlockSkipCount;
    DrawSkin(s);
    EXPECT_EQ(Count("GXCallDisplayList"), 0);
    EXPECT_EQ(R->BlockSkipCount, skips + 1);
    R->FreeBlock(filler);
    EXPECT_TRUE(PoolEmpty());
}

TEST_F(SkinGC_ZTest, ShadowsNeedALightAndChainTheMeshesVolumes) {
    SkinGC_Z* s = Build({SkinMesh(4), SkinMesh(4)}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}}),
                                                                      Part(1, {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    // Both instances get the four-point tetrahedron over the mesh's vertices.
    for (MeshDataGC_Z* d : datas) {
        ResourceRecord rec("MeshData_Z", "VOL" + std::to_string(serial++));
        rec.ResourceLinks().InstanceBlock(0, 1, 1, 1, 1);
        geom::VolumeBlock v;
        v.Points = {{9, 9, 9, 1}, {9, 9, 9, 1}, {9, 9, 9, 1}, {9, 9, 9, 1}};
        const uint32_t f[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
        for (const auto& x : f) {
            geom::FaceRecord r;
            for (int k = 0; k < 3; ++k) r.Points[k] = x[k];
            v.Faces.push_back(r);
        }
        const uint32_t e[6][4] = {{0, 1, 0, 1}, {0, 3, 1, 2}, {0, 2, 2, 0}, {1, 2, 0, 3}, {1, 3, 1, 3}, {2, 3, 2, 3}};
        for (const auto& x : e) v.Edges.push_back(geom::EdgeRecord{{x[0], x[1]}, {x[2], x[3]}});
        v.Write(rec.Data());
        MeshDataGC_Z* loaded = LoadOne<MeshDataGC_Z>(rec);
        ASSERT_NE(loaded, nullptr);
        d->GetVolume().Clone(loaded->GetVolume());
    }
    // The meshes' vertices lie on the x axis: lift vertex 3 so the hull has a volume.
    for (int i = 0; i < 2; ++i) {
        DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4>& packed = s->GetMeshGC(i)->EditPackedVertices();
        packed[1] = {4096, 0, 0};
        packed[2] = {0, 0, 4096};
        packed[3] = {1024, 4096, 1024};
    }
    di.ShadowLight = 0;
    s->DrawCastingShadow(di, skel);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);

    di.ShadowLight = 1;
    s->DrawCastingShadow(di, skel);
    ASSERT_EQ(R->GetPendingDrawCount(), 8);
    // The second mesh's volume follows the first one's last pass.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(R->PrimList[i].ChainPrev, i - 1) << i;
    // The blend wrote the mesh's vertices into the volume's points.
    EXPECT_EQ(datas[0]->GetVolume().GetPoints()[3].y, 1.0f);
    EXPECT_EQ(datas[0]->GetVolume().GetPoints()[1].x, 1.0f);

    // A hidden instance, and a volume of fewer points than vertices, cast nothing.
    R->PrimList.Flush();
    R->ResetBlockPool();
    datas[0]->EnableFlag(SKEL_OBJ_HIDDEN);
    datas[1]->GetVolume().EditPoints().SetSize(3, true);
    s->DrawCastingShadow(di, skel);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
}

TEST_F(SkinGC_ZTest, SpheresRestartOnTheFlagAndOtherwiseUnite) {
    SkinGC_Z* s = Build({SkinMesh(4)}, {{Bone("A"), {Part(0, {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}})}}});
    ASSERT_NE(s, nullptr);
    Object_Z* mesh = s->GetMeshGC(0);
    ObjectDatas_ZHdl h(skel->GetHandle());
    // The vertices run from 0 to 0.375 along x.
    mesh->EnableFlag(OBJ_FLAG_SPHERE_UNSET);
    s->EnableFlag(OBJ_FLAG_SPHERE_UNSET);
    s->UpdateBSphere(h);
    EXPECT_EQ(mesh->GetFlags() & OBJ_FLAG_SPHERE_UNSET, 0u);
    EXPECT_NEAR(mesh->GetBSphere().Center.x, 0.1875f, 1e-6f);
    EXPECT_NEAR(mesh->GetBSphere().Radius, 0.1875f, 1e-6f);
    // A moved by 10 along x: without the flag the sphere grows over both places.
    BoneNode_Z* a = skel->FindNodeByName(Name_Z("A"));
    a->SetTranslation(*a->GetTranslation() + Vec3f(10.0f, 0.0f, 0.0f));
    skel->Update();
    s->UpdateBSphere(h);
    EXPECT_NEAR(mesh->GetBSphere().Center.x, 5.1875f, 1e-4f);
    EXPECT_NEAR(mesh->GetBSphere().Radius, 5.1875f, 1e-4f);
    EXPECT_NEAR(s->GetBSphere().Center.x, 5.1875f, 1e-4f);
    // With the flag it starts again from the new place.
    mesh->EnableFlag(OBJ_FLAG_SPHERE_UNSET);
    s->UpdateBSphere(h);
    EXPECT_NEAR(mesh->GetBSphere().Center.x, 10.1875f, 1e-4f);
    EXPECT_NEAR(mesh->GetBSphere().Radius, 0.1875f, 1e-4f);
}

// ---- pixels ----

class SkinGCPixels : public SkinGC_ZTest {
protected:
    void SetUp() override {
        SkinGC_ZTest::SetUp();
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.TextureMgr = new TextureManager_Z;
        GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
        di.Light = &light;
        light.LightFlags = 0;
        light.SetDir(Vec3f(0.0f, 0.0f, 1.0f));
        light.SetColor(Vec3f(0.5f, 0.5f, 0.5f));
        light.SetAmbiant(Vec3f(0.25f, 0.25f, 0.25f));
        // A white 4 x 4 texture on the skin's material.
        white.assign(64, 255);
        const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* b = h;
        b->Data = white.data();
        b->Width = b->Height = 4;
        b->Format = BM_RGBA8;
        Material_Z* m = mat;
        m->Bitmaps[0] = h;
    }
    void TearDown() override {
        delete gData.TextureMgr;
        gData.TextureMgr = nullptr;
        SkinGC_ZTest::TearDown();
    }
    LightData_Z light;
    std::vector<u8> white;
};

TEST_F(SkinGCPixels, AStripBentAtItsJointShowsTheBentSilhouette) {
    // Two quads along x over [0, 6] x [0, 1] at depth 0.5: the left column and the middle one on
    // ROOT, the right one on ARM, whose joint is at (3, 0).
    MeshBlock m;
    m.MaterialNames = true;
    const f32 xs[3] = {0, 3, 6};
    for (int row = 0; row < 2; ++row)
        for (f32 x : xs) {
            m.Points.Positions.push_back({x, f32(row), 0.5f});
            m.Packed.push_back({int16_t(x * 4096), int16_t(row * 4096), 2048});
            m.Console.Normals.insert(m.Console.Normals.end(), {0, 0, -64});
            m.Console.UVs.insert(m.Console.UVs.end(), {0, 0});
        }
    std::vector<uint16_t> idx;
    for (uint16_t v : {0, 1, 4, 3, 1, 2, 5, 4}) idx.insert(idx.end(), {v, v, v});
    m.Console.Lists.push_back(MeshConsoleBlock::MakeList(MeshConsoleBlock::Primitive(GX_QUADS | 2, idx, 3)));
    m.Console.Words.push_back(s32(RscId("SKIN_MAT")));
    SkelBlock tree = SkelBlock::Tree({"ROOT", "ARM"}, {-1, 0});
    tree.Bones[1].Translation[0] = 3.0f;
    tree.Bones[1].World[12] = 3.0f;
    SkinGC_Z* s = Build({m}, {{Bone("ROOT"), {Part(0, {{0, 1.0f}, {1, 1.0f}, {3, 1.0f}, {4, 1.0f}})}},
                              {Bone("ARM"), {Part(0, {{2, 1.0f}, {5, 1.0f}})}}},
                        &tree);
    ASSERT_NE(s, nullptr);
    // ARM turned 90 degrees about z: its column goes from (6, 0), (6, 1) to (3, 3), (2, 3).
    BoneNode_Z* arm = skel->FindNodeByName(Name_Z("ARM"));
    arm->SetRotation(Quat(std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)));  // (w, x, y, z)
    skel->Update();
    gData.FrameCount += 1;
    // 8 pixels a unit from (16, 16).
    di.ModelView.SetIdentity();
    di.ModelView.m[0][0] = di.ModelView.m[1][1] = 8.0f;
    di.ModelView.m[3][0] = di.ModelView.m[3][1] = 16.0f;
    R->DrawState(DS_DEFAULT);
    DrawSkin(s);
    ASSERT_EQ(Count("GXCallDisplayList"), 1);
    const auto covered = [](f32 x, f32 y) { return GXHostPeekColor(u32(16 + 8 * x), u32(16 + 8 * y)).r > 32; };
    EXPECT_TRUE(covered(1.5f, 0.5f));   // the first quad
    EXPECT_TRUE(covered(2.8f, 2.5f));   // the bent quad
    EXPECT_TRUE(covered(2.9f, 0.5f));
    EXPECT_FALSE(covered(4.5f, 0.5f));  // where the arm lay unbent
    EXPECT_FALSE(covered(1.0f, 2.5f));
    EXPECT_FALSE(covered(3.5f, 2.0f));
    EXPECT_FALSE(covered(2.0f, 2.0f));  // left of the bent quad's slanted edge
}

}  // namespace
