// The console renderer's viewport draw: the screen set-up of each viewport, then its registered
// draw manipulators, whose pictures land in the embedded buffer.
#include <algorithm>
#include <functional>

#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {
// A manipulator whose drawing is supplied by the test as a callback; without one it draws nothing.
// Tests create it by class name through the class manager, activate it and register it with a
// viewport, and the renderer then calls Draw with that viewport.
struct QuadPainter : ManipulatorDraw_Z {
    std::function<void(const Viewport_Z*)> OnDraw;
    void Draw(const Viewport_Z* vp) override {
        if (OnDraw) OnDraw(vp);
    }
    static BaseObject_Z* New() { return new QuadPainter; }
};
}  // namespace

TEST_F(GCRenderer_ZTest, ViewportsDrawTheirRegisteredManipulators) {
    gData.MainRdr = R.get();
    gData.ClassMgr->RegisterClass("QuadPainter", nullptr, &QuadPainter::New);
    QuadPainter* p = static_cast<QuadPainter*>(gData.ClassMgr->NewObject("QuadPainter").GetPtr());
    p->Activate();
    // Without an argument the painter is registered with viewport 6, as the check of seenVp shows.
    ASSERT_TRUE(p->VpRegister());
    u16 seenState = 0;
    const Viewport_Z* seenVp = nullptr;
    // The callback captures locals of this test by reference, so the painter has to be
    // unregistered before they go out of scope.
    p->OnDraw = [&](const Viewport_Z* vp) {
        seenVp = vp;
        seenState = R->GetDrawState();
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(100, 50), Vec2f(540, 430), Vec2f(1, 1),
                        Color(0.25f, 0.5f, 0.125f, 1.0f), 0.5f);
    };
    // One player viewport plus the full-screen viewport 6 makes two drawn viewports, so the sign
    // is negated twice and ends as it began.
    R->InitViewport(1);
    // Leaves a state other than the default in force, so that seeing DS_DEFAULT in the callback
    // proves the reset.
    R->DrawState(DS_DEPTH_ONLY);
    const f32 sign = R->AlternatingSign;
    R->Draw(1.0f / 60.0f);
    EXPECT_EQ(seenVp, &R->Viewports[6]);
    EXPECT_EQ(seenState, DS_DEFAULT);  // every viewport starts from the reset state
    EXPECT_EQ(R->AlternatingSign, sign);     // negated once per drawn viewport: twice
    // 2 x (63, 127, 31) x white; destination alpha is the constant 127.
    EXPECT_EQ(Str(GXHostPeekColor(320, 240)), Str(Q(GXColor{126, 254, 62, 127})));
    // One pixel to the left of the quad, whose edge is at x = 100.
    EXPECT_EQ(Str(GXHostPeekColor(99, 240)), Str(GXColor{0, 0, 0, 0}));
    EXPECT_EQ(R->CurMaterial, nullptr);  // viewport 6 ends with the blank material

    p->VpUnRegister();
    // Wiped by hand, so that a colour found here after the next draw could only come from a
    // painter that is still called.
    GXHostPokeColor(320, 240, GXColor{0, 0, 0, 0});
    R->Draw(1.0f / 60.0f);
    EXPECT_EQ(Str(GXHostPeekColor(320, 240)), Str(GXColor{0, 0, 0, 0}));
    gData.MainRdr = nullptr;
}

