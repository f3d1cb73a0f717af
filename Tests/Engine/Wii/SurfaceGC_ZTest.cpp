/*
 * Builds small surfaces in memory and takes them through tessellation, the entry cache and drawing
 * on the host's graphics library. TestSurface appends each patch's points, edges and corner
 * attributes to the surface's shared arrays. Draw then asks the cache for an entry, fills it when
 * it is new, and either draws the patch at once or leaves a deferred record in the renderer's
 * PrimList. FillCount and DrawnPatches show which of these steps ran. The cache is reached through
 * gData and must outlive the surface.
 */
#include "Engine/Wii/SurfaceGC_Z.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/PrimitiveBuffer_Z.h"
#include "Engine/Render/WaterHeightMap_Z.h"
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

// A surface of patches built in memory. Patch k's 16 control points come from ctrl(k, row, col);
// its edges walk round it (top, right, bottom, left, none reversed), so that
// GetQuadPatchCtrlPoint gives back the boundary points (the inner ones by zero twist).
class TestSurface : public SurfaceGC_Z {
public:
    // Indices are taken from the arrays' sizes before anything is added, so further patches can
    // follow without disturbing earlier ones. The corner order is top left, top right, bottom
    // right, bottom left throughout.
    template <class F> void AddPatch(F ctrl, const Vec3f colours[4], Material_Z* m) {
        const s32 k = Patches.GetSize();
        const u16 base = u16(Positions.GetSize());
        // (row, col) of the 12 boundary points in walking order; the corners fall at 0, 3, 6 and
        // 9.
        static constexpr int kRing[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                             {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
        for (const auto& rc : kRing) Positions.Add(ctrl(k, rc[0], rc[1]));
        // The modulo closes the ring: the left edge ends at ring(12), which is point 0 again.
        auto ring = [&](int i) { return u16(base + (i % 12)); };
        const u16 e0 = u16(Edges.GetSize());
        // An edge holds its two end points, then its two inner ones. Side 3 gets ends 9 and 0 with
        // 10 and 11 between them.
        for (int side = 0; side < 4; ++side)
            Edges.Add(Edge{{ring(3 * side), ring(3 * side + 3)}, {ring(3 * side + 1), ring(3 * side + 2)}});
        const u16 c0 = u16(Colors.GetSize());
        for (int i = 0; i < 4; ++i) Colors.Add(colours[i]);
        const u16 n0 = u16(Normals.GetSize());
        // The two top corners get z = 1 and the two bottom ones -0.5, so the normal varies along v
        // alone.
        for (int i = 0; i < 4; ++i) Normals.Add(Vec3f(0.0f, 0.0f, i < 2 ? 1.0f : -0.5f));
        const u16 t0 = u16(UVs.GetSize());
        static constexpr f32 kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& t : kUV) UVs.Add(Vec2f(t[0], t[1]));
        Patches.Add();
        Patch& p = Patches[k];
        p.PatchFlags = 0;
        p.ZoneList = 0;
        for (int i = 0; i < 4; ++i) {
            p.EdgeIds[i] = u16(e0 + i);
            p.ColorIds[i] = u16(c0 + i);
            p.NormalIds[i] = u16(n0 + i);
            // Both texture sets share the same ids, so they must come out equal in the vertices.
            p.UVIds[i] = p.UV2Ids[i] = u16(t0 + i);
        }
        p.Material = m;
        p.BSphere = Sphere_Z(ctrl(k, 1, 1), 1000.0f);
        p.CullCone = CullCone_Z{};
        p.CullCone.Near = CULLCONE_UNSET;
        p.ColCacheSlot = PATCH_NOT_CACHED;
        // Done once the patch is in the array, so that it has an EntryIds slot, which starts as
        // SURFACE_CACHE_FREE.
        SyncEntryIds();
    }
};

// Patch k: a square of side 64 pixels at x = 80 k, at camera depth 0.5 (orthographic, the processor sees z = -0.5).
Vec3f ScreenPoint(s32 k, int row, int col) { return Vec3f(80.0f * f32(k) + 64.0f * col / 3.0f, 64.0f * row / 3.0f, 0.5f); }

const Vec3f kWhite[4] = {Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, 1, 1)};

