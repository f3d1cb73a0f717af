// Start-up, the stop on a console request and shut-down.
#include "Engine/Runtime/Program/Main_Z.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/NetManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameHooks_G.h"
#include "Platform/AX/AX.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramState.h"

namespace {

// The hooks below write into these variables, and SetUp empties what the tests read from them.
std::vector<std::string> g_Created;
std::vector<std::string> g_Events;
std::string g_FailClass;
OSHostEnd g_End;
uint32_t g_EndCode;
int g_Ends;
uint32_t g_PowerAfter;

void OnCreated(const char* name) { g_Created.emplace_back(name); }
bool FailInit(const char* name) { return g_FailClass == name; }
// Recording the end and returning, instead of ending the process, is what lets a test look at the
// program's state afterwards.
void OnEnd(OSHostEnd end, uint32_t code) {
    g_End = end;
    g_EndCode = code;
    ++g_Ends;
}
void PowerAfterFrames(uint32_t retraces) {
    // Tested for equality, so the button is pressed once and not again at each later retrace.
    if (retraces == g_PowerAfter) OSHostPressPower();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        g_Created.clear();
        g_Events.clear();
        g_FailClass.clear();
        g_Ends = 0;
        // The start-up code reports each class through Created and asks FailInit whether to treat
        // its Init as failed. With g_FailClass empty, no class name matches and start-up runs
        // through.
        g_ProgramInitWatch.Created = OnCreated;
        g_ProgramInitWatch.FailInit = FailInit;
        OSHostSetEndHandler(OnEnd);
    }
    void TearDown() override {
        CloseProgram();  // empties whatever a test left in the slots
        // After a completed run the slot is already null and this does nothing. After a test that
        // called ProgramInit itself, the console may still be there. The slot is cleared so the
        // reset that follows finds no dangling pointer.
        delete gData.Cons;
        gData.Cons = nullptr;
        ResetProgramState();
    }
    // Runs the whole program for a number of frames, then a power-off request.
    void RunFrames(uint32_t frames) {
        // The count and the hook have to be in place before ConsoleMain, which runs the frame loop
        // and comes back only once the power request has ended the program.
        g_PowerAfter = frames;
        VIHostSetRetraceHook(PowerAfterFrames);
        ConsoleMain();
    }
};

TEST_F(ProgramTest, ManagersAreCreatedInStartUpOrder) {
    ReportCapture report;
    RunFrames(3);
    const std::vector<std::string> expected = {
        "ClassManager_Z",       "StreamManager_Z",   "AramManager_Z",      "GCRenderer_Z",
        "TextureManager_Z",     "RVInput_Z",         "GCSoundManager_Z",   "GCMovie_Z",
        "RVMcManager_Z",        "SurfaceCache_Z",    "GCParticlesManager_Z", "NetManager_Z",
        "VolatileMgr_Z",        "MaterialManager_Z", "WorldManager_Z",     "ColSurfaceCache_Z",
        "ColTriangleCache_Z",   "Mat4x4Buffer_Z",    "ManipulatorManager_Z", "GameManager_Z",
        "AnimationManager_Z",   "EffectManager_Z",   "SystemDatas_Z",      "ObjectBankManager_Z",
        "ParticlesManager_Z"};
    EXPECT_EQ(g_Created, expected);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Shutdown);
    // 1 during the first frame, +1 after each; the renderer's start-up took the first of the 3
    // retraces (its black picture), the two frames the other two.
    EXPECT_EQ(gData.FrameCount, 3u);
    // The program closed: every slot is empty again.
    EXPECT_EQ(gData.ClassMgr, nullptr);
    EXPECT_EQ(gData.Cons, nullptr);
    EXPECT_EQ(gData.SurfaceCache, nullptr);
    // Start-up announces its stages in the report, and the engine's stage has to come before the
    // game's.
    EXPECT_NE(report.Text().find("> Target Init :\n"), std::string::npos);
    EXPECT_LT(report.Text().find("> Tivex Init :\n"), report.Text().find("> Game Init :\n"));
}

