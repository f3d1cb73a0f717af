// The console renderer's screen copies and screen effects: the layer-10 grey subtraction in
// pixels, when the layer-18 copy is taken, the bloom over the half-size copy, the ring fans of the
// warp-zone vision and the radial blur decoded from the call log, and the wobble table.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Render/BaseDisplayList_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

// A record that draws nothing: it only makes its layer present in the flush.
struct EmptyList : BaseDisplayList_Z {
    void Call() const override {}
};

long Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

class GCRendererEffects_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        R->BeginRender();
        R->Draw(6, 0.0f);
        info.VpIndex = 0;
        info.Pass = 4;
        info.Vp = &R->Viewports[0];
        info.X = 0, info.Y = 0, info.W = 640, info.H = 480;
        // The default effect word has the bloom: each test sets the effects it looks at.
        R->DisableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_BLOOM | RENDERER_RADIAL_BLUR);
    }
    void Record(u8 layer) {
        R->PushDo(layer);
        R->PushDs(DS_DEFAULT);
        R->PushOrder(1.0f);
        R->PushADraw(nullptr, &empty, RC_2D);
    }
    Material_Z* SystemMaterial(Material_ZHdl& slot) {
        slot = NewMaterial();
        return slot;
    }
    DrawInfo_Z info;
    EmptyList empty;
};

TEST_F(GCRendererEffects_ZTest, LayerTenSubtractsGreyWhereTheCopiedAlphaPasses) {
    GXHostPokeColor(100, 100, GXColor{100, 150, 200, 200});
    GXHostPokeColor(101, 100, GXColor{100, 150, 200, 100});
    GXHostPokeColor(102, 100, GXColor{10, 20, 30, 250});
    const GXColor hi = GXHostPeekColor(100, 100), lo = GXHostPeekColor(101, 100), dark = GXHostPeekColor(102, 100);
    // No layer-10 record: no copy, no subtraction.
    Record(11);
    std::vector<std::string> calls = Calls([&] { R->DrawTransparent(info); });
    EXPECT_EQ(Count(calls, "GXCopyTex"), 0);
    EXPECT_EQ(Str(GXHostPeekColor(100, 100)), Str(hi));
    Record(10);
    calls = Calls([&] { R->DrawTransparent(info); });
    EXPECT_EQ(Count(calls, "GXCopyTex"), 1);
    const GXColor a = GXHostPeekColor(100, 100);
    EXPECT_EQ(Str(a), Str(Q(GXColor{u8(hi.r - 25), u8(hi.g - 25), u8(hi.b - 25), 127})));
    EXPECT_EQ(Str(GXHostPeekColor(101, 100)), Str(lo));
    // The subtraction stops at 0.
    const GXColor d = GXHostPeekColor(102, 100);
    EXPECT_EQ(d.r, 0);
    EXPECT_LT(d.b, dark.b);
}

TEST_F(GCRendererEffects_ZTest, LayerEighteenCopiesOnlyForAnEffectAndInAScenePass) {
    R->DisableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_BLOOM | RENDERER_RADIAL_BLUR);
    Record(19);
    EXPECT_EQ(Count(Calls([&] { R->DrawTransparent(info); }), "GXCopyTex"), 0);
    // With every flag set, a HUD pass (pass 8) and viewport 6 copy nothing either.
    R->EnableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_BLOOM | RENDERER_RADIAL_BLUR);
    for (auto [vp, pass] : {std::pair{0, 8}, std::pair{6, 4}}) {
        info.VpIndex = vp;
        info.Pass = pass;
        Record(19);
        EXPECT_EQ(Count(Calls([&] { R->DrawTransparent(info); }), "GXCopyTex"), 0) << vp << " " << pass;
    }
    // A scene pass of a player viewport: one half-size copy, even without records.
    info.VpIndex = 0;
    info.Pass = 4;
    R->DisableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_RADIAL_BLUR);
    const std::vector<std::string> calls = Calls([&] { R->DrawTransparent(info); });
    EXPECT_EQ(Count(calls, "GXCopyTex"), 1);
    EXPECT_EQ(Count(calls, "GXSetTexCopyDst(320, 240, "), 1);
}

