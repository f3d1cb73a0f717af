/*
 * Checks how a sprite shape turns points, corner vectors, texture pairs and materials into packed
 * vertex data, matrices and records in the renderer's deferred list. Make builds a shape and binds
 * an instance to it; Draw fills the instance's corner, texture and colour arrays and queues
 * records; DrawTransparent later turns the queue into pixels. The tests look at each of these
 * stages. Queued records point into shapes and instances, so both have to outlive the flush.
 */
#include "Engine/Wii/RotShapeGC_Z.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Keeps a frame open for the test body and holds the results of the latest Make in Shape and Inst.
class RotShapeGC_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MainRdr = R.get();
        // Past the start-up frames: the transparent flush draws.
        for (int i = 0; i < 2; ++i) {
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        // This third frame is left open, so that Draw in the test body has a frame to queue into.
        R->BeginRender();
        Di.Pass = 4;
    }
    // Instances go before the shapes they were bound to, and everything made by the tests goes
    // before the base fixture is torn down.
    void TearDown() override {
        Inst.reset();
        Shape.reset();
        OldInsts.clear();
        OldShapes.clear();
        Mats.clear();
        GCRenderer_ZTest::TearDown();
    }
    Material_Z* Mat(u32 flags, const Color& diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f)) {
        Mats.push_back(NewMaterial());
        Material_Z* m = Mats.back();
        m->SetBitmap(FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle(), 0);
        m->Diffuse = diffuse;
        // With a white texture and no combiner offset, the colour follows from the light and
        // Diffuse alone, which lets tests predict it.
        for (f32& c : m->Combiner) c = 0.0f;
        m->RdrFlags = flags;
        return m;
    }
    // n sprites at centres(i), corners a, b, all of material 0, uv pairs (0,0) (1,0) (1,1) (0,1).
    template <class F> void Make(s32 n, F centre, const Vec3f& a, const Vec3f& b, Material_Z* m, u16 mode = 0) {
        // Earlier shapes stay until the end of the test: the deferred list may still name them.
        if (Shape) OldShapes.push_back(std::move(Shape));
        if (Inst) OldInsts.push_back(std::move(Inst));
        Shape = std::make_unique<RotShapeGC_Z>();
        Shape->SetSpriteMode(mode);
        // Each sprite adds one position, one material index, two corner vectors and four texture
        // pairs. The arrays run in parallel, so these ratios must hold for sprite i to find its
        // own data.
        for (s32 i = 0; i < n; ++i) {
            Shape->EditPositions().Add(centre(i));
            Shape->EditSpriteMaterials().Add(0);
            Shape->EditSpriteVectors().Add(a);
            Shape->EditSpriteVectors().Add(b);
            for (auto [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
                Shape->EditUVs().Add(Vec2f(u, v));
        }
        Shape->GetMaterials().Add(m ? m->GetHandle() : Material_ZHdl());
        Inst = std::make_unique<RotShapeGCData_Z>();
        // All n flags are added before UpdatePointers, which binds the instance to the shape and
        // limits it: 70 sprites end up as 64.
        for (s32 i = 0; i < n; ++i) Inst->EditSpriteFlags().Add(0);
        Inst->UpdatePointers(Shape.get(), -1);
    }
    // Column k of the last object-to-camera matrix, back in camera space (z not negated).
    Vec3f Axis(int k) const { return Vec3f(R->PosMtx[0][k], R->PosMtx[1][k], -R->PosMtx[2][k]); }

    std::unique_ptr<RotShapeGC_Z> Shape;
    std::unique_ptr<RotShapeGCData_Z> Inst;
    std::vector<std::unique_ptr<RotShapeGC_Z>> OldShapes;
    std::vector<std::unique_ptr<RotShapeGCData_Z>> OldInsts;
    std::vector<Material_ZHdl> Mats;
    DrawInfo_Z Di;
};

Vec3f Ahead(s32) { return Vec3f(0.0f, 0.0f, 10.0f); }

}  // namespace