class SurfaceGC_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MainRdr = R.get();
        gData.SurfaceCache = new SurfaceCache_Z;
        gData.SurfaceCache->Reset();
        GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
        // Without culling, the winding of the test patches does not decide whether they show.
        R->DrawState(DS_DEFAULT_NO_CULL);
    }
    // The surface goes first because its destructor returns entries through gData.SurfaceCache.
    // The materials follow, as patches hold plain pointers to them, and the base fixture comes
    // last.
    void TearDown() override {
        S.reset();
        delete gData.SurfaceCache;
        gData.SurfaceCache = nullptr;
        Mats.clear();
        GCRenderer_ZTest::TearDown();
    }
    // The handle stays in Mats so that the returned plain pointer remains valid until TearDown.
    Material_Z* Mat(u32 flags) {
        Mats.push_back(NewMaterial());
        Material_Z* m = Mats.back();
        m->Diffuse = Color(1.0f, 1.0f, 1.0f, 1.0f);
        m->SetBitmap(FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle(), 0);
        m->RdrFlags = flags;
        for (f32& c : m->Combiner) c = 0.0f;  // no added colour: vertex colour x texture x light
        return m;
    }
    std::unique_ptr<TestSurface> S = std::make_unique<TestSurface>();
    DrawInfo_Z Di;
    std::vector<Material_ZHdl> Mats;
};

}  // namespace

TEST_F(SurfaceGC_ZTest, ALevel3PatchGives16VerticesWithTheControlCornersAndBilinearAttributes) {
    // A curved patch: heights vary over the control points.
    auto ctrl = [](s32, int row, int col) { return Vec3f(f32(col), f32((row * 3 + col * 5) % 7) * 0.25f, f32(row)); };
    const Vec3f colours[4] = {Vec3f(0.5f, 1.2f, -0.1f), Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 0)};
    // No material is needed here, since FillCache is called directly and nothing is drawn.
    S->AddPatch(ctrl, colours, nullptr);
    SurfaceCacheGCEntry_Z* e = nullptr;
    ASSERT_EQ(gData.SurfaceCache->GetEntry(S.get(), S->EntryIds[0], 0, 3, &e), 1);
    S->FillCache(e, S->GetPatch(0));
    ASSERT_EQ(e->GetNbVertices(), 16);
    QuadCtrlPoint_Z cp;
    S->GetQuadPatchCtrlPoint(S->GetPatch(0), cp);
    const SurfacePatchVertex_Z* v = e->GetVerticesPtr();
    // At level 3 the vertices form a 4 x 4 grid numbered like the control points, so corner
    // indices are the same on both sides.
    const struct {
        int vertex, ctrl;
    } corners[] = {{0, 0}, {3, 3}, {15, 15}, {12, 12}};
    for (const auto& c : corners) {
        const Vec3f p = v[c.vertex].GetPosition();
        EXPECT_NEAR(p.x, cp.Pt[c.ctrl].x, 1e-5f) << c.vertex;
        EXPECT_NEAR(p.y, cp.Pt[c.ctrl].y, 1e-5f) << c.vertex;
        EXPECT_NEAR(p.z, cp.Pt[c.ctrl].z, 1e-5f) << c.vertex;
        // The rest value keeps the undisturbed height, from which water patches are displaced.
        EXPECT_EQ(v[c.vertex].GetRest(), p.y);
    }
    // Every vertex against the Bernstein form.
    auto bern = [](int i, f32 t) {
        const f32 s = 1.0f - t;
        const f32 b[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
        return b[i];
    };
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) {
            Vec3f want(0, 0, 0);
            // Each of the 16 control points is weighted by its row at v = j/3 and its column at u
            // = i/3. The points come from cp because the inner four are derived from the boundary,
            // not taken from ctrl.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const Vec4f& q = cp.Pt[4 * r + c];
                    want += Vec3f(q.x, q.y, q.z) * (bern(r, j / 3.0f) * bern(c, i / 3.0f));
                }
            const Vec3f got = v[4 * j + i].GetPosition();
            EXPECT_NEAR(got.x, want.x, 1e-5f);
            EXPECT_NEAR(got.y, want.y, 1e-5f);
            EXPECT_NEAR(got.z, want.z, 1e-5f);
        }
    // Corner colour (0.5, 1.2, -0.1) -> (127, 255, 0, 255).
    EXPECT_EQ(v[0].GetColor()[0], 127);
    // 1.2 and -0.1 are clamped to the ends of the range, while 0.5 x 255 = 127.5 loses its
    // fraction.
    EXPECT_EQ(v[0].GetColor()[1], 255);
    EXPECT_EQ(v[0].GetColor()[2], 0);
    EXPECT_EQ(v[0].GetColor()[3], 255);
    // Normals 63 x, truncated: (0, 0, 1) at v = 0, (0, 0, -0.5) at v = 1, halfway at (1/3).
    EXPECT_EQ(v[0].GetNormal()[2], 63);
    // 63 x -0.5 = -31.5 goes towards zero; rounding down would give -32.
    EXPECT_EQ(v[12].GetNormal()[2], -31);
    // Vertex 4 starts the second row, at v = 1/3: 1 + (-0.5 - 1) / 3 = 0.5.
    EXPECT_EQ(v[4].GetNormal()[2], 31);  // 63 x 0.5 = 31.5
    // Texture coordinates 1024 x, truncated: vertex (1, 2) at (u, v) = (2/3, 1/3).
    EXPECT_EQ(v[6].GetUV(0, 0), 682);
    // Vertex 6 is 4 x 1 + 2, that is row 1, column 2. 1024 x 2/3 = 682.67 and 1024 / 3 = 341.33
    // lose their fractions.
    EXPECT_EQ(v[6].GetUV(0, 1), 341);
    EXPECT_EQ(v[6].GetUV(1, 0), 682);
}

