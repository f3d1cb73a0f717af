// The console renderer's view-space 3D strips: the cutting into lists of 128 vertices, the bytes
// of a list, the layer and draw state of each kind of strip, and an opaque strip on screen after
// the flush.
#include <bit>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

f32 LoadBEF32(const u8* p) { return std::bit_cast<f32>(u32(LoadBE32(p))); }

std::vector<Vertex3D> Strip(u32 triangles, f32 alpha = 1.0f) {
    std::vector<Vertex3D> v(triangles + 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = Vertex3D{f32(i), f32(i & 1), 10.0f + f32(i), 0.0f, 0.5f, 0.25f, 1.0f, alpha, f32(i) / 4, 0.75f};
    return v;
}

const Draw3D_Z::GCDisplayListVertex3D& ListOf(const ExtPrimitiveInfo_Z& r) {
    return *static_cast<const Draw3D_Z::GCDisplayListVertex3D*>(r.List);
}
const u8* Bytes(const ExtPrimitiveInfo_Z& r) { return static_cast<const u8*>(ListOf(r).GetData()); }

class GCRendererStrips_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        R->SetActiveMaterial(nullptr);
    }
};

TEST_F(GCRendererStrips_ZTest, StripsAreCutIntoListsOf128VerticesThatOverlapByTwo) {
    std::vector<Vertex3D> one = Strip(126);
    R->DrawStrip(one.data(), 126, false);
    ASSERT_EQ(R->GetPendingDrawCount(), 1);
    EXPECT_EQ(LoadBE16(Bytes(R->PrimList[0]) + 1), 128u);

    std::vector<Vertex3D> two = Strip(127);
    R->DrawStrip(two.data(), 127, false);
    ASSERT_EQ(R->GetPendingDrawCount(), 3);
    EXPECT_EQ(LoadBE16(Bytes(R->PrimList[1]) + 1), 128u);
    const u8* second = Bytes(R->PrimList[2]);
    EXPECT_EQ(LoadBE16(second + 1), 3u);
    // The second list starts at input vertex 126.
    EXPECT_EQ(LoadBEF32(second + 3), 126.0f);
    EXPECT_EQ(LoadBEF32(second + 3 + 24), 127.0f);
    EXPECT_EQ(LoadBEF32(second + 3 + 48), 128.0f);
    // Its depth is the mean input z of its vertices.
    EXPECT_EQ(R->PrimList[2].DepthKey, GCRenderer_Z::DepthKey(10.0f + 127.0f));

    // Nothing for a strip without triangles.
    R->DrawStrip(two.data(), 0, false);
    EXPECT_EQ(R->GetPendingDrawCount(), 3);
}

TEST_F(GCRendererStrips_ZTest, AListHoldsBigEndianVerticesPaddedTo32Bytes) {
    std::vector<Vertex3D> v = Strip(1);
    v[1].a = 0.5f;
    R->DrawStrip(v.data(), 1, false);
    ASSERT_EQ(R->GetPendingDrawCount(), 1);
    const ExtPrimitiveInfo_Z& r = R->PrimList[0];
    const u8* p = Bytes(r);
    EXPECT_EQ(p[0], 0x9C);
    EXPECT_EQ(ListOf(r).GetCurSize(), 96u);  // 3 x 24 + 3 = 75, rounded up
    const u8* v1 = p + 3 + 24;
    EXPECT_EQ(LoadBEF32(v1), 1.0f);
    EXPECT_EQ(LoadBEF32(v1 + 4), 1.0f);
    EXPECT_EQ(LoadBEF32(v1 + 8), -11.0f);
    EXPECT_EQ(v1[12], 127);  // 255 x 0.5, truncated
    EXPECT_EQ(v1[13], 63);
    EXPECT_EQ(v1[14], 255);
    EXPECT_EQ(v1[15], 127);
    EXPECT_EQ(LoadBEF32(v1 + 16), 0.25f);
    EXPECT_EQ(LoadBEF32(v1 + 20), 0.75f);
    for (u32 k = 75; k < 96; ++k) EXPECT_EQ(p[k], 0) << k;
    EXPECT_EQ(r.Streams, &Draw3D_Z::gDraw3DStreamList);
    EXPECT_EQ(r.Context, RC_2D);
    EXPECT_EQ(r.MatrixSlot, u32(GX_IDENTITY));
    EXPECT_EQ(r.OmniCount, 0u);
}

