// The global and debug console commands: their refusals and effects, and the registry of every
// command the engine registers.
#include "Engine/Runtime/Program/GlobalCommands_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCConsole_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Stores each requested name as its own std::string, so the text outlives the caller's buffer and
// the tests can compare the whole sequence of shots.
struct RecordingRenderer : Renderer_Z {
    void MakeScreenShot(char* name) override { shots.emplace_back(name); }
    std::vector<std::string> shots;
};

// Counts collections instead of running one. The 0 it returns is not what the command answers: the
// CheckHandles test expects 1 together with one counted call.
struct CountingClassManager : ClassManager_Z {
    s32 CheckHandles() override {
        ++collections;
        return 0;
    }
    int collections = 0;
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        // These four values live outside gData, so the reset in TearDown does not restore them.
        // Tests change them, hence the fresh start here; a counter of 1 makes the first generated
        // screenshot name end in 001.
        ScreenShotCounter = 1;
        FLAG_BoxPatchClip = true;
        PreviousTime = 0.0f;
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        // The console has to be reachable through gData before the registrations below, because
        // RegisterGlobalCommands and the renderer's constructor are handed no console of their
        // own.
        gData.Cons = &cons;
        cons.Init();
        cons.AddCommand("PrintMemStatus", PrintMemStatus_Command, "No Comment");
        RegisterGlobalCommands();
        renderer = new RecordingRenderer;  // registers "DisplayImage"
        gData.MainRdr = renderer;
        gData.InputMgr = &input;
        // Two devices give SwapStartButton the valid indices 0 and 1, and give AddJoyStick a known
        // count to raise from 2 to 3.
        input.AddDevice();
        input.AddDevice();
        gData.ClassMgr = &classes;
        gData.SystemDatas = &systemDatas;
    }
    // The fixture's members are destroyed only after TearDown returns, so resetting gData here
    // drops the global pointers to them while they are still alive. The renderer is the one object
    // made with new, so it is deleted by hand.
    void TearDown() override {
        delete renderer;
        gData = GCGlobals();
    }
    // The result is the command's answer, not proof that it took effect: several commands return 1
    // for arguments they refuse, which is why the tests also check the state left behind.
    s32 Run(const char* line) { return cons.InterpCommand(line, 0); }

    Console_Z cons;
    RecordingRenderer* renderer = nullptr;
    InputPlatForm_Z input;
    CountingClassManager classes;
    SystemDatas_Z systemDatas;
};

TEST_F(CommandsTest, SetFrame) {
    // Start values that no accepted call below produces, so an unwanted write by a refused line
    // would show.
    gData.FixedStep = 0.5f;
    gData.LastTime = -1.0f;
    for (const char* refused : {"SetFrame -1", "SetFrame abc", "SetFrame", "SetFrame 1 2"}) {
        EXPECT_EQ(Run(refused), 1) << refused;
        EXPECT_FLOAT_EQ(gData.FixedStep, 0.5f) << refused;
        EXPECT_TRUE(gData.TimerToCalibrate) << refused;
    }
    // Sets the host clock to three seconds' worth of ticks. An accepted step must take LastTime
    // from that clock, hence 3.0, and clear TimerToCalibrate.
    OSHostSetTick(OS_TIMER_CLOCK * 3);
    EXPECT_EQ(Run("sf 0.02"), 1);
    EXPECT_FLOAT_EQ(gData.FixedStep, 0.02f);
    EXPECT_FALSE(gData.TimerToCalibrate);
    EXPECT_NEAR(gData.LastTime, 3.0f, 1e-3f);
    // Zero is the lowest accepted step; only the negative value above was refused.
    EXPECT_EQ(Run("SetFrame 0"), 1);
    EXPECT_FLOAT_EQ(gData.FixedStep, 0.0f);
}

TEST_F(CommandsTest, ExitAndPauseRaiseThePauseFlag) {
    EXPECT_EQ(Run("x"), 1);
    // IsFlagEnable yields the masked bit rather than a bool, so it is compared with the flag
    // itself.
    EXPECT_EQ(cons.IsFlagEnable(CONSOLE_PAUSED), CONSOLE_PAUSED);
    // Cleared between the two commands, otherwise the check after Pause would pass on the flag
    // that x had raised.
    cons.DisableFlag(CONSOLE_PAUSED);
    EXPECT_EQ(Run("Pause"), 1);
    EXPECT_EQ(cons.IsFlagEnable(CONSOLE_PAUSED), CONSOLE_PAUSED);
    EXPECT_EQ(Run("Help"), 1);
}