TEST_F(GCRendererEffects_ZTest, BloomAddsTheBrightPartOfTheHalfSizeCopy) {
    Material_Z* bloom = SystemMaterial(gData.SystemDatas->BloomMaterial);
    // Threshold 0.25, gain 1 (alpha 1: 128 / 128).
    bloom->Diffuse = Color(0.25f, 0.25f, 0.25f, 1.0f);
    // A bright block and a dark one, each 4 x 4 so the half-size box filter keeps them whole.
    for (u32 y = 200; y < 204; ++y)
        for (u32 x = 200; x < 204; ++x) {
            GXHostPokeColor(x, y, GXColor{200, 200, 200, 255});
            GXHostPokeColor(x + 40, y, GXColor{40, 40, 40, 255});
        }
    const GXColor bright = GXHostPeekColor(201, 201), dark = GXHostPeekColor(241, 201);
    R->DisableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_RADIAL_BLUR);
    R->EnableEffectFlag(RENDERER_BLOOM);
    R->DrawTransparent(info);
    const GXColor b = GXHostPeekColor(201, 201), d = GXHostPeekColor(241, 201);
    EXPECT_GT(b.r, bright.r);  // brighter than the threshold: the excess is added back
    EXPECT_EQ(d.r, dark.r);    // below it: nothing added
}