TEST_F(RotShapeGC_ZTest, CornerVectorsGiveAQuadStandingOnThePoint) {
    Make(1, Ahead, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    Shape->Draw(Di, Inst.get());
    ASSERT_EQ(Shape->DrawnSprites, 1);
    // Corners 0 and 1 take y from a, 2 and 3 from b; even corners take x from a, odd ones from b.
    // So the lower edge, y = 0, lies on the sprite's point.
    const Vec3f want[4] = {Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 0, 0), Vec3f(0.5f, 1, 0), Vec3f(-0.5f, 1, 0)};
    // Packed times 1024 plus 0.5, truncated: -0.5 keeps -511 / 1024.
    for (int j = 0; j < 4; ++j) {
        const Vec3f got = Inst->GetCorner(0, j);
        EXPECT_NEAR(got.x, want[j].x, 1.0f / 1024.0f) << j;
        // 1 packs to 1024.5 and is cut to 1024, so y comes back exactly, while the negative x
        // needs the tolerance.
        EXPECT_EQ(got.y, want[j].y) << j;
        EXPECT_EQ(got.z, want[j].z) << j;
    }
    // Texture slots: pair 1, 0, 2, 3 of the sprite, times 1024.
    const s16 uv[8] = {1024, 0, 0, 0, 1024, 1024, 0, 1024};
    // The sprite's pairs go round the quad, but a strip needs its vertices in zigzag order.
    // Swapping the first two pairs makes the texture follow the corners.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Inst->GetUV(0, k), uv[k]) << k;
    // The sprite list: a strip of four vertices in format 3 (position 4 i + j, colour i).
    const u8* b = static_cast<const u8*>(Shape->SpriteLists[0].GetData());
    EXPECT_EQ(b[0], 0x98 | 3);
    EXPECT_EQ(b[2], 4);
    // Each vertex is three one-byte indices: position, colour and texture. Vertex 0 reads 0, 0, 0
    // and vertex 1 reads 1, 0, 1.
    EXPECT_EQ((std::vector<u8>(b + 3, b + 9)), (std::vector<u8>{0, 0, 0, 1, 0, 1}));
    // Corners beyond +-32 units saturate instead of wrapping.
    Make(1, Ahead, Vec3f(40.0f, -40.0f, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    Shape->Draw(Di, Inst.get());
    // 40 x 1024 is 40960, beyond the signed 16-bit range, so it stops at 32767; -40 stops at
    // -32768, which reads back as -32.
    EXPECT_EQ(Inst->GetCorner(0, 0).x, 32767.0f / 1024.0f);
    EXPECT_EQ(Inst->GetCorner(0, 0).y, -32.0f);
}

TEST_F(RotShapeGC_ZTest, AHiddenSpriteWritesAndPushesNothing) {
    Make(2, [](s32 i) { return Vec3f(f32(i), 0, 10); }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    Inst->EditSpriteFlags()[0] = ROTSHAPE_SPRITE_HIDDEN;
    const s32 before = R->PrimList.GetSize();
    Shape->Draw(Di, Inst.get());
    EXPECT_EQ(R->PrimList.GetSize() - before, 1);
    EXPECT_EQ(Shape->DrawnSprites, 1);
    // The hidden sprite's slots stay zero. The numbering does not close up either: the one record
    // names SpriteLists[1], as sprite 1 keeps its own list.
    EXPECT_EQ(Inst->GetCorner(0, 0).x, 0.0f);
    EXPECT_EQ(Inst->Colors[0].A, 0);
    EXPECT_EQ(Inst->GetCorner(1, 0).x, 0.5f);
    EXPECT_EQ(R->PrimList[before].List, &Shape->SpriteLists[1]);
    // Index lists belong to the shape and vertex arrays to the instance, so a record has to carry
    // both.
    EXPECT_EQ(R->PrimList[before].Streams, &Inst->StreamList);
}

TEST_F(RotShapeGC_ZTest, TheLitColourIsClampedToBytes) {
    LightData_Z light;
    light.SetAmbiant(Vec3f(0.5f, 0.25f, 0.0f));
    light.SetColor(Vec3f(1.0f, 0.25f, 0.0f));
    // Di keeps a pointer to this local, which must therefore live through the Draw below.
    Di.Light = &light;
    Material_Z* m = Mat(0, Color(1.0f, 1.0f, 0.5f, 0.5f));
    // Blue gets no light and a negative offset, which drives it below zero to reach the lower
    // clamp.
    m->Combiner[2] = -0.5f;
    Make(1, Ahead, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), m);
    Shape->Draw(Di, Inst.get());
    // (0.5 + 1) x 1 = 1.5 -> 255; 0.5 x 1 -> 127; 0 x 0.5 - 0.5 -> 0; alpha 0.5 x 1 -> 127.
    EXPECT_EQ(Inst->Colors[0].R, 255);
    EXPECT_EQ(Inst->Colors[0].G, 127);
    EXPECT_EQ(Inst->Colors[0].B, 0);
    EXPECT_EQ(Inst->Colors[0].A, 127);
}

TEST_F(RotShapeGC_ZTest, UprightFramesCollapseOnTheVerticalAndFaceALevelCamera) {
    Make(1, [](s32) { return Vec3f(0, 5, 0); }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    Shape->Draw(Di, Inst.get());
    // The point is straight above the camera, so its horizontal direction has no length. The two
    // axes built from it must come out as zero, and the vertical axis keeps its length.
    for (int k : {0, 2}) EXPECT_EQ(Axis(k).GetNorm2(), 0.0f) << k;
    EXPECT_NEAR(Axis(1).y, 1.0f, 1e-6f);

    // Camera level: the centre straight ahead and off to the side; the quad's axes are
    // perpendicular to the line of sight and keep the node's scale.
    for (const Vec3f& c : {Vec3f(0, 0, 10), Vec3f(6, 0, 8)}) {
        Make(1, [&](s32) { return c; }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
        Shape->Draw(Di, Inst.get());
        // The product of two vectors is their dot product, so zero means a right angle. PosMtx
        // holds the latest matrix, so the axes have to be read straight after the Draw they belong
        // to.
        EXPECT_NEAR(Axis(0) * c, 0.0f, 1e-4f);
        EXPECT_NEAR(Axis(1) * c, 0.0f, 1e-4f);
        EXPECT_NEAR(Axis(0).GetNorm(), 1.0f, 1e-5f);
        EXPECT_NEAR(Axis(3).x, c.x, 1e-5f);
    }
    // Facing mode: the frame's z runs along the line of sight.
    Make(1, [](s32) { return Vec3f(3, 4, 0); }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0), 1);
    Shape->Draw(Di, Inst.get());
    // The centre (3, 4, 0) is 5 units away, which gives the direction 3 / 5 and 4 / 5.
    EXPECT_NEAR(Axis(2).x, 0.6f, 1e-5f);
    EXPECT_NEAR(Axis(2).y, 0.8f, 1e-5f);
    EXPECT_NEAR(Axis(0) * Axis(2), 0.0f, 1e-5f);
}

TEST_F(RotShapeGC_ZTest, TheThreeRoutesIntoTheDeferredList) {
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    Di.Vp = &vp;
    // Each row is a set of material flags. Blended sprites go to one of three layers, and the row
    // with two records puts a visibility query before the sprite. The two unblended rows that draw
    // share layer 2 and differ in bit 0x80 of Ds; the last row queues nothing.
    struct Case {
        u32 flags;
        s32 records;
        u8 layer;
        u16 ds;
        u32 context;  // of the sprite's record (0: not checked)
    } cases[] = {
        {MAT_BLENDED | 4, 2, 0x0F, 0x1C, RC_SPRITE},
        {MAT_BLENDED, 1, 0x0C, 0x1D, 0},
        {MAT_BLENDED | 0x100000, 1, 0x0B, 0x1D, 0},
        {0, 1, 2, 0x8F, 0},
        {MAT_DOUBLE_SIDED, 1, 2, 0x0F, 0},
        {0x80, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Make(1, Ahead, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(c.flags));
        // Taken just before Draw, so it is also the index of the first record that Draw adds. In
        // the two-record row that is the query, which ChainPrev must name.
        const s32 before = R->PrimList.GetSize();
        const u32 queries = R->VizQueryCount;
        Shape->Draw(Di, Inst.get());
        ASSERT_EQ(R->PrimList.GetSize() - before, c.records) << c.flags;
        // Without a new record, the last one in the list would belong to an earlier row.
        if (!c.records) continue;
        const ExtPrimitiveInfo_Z& rec = R->PrimList[R->PrimList.GetSize() - 1];
        EXPECT_EQ(rec.Do, c.layer) << c.flags;
        EXPECT_EQ(rec.Ds, c.ds) << c.flags;
        if (c.context) {
            EXPECT_EQ(rec.Context & RC_MASK, c.context);
            EXPECT_EQ(R->VizQueryCount, queries + 1);
            EXPECT_EQ(rec.ChainPrev, before);  // chained after its query
        }
    }
    // The flush runs the queued records while the shapes of all rows still exist.
    DrawInfo_Z flush;
    flush.Vp = &vp, flush.Pass = 4;
    R->DrawTransparent(flush);
}

TEST_F(RotShapeGC_ZTest, SeventySpritesDrawSixtyFourWithOneReport) {
    // Set up before Make, so a report raised there or in either Draw is counted; the total must be
    // one.
    AssertCapture capture;
    Make(70, [](s32 i) { return Vec3f(f32(i), 0, 10); }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    EXPECT_EQ(Inst->GetNbSprites(), 64);
    // 64 sprites of 4 corners give 256, and the highest index, 255, still fits the one-byte
    // indices of the sprite lists.
    EXPECT_EQ(Inst->Corners.GetSize(), 256);
    Shape->Draw(Di, Inst.get());
    EXPECT_EQ(Shape->DrawnSprites, 64);
    Shape->Draw(Di, Inst.get());
    EXPECT_EQ(Shape->DrawnSprites, 64);
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST_F(RotShapeGC_ZTest, AMissingMaterialEntrySkipsItsSprite) {
    Make(2, [](s32 i) { return Vec3f(f32(i), 0, 10); }, Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 1, 0), Mat(0));
    Shape->EditSpriteMaterials()[0] = 7;  // beyond the list (a name index left unresolved)
    Shape->Draw(Di, Inst.get());
    EXPECT_EQ(Shape->DrawnSprites, 1);
    // Now one sprite has an index out of range and the other finds an empty handle, so both are
    // skipped. The count falls to 0 because each Draw starts it anew.
    Shape->GetMaterials()[0] = Material_ZHdl();
    Shape->Draw(Di, Inst.get());
    EXPECT_EQ(Shape->DrawnSprites, 0);
}

TEST_F(RotShapeGC_ZTest, AnUprightSpriteCoversItsScreenRectangle) {
    // 64 pixels a unit at depth 10: the quad x -1..1, y 0..2 covers [256, 384) x [112, 240).
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    // At depth 10 the half width is 0.5 x 10 = 5 units, so 10 units span 640 pixels; the half
    // height of 3.75 units makes 7.5 span 480. Both give 64 pixels a unit, and y = 2 lies 128
    // pixels above the middle line, at 112.
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    Di.Vp = &vp;
    Make(1, Ahead, Vec3f(1, 0, 0), Vec3f(-1, 2, 0), Mat(MAT_DOUBLE_SIDED, Color(0.5f, 0.25f, 0.125f, 1.0f)));
    // Draw only queues the sprite, so the pixels can be read only after DrawTransparent has run
    // the list.
    Shape->Draw(Di, Inst.get());
    DrawInfo_Z flush;
    flush.Vp = &vp, flush.Pass = 4;
    R->DrawTransparent(flush);
    // This point is far outside the quad and gives the background that the outer samples must
    // match.
    const GXColor bg = GXHostPeekColor(10, 10);
    // Two opposite corners, 2 pixels inside the edges, and the middle: a quad that is shifted or
    // too small misses one of them.
    for (auto [x, y] : {std::pair{258u, 114u}, {320u, 176u}, {382u, 238u}}) {
        const GXColor got = GXHostPeekColor(x, y);
        EXPECT_NEAR(got.r, 255, 4) << x << "," << y;  // 2 x 0.5 x white
        // 2 x 0.25 x 255 is 127.5, and blue gives 63.75 in the same way; the tolerance leaves room
        // for rounding.
        EXPECT_NEAR(got.g, 127, 5) << x << "," << y;
        EXPECT_NEAR(got.b, 63, 5) << x << "," << y;
    }
    // One point a few pixels beyond each edge catches a quad that is too large.
    for (auto [x, y] : {std::pair{253u, 176u}, {387u, 176u}, {320u, 109u}, {320u, 243u}}) {
        const GXColor got = GXHostPeekColor(x, y);
        EXPECT_EQ(Str(got), Str(bg)) << x << "," << y;
    }
}