TEST_F(CommandsTest, TimeFactorBlockFrameAndRandomSeed) {
    // Rows run in order on the same TimeFactor, so a refused row expects the last accepted value.
    // 4.99 is taken, while 5, 0 and -1 leave it alone; after 0.5 is set, two arguments or a
    // non-number leave 0.5.
    const struct {
        const char* line;
        float factor;
    } factors[] = {{"SetTimeFactor 4.99", 4.99f}, {"SetTimeFactor 5", 4.99f}, {"SetTimeFactor 0", 4.99f},
                   {"SetTimeFactor -1", 4.99f},  {"stf 0.5", 0.5f},           {"SetTimeFactor 2 3", 0.5f},
                   {"SetTimeFactor x", 0.5f}};
    for (const auto& row : factors) {
        EXPECT_EQ(Run(row.line), 1) << row.line;
        EXPECT_FLOAT_EQ(gData.TimeFactor, row.factor) << row.line;
    }

    // A negative step is not refused but replaced by 2.0, which also fills BlockFrameLeft. Without
    // an argument the command switches blocking off.
    EXPECT_EQ(Run("sbf -3"), 1);
    EXPECT_TRUE(gData.BlockFrame);
    EXPECT_FLOAT_EQ(gData.BlockFrameStep, 2.0f);
    EXPECT_FLOAT_EQ(gData.BlockFrameLeft, 2.0f);
    EXPECT_EQ(Run("SetBlockFrame 0.5"), 1);
    EXPECT_FLOAT_EQ(gData.BlockFrameStep, 0.5f);
    EXPECT_EQ(Run("SetBlockFrame"), 1);
    EXPECT_FALSE(gData.BlockFrame);

    // The seed is cut to an integer: 7.9 must give the same first number as seed 7. Seed 8 must
    // give a different one, which rules out rounding up.
    EXPECT_EQ(Run("InitRandomSeed 7.9"), 1);
    const float a = Random();
    InitRandom(7);
    EXPECT_EQ(Random(), a);
    InitRandom(8);
    EXPECT_NE(Random(), a);
    EXPECT_EQ(Run("InitRandomSeed"), 0);
    EXPECT_EQ(Run("InitRandomSeed seven"), 0);
    EXPECT_EQ(Run("InitRandomSeed 99999999999999"), 1);  // clamped, never undefined
}

TEST_F(CommandsTest, PathsLibrariesAndRegistry) {
    // DBPath is built from CurDir plus the argument in upper case without its trailing backslash.
    // DFPath below is upper-cased too but gets no CurDir prefix.
    std::strcpy(gData.CurDir, ".\\");
    EXPECT_EQ(Run("SetDBPath data\\"), 1);
    EXPECT_STREQ(gData.DBPath, ".\\DATA");
    EXPECT_EQ(Run("SetDBPath"), 0);
    EXPECT_EQ(Run("SetDFPath save"), 1);
    EXPECT_STREQ(gData.DFPath, "SAVE");
    EXPECT_EQ(Run("SetDFPath a b"), 0);
    EXPECT_EQ(Run("SetBFPath"), 0);
    EXPECT_EQ(Run("SetBFPath world"), 1);
    EXPECT_EQ(Run("EnableBF read"), 1);
    EXPECT_EQ(Run("EnableBF Write"), 1);
    EXPECT_EQ(Run("EnableBF Both"), 0);
    EXPECT_EQ(Run("EnableBF"), 0);

    // Exactly one name, else nothing and true; a library that is not loaded answers false.
    for (const char* cmd : {"LoadObjectLib", "RemoveObjectLib", "LoadMaterialLib", "RemoveMaterialLib", "LoadFOnt",
                            "RemoveFOnt", "LoadSysRtc", "RemoveSysRtc"}) {
        EXPECT_EQ(Run(cmd), 1) << cmd;
        EXPECT_EQ(Run((std::string(cmd) + " a b").c_str()), 1) << cmd;
        EXPECT_EQ(Run((std::string(cmd) + " lib").c_str()), 0) << cmd;
    }

    EXPECT_EQ(Run("CheckHandles"), 1);
    EXPECT_EQ(classes.collections, 1);
    EXPECT_EQ(Run("AsynchCheckHandles"), 1);
    // Raised by hand to imitate work in progress; it is the same flag that Pause raises, so
    // AsynchCheckHandles refuses while it is set.
    cons.EnableFlag(CONSOLE_PAUSED);
    EXPECT_EQ(Run("AsynchCheckHandles"), 0);  // a collection or a load is already running
    EXPECT_EQ(Run("MemoryGraphColor"), 0);
    EXPECT_EQ(Run("MemoryGraphColor 1"), 1);
    EXPECT_EQ(Run("PrintFreeMem"), 1);

    EXPECT_EQ(input.GetNbDevices(), 2);
    EXPECT_EQ(Run("AddJoyStick"), 1);
    EXPECT_EQ(input.GetNbDevices(), 3);
}