TEST_F(SurfaceGC_ZTest, APatchWithEveryZoneHiddenIsNeitherTessellatedNorDrawn) {
    S->AddPatch(ScreenPoint, kWhite, Mat(0));
    S->ZoneLists.SetSize(4, false);
    // The list at offset 1 is a count of 2 followed by zones 5 and 6, the form ZoneList = 1 below
    // points to.
    S->ZoneLists[0] = 0, S->ZoneLists[1] = 2, S->ZoneLists[2] = 5, S->ZoneLists[3] = 6;
    S->Patches[0].ZoneList = 1;
    BitArray_Z hidden;
    hidden.SetSize(64);
    hidden.SetBit(5);
    Di.HiddenZones = &hidden;
    S->Draw(Di, nullptr);
    EXPECT_EQ(S->DrawnPatches, 1u);  // one of its zones is still shown
    hidden.SetBit(6);
    // The entry left by the first draw is given up and the cache aged, so a free id at the end
    // proves that the second draw asked for none.
    S->ReleaseEntryId(0);
    gData.SurfaceCache->AgeEntries(), gData.SurfaceCache->AgeEntries(), gData.SurfaceCache->AgeEntries();
    const u32 filled = S->FillCount;
    S->Draw(Di, nullptr);
    EXPECT_EQ(S->FillCount, filled);
    // The counter runs on across draws: 1 is still the first draw's patch.
    EXPECT_EQ(S->DrawnPatches, 1u);
    EXPECT_EQ(S->EntryIds[0], SURFACE_CACHE_FREE);
}

TEST_F(SurfaceGC_ZTest, AHiddenMaterialIsAppliedAndItsPatchSkipped) {
    Material_Z* hiddenMat = Mat(0x80);
    S->AddPatch(ScreenPoint, kWhite, hiddenMat);
    S->Draw(Di, nullptr);
    // The material becomes current even though its patch is skipped before an entry is asked for.
    EXPECT_EQ(R->CurMaterial, hiddenMat);
    EXPECT_EQ(S->FillCount, 0u);
    EXPECT_EQ(S->DrawnPatches, 0u);
    EXPECT_EQ(S->EntryIds[0], SURFACE_CACHE_FREE);
}