TEST_F(GCRendererEffects_ZTest, RingFansCarryTheirColoursScalesAndWobble) {
    Material_Z* sonar = SystemMaterial(gData.SystemDatas->SonarMaterial);
    sonar->Diffuse = Color(0.5f, 0.25f, 1.0f, 0.5f);
    sonar->Combiner[0] = 1.0f, sonar->Combiner[1] = 0.5f, sonar->Combiner[2] = 0.0f;
    sonar->UserParams2 = Vec4f(100.0f, 200.0f, 50.0f, 400.0f);
    Material_Z* blur = SystemMaterial(gData.SystemDatas->RadialMBlurMaterial);
    blur->Diffuse = Color(0.0f, 0.0f, 0.0f, 1.0f);
    blur->UserParams2 = Vec4f(10.0f, 20.0f, 30.0f, 40.0f);
    R->DisableEffectFlag(RENDERER_BLOOM);
    R->EnableEffectFlag(RENDERER_SPECIAL_VISION | RENDERER_RADIAL_BLUR);
    const std::vector<std::string> calls = Calls([&] { R->DrawTransparent(info); });
    // Four fans of 32 vertices (the warp zone), then four of 12 (the radial blur).
    std::vector<std::string> fans;
    for (const std::string& c : calls)
        if (c.rfind("draw ", 0) == 0) fans.push_back(c);
    ASSERT_EQ(fans.size(), 8u);
    for (int i = 0; i < 4; ++i) EXPECT_NE(fans[size_t(i)].find("verts 32"), std::string::npos) << fans[size_t(i)];
    for (int i = 4; i < 8; ++i) EXPECT_NE(fans[size_t(i)].find("verts 12"), std::string::npos) << fans[size_t(i)];
    // The fans' vertices: centre colour 128 x the colour with alpha 0, rim colour 128 x the second
    // colour with alpha 2 x strength x the ring's effect float, texture coordinates through the
    // ring's scale and the wobble of rim vertex i, (i + 6 (r + 1)) mod 30.
    f32 wob[31];
    for (int j = 0; j < 31; ++j) wob[j] = 0.001f * f32(j);
    const u8 rims[4] = {100, 200, 50, 255};
    const f32 scales[4] = {0.975f, 0.95f, 0.925f, 0.90f}, signs[4] = {1, -1, -1, -1};
    const f32 R = 400.0f, sx = 640.0f / 800.0f, sy = 480.0f / 800.0f;
    for (int ring = 0; ring < 4; ++ring) {
        GCRenderer_Z::RingVertex_Z fan[32];
        ASSERT_EQ(GCRenderer_Z::RingFan(*sonar, ring, 30, 0.20943951f, wob, 640, 480, fan), 32);
        EXPECT_EQ(fan[0].X, 320.0f);
        EXPECT_EQ(fan[0].Y, 240.0f);
        EXPECT_EQ(Str(GXColor{fan[0].Rgba[0], fan[0].Rgba[1], fan[0].Rgba[2], fan[0].Rgba[3]}), "64,32,128,0");
        EXPECT_EQ(fan[0].S, 0.5f);
        for (int i = 0; i <= 30; ++i) {
            const GCRenderer_Z::RingVertex_Z& v = fan[i + 1];
            const f32 a = f32(i % 30) * 0.20943951f;
            const f32 s = scales[ring] + signs[ring] * wob[(i + 6 * (ring + 1)) % 30];
            EXPECT_NEAR(v.X, 320.0f + R * std::cos(a), 1e-3f);
            EXPECT_NEAR(v.Y, 240.0f + R * std::sin(a), 1e-3f);
            EXPECT_EQ(Str(GXColor{v.Rgba[0], v.Rgba[1], v.Rgba[2], v.Rgba[3]}), "128,64,0," + std::to_string(rims[ring]));
            EXPECT_NEAR(v.S, 0.5f + 0.5f * s * std::cos(a) / sx, 1e-5f) << ring << " " << i;
            EXPECT_NEAR(v.T, 0.5f + 0.5f * s * std::sin(a) / sy, 1e-5f) << ring << " " << i;
        }
        EXPECT_EQ(fan[31].X, fan[1].X);  // the fan closes
    }
    // The radial blur: 10 segments, no wobble.
    GCRenderer_Z::RingVertex_Z fan[32];
    ASSERT_EQ(GCRenderer_Z::RingFan(*blur, 1, 10, 0.62831855f, nullptr, 640, 480, fan), 12);
    EXPECT_EQ(fan[2].Rgba[3], 40);
    EXPECT_NEAR(fan[2].S, 0.5f + 0.5f * 0.95f * std::cos(0.62831855f) / sx, 1e-5f);
    // The wobble table and its index.
    f32 w[31];
    GCRenderer_Z::WarpWobble(0.25f, w);
    EXPECT_NEAR(w[0], 0.005f * std::sin(0.5f), 1e-7f);
    EXPECT_NEAR(w[7], 0.005f * std::sin(0.5f + 28.0f * 0.20943951f), 1e-7f);
    for (f32 v : w) EXPECT_LE(std::fabs(v), 0.005f);
}

TEST_F(GCRendererEffects_ZTest, AnEmptyScreenDrawsNoRing) {
    Material_Z* sonar = SystemMaterial(gData.SystemDatas->SonarMaterial);
    sonar->Diffuse = Color(1.0f, 1.0f, 1.0f, 1.0f);
    R->SetSize(0, 0);
    const std::vector<std::string> calls = Calls([&] { R->SpecialWarpZone(info); });
    EXPECT_EQ(Count(calls, "draw "), 0);
    GCRenderer_Z::RingVertex_Z fan[32];
    EXPECT_EQ(GCRenderer_Z::RingFan(*sonar, 0, 30, 0.2f, nullptr, 0, 0, fan), 0);
    // Without its material neither effect draws.
    gData.SystemDatas->SonarMaterial = Material_ZHdl();
    R->SetSize(640, 480);
    EXPECT_EQ(Count(Calls([&] { R->SpecialWarpZone(info); }), "draw "), 0);
    EXPECT_EQ(Count(Calls([&] { R->RadialMBlur(info); }), "draw "), 0);
}

}  // namespace