TEST_F(CommandsTest, PrintMemStatusPrintsTheMemoryMap) {
    // Must exist before the command runs, so that the printed text is captured.
    ReportCapture report;
    EXPECT_EQ(Run("pms"), 1);
    EXPECT_NE(report.Text().find("PrintMemStatus Command"), std::string::npos);
}

// One row: the line, its result, and the debug flags it leaves from a given start.
struct FlagRow {
    const char* line;
    // Written over the whole flag word before the line runs, which makes each row independent of
    // the ones before it.
    u32 before;
    s32 result;
    // Compared with the whole word, so a row also shows that other bits stay put: DoSkelDynamic
    // OFF from 0x1001 must leave 0x1.
    u32 after;
};

TEST_F(CommandsTest, DebugFlagCommands) {
    // Commands differ in how they read arguments. PosPersoDebug and EnableProfiler answer 0
    // without one, while a bare DisplayFPS toggles, 0 to 0x10 and back. EnableDebugMOuse is
    // inverted: its bit 0x40000 means off, so 1 clears it and 0 sets it. DisableConsole accepts ON
    // in either case, yet 1 leaves a set bit cleared. The last three commands answer 1 and touch
    // no flag.
    const FlagRow rows[] = {
        {"PosPersoDebug 1", 0, 1, 0x8},        {"PosPersoDebug", 0, 0, 0},
        {"PosPersoDebug 0", 0x8, 1, 0},        {"ppd x", 0x8, 1, 0x8},
        {"EnableProfiler", 0, 0, 0},           {"EnableProfiler On", 0, 1, 0x4},
        {"EnableDmaProfiler 1", 0, 1, 0x8000}, {"EnableDmaProfiler 1 2", 0, 0, 0},
        {"edmo ON", 0x40000, 1, 0},            {"EnableDebugMOuse 0", 0, 1, 0x40000},
        {"EnableDebugMOuse 1", 0x40000, 1, 0}, {"EnableDebugMOuse OFF", 0, 1, 0x40000},
        {"EnableDebugMOuse", 0, 0, 0},         {"DisableMouseForCamera", 0, 1, 0x80000},
        {"DisplayFPS", 0, 1, 0x10},            {"DisplayFPS", 0x10, 1, 0},
        {"DisplayFPS 1", 0, 1, 0x10},          {"DisplayFPS x", 0, 1, 0},
        {"DisplayFPS 1 2", 0x10, 1, 0},        {"DisplayFrameBar", 0, 1, 0x20},
        {"DisableConsole ON", 0, 1, 0x40},     {"DisableConsole on", 0, 1, 0x40},
        {"DisableConsole 1", 0x40, 1, 0},      {"DisableConsole", 0, 1, 0x40},
        {"DisableIngameConsole", 0x800, 1, 0}, {"DisableAssert", 0, 1, 0x80},
        {"dmu", 0, 1, 0x100},                  {"DisableMOvie", 0, 1, 0x200},
        {"dst", 0, 1, 0x20000},                {"DisplaySTream 0", 0x20000, 1, 0},
        {"EnablePopupMenu", 0, 1, 0x100000},   {"EnablePopupMenu 0", 0x100000, 1, 0},
        {"EnablePopupMenu 1 2", 0, 0, 0},      {"EnableL2R2", 0, 1, 0x2000},
        {"CheckMemoryEveryFrame", 0, 1, 0x10000}, {"SkipMOvie", 0, 1, 0x400},
        {"DoSkelDynamic OFF", 0x1001, 1, 0x1}, {"DoSkelDynamic On", 0, 1, 0x1000},
        {"DoSkelDynamic", 0, 1, 0x1000},       {"DrawMEMInfos", 0, 1, 0x400000},
        {"DrawMEMInfos TRUE", 0, 1, 0x400000}, {"NbHandle", 0, 1, 0},
        {"CleanTempPic", 0, 1, 0},             {"DrawMemGraph", 0, 1, 0},
    };
    for (const FlagRow& row : rows) {
        gData.DebugFlags = row.before;
        EXPECT_EQ(Run(row.line), row.result) << row.line;
        EXPECT_EQ(gData.DebugFlags, row.after) << row.line;
    }
}

