// The ban icon drawn with GX: pixels of the embedded buffer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/SC/SC.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Platform/GX/GXTestScene.h"

namespace {

class HomeButtonMgrDraw_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Was = HomeButtonMgr();
        HomeButtonMgr().BanIconReady = true;
        SetHomeButtonBanDrawer(nullptr);  // the default: GX
    }
    void TearDown() override {
        HomeButtonMgr().BanIconReady = m_Was.BanIconReady;
        HomeButtonMgr().DrawBanIconHBM = m_Was.DrawBanIconHBM;
        SCHostSetSettings(SCHostSettings{});
    }
    static void Draw(bool wide, f32 t) {
        SCHostSettings s;
        s.aspect = wide ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
        SCHostSetSettings(s);
        gxtest::ScreenSetup();  // a black picture
        HomeButtonMgr().DrawBanIconHBM = t;
        DrawBanIcon(nullptr);
    }
    struct Saved {
        bool BanIconReady;
        f32 DrawBanIconHBM;
        Saved& operator=(const HomeButtonMgr_Z& m) {
            BanIconReady = m.BanIconReady;
            DrawBanIconHBM = m.DrawBanIconHBM;
            return *this;
        }
    } m_Was{};
};

// The icon's red at full opacity (colour 0.5 shows the picture's own 220, 30, 30).
constexpr int kRed = 220, kOther = 30;

TEST_F(HomeButtonMgrDraw_ZTest, TheIconIs56UnitsWideOr42At16By9WithItsOpacityRamp) {
    struct Case {
        bool wide;
        f32 t;
        u32 x, y;
        f32 strength;  // 0: the black picture untouched
    };
    const Case cases[] = {
        {false, 1.0f, 60, 33, 1.0f},   // the ring's top
        {false, 1.0f, 85, 60, 1.0f},   // its right side
        {false, 1.0f, 60, 60, 1.0f},   // the bar through the centre
        {false, 1.0f, 33, 33, 0.0f},   // a transparent corner
        {false, 1.0f, 89, 60, 0.0f},   // right of the quad
        {false, 1.0f, 60, 89, 0.0f},   // below it
        {true, 1.0f, 85, 60, 0.0f},    // 16:9: the quad ends at 74
        {true, 1.0f, 72, 60, 1.0f},    // where its ring's right side now is
        {false, 1.4f, 60, 33, 0.5f},   // fading in: 5 x (1.5 - t)
        {false, 1.45f, 60, 33, 0.25f},
        {false, 0.1f, 60, 33, 0.5f},   // fading out: 5 x t
        {false, -0.01f, 60, 33, 0.0f}, // over: not drawn
    };
    for (const Case& c : cases) {
        Draw(c.wide, c.t);
        const GXColor got = GXHostPeekColor(c.x, c.y);
        const int r = int(kRed * c.strength), o = int(kOther * c.strength);
        EXPECT_LE(std::abs(got.r - r), 8) << c.wide << " t " << c.t << " at " << c.x << "," << c.y << ": " << int(got.r);
        EXPECT_LE(std::abs(got.g - o), 8) << c.wide << " t " << c.t << " at " << c.x << "," << c.y << ": " << int(got.g);
        EXPECT_LE(std::abs(got.b - o), 8) << c.wide << " t " << c.t << " at " << c.x << "," << c.y << ": " << int(got.b);
    }
}

TEST_F(HomeButtonMgrDraw_ZTest, AnotherDrawerReplacesTheDefaultAndNullRestoresIt) {
    static int calls = 0;
    calls = 0;
    SetHomeButtonBanDrawer([](const HomeButtonBanQuad_Z&, const u8*, void* info) { calls += info == &calls; });
    Draw(false, 1.0f);
    EXPECT_EQ(calls, 0);  // drawInfo was null
    HomeButtonMgr().DrawBanIconHBM = 1.0f;
    DrawBanIcon(&calls);
    EXPECT_EQ(calls, 1);
    EXPECT_LE(GXHostPeekColor(60, 33).r, 8);  // not drawn with GX
    SetHomeButtonBanDrawer(nullptr);
    Draw(false, 1.0f);
    EXPECT_GE(GXHostPeekColor(60, 33).r, kRed - 8);
}

}  // namespace
