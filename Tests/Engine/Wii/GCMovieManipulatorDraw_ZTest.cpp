// The movie's draw on the console renderer: the decoded picture through the texture stages, the
// copy stretched into its pillarboxed rectangle, the black bars, the renderer's states around it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

class GCMovieManipulatorDraw : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        m_Root = fs::temp_directory_path() / ("gcmovie_draw_test_" + std::to_string(::getpid()));
        fs::create_directories(m_Root);
        std::ofstream(m_Root / "User.vsc") << "// start-up script\n";
        DVDHostSetRoot(m_Root.string());
        DVDInit();
        FileHdl_Z::ResetCheckDisk();
        MovieHostReset();
        OSHostSetVirtualClock(true);
        gData.MainRdr = R.get();
        Renderer_Z::ScreenRatio = 16.0f / 9.0f;
        Renderer_Z::PixelRatio = 1.0f;
        // An orange picture (studio-range Y'CbCr of about 255, 128, 0).
        TestMovieSpec clip;
        clip.Width = 64;
        clip.Height = 48;
        clip.Frames.assign(4, TestMovieColour{151, 201, 44});
        std::string error;
        ASSERT_TRUE(WriteTestMovie((m_Root / "CLIP.BIK").string(), clip, &error)) << error;
    }
    void TearDown() override {
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        gData.MainRdr = nullptr;
        MovieHostReset();
        fs::remove_all(m_Root);
        GCRenderer_ZTest::TearDown();
    }
    fs::path m_Root;
};

TEST_F(GCMovieManipulatorDraw, ThePictureFillsItsRectangleBetweenBlackBars) {
    GCMovieManipulator_Z m;
    ASSERT_TRUE(m.Open("Clip", 0));
    OSHostAdvanceTicks(OS_TIMER_CLOCK / 50);
    m.Update(1.0f / 50.0f);
    ASSERT_EQ(m.SkipThisFrame, 0);
    // Something under the movie, which the bars must cover.
    GXSetCopyClear(GXColor{40, 80, 120, 255}, 0x00FFFFFF);
    GXSetTexCopySrc(0, 0, 640, 480);
    static u8 scratch[640 * 480 * 4] __attribute__((aligned(32)));
    GXSetTexCopyDst(640, 480, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(scratch, GX_TRUE);
    GXHostRecord(true);
    GXHostClearRecord();
    DrawInfo_Z info;
    info.VpIndex = 6;
    info.W = 640.0f;
    info.H = 480.0f;
    m.Draw(info);
    GXHostRecord(false);
    // A 4:3 picture on a 16:9 screen: 480 wide from x = 80.
    EXPECT_FLOAT_EQ(m.Left, 80.0f);
    EXPECT_FLOAT_EQ(m.Right, 560.0f);
    u8 want[3];
    Bink_YCrCb_to_RGB(151, 201, 44, want);
    for (u32 x : {82u, 200u, 320u, 557u}) {
        for (u32 y : {1u, 240u, 478u}) {
            const GXColor c = GXHostPeekColor(x, y);
            SCOPED_TRACE(testing::Message() << x << " " << y);
            // The 6-bit buffer and the stages: within 6 of the reference.
            EXPECT_NEAR(c.r, want[0], 6);
            EXPECT_NEAR(c.g, want[1], 6);
            EXPECT_NEAR(c.b, want[2], 6);
        }
    }
    for (u32 x : {0u, 40u, 78u, 562u, 639u}) {
        const GXColor c = GXHostPeekColor(x, 240);
        EXPECT_EQ(c.r + c.g + c.b, 0) << x;
    }
    // The drawing's sync token, after the picture, and the renderer's perspective back at the end.
    const auto& calls = GXHostRecorded();
    const auto token = std::find(calls.begin(), calls.end(), "GXSetDrawSync(0x4444)");
    EXPECT_NE(token, calls.end());
    const auto copy = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("GXCopyTex", 0) == 0; });
    EXPECT_LT(token - calls.begin(), copy - calls.begin());
    EXPECT_EQ(m.Textures.drawing[0], 1);
    EXPECT_EQ(R->GetRenderContextKey(), ~0u);  // forgotten with the restored render states
}

TEST_F(GCMovieManipulatorDraw, NothingIsDrawnBeforeTheFirstFrame) {
    GCMovieManipulator_Z m;
    ASSERT_TRUE(m.Open("Clip", 0));
    GXHostRecord(true);
    GXHostClearRecord();
    DrawInfo_Z info;
    info.W = 640.0f;
    info.H = 480.0f;
    m.Draw(info);
    EXPECT_TRUE(GXHostRecorded().empty());
    GXHostRecord(false);
}

}  // namespace