// Closing frees the texts and forgets their table, so the same language set again in a program
// started after it loads its table anew instead of standing as loaded with no text.
TEST_F(ProgramTest, ClosingForgetsTheLoadedTextTableSoTheSameLanguageLoadsAgain) {
    ReportCapture report;
    RunFrames(2);
    char text[] = "Round";
    // RunFrames has already closed the program, which left no language loaded. Setting the number
    // by hand opens the table for AddString without loading a file.
    Language_Z::LangLoaded = 1;
    // The size includes the terminating zero: five letters make 6.
    AddString(206, text, sizeof text);
    ASSERT_STREQ(TT(206), "Round");
    CloseProgram();
    EXPECT_EQ(Language_Z::LangLoaded, -1);
    EXPECT_EQ(Language_Z::LangLoadedConsole, -1);
    EXPECT_STRNE(TT(206), "Round");
    Language_Z::ResetForTests();
}

// A renderer that start-up did not create, so its address tells whether the slot was left alone.
struct KeptRenderer : Renderer_Z {
    int begins = 0;
    void BeginRender() override { ++begins; }
};

TEST_F(ProgramTest, PrefilledSlotIsKeptAndScriptAndNetManagersAreRebuilt) {
    auto* renderer = new KeptRenderer;
    // Allocated on the heap because the slot owns what it holds: closing the program deletes it.
    gData.MainRdr = renderer;
    NetManager_Virtual_Z staleNet;
    // This one lives on the stack, so start-up may only overwrite the pointer and must not delete
    // the old manager.
    gData.NetMgr = &staleNet;
    ASSERT_TRUE(ProgramInit());
    EXPECT_EQ(gData.MainRdr, renderer);
    for (const std::string& name : g_Created) {
        EXPECT_NE(name, "GCRenderer_Z");
        EXPECT_NE(name, "Renderer_Z");
    }
    EXPECT_NE(gData.NetMgr, &staleNet);
    EXPECT_NE(gData.NetMgr, nullptr);
    EXPECT_NE(gData.ScriptMgr, nullptr);
    EXPECT_FALSE(gData.NetMgr->IsInSession());
    EXPECT_EQ(gData.StageFlags, 15u);
    // Only the bits of the mask have to be set; other debug flags may be on as well.
    EXPECT_EQ(gData.DebugFlags & 0x45000u, 0x45000u);
}

TEST_F(ProgramTest, FailingGuardedInitStopsCreationWithTheFatalBox) {
    g_FailClass = "GCSoundManager_Z";
    ReportCapture report;
    gData.Cons = nullptr;
    EXPECT_FALSE(ProgramInit());
    // The class is reported as created before its Init fails, so it is the last name recorded, and
    // creation goes no further.
    EXPECT_EQ(g_Created.back(), "GCSoundManager_Z");
    EXPECT_EQ(g_End, OSHostEnd::Fatal);
    EXPECT_EQ(g_EndCode, 3u);
    // The box carries the fallback error text and no class name, which the next check confirms. A
    // maintainer has to find the failing class from the creation order.
    EXPECT_NE(report.Text().find("Fatal error\r\nAdd an Error message in ErrorLangugage_Z\r\n"), std::string::npos);
    EXPECT_EQ(report.Text().find("GCSoundManager_Z"), std::string::npos);
    // The movie manager comes right after the sound manager, so its empty slot shows that start-up
    // really stopped there.
    EXPECT_EQ(gData.MovieMgr, nullptr);
}

// Records, at its deletion, what the stop had done by then.
struct WatchedRenderer : Renderer_Z {
    // The deletion happens in the middle of the stop, which makes the destructor a probe: the
    // picture must already be black, the sound silent and the stream manager gone before the
    // renderer goes.
    ~WatchedRenderer() override {
        g_Events.push_back(VIHostIsBlack() ? "black" : "not black");
        g_Events.push_back(AXGetMasterVolume() == 0 ? "silent" : "loud");
        g_Events.push_back(gData.StreamMgr ? "stream alive" : "stream gone");
    }
};