TEST_F(GCRenderer_ZTest, ViewportDrawSetsTheScreenUp) {
    const std::vector<std::string> calls = Calls([&] { R->Draw(6, 0.0f); });
    // Yields n when the line is missing, so each "less than n" below checks that the call was
    // made, not where it comes in the sequence.
    auto at = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) - calls.begin(); };
    const auto n = std::ptrdiff_t(calls.size());
    EXPECT_LT(at("GXSetViewport(0, 0, 640, 480, 0, 1)"), n);
    EXPECT_LT(at("GXSetScissor(0, 0, 640, 480)"), n);
    EXPECT_LT(at("GXSetFog(0, 0, 0, 0, 0)"), n);
    EXPECT_LT(at("GXSetFogRangeAdj(1, 320)"), n);
    // Depth test on, less-or-equal comparison, depth writes on.
    EXPECT_LT(at("GXSetZMode(1, 3, 1)"), n);
    EXPECT_EQ(R->ActiveViewport, 6);
    // -1 at the start of the draw; the viewport's transparent flush, last, forgets the serial.
    EXPECT_EQ(R->MatrixLoadCount, GCRenderer_Z::MatrixSerialNone);
    EXPECT_EQ(R->CurrentNear, Renderer_Z::DefaultNear);
}

TEST_F(GCRenderer_ZTest, ClearZBufferResetsDepthInItsRectangleOnly) {
    R->Draw(6, 0.0f);
    R->SetActiveMaterial(nullptr);
    R->SetRenderContext(RC_2D);
    R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 0), Vec2f(64, 64), Vec2f(1, 1), Color(0.5f, 0.0f, 0.0f, 1.0f),
                    0.5f);
    const u32 drawnZ = GXHostPeekZ(10, 10);
    const GXColor drawn = GXHostPeekColor(10, 10);
    // The quad must have left a depth nearer than the 24-bit maximum, or the reset to 0x00FFFFFF
    // could not be told from no change.
    ASSERT_LT(drawnZ, 0x00FFFFFFu);
    // The rectangle covers the left half of the 64 x 64 quad: (10, 10) lies inside it, while (40,
    // 10) lies outside but still on the quad.
    R->ClearZBuffer(0, 0, 32, 64);
    EXPECT_EQ(GXHostPeekZ(10, 10), 0x00FFFFFFu);
    EXPECT_EQ(GXHostPeekZ(40, 10), drawnZ);
    EXPECT_EQ(Str(GXHostPeekColor(10, 10)), Str(drawn));  // colour writes were off
    // The clear does not restore the previous draw state, so code drawing after it has to set its
    // own.
    EXPECT_EQ(R->GetDrawState(), DS_DEPTH_ONLY);
    EXPECT_EQ(R->OmniMask, 0u);
}

TEST_F(GCRenderer_ZTest, MinimizeReleasesTexturesNotDrawnThisFrame) {
    Bitmap_Z* drawn = FlatBitmap(GXColor{1, 2, 3, 255});
    Bitmap_Z* idle = FlatBitmap(GXColor{4, 5, 6, 255});
    R->SetActiveTexture(drawn, 0);
    R->SetActiveTexture(idle, 0);
    // Starts a new frame. Both textures were used in the previous one, but only the one activated
    // again below counts as drawn now.
    R->BeginRender();
    R->SetActiveTexture(drawn, 0);
    R->Minimize();
    EXPECT_GE(drawn->TexId, 0);
    // A TexId of -1 marks a bitmap without a loaded texture.
    EXPECT_EQ(idle->TexId, -1);
}

// The engine matrix keeps its translation in the last row, the GX matrix in the last column, so
// PosMtx[r][c] takes m[c][r]. The third row is negated as well: m[0][1] = 0.5 lands in
// PosMtx[1][0], and the z translation 30 becomes -30.
TEST_F(GCRenderer_ZTest, Local2CamLoadsTheTransposedMatrixWithCameraZNegated) {
    Mat4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
    m.m[0][1] = 0.5f;                                        // x feeds y
    m.m[3][0] = 10.0f, m.m[3][1] = 20.0f, m.m[3][2] = 30.0f;  // translation row
    const u32 before = R->MatrixLoadCount;
    const std::vector<std::string> calls = Calls([&] { R->SetLocal2Cam(m, 7); });
    EXPECT_EQ(calls, (std::vector<std::string>{"GXLoadPosMtxImm(0)", "GXLoadTexMtxImm(33, 1)", "GXLoadNrmMtxImm(0)",
                                               "GXSetCurrentMtx(0)"}));
    EXPECT_EQ(R->PosMtx[0][3], 10.0f);
    EXPECT_EQ(R->PosMtx[1][0], 0.5f);
    EXPECT_EQ(R->PosMtx[1][3], 20.0f);
    EXPECT_EQ(R->PosMtx[2][2], -1.0f);
    EXPECT_EQ(R->PosMtx[2][3], -30.0f);
    EXPECT_EQ(R->MatrixId, 7u);
    // Id 60: the vertices are in camera space already; only the current matrix changes.
    EXPECT_EQ(Calls([&] { R->SetLocal2Cam(m, GX_IDENTITY); }), std::vector<std::string>{"GXSetCurrentMtx(60)"});
    // The identity call advances the count too, although it loads no matrix.
    EXPECT_EQ(R->MatrixLoadCount, before + 2);
    EXPECT_EQ(R->MatrixId, u32(GX_IDENTITY));
}