TEST_F(CommandsTest, RendererCommands) {
    // Takes three numbers or none. Two values or a non-number are refused with 0, and the bare
    // command restores 0, 1, 1.
    EXPECT_EQ(Run("SetGammaRamp 1 2"), 0);
    EXPECT_EQ(Run("SetGammaRamp 1 x 3"), 0);
    EXPECT_EQ(Run("SetGammaRamp 0.5 2 3"), 1);
    EXPECT_FLOAT_EQ(renderer->GammaRamp[0], 0.5f);
    EXPECT_FLOAT_EQ(renderer->GammaRamp[2], 3.0f);
    EXPECT_EQ(Run("SetGammaRamp"), 1);
    EXPECT_FLOAT_EQ(renderer->GammaRamp[0], 0.0f);
    EXPECT_FLOAT_EQ(renderer->GammaRamp[1], 1.0f);
    EXPECT_FLOAT_EQ(renderer->GammaRamp[2], 1.0f);

    const struct {
        const char* line;
        s32 result;
        // A function rather than a float, because the value must be read after the row's command
        // has run, not when the table is built.
        std::function<float()> read;
        float value;
    } pictures[] = {
        {"SetBrightness 0.3", 1, [&] { return renderer->Brightness; }, 0.3f},
        {"SetBrightness", 1, [&] { return renderer->Brightness; }, 0.0f},
        {"SetBrightness x", 0, [&] { return renderer->Brightness; }, 0.0f},
        {"SetContrast 2", 1, [&] { return renderer->Contrast; }, 2.0f},
        {"SetContrast", 1, [&] { return renderer->Contrast; }, 1.0f},
        {"SetGAmma 1.5", 1, [&] { return renderer->Gamma; }, 1.5f},
        {"SetGAmma 1 2", 0, [&] { return renderer->Gamma; }, 1.5f},
        {"SetGAmma", 1, [&] { return renderer->Gamma; }, 1.0f},
    };
    // Order matters: a refused row expects what the previous row left, so SetGAmma 1 2 still reads
    // 1.5. The bare commands restore 0 for brightness and 1 for contrast and gamma.
    for (const auto& row : pictures) {
        EXPECT_EQ(Run(row.line), row.result) << row.line;
        EXPECT_FLOAT_EQ(row.read(), row.value) << row.line;
    }

    // Starting from zero lets the whole word be compared with a single flag, so a stray bit would
    // fail the test.
    renderer->Flags = 0;
    EXPECT_EQ(Run("EnableVSYnc"), 1);
    EXPECT_EQ(renderer->Flags, RENDERER_VSYNC);
    EXPECT_EQ(Run("EnableVSYnc 0"), 1);
    EXPECT_EQ(renderer->Flags, 0u);
    EXPECT_EQ(Run("EnableBloomEffect"), 1);
    EXPECT_EQ(renderer->Flags, RENDERER_BLOOM);
    EXPECT_EQ(Run("EnableBloomEffect Off"), 1);
    EXPECT_EQ(renderer->Flags, 0u);
    EXPECT_EQ(Run("EnableBloomEffect 1 2"), 0);

    EXPECT_EQ(Run("SwitchScreenMode 1"), 1);
    EXPECT_FLOAT_EQ(Renderer_Z::ScreenRatio, 16.0f / 9.0f);
    EXPECT_EQ(Run("SwitchScreenMode 2"), 1);  // not a screen shape: the ratio stays
    EXPECT_FLOAT_EQ(Renderer_Z::ScreenRatio, 16.0f / 9.0f);
    EXPECT_EQ(Run("SwitchScreenMode 0"), 1);
    EXPECT_FLOAT_EQ(Renderer_Z::ScreenRatio, 4.0f / 3.0f);
    EXPECT_EQ(Run("SwitchScreenMode"), 0);

    // Only generated names use up the counter: two bare calls take 001 and 002, mine.tga takes
    // none, and the call with two arguments falls back to a generated name, 003.
    EXPECT_EQ(Run("ScreenShot"), 1);
    EXPECT_EQ(Run("ss"), 1);
    EXPECT_EQ(Run("ScreenShot mine.tga"), 1);
    EXPECT_EQ(Run("ScreenShot a b"), 1);
    EXPECT_EQ(renderer->shots,
              (std::vector<std::string>{"/TIVEX_001.TGA", "/TIVEX_002.TGA", "mine.tga", "/TIVEX_003.TGA"}));

    EXPECT_EQ(Run("DisplayImage"), 0);
    EXPECT_EQ(Run("DisplayImage logo"), 0);  // no such loaded image
}