struct StopCase {
    bool reset, power, menu;
    int32_t drive;
    OSHostEnd expected;
};

class StopTest : public ProgramTest, public ::testing::WithParamInterface<StopCase> {};

// Several requests can be raised at once and one of them wins. EndFrame then carries out the whole
// stop: it blacks out the picture, mutes the sound, deletes the managers and ends the program in
// the chosen way.
TEST_P(StopTest, RequestPriorityAndBlackOutBeforeDeletion) {
    const StopCase& c = GetParam();
    ASSERT_TRUE(ProgramInit());
    // The renderer is swapped after start-up, so the start-up itself runs with the ordinary one.
    delete gData.MainRdr;
    gData.MainRdr = new WatchedRenderer;
    VIHostReset();
    // The picture has to be visible beforehand, or a black screen at deletion would prove nothing.
    // Video settings wait for a flush before they take effect.
    VISetBlack(false);
    VIFlush();
    // Without a request the frame ends normally and the program goes on.
    EXPECT_FALSE(EndFrame());
    ResetPressed = c.reset;
    WiiShutDownPressed = c.power;
    WiiReturnMenuPressed = c.menu;
    DVDHostSetDriveStatus(c.drive);
    uint32_t reconnects = WPADHostGetReconnectCount();
    EXPECT_TRUE(EndFrame());
    EXPECT_EQ(g_End, c.expected);
    if (c.expected == OSHostEnd::Restart) {
        EXPECT_EQ(g_EndCode, 1u);
    }
    // The exact list also shows that the renderer was deleted once and not twice.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"black", "silent", "stream gone"}));
    EXPECT_EQ(gData.MainRdr, nullptr);
    EXPECT_EQ(gData.SoundMgr, nullptr);
    EXPECT_EQ(WPADHostGetReconnectCount(), reconnects + 1);
}

// Power beats the menu, and the menu beats reset. Reset alone restarts the program, but with the
// drive cover open it becomes a reboot. Power isn't affected by the drive: with no disc it still
// shuts down.
INSTANTIATE_TEST_SUITE_P(Requests, StopTest,
                         ::testing::Values(StopCase{true, true, true, DVD_STATE_END, OSHostEnd::Shutdown},
                                           StopCase{true, false, true, DVD_STATE_END, OSHostEnd::ReturnToMenu},
                                           StopCase{true, false, false, DVD_STATE_END, OSHostEnd::Restart},
                                           StopCase{true, false, false, DVD_STATE_COVER_OPEN, OSHostEnd::Reboot},
                                           StopCase{false, true, false, DVD_STATE_NO_DISK, OSHostEnd::Shutdown}));

TEST_F(ProgramTest, MemoryStatusFormat) {
    ReportCapture report;
    PrintMemoryStatus(nullptr);
    const std::string& t = report.Text();
    // Searching backwards from position 0 can only match at the start, so this checks how the
    // report begins.
    EXPECT_EQ(t.rfind("\n\n> Memory Status :\n>              start       end         size         usage\n", 0), 0u);
    // Sizes are whole units of 1024 bytes, rounded down: 0x803ffffe - 0x80004000 = 4177918 bytes,
    // which is 4079.99 and prints as 4079. The stack's 0x4b000 bytes give 300 and the 0x10000
    // after it give 64.
    EXPECT_NE(t.find(">     ELF      0x80004000  0x803ffffe  00004079 ko\n"), std::string::npos);
    EXPECT_NE(t.find(">     STACK    0x80400000  0x8044b000  00000300 ko\n"), std::string::npos);
    EXPECT_NE(t.find(">     DBSTACK  0x8044b000  0x8045b000  00000064 ko\n"), std::string::npos);
    // The heap's bounds are not fixed by the test, so only the start of its line is checked.
    EXPECT_NE(t.find(">     HEAP     0x"), std::string::npos);
    EXPECT_NE(t.find(" mo\n\n\n"), std::string::npos);
}

