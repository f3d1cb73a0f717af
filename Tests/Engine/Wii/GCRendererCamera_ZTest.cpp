// The console renderer's viewport draw through a camera: its projection and clips, the pixels and
// depth a view-space triangle gets, split-screen scissors and the depth clear of an overlapping
// viewport, and the projection kept when the viewport's ratios are unusable.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
struct ViewPainter : ManipulatorDraw_Z {
    std::function<void(const Viewport_Z*)> OnDraw;
    void Draw(const Viewport_Z* vp) override {
        if (OnDraw) OnDraw(vp);
    }
    static BaseObject_Z* New() { return new ViewPainter; }
};

class GCRendererCamera_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MainRdr = R.get();
        gData.ClassMgr->RegisterClass("ViewPainter", nullptr, &ViewPainter::New);
    }
    // A painter registered on viewport i.
    ViewPainter* Painter(s32 i) {
        ViewPainter* p = static_cast<ViewPainter*>(gData.ClassMgr->NewObject("ViewPainter").GetPtr());
        p->Activate();
        R->Viewports[i].RegisterManip(p->GetHandle());
        return p;
    }
    // Viewport i at (x, y, w, h) seen through a camera node with ratios 0.5 and 0.375.
    void Place(s32 i, s32 x, s32 y, s32 w, s32 h, const Node_ZHdl& node) {
        Viewport_Z& vp = R->Viewports[i];
        vp.SetRenderer(R.get());
        vp.SetPosAndSize(x, y, w, h);
        vp.SetCamera(node);
        vp.HRatio = 0.5f;
        vp.VRatio = 0.375f;
    }
    // A screen quad over (x0, y0)-(x1, y1) at depth 0.5, colour c, blank material.
    void Quad(f32 x0, f32 y0, f32 x1, f32 y1, const Color& c) {
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(x0, y0), Vec2f(x1, y1), Vec2f(1, 1), c, 0.5f);
    }
};

// The world-to-camera matrix of a camera applied to a world point (row vector on the left).
Vec3f ToCamera(const Mat4x4& m, const Vec3f& p) {
    return Vec3f(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                 p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                 p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}
}  // namespace

TEST_F(GCRendererCamera_ZTest, ATriangleSeenThroughTheCameraLandsOnItsPixelsAndDepth) {
    Node_ZHdl node;
    Camera_Z* cam = NewCamera(node, Vec3f(1, 2, -5), Vec3f(1, 2, 5), 1.0f, 50.0f);
    Place(0, 0, 0, 640, 480, node);
    const Mat4x4 inv = cam->GetInvMatrix(0);
    // The triangle's corners in the world, 10 in front of the camera.
    const Vec3f world[3] = {Vec3f(-1, 0, 5), Vec3f(3, 0, 5), Vec3f(1, 4, 5)};
    for (const Vec3f& p : world) ASSERT_NEAR(ToCamera(inv, p).z, 10.0f, 1e-5f);
    Painter(0)->OnDraw = [&](const Viewport_Z*) {
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->DrawState(DS_DEFAULT_NO_CULL);
        R->SetLocal2Cam(inv, 0);
        GXClearVtxDesc();
        for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_DIRECT);
        GXBegin(GX_TRIANGLES, GX_VTXFMT4, 3);
        for (const Vec3f& p : world) {
            GXPosition3f32(p.x, p.y, p.z);
            GXColor4u8(64, 32, 96, 255);
            GXTexCoord2f32(0.5f, 0.5f);
        }
        GXEnd();
    };
    R->Draw(0, 1.0f / 60.0f);

    EXPECT_FLOAT_EQ(Renderer_Z::CurrentNear, 1.0f);
    // The world-to-camera matrix with its third column negated.
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(R->WorldToCam.m[r][2], -inv.m[r][2]);
    EXPECT_FLOAT_EQ(R->Projection[0][0], 2.0f);
    EXPECT_FLOAT_EQ(R->Projection[1][1], 1.0f / 0.375f);
    EXPECT_FLOAT_EQ(R->Projection[3][2], -1.0f);

    // Camera-space corners (-2, -2), (2, -2), (0, 2) at depth 10: x = 320 + 64 x, y = 240 - 64 y.
    const GXColor want = Q(GXColor{128, 64, 192, 127});  // twice the vertex colour, constant alpha
    auto near = [](GXColor a, GXColor b) {
        return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
    };
    for (auto [x, y] : {std::pair{320, 300}, std::pair{200, 365}, std::pair{440, 365}, std::pair{320, 120}})
        EXPECT_TRUE(near(GXHostPeekColor(u32(x), u32(y)), want)) << x << "," << y << " " << Str(GXHostPeekColor(x, y));
    for (auto [x, y] : {std::pair{185, 365}, std::pair{320, 372}, std::pair{320, 105}, std::pair{250, 200}})
        EXPECT_EQ(Str(GXHostPeekColor(u32(x), u32(y))), Str(GXColor{0, 0, 0, 0})) << x << "," << y;
    // Depth 1 + z / w of the perspective with near 0.999 and far 50, at eye depth 10.
    const double n = double(1.0f - 0.001f), f = 50.0, d = 1.0 + n * (10.0 - f) / (10.0 * (f - n));
    EXPECT_NEAR(double(GXHostPeekZ(320, 300)) / 16777215.0, d, 1.0 / 1048576.0);
}