TEST_F(GCRendererStrips_ZTest, LayerAndDrawStateFollowTheMaterialAndTheVertexAlpha) {
    Material_ZHdl h = NewMaterial();
    Material_Z* m = h;
    struct Case {
        u32 flags;  // 0: no material
        f32 alpha;
        bool after;
        u8 layer;
        u16 ds;
    } cases[] = {
        {0, 1.0f, false, 10, 0x0F},
        {0, 1.0f, true, 19, 0x0F},
        {0, 0.99f, false, 12, 0x1D},  // one byte of 252 is enough
        {0, 0.99f, true, 12, 0x1D},
        {0x800000, 1.0f, false, 10, 0x0F},
        {0x800000 | 11, 1.0f, false, 10, 0x03},
        {0x800000 | 11, 1.0f, true, 19, 0x03},
        {0x800000 | MAT_BLENDED, 1.0f, false, 12, 0x1D},
        {0x800000 | MAT_BLENDED | 0x100000, 1.0f, false, 11, 0x1D},
        {0x800000 | MAT_BLENDED | 11, 1.0f, true, 12, 0x11},
        {0x800000 | 0x100000, 0.5f, false, 11, 0x1D},
    };
    for (const Case& c : cases) {
        if (c.flags) {
            m->RdrFlags = c.flags;
            R->SetActiveMaterial(m);
        } else {
            R->SetActiveMaterial(nullptr);
        }
        std::vector<Vertex3D> v = Strip(2);
        v[2].a = c.alpha;
        const s32 before = R->GetPendingDrawCount();
        if (c.after) R->DrawStripAfterScene(v.data(), 2, false);
        else R->DrawStrip(v.data(), 2, false);
        ASSERT_EQ(R->GetPendingDrawCount(), before + 1);
        const ExtPrimitiveInfo_Z& r = R->PrimList[before];
        EXPECT_EQ(r.Do, c.layer) << std::hex << c.flags << " " << c.alpha;
        EXPECT_EQ(r.Ds, c.ds) << std::hex << c.flags << " " << c.alpha;
        if (c.layer == 11 || c.layer == 12) {
            EXPECT_EQ(r.BlendOp, (c.flags | MAT_BLENDED) & BLEND_KEY_MASK);
        }
    }
    R->SetActiveMaterial(nullptr);
    DrawInfo_Z info;
    R->DrawTransparent(info);
}

TEST_F(GCRendererStrips_ZTest, AnOpaqueStripLandsOnItsProjectedPixelsAfterTheFlush) {
    // Past the start-up frames, then viewport 0 through a camera: x = 640 px / z per view unit.
    for (int i = 0; i < 2; ++i) {
        R->BeginRender();
        R->EndRender(1.0f / 60.0f);
    }
    R->BeginRender();
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    const GXColor before = GXHostPeekColor(320, 240);
    // A square of side 1 at depth 10 about the view axis: 64 pixels on screen.
    std::vector<Vertex3D> v(4);
    const f32 corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) v[size_t(i)] = Vertex3D{corners[i][0], corners[i][1], 10.0f, 0, 1, 0, 0, 1, 0, 0};
    R->SetActiveMaterial(nullptr);
    R->DrawStrip(v.data(), 2, false);
    // Recorded, not drawn yet.
    EXPECT_EQ(Str(GXHostPeekColor(320, 240)), Str(before));
    DrawInfo_Z info;
    info.VpIndex = 0;
    info.Pass = 4;
    info.Vp = &vp;
    R->DrawTransparent(info);
    const GXColor in = GXHostPeekColor(320, 240);
    EXPECT_GE(in.r, 250);
    EXPECT_LE(in.g, 4);
    EXPECT_LE(in.b, 4);
    EXPECT_GE(GXHostPeekColor(290, 240).r, 250);  // 30 pixels left of the centre: inside
    EXPECT_EQ(Str(GXHostPeekColor(250, 240)), Str(before));  // 70 pixels: outside
    EXPECT_EQ(Str(GXHostPeekColor(320, 170)), Str(before));
}

// A face (the swing trails' and the HUD's records on a plane) is one view-space triangle with the
// current material, recorded after the scene: translucent, it lands on its projected pixels in the
// flush after a draw manipulator (no scene pass) as in the scene's.
TEST_F(GCRendererStrips_ZTest, AFaceLandsOnItsProjectedPixelsInTheOverlaysFlush) {
    for (int i = 0; i < 2; ++i) {
        R->BeginRender();
        R->EndRender(1.0f / 60.0f);
    }
    R->BeginRender();
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    const GXColor before = GXHostPeekColor(320, 240);
    // The trails' material: double-sided, clamped.
    Material_ZHdl h = NewMaterial();
    Material_Z* mat = h;
    mat->RdrFlags = 0x820300;
    for (int pass : {4, 0}) {
        SCOPED_TRACE(pass);
        // The lower-left half of a square of side 1 at depth 10 (64 pixels on screen), alpha 0.8.
        Vertex3D a{-0.5f, -0.5f, 10.0f, 0, 0, 1, 0, 0.8f, 0, 0}, b{0.5f, -0.5f, 10.0f, 0, 0, 1, 0, 0.8f, 1, 0},
            c{-0.5f, 0.5f, 10.0f, 0, 0, 1, 0, 0.8f, 0, 1};
        const f32 shift = pass ? 0.0f : -2.0f;  // the second face two squares lower on screen
        a.y += shift, b.y += shift, c.y += shift;
        R->SetActiveMaterial(pass ? nullptr : mat);
        const s32 pending = R->GetPendingDrawCount();
        R->DrawFace(a, b, c);
        ASSERT_EQ(R->GetPendingDrawCount(), pending + 1);
        EXPECT_EQ(R->PrimList[pending].Do, 12);
        DrawInfo_Z info;
        info.VpIndex = 0;
        info.Pass = pass;
        info.Vp = &vp;
        R->DrawTransparent(info);
    }
    // Both halves: green over the background at 0.8, and nothing beside them.
    for (u32 y : {236u, 368u}) {
        const GXColor in = GXHostPeekColor(300, y);
        EXPECT_GE(in.g, 190) << y;
        EXPECT_LE(in.r, 60) << y;
    }
    EXPECT_EQ(Str(GXHostPeekColor(345, 225)), Str(before));  // beyond the diagonal
    EXPECT_EQ(Str(GXHostPeekColor(250, 240)), Str(before));  // left of the square
}

}  // namespace