// The host's console lines: kept in order, bounded, one line each.
TEST(ProgramStartCommands, KeptInOrderWithinTheirBounds) {
    // The command list belongs to the whole process, so it is emptied here and again at the end.
    ProgramClearStartCommands();
    EXPECT_TRUE(ProgramAddStartCommand("PlayLevel DEMO"));
    EXPECT_TRUE(ProgramAddStartCommand("PrintMemStatus"));
    EXPECT_FALSE(ProgramAddStartCommand(nullptr));
    EXPECT_FALSE(ProgramAddStartCommand(""));
    // A line break is refused, since it would turn one command into two lines.
    EXPECT_FALSE(ProgramAddStartCommand("A\nB"));
    // The limit includes the terminating zero: a text as long as the limit is refused, and one
    // character less is accepted.
    EXPECT_FALSE(ProgramAddStartCommand(std::string(kProgramMaxStartCommandLength, 'A').c_str()));
    EXPECT_TRUE(ProgramAddStartCommand(std::string(kProgramMaxStartCommandLength - 1, 'A').c_str()));
    // The four refused commands left no gap and no entry: only the three accepted ones count.
    ASSERT_EQ(ProgramStartCommandCount(), 3);
    EXPECT_STREQ(ProgramStartCommand(0), "PlayLevel DEMO");
    EXPECT_STREQ(ProgramStartCommand(1), "PrintMemStatus");
    EXPECT_EQ(ProgramStartCommand(3), nullptr);
    EXPECT_EQ(ProgramStartCommand(-1), nullptr);
    while (ProgramStartCommandCount() < kProgramMaxStartCommands) ASSERT_TRUE(ProgramAddStartCommand("X"));
    // A full list refuses the new command and keeps the old ones.
    EXPECT_FALSE(ProgramAddStartCommand("Y"));
    ProgramClearStartCommands();
    EXPECT_EQ(ProgramStartCommandCount(), 0);
}

TEST(Globals, InitialValuesAndFixedAnswers) {
    GCGlobals g;
    EXPECT_EQ(g.Cons, nullptr);
    EXPECT_EQ(g.XRamMgr, nullptr);
    EXPECT_STREQ(g.AppPath, ".\\");
    EXPECT_FLOAT_EQ(g.TimeFactor, 1.0f);
    EXPECT_TRUE(g.TimerToCalibrate);
    // Values other than 0, so the zeros checked below must have been written by the call, even
    // though it answers false.
    s32 a = 7, b = 9;
    EXPECT_FALSE(g.GetMgrSize(*reinterpret_cast<const Name_Z*>(&a), a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    GlobalsDate_Z d = g.GetDate();
    EXPECT_EQ(d.Field0 + d.Field1 + d.Field2 + d.Field3 + d.Field4 + d.Field5, 0);
}

TEST(NetManager_Virtual_Z, FixedAnswersAndTheTime) {
    NetManager_Virtual_Z net;
    EXPECT_FALSE(net.IsInSession());
    EXPECT_TRUE(net.IsMasterSession());
    EXPECT_EQ(net.Init(), 10);
    EXPECT_EQ(net.Migrate_NetObjet(1, 2), 3);
    u32 first = 5, second = 6;
    // The call clears its first argument and leaves the second alone, hence the 6 that remains.
    net.ScanForNewSlave_NetObjet(first, second);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 6u);
    ASSERT_NE(NetManager_Z::Descriptors, nullptr);
    // On the virtual clock no real time slips in between setting the tick and reading it. Two
    // seconds' worth of ticks then gives exactly 2.0 in both times.
    OSHostSetVirtualClock(true);
    OSHostSetTick(OS_TIMER_CLOCK * 2);
    net.FixNetTime();
    EXPECT_FLOAT_EQ(net.NetTime1, 2.0f);
    EXPECT_FLOAT_EQ(net.NetTime2, 2.0f);
}

}  // namespace
