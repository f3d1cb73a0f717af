// The console renderer's viewport draw: the screen set-up of each viewport, then its registered
// draw manipulators, whose pictures land in the embedded buffer.
#include <algorithm>
#include <functional>

#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {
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
    ASSERT_TRUE(p->VpRegister());
    u16 seenState = 0;
    const Viewport_Z* seenVp = nullptr;
    p->OnDraw = [&](const Viewport_Z* vp) {
        seenVp = vp;
        seenState = R->GetDrawState();
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(100, 50), Vec2f(540, 430), Vec2f(1, 1),
                        Color(0.25f, 0.5f, 0.125f, 1.0f), 0.5f);
    };
    R->InitViewport(1);
    R->DrawState(DS_DEPTH_ONLY);
    const f32 sign = R->Params[1];
    R->Draw(1.0f / 60.0f);
    EXPECT_EQ(seenVp, &R->Viewports[6]);
    EXPECT_EQ(seenState, DS_DEFAULT);  // every viewport starts from the reset state
    EXPECT_EQ(R->Params[1], sign);     // negated once per drawn viewport: twice
    // 2 x (63, 127, 31) x white; destination alpha is the constant 127.
    EXPECT_EQ(Str(GXHostPeekColor(320, 240)), Str(Q(GXColor{126, 254, 62, 127})));
    EXPECT_EQ(Str(GXHostPeekColor(99, 240)), Str(GXColor{0, 0, 0, 0}));
    EXPECT_EQ(R->CurMaterial, nullptr);  // viewport 6 ends with the blank material

    p->VpUnRegister();
    GXHostPokeColor(320, 240, GXColor{0, 0, 0, 0});
    R->Draw(1.0f / 60.0f);
    EXPECT_EQ(Str(GXHostPeekColor(320, 240)), Str(GXColor{0, 0, 0, 0}));
    gData.MainRdr = nullptr;
}

TEST_F(GCRenderer_ZTest, ViewportDrawSetsTheScreenUp) {
    const std::vector<std::string> calls = Calls([&] { R->Draw(6, 0.0f); });
    auto at = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) - calls.begin(); };
    const auto n = std::ptrdiff_t(calls.size());
    EXPECT_LT(at("GXSetViewport(0, 0, 640, 480, 0, 1)"), n);
    EXPECT_LT(at("GXSetScissor(0, 0, 640, 480)"), n);
    EXPECT_LT(at("GXSetFog(0, 0, 0, 0, 0)"), n);
    EXPECT_LT(at("GXSetFogRangeAdj(1, 320)"), n);
    EXPECT_LT(at("GXSetZMode(1, 3, 1)"), n);
    EXPECT_EQ(R->ActiveViewport, 6);
    EXPECT_EQ(R->MatrixLoadCount, ~0u);
    EXPECT_EQ(R->CurrentNear, Renderer_Z::DefaultNear);
}
