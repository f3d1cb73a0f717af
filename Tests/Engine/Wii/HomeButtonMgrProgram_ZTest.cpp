// The Home Button Menu inside the running program: the frame's end opens it, and its choice either
// returns to the game or ends the program.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/HBM/HBMHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramState.h"

namespace {

struct Remote : HomeButtonRemotes_Z {
    std::deque<u32> presses;
    int reads = 0;
    s32 Probe(s32 c) override { return c == 0 ? 0 : -1; }
    s32 Read(s32 c, HomeButtonSample_Z* out, s32) override {
        if (c != 0) return 0;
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
u32 g_FrameOfLaunch = 0;
u32 g_FramesSeenAfterMenu = 0;

void OnEnd(OSHostEnd end, uint32_t) {
    g_End = end;
    ++g_Ends;
}

// What the remote input does once a frame: start the manager, age it, press HOME once.
void RemoteInputStep(uint32_t) {
    if (HomeButtonMgr().StateHomeMenuButton == HBM_STATE_NONE) {
        InitHomeButtonMgr();
        LockHomeButtonMgr(0.0f);
    }
    UpdateHomeButtonMgr(1.0f / 60.0f);
    if (gData.FrameCount == g_FrameOfLaunch && HomeButtonMgr().StateHomeMenuButton == HBM_STATE_READY)
        LaunchHomeButtonMgr();
    if (HBMHostGetState().initCount > 0) ++g_FramesSeenAfterMenu;
    if (gData.FrameCount == 40) OSHostPressPower();
}

// Disabled: with the reading thread of the stream manager the overlay's data files do not all
// arrive before the launch frame in this in-process run; to be brought back with the overlay's
// end-to-end run.
class HomeButtonMgrProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        HBMHostReset();
        OSHostSetEndHandler(OnEnd);
        g_Ends = 0;
        g_FramesSeenAfterMenu = 0;
        g_Remote = Remote{};
        SetHomeButtonRemotes(&g_Remote);
        DVDHostSetRoot(std::string(TB_SOURCE_DIR) + "/Data/disc");
        VIHostSetRetraceHook(RemoteInputStep);
    }
    void TearDown() override {
        KillHomeButtonMgr();
        HomeButtonMgr().EndedProgram = false;
        HomeButtonMgr().TimeLockedHBM = -1.0f;
        SetHomeButtonRemotes(nullptr);
        VIHostSetRetraceHook(nullptr);
        CloseProgram();
        delete gData.Cons;
        gData.Cons = nullptr;
        HBMHostReset();
        ResetProgramState();
    }
    ReportCapture m_Report;
};

TEST_F(HomeButtonMgrProgramTest, DISABLED_BackReturnsToTheGameAndTheFramesGoOn) {
    g_FrameOfLaunch = 10;
    g_Remote.presses = {HBM_BUTTON_A};
    ConsoleMain();
    EXPECT_EQ(HBMHostGetState().initCount, 2u);  // the menu opened once
    EXPECT_EQ(g_Remote.reads, HBM_FADE_FRAMES + 1);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Shutdown);  // the power-off after frame 40
    EXPECT_EQ(gData.FrameCount, 40u);  // the frames went on after the menu
    EXPECT_GT(g_FramesSeenAfterMenu, 25u);
}

TEST_F(HomeButtonMgrProgramTest, DISABLED_ResetRestartsTheProgram) {
    g_FrameOfLaunch = 10;
    g_Remote.presses = {HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_A};
    ConsoleMain();
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Restart);
    EXPECT_TRUE(ResetPressed);
    EXPECT_LT(gData.FrameCount, 15u);  // the program closed right after the menu
    EXPECT_EQ(gData.ClassMgr, nullptr);
}

TEST_F(HomeButtonMgrProgramTest, DISABLED_TheConsoleMenuChoiceReturnsToIt) {
    g_FrameOfLaunch = 5;
    g_Remote.presses = {HBM_BUTTON_RIGHT, HBM_BUTTON_A};
    ConsoleMain();
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::ReturnToMenu);
}

}  // namespace