TEST_F(CommandsTest, OtherDebugCommands) {
    // The command exchanges 2 and 4, and leaves other values such as 3 alone. The index is
    // truncated: 1.7 addresses entry 1 and turns its 4 back into 2.
    input.StartButton[1] = 2;
    EXPECT_EQ(Run("SwapStartButton 1"), 1);
    EXPECT_EQ(input.StartButton[1], 4);
    EXPECT_EQ(Run("SwapStartButton 1.7"), 1);
    EXPECT_EQ(input.StartButton[1], 2);
    input.StartButton[0] = 3;
    EXPECT_EQ(Run("SwapStartButton 0"), 1);
    EXPECT_EQ(input.StartButton[0], 3);
    EXPECT_EQ(Run("SwapStartButton 7"), 0);
    EXPECT_EQ(Run("SwapStartButton -1"), 0);
    EXPECT_EQ(Run("SwapStartButton x"), 0);
    EXPECT_EQ(Run("SwapStartButton"), 0);

    // A toggle; SetUp starts the flag at true, so one call must leave it false.
    EXPECT_EQ(Run("BoxPatchClip"), 1);
    EXPECT_FALSE(FLAG_BoxPatchClip);
    // DeltaTime stores the current clock in PreviousTime, so two seconds of ticks replace the 0
    // from SetUp.
    OSHostSetTick(OS_TIMER_CLOCK * 2);
    EXPECT_EQ(Run("DeltaTime"), 1);
    EXPECT_NEAR(PreviousTime, 2.0f, 1e-3f);
    EXPECT_EQ(Run("DisplayMemStatus"), 1);
}

TEST_F(CommandsTest, ScriptCommandsCarryTheBlockingRequest) {
    EXPECT_EQ(Run("bsrc user.vsc"), 1);
    // The blocking request must not outlast the command that made it, or it would carry over to
    // the plain src that follows.
    EXPECT_EQ(cons.IsFlagEnable(CONSOLE_BLOCKING_NEXT), 0u);
    EXPECT_EQ(Run("src user.vsc"), 1);
}

// Every command the program registers during start-up (the console's own, the managers', the
// game's): no two share a full name or a short form.
TEST(CommandRegistry, NoTwoCommandsShareANameOrAShortForm) {
    ResetProgramState();
    // The console must be in gData before ProgramInit, since the commands registered during
    // start-up go into its list.
    gData.Cons = new GCConsole_Z;
    gData.Cons->InitConsole();
    gData.Cons->Init();
    gData.Cons->AddCommand("PrintMemStatus", PrintMemStatus_Command, "No Comment");
    ASSERT_TRUE(ProgramInit());

    // Full names and short forms share one set, so a short form that equals another command's full
    // name is caught as well. insert reports false in second when the id is already present.
    std::set<u32> seen;
    int count = 0;
    for (const Command_Z* c = gData.Cons->GetCommandList(); c; c = c->Next) {
        ++count;
        EXPECT_TRUE(seen.insert(c->Id).second) << "full name id " << c->Id;
        // A command whose short form equals its own full name is skipped, as it would otherwise
        // clash with itself.
        if (c->HasShort && c->ShortId != c->Id) {
            EXPECT_TRUE(seen.insert(c->ShortId).second) << "short id " << c->ShortId;
        }
    }
    // A lower bound, so new commands do not break the test, while an empty or cut-off list, which
    // the loop alone would accept, does.
    EXPECT_GE(count, 62);
    // A few of the forms that scripts use.
    for (const char* s : {"x", "src", "bsrc", "sf", "sbf", "lfo", "edmo", "dst", "dmu", "pms", "di", "DisplayImage"})
        EXPECT_TRUE(seen.count(Name_Z::GetID(s, 0))) << s;
    // Runs while gData still holds the pointers set up at start; the reset after it would discard
    // them.
    CloseProgram();
    gData = GCGlobals();
}

} // namespace