TEST_F(GCRendererCamera_ZTest, ANearClipBelowTheDefaultIsRaised) {
    Node_ZHdl node;
    Camera_Z* cam = NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.01f, 80.0f);
    ASSERT_FLOAT_EQ(cam->GetNearClip(), 0.01f);
    Place(0, 0, 0, 640, 480, node);
    R->Draw(0, 0.0f);
    EXPECT_FLOAT_EQ(Renderer_Z::CurrentNear, 0.05f);
    EXPECT_FLOAT_EQ(R->ViewProjections[0].Near, 0.049f);
    EXPECT_FLOAT_EQ(R->Projection[2][2], -0.049f / (80.0f - 0.049f));
    EXPECT_FLOAT_EQ(R->Projection[2][3], -(80.0f * 0.049f) / (80.0f - 0.049f));
}

TEST_F(GCRendererCamera_ZTest, SplitViewportsDrawInTheirOwnRectangleAndAnOverlapClearsItsDepthOnce) {
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.01f, 50.0f);
    // Side by side; the right one has x = w = 320.
    Place(0, 0, 0, 320, 480, node);
    Place(1, 320, 0, 320, 480, node);
    Place(2, 100, 100, 300, 200, node);
    for (s32 i = 0; i < 2; ++i)
        Painter(i)->OnDraw = [&, i](const Viewport_Z*) {
            // Over the whole screen: the scissor keeps the viewport's half.
            Quad(0, 0, 640, 480, i ? Color(0.0f, 0.25f, 0.0f, 1.0f) : Color(0.25f, 0.0f, 0.0f, 1.0f));
            if (i) Quad(400, 100, 500, 200, Color(0.0f, 0.0f, 0.25f, 1.0f));  // screen coordinates
        };
    const std::vector<std::string> calls = Calls([&] {
        R->Draw(0, 0.0f);
        R->Draw(1, 0.0f);
    });
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetScissor(0, 0, 320, 480)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetScissor(320, 0, 320, 480)"), calls.end());
    // Side by side, neither clears depth.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXSetZScaleOffset(0, 1)"), 0);
    EXPECT_EQ(GXHostPeekColor(319, 240).r, Q6(126));
    EXPECT_EQ(GXHostPeekColor(320, 240).g, Q6(126));
    EXPECT_EQ(GXHostPeekColor(450, 150).b, Q6(126));  // the right half's 2D matrix is the screen's
    EXPECT_EQ(GXHostPeekColor(399, 150).b, 0);
    EXPECT_EQ(GXHostPeekColor(450, 201).b, 0);

    const u32 z = GXHostPeekZ(150, 150);
    ASSERT_LT(z, 0x00FFFFFFu);
    const GXColor colour = GXHostPeekColor(150, 150);
    const std::vector<std::string> third = Calls([&] { R->Draw(2, 0.0f); });
    EXPECT_EQ(std::count(third.begin(), third.end(), "GXSetZScaleOffset(0, 1)"), 1);
    EXPECT_EQ(GXHostPeekZ(150, 150), 0x00FFFFFFu);
    EXPECT_EQ(GXHostPeekZ(399, 299), 0x00FFFFFFu);
    EXPECT_EQ(GXHostPeekZ(99, 150), z);
    EXPECT_EQ(GXHostPeekZ(400, 150), z);
    EXPECT_EQ(GXHostPeekZ(150, 300), z);
    EXPECT_EQ(Str(GXHostPeekColor(150, 150)), Str(colour));  // colour untouched
    EXPECT_EQ(R->GetDrawState(), DS_DEFAULT);                // the viewport's draw starts from the reset state
}

TEST_F(GCRendererCamera_ZTest, UnusableRatiosKeepTheLastProjection) {
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 1.0f, 50.0f);
    Place(0, 0, 0, 640, 480, node);
    AssertCapture asserts;
    // The first frame has no good projection yet: the camera-less one.
    R->Viewports[0].HRatio = 0.0f;
    R->Draw(0, 0.0f);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "HRatio>0.f");
    EXPECT_FLOAT_EQ(R->Projection[0][0], 1.0f);
    EXPECT_FLOAT_EQ(R->Projection[2][2], -(0.05f - 0.001f) / (100.0f - (0.05f - 0.001f)));
    EXPECT_TRUE(std::isfinite(R->Ortho[0][0]));

    R->Viewports[0].HRatio = 0.5f;
    R->Draw(0, 0.0f);
    EXPECT_FLOAT_EQ(R->Projection[0][0], 2.0f);
    asserts.Clear();
    struct Case {
        f32 h, v;
    } cases[] = {{-1.0f, 0.375f}, {0.5f, 0.0f}, {std::nanf(""), 0.375f}};
    for (const Case& c : cases) {
        R->Viewports[0].HRatio = c.h;
        R->Viewports[0].VRatio = c.v;
        R->Draw(0, 0.0f);
        EXPECT_FLOAT_EQ(R->Projection[0][0], 2.0f) << c.h << " " << c.v;
        EXPECT_FLOAT_EQ(R->Projection[1][1], 1.0f / 0.375f);
        EXPECT_FLOAT_EQ(Renderer_Z::CurrentNear, 1.0f);
    }
    EXPECT_EQ(asserts.records.size(), 3u);
}
