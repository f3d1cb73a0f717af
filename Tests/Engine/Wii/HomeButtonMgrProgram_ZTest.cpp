// The Home Button Menu inside the running program: the frame's end opens it, and its choice either
// returns to the game or ends the program.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/HBM/HBMGXPainter.h"
#include "Platform/HBM/HBMHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

struct Remote : HomeButtonRemotes_Z {
    std::deque<u32> presses;
    int reads = 0;
    std::function<void(int)> onRead;  // at each menu frame's read, with the count of reads before it
    s32 Probe(s32 c) override { return c == 0 ? 0 : -1; }
    s32 Read(s32 c, HomeButtonSample_Z* out, s32) override {
        if (c != 0) return 0;
        if (onRead) onRead(reads);
        ++reads;
        out[0] = HomeButtonSample_Z{};
        if (!presses.empty()) {
            out[0].hold = out[0].trigger = presses.front();
            presses.pop_front();
        }
        return 1;
    }
};

Remote g_Remote;
OSHostEnd g_End;
int g_Ends = 0;
u32 g_FrameOfLaunch = 0;  // the first frame HOME may be pressed
u32 g_LaunchedAt = 0;     // the frame it was
bool g_PowerPressed = false;
u32 g_FramesSeenAfterMenu = 0;
constexpr u32 kFramesAfterLaunch = 30;  // then the power button
constexpr u32 kGiveUpFrame = 3000;      // the files never came: end the run

void OnEnd(OSHostEnd end, uint32_t) {
    g_End = end;
    ++g_Ends;
}

// What the remote input does once a frame: the test's remotes, age the manager, press HOME
// once, power off later. These frames are not paced: each frame's stream step waits for the
// reading thread (as in a headless run), so the files arrive on the same frames however busy the
// machine is, and HOME is pressed on the first frame from the launch frame on that finds the menu
// ready.
void RemoteInputStep(uint32_t) {
    // The renderer's start-up waits one retrace (the black picture) before the first frame.
    if (gData.FrameCount == 0) return;
    // The input layer started the manager (with the remote libraries as its remotes).
    SetHomeButtonRemotes(&g_Remote);
    if (HomeButtonMgr().StateHomeMenuButton == HBM_STATE_NONE) InitHomeButtonMgr();
    EXPECT_EQ(HomeButtonMgr().TimeLockedHBM, 0.0f);  // the game unlocked it
    UpdateHomeButtonMgr(1.0f / 60.0f);
    if (!g_LaunchedAt && gData.FrameCount >= g_FrameOfLaunch) {
        if (HomeButtonMgr().StateHomeMenuButton == HBM_STATE_READY) {
            LaunchHomeButtonMgr();
            g_LaunchedAt = gData.FrameCount;
        }
    }
    if (HBMHostGetState().initCount > 0) ++g_FramesSeenAfterMenu;
    const u32 powerAt = g_LaunchedAt ? g_LaunchedAt + kFramesAfterLaunch : kGiveUpFrame;
    if (!g_PowerPressed && gData.FrameCount >= powerAt) {
        g_PowerPressed = true;
        OSHostPressPower();
    }
}

class HomeButtonMgrProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        HBMHostReset();
        OSHostSetEndHandler(OnEnd);
        g_Ends = 0;
        g_FramesSeenAfterMenu = 0;
        g_LaunchedAt = 0;
        g_PowerPressed = false;
        g_Remote = Remote{};
        SetHomeButtonRemotes(&g_Remote);
        // The menu's files and a start-up script that opens nothing.
        m_Disc = std::make_unique<TempDisc>();
        const std::filesystem::path hbm = std::filesystem::path(TB_SOURCE_DIR) / "Data/disc/HBMDatas";
        for (const auto& e : std::filesystem::directory_iterator(hbm)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            m_Disc->Write("disc/HBMDatas/" + e.path().filename().string(), bytes.str());
        }
        m_Disc->Write("disc/User.vsc", "// Nothing to open.\n");
        VIHostSetRetraceHook(RemoteInputStep);
        StreamManager_Z::SetFrameWaitsForThread(true);
    }
    void TearDown() override {
        StreamManager_Z::SetFrameWaitsForThread(false);
        KillHomeButtonMgr();
        HomeButtonMgr().EndedProgram = false;
        HomeButtonMgr().TimeLockedHBM = -1.0f;
        SetHomeButtonRemotes(nullptr);
        VIHostSetRetraceHook(nullptr);
        CloseProgram();
        delete gData.Cons;
        gData.Cons = nullptr;
        HBMHostReset();
        m_Disc.reset();
        ResetProgramState();
    }
    std::unique_ptr<TempDisc> m_Disc;
    ReportCapture m_Report;
};