// Each viewport's overlays land over the viewports drawn before it: player viewports first, the
// full-screen viewport 6 last.
TEST_F(GCRenderer_ZTest, OverlaysOfLaterViewportsLandOverEarlierOnes) {
    gData.MainRdr = R.get();
    gData.ClassMgr->RegisterClass("QuadPainter", nullptr, &QuadPainter::New);
    R->InitViewport(2);
    R->Viewports[0].SetPosAndSize(0, 0, 640, 480);
    R->Viewports[1].SetPosAndSize(160, 120, 320, 240);
    // The three rectangles are nested and share depth 0.5, so the order of drawing, not the depth,
    // decides which colour stays on top.
    struct Layer {
        s32 viewport;
        Color colour;
        Vec2f from, to;
    } layers[] = {
        {0, Color(0.5f, 0.0f, 0.0f, 1.0f), Vec2f(0, 0), Vec2f(640, 480)},
        {1, Color(0.0f, 0.5f, 0.0f, 1.0f), Vec2f(160, 120), Vec2f(480, 360)},
        {6, Color(0.0f, 0.0f, 0.5f, 1.0f), Vec2f(280, 200), Vec2f(360, 280)},
    };
    std::vector<QuadPainter*> painters;
    for (const Layer& l : layers) {
        QuadPainter* p = static_cast<QuadPainter*>(gData.ClassMgr->NewObject("QuadPainter").GetPtr());
        p->Activate();
        ASSERT_TRUE(p->VpRegister(l.viewport));
        // The layer is captured by value, so each painter keeps its own rectangle and colour.
        p->OnDraw = [this, l](const Viewport_Z*) {
            R->SetActiveMaterial(nullptr);
            R->SetRenderContext(RC_2D);
            R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), l.from, l.to, Vec2f(1, 1), l.colour, 0.5f);
        };
        painters.push_back(p);
    }
    R->Draw(1.0f / 60.0f);
    // (x, y) -> the channel that must dominate: 0 red, 1 green, 2 blue.
    const struct {
        u32 x, y;
        int channel;
    } probes[] = {{50, 50, 0}, {600, 440, 0}, {200, 150, 1}, {450, 330, 1}, {320, 240, 2}, {290, 210, 2}};
    // Two probes for each viewport, placed where no later rectangle reaches: (200, 150) is inside
    // the green one but outside the blue one.
    for (const auto& pr : probes) {
        SCOPED_TRACE(testing::Message() << pr.x << "," << pr.y);
        const GXColor c = GXHostPeekColor(pr.x, pr.y);
        const int v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            // A component of 0.5 is doubled to about 254 on screen, well above 100. The other
            // channels must be nearly 0, which rules out a blend with the layer beneath.
            if (k == pr.channel) EXPECT_GT(v[k], 100);
            else EXPECT_LE(v[k], 4);
        }
    }
    // The painters go before the global renderer pointer is cleared; their callbacks use this
    // test's renderer and must not be called after it.
    for (QuadPainter* p : painters) p->VpUnRegister();
    gData.MainRdr = nullptr;
}