TEST_F(SurfaceGC_ZTest, ACachedPatchIsTessellatedOnceAndAgainAfterThreeUpdatesOutOfView) {
    S->AddPatch(ScreenPoint, kWhite, Mat(0));
    // Each draw puts the age back to 0 and the update raises it to 1, so the entry survives and is
    // filled once.
    for (int frame = 0; frame < 3; ++frame) {
        S->Draw(Di, nullptr);
        gData.SurfaceCache->AgeEntries();
    }
    EXPECT_EQ(S->FillCount, 1u);
    // The entry starts this loop at age 1, so the second update already frees it.
    for (int frame = 0; frame < 3; ++frame) gData.SurfaceCache->AgeEntries();
    EXPECT_EQ(S->EntryIds[0], SURFACE_CACHE_FREE);
    S->Draw(Di, nullptr);
    EXPECT_EQ(S->FillCount, 2u);
}

TEST_F(SurfaceGC_ZTest, WaterPatchesTakeTheHeightMapEveryFrame) {
    Material_Z* water = Mat(7);
    auto* map = new WaterHeightMap_Z;
    water->User = map;
    S->AddPatch(ScreenPoint, kWhite, water);
    auto setHeights = [&](f32 base) {
        void* data = nullptr;
        map->GetVertexBuffer()->Lock(0, 0, &data, 0);
        ASSERT_NE(data, nullptr);
        // Four floats a vertex, the height in the fourth. Adding i gives each vertex its own
        // height, so a mix-up of indices would show.
        for (int i = 0; i < WaterHeightMap_Z::NbVertices; ++i) static_cast<f32*>(data)[4 * i + 3] = base + f32(i);
    };
    setHeights(10.0f);
    S->Draw(Di, nullptr);
    SurfaceCacheGCEntry_Z* e = nullptr;
    // An answer of 0 confirms that Draw left a valid level 8 entry, and the call also fetches it
    // for inspection.
    ASSERT_EQ(gData.SurfaceCache->GetEntry(S.get(), S->EntryIds[0], 0, 8, &e), 0);
    ASSERT_EQ(e->GetLod(), 8u);
    ASSERT_EQ(e->GetNbVertices(), 81);
    // First, middle and last of the 81 vertices; vertex 40 stands at its rest height + 50.
    for (int i : {0, 40, 80}) EXPECT_FLOAT_EQ(e->GetVerticesPtr()[i].GetPosition().y, e->GetVerticesPtr()[i].GetRest() + 10.0f + i);
    setHeights(-3.0f);
    S->Draw(Di, nullptr);
    EXPECT_EQ(S->FillCount, 1u);
    // Heights are added to the rest value, not to the last position: vertex 40 is now at rest +
    // 37, where piling up would give rest + 87. No new tessellation is needed for it.
    for (int i : {0, 40, 80}) EXPECT_FLOAT_EQ(e->GetVerticesPtr()[i].GetPosition().y, e->GetVerticesPtr()[i].GetRest() - 3.0f + i);
    // The material lives until TearDown, so it must let go of the map before the map is deleted.
    water->User = nullptr;
    delete map;
}

TEST_F(SurfaceGC_ZTest, CutOutBlendedAndOpaquePatchesTakeTheirRoutes) {
    struct Case {
        u32 flags;
        s32 records;  // deferred records made
        u32 context;
        u16 ds;
        u8 layer;
    } cases[] = {
        {MAT_KIND_MASK & 1, 1, RC_PATCH_CUTOUT, 0xAF, 2},
        {1 | MAT_DOUBLE_SIDED, 1, RC_PATCH_CUTOUT, 0x2F, 2},
        {MAT_BLENDED, 1, 0, 0x1D, 0x0C},
        {MAT_BLENDED | 0x100000, 1, 0, 0x1D, 0x0B},
        {0, 0, 0, 0, 0},
    };
    // A fresh surface for each case starts DrawnPatches at 0. Double-sided cut-outs differ from
    // the first case in bit 0x80 of the draw state, and flag 0x100000 moves a blended patch from
    // layer 0x0C to 0x0B.
    for (const Case& c : cases) {
        S = std::make_unique<TestSurface>();
        Material_Z* m = Mat(c.flags);
        S->AddPatch(ScreenPoint, kWhite, m);
        // Records are counted and read from this position, so those of earlier cases do not
        // matter.
        const s32 before = R->PrimList.GetSize();
        S->Draw(Di, nullptr);
        ASSERT_EQ(R->PrimList.GetSize() - before, c.records) << c.flags;
        EXPECT_EQ(S->DrawnPatches, 1u);
        // The opaque patch is counted as drawn but leaves no record to inspect.
        if (!c.records) continue;
        const ExtPrimitiveInfo_Z& rec = R->PrimList[before];
        // A context of 0 in the table means that it is not compared.
        if (c.context) {
            EXPECT_EQ(rec.Context, c.context) << c.flags;
        }
        EXPECT_EQ(rec.Ds, c.ds) << c.flags;
        EXPECT_EQ(rec.Do, c.layer) << c.flags;
        EXPECT_EQ(rec.List, &SurfaceCacheGCEntry_Z::DisplayList[0]);
        EXPECT_EQ(rec.Mat, m);
    }
}