TEST_F(HomeButtonMgrProgramTest, BackReturnsToTheGameAndTheFramesGoOn) {
    g_FrameOfLaunch = 10;
    g_Remote.presses = {HBM_BUTTON_A};
    ConsoleMain();
    ASSERT_GE(g_LaunchedAt, g_FrameOfLaunch);
    EXPECT_EQ(HBMHostGetState().initCount, 2u);  // the menu opened once
    EXPECT_EQ(g_Remote.reads, HBM_FADE_FRAMES + 1);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Shutdown);  // the power-off after frame 40
    EXPECT_EQ(gData.FrameCount, g_LaunchedAt + kFramesAfterLaunch);  // the frames went on after the menu
    EXPECT_GT(g_FramesSeenAfterMenu, 25u);
}

TEST_F(HomeButtonMgrProgramTest, TheOverlayIsShownWhileOpen) {
    HBMGXPainter painter;
    HBMHostSetPainter(&painter);
    g_FrameOfLaunch = 10;
    g_Remote.presses = {0, 0, 0, HBM_BUTTON_RIGHT, 0, 0, HBM_BUTTON_A};
    // The shown picture's pixel at a choice's centre: the last menu frame drawn.
    static u32 seen[2][2];
    auto atChoice = [](int32_t choice) {
        float r[4];
        HBMHostChoiceRect(choice, r);
        const float w = HBMHostGetState().wide ? 416.0f : 304.0f;
        const VIHostFrame frame = VIHostGetFrame();
        std::vector<uint8_t> rgb;
        HostFrameToRGB(frame, rgb);
        const u32 x = u32(((r[0] + r[2]) * 0.5f + w) / (2 * w) * frame.width);
        const u32 y = u32(((r[1] + r[3]) * 0.5f + 228) / 456 * frame.height);
        const uint8_t* p = &rgb[(size_t(y) * frame.width + x) * 3];
        return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8);
    };
    g_Remote.onRead = [&](int before) {
        if (before == 2 || before == 6) {  // the focus on "back", then on "console menu"
            seen[before / 4][0] = atChoice(0);
            seen[before / 4][1] = atChoice(1);
        }
    };
    ConsoleMain();
    HBMHostSetPainter(nullptr);
    ASSERT_GE(g_LaunchedAt, g_FrameOfLaunch);
    // Through the video's YUV and back: a few steps off.
    auto near = [](u32 got, uint32_t rgba) {
        for (int shift : {24, 16, 8})
            if (std::abs(int((got >> shift) & 255) - int((rgba >> shift) & 255)) > 10) return false;
        return true;
    };
    EXPECT_TRUE(near(seen[0][0], HBM_COLOR_FOCUS));
    EXPECT_TRUE(near(seen[0][1], HBM_COLOR_CHOICE));
    EXPECT_TRUE(near(seen[1][0], HBM_COLOR_CHOICE));
    EXPECT_TRUE(near(seen[1][1], HBM_COLOR_FOCUS));
}

TEST_F(HomeButtonMgrProgramTest, ResetRestartsTheProgram) {
    g_FrameOfLaunch = 10;
    g_Remote.presses = {HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_A};
    ConsoleMain();
    ASSERT_GE(g_LaunchedAt, g_FrameOfLaunch);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Restart);
    EXPECT_TRUE(ResetPressed);
    EXPECT_LT(gData.FrameCount, g_LaunchedAt + 5);  // the program closed right after the menu
    EXPECT_EQ(gData.ClassMgr, nullptr);
}

TEST_F(HomeButtonMgrProgramTest, TheConsoleMenuChoiceReturnsToIt) {
    g_FrameOfLaunch = 5;
    g_Remote.presses = {HBM_BUTTON_RIGHT, HBM_BUTTON_A};
    ConsoleMain();
    ASSERT_GE(g_LaunchedAt, g_FrameOfLaunch);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::ReturnToMenu);
}

}  // namespace