TEST_F(SurfaceGC_ZTest, AFlatPatchShowsItsCornerColoursInterpolatedOnScreen) {
    const Vec3f colours[4] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1), Vec3f(1, 1, 1)};
    // The patch context doubles the product: a lit colour of 0.5 keeps the vertex colours.
    Material_Z* m = Mat(0);
    m->Diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f);
    S->AddPatch(ScreenPoint, colours, m);
    // Held by value, so that the drawing below cannot change the starting counts.
    const GXHostStats before = GXHostGetStats();
    S->Draw(Di, nullptr);
    ASSERT_EQ(S->DrawnPatches, 1u);
    GXHostPeekColor(0, 0);
    const GXHostStats& after = GXHostGetStats();
    // 3 x 3 quads of two triangles. The 28-vertex strip forms 26 in all; the 8 without area at its
    // two joints are not counted.
    EXPECT_EQ(after.triangles - before.triangles, 18u) ;
    EXPECT_EQ(after.droppedPrims, before.droppedPrims);
    // The stored vertices are the bilinear colours; between them the strip's triangles
    // interpolate linearly, each quad split along its (r, c) - (r + 1, c + 1) diagonal.
    auto bilinear = [&](f32 u, f32 v) {
        // Corner 3 is the one below corner 0, hence its use for v. The last term makes (1, 1) come
        // out as colours[2].
        return colours[0] + (colours[1] - colours[0]) * u + (colours[3] - colours[0]) * v +
               (colours[0] + colours[2] - colours[1] - colours[3]) * (u * v);
    };
    auto onScreen = [&](f32 u, f32 v) {
        const f32 h = 1.0f / 3.0f;
        // The cell is capped at 2 so that u or v = 1 stays in the last one; a and b are the
        // position inside it, from 0 to 1.
        const int c = std::min(2, int(u / h)), r = std::min(2, int(v / h));
        const f32 a = u / h - c, b = v / h - r;
        const Vec3f p00 = bilinear(c * h, r * h), p11 = bilinear((c + 1) * h, (r + 1) * h);
        // On this side of the diagonal the point is (a - b) steps towards p10 and b steps towards
        // p11. The term times 0 adds nothing.
        if (a >= b) {
            const Vec3f p10 = bilinear((c + 1) * h, r * h);
            return p00 + (p10 - p00) * (a - b) + (p11 - p10) * 0.0f + (p11 - p00) * b;
        }
        const Vec3f p01 = bilinear(c * h, (r + 1) * h);
        return p00 + (p01 - p00) * (b - a) + (p11 - p00) * a;
    };
    for (f32 u : {0.25f, 0.5f, 0.75f})
        for (f32 v : {0.25f, 0.5f, 0.75f}) {
            const GXColor got = GXHostPeekColor(u32(64 * u), u32(64 * v));
            // The expected colour is taken at the pixel's centre: u = 0.25 reads pixel 16, whose
            // centre is 16.5 / 64.
            const Vec3f want = onScreen((std::floor(64 * u) + 0.5f) / 64.0f, (std::floor(64 * v) + 0.5f) / 64.0f) * 255.0f;
            EXPECT_NEAR(got.r, want.x, 4.5) << u << "," << v;
            EXPECT_NEAR(got.g, want.y, 4.5) << u << "," << v;
            EXPECT_NEAR(got.b, want.z, 4.5) << u << "," << v;
        }
}
