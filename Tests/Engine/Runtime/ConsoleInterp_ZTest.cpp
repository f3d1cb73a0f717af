// The command-script interpreter: frames per script, blocking mode, nesting, the pushed-command
// queue, comments and parameters, and the refusals of bad input.
#include "Engine/Runtime/ConsoleInterp_Z.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

std::vector<std::string> g_Log;

// Logs its words after the command word, joined by ' '.
bool Cmd_Command() {
    std::string text;
    for (s32 i = 1; i < gData.Cons->GetNbParam(); ++i) {
        if (i > 1) text += ' ';
        text += gData.Cons->GetParamStr(static_cast<u32>(i));
    }
    g_Log.push_back(text);
    return true;
}

bool Pause_Command() {
    g_Log.push_back("pause");
    gData.Cons->EnableFlag(CONSOLE_PAUSED);
    return true;
}

bool Push_Command() {
    g_Log.push_back("push");
    gData.Cons->PushCommand(gData.Cons->GetParamStr(1), gData.Cons->GetParamStr(2)[0] == 'n');
    return true;
}

class ConsoleInterp_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        g_Log.clear();
        gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;  // scripts are read from the test disc
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.Cons = new Console_Z;
        gData.Cons->Init();
        gData.Cons->AddCommand("Cmd", Cmd_Command, "");
        gData.Cons->AddCommand("Pause", Pause_Command, "");
        gData.Cons->AddCommand("Push", Push_Command, "");
        gData.Cons->AddCommand("SouRCe", SouRCe_Command, "");
        gData.Cons->AddCommand("BSouRCe", BSouRCe_Command, "");
    }
    void TearDown() override {
        // The managers the set-up and the tests made (registry and stream manager by some), the
        // console first.
        BigFileFixture::DeleteManagers();
        ResetProgramState();
    }
    // One frame of the interpreter's group; the stream manager, when there is one, is served first.
    void Frame() {
        if (gData.StreamMgr) {
            for (int i = 0; i < 8 && gData.StreamMgr->Thread(); ++i) {}
            gData.StreamMgr->Update();
        }
        gData.ManipulatorMgr->Update(1.0f / 30.0f);
    }
    // Frames until the interpreter is idle; the number of frames that ran something.
    int RunToIdle(int limit = 100) {
        int frames = 0;
        while (Interp() && (Interp()->IsActive() || Interp()->GetNbFiles() || Interp()->GetNbPushed()) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    ConsoleInterp_Z* Interp() { return gData.Cons->GetInterp(); }
    void Source(const std::string& line) { gData.Cons->InterpCommand(line.c_str(), 0); }

    TempDisc disc;
};

using Log = std::vector<std::string>;

TEST_F(ConsoleInterp_ZTest, NormalScriptRunsOneCommandPerFrame) {
    disc.Write("disc/s.vsc", "Cmd 1\n// a comment\nCmd 2\n\nCmd 3\n/* another */\nCmd 4\nCmd 5\n");
    Source("SouRCe s.vsc");
    ASSERT_NE(Interp(), nullptr);
    EXPECT_TRUE(Interp()->IsActive());
    Frame();
    EXPECT_EQ(g_Log, Log({"1"}));
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2"}));
    EXPECT_EQ(RunToIdle(), 3);
    EXPECT_EQ(g_Log, Log({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Interp()->GetNbFiles(), 0);
    EXPECT_FALSE(Interp()->IsActive());
}

TEST_F(ConsoleInterp_ZTest, BlockingScriptRunsWholeUntilPausedThenOneLinePerFrame) {
    disc.Write("disc/b.vsc", "Cmd 1\nCmd 2\nPause\nCmd 4\nCmd 5\n");
    Source("BSouRCe b.vsc");
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_BLOCKING_NEXT));
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2", "pause"}));
    Frame();  // paused: nothing
    EXPECT_EQ(g_Log.size(), 3u);
    gData.Cons->DisableFlag(CONSOLE_PAUSED);
    Frame();
    EXPECT_EQ(g_Log.back(), "4");
    Frame();
    EXPECT_EQ(g_Log.back(), "5");
    EXPECT_EQ(Interp()->GetNbFiles(), 0);
}

TEST_F(ConsoleInterp_ZTest, BlockingScriptEndsInOneFrameAndNestedScriptRunsFirst) {
    disc.Write("disc/outer.vsc", "Cmd o1\nSouRCe inner.vsc x\nCmd o2\n");
    disc.Write("disc/inner.vsc", "Cmd i1 %1\nCmd i2\n");
    Source("BSouRCe outer.vsc");
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"o1", "i1 x", "i2", "o2"}));
}

TEST_F(ConsoleInterp_ZTest, NestedScriptThroughTheStreamManager) {
    gData.StreamMgr = new StreamManager_Z;  // driven without its thread
    disc.Write("disc/outer.vsc", "Cmd o1\nBSouRCe inner.vsc\nCmd o2\n");
    disc.Write("disc/inner.vsc", "Cmd i1\nCmd i2\n");
    Source("BSouRCe outer.vsc");
    EXPECT_FALSE(Interp()->IsActive());  // while the text is read
    EXPECT_EQ(gData.Cons->GetCurrentInterpBuffer(), nullptr);
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"o1", "i1", "i2", "o2"}));
    // A missing file is dropped: the interpreter goes on with what waits.
    g_Log.clear();
    ReportCapture capture;
    gData.Cons->PushCommand("Cmd after", false);
    Source("SouRCe missing.vsc");
    EXPECT_NE(capture.Text().find("missing.vsc not found"), std::string::npos);
    EXPECT_TRUE(Interp()->IsActive());
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"after"}));
}

TEST_F(ConsoleInterp_ZTest, PushOrder) {
    // Pushed with next false, commands run in the order queued; with next true, first.
    gData.Cons->PushCommand("Cmd a", false);
    gData.Cons->PushCommand("Cmd b", false);
    gData.Cons->PushCommand("Cmd c", true);
    EXPECT_EQ(gData.Cons->NbPushedCommand(), 3);
    EXPECT_TRUE(gData.Cons->IsCommand(Name_Z("Cmd b").GetID()));
    EXPECT_FALSE(gData.Cons->IsCommand(Name_Z("Cmd d").GetID()));
    EXPECT_EQ(RunToIdle(), 3);
    EXPECT_EQ(g_Log, Log({"c", "a", "b"}));
    EXPECT_EQ(gData.Cons->NbPushedCommand(), 0);
}

TEST_F(ConsoleInterp_ZTest, CommandsPushedByANormalScriptRunBeforeItsNextLine) {
    disc.Write("disc/s.vsc", "Push \"Cmd p1\"\nPush \"Cmd p2\"\nPush \"Cmd n\" n\nCmd 2\n");
    gData.Cons->PushCommand("Cmd early", false);  // queued before the script: waits for its end
    Source("SouRCe s.vsc");
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"push", "p1", "push", "p2", "push", "n", "2", "early"}));
}

TEST_F(ConsoleInterp_ZTest, QueuedCommandsWaitWhilePausedAndForABlockingScript) {
    gData.Cons->EnableFlag(CONSOLE_PAUSED);
    gData.Cons->PushCommand("Cmd q", false);
    Frame();
    Frame();
    EXPECT_TRUE(g_Log.empty());
    gData.Cons->DisableFlag(CONSOLE_PAUSED);
    Frame();
    EXPECT_EQ(g_Log, Log({"q"}));

    g_Log.clear();
    disc.Write("disc/b.vsc", "Cmd 1\nCmd 2\n");
    gData.Cons->PushCommand("Cmd q", false);
    Source("BSouRCe b.vsc");
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2"}));
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2", "q"}));
}

TEST_F(ConsoleInterp_ZTest, CommentsAndParameters) {
    struct Row {
        const char* script;
        Log expected;
    } rows[] = {
        {"Cmd %2\n", {"b"}},
        {"Cmd 100%\n", {"100%"}},
        {"Cmd %1%2 %3 %0 end\n", {"ab end"}},  // out of range numbers are dropped
        {"Cmd a /* b\nc */ d\n", {}},           // the rest after "*/" is "d", not a command
        {"Cmd a /* b\nc */ Cmd d\n", {"d"}},  // text in front of an open comment is not run
        {"Cmd x /* y */ z\n", {"x z"}},
        {"/* one\ntwo\nthree */\nCmd after\n", {"after"}},
        {"Cmd a // b\n", {"a"}},
        {"Cmd \"a//b\"\n", {"a"}},    // "//" cuts inside quotes too
        {"*/ Cmd stray\n/*\nCmd hidden\n*/\nCmd shown\n", {"stray", "shown"}},
    };
    for (const Row& row : rows) {
        g_Log.clear();
        disc.Write("disc/p.vsc", row.script);
        Source("BSouRCe p.vsc a b");
        RunToIdle();
        EXPECT_EQ(g_Log, row.expected) << row.script;
    }
}

TEST_F(ConsoleInterp_ZTest, RefusedPushesAndStarts) {
    ReportCapture capture;
    const std::string long79(75, 'x');
    EXPECT_TRUE(gData.Cons->PushCommand(("Cmd " + long79).c_str(), false));
    EXPECT_FALSE(gData.Cons->PushCommand(("Cmd " + long79 + "y").c_str(), false));
    EXPECT_EQ(gData.Cons->NbPushedCommand(), 1);
    EXPECT_NE(capture.Text().find("80 characters or more"), std::string::npos);
    for (int i = 1; i < INTERP_MAX_PUSHED; ++i) ASSERT_TRUE(gData.Cons->PushCommand("Cmd", false));
    EXPECT_FALSE(gData.Cons->PushCommand("Cmd full", true));
    EXPECT_EQ(gData.Cons->NbPushedCommand(), INTERP_MAX_PUSHED);

    disc.Write("disc/s.vsc", "Cmd 1\n");
    const std::string longWord(64, 'w');
    Source("BSouRCe s.vsc " + longWord);
    EXPECT_EQ(Interp()->GetNbFiles(), 0);
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_BLOCKING_NEXT));
    EXPECT_NE(capture.Text().find("parameter 1"), std::string::npos);
    Source("SouRCe " + std::string(64, 'n'));
    Source("SouRCe");
    EXPECT_EQ(Interp()->GetNbFiles(), 0);
    Source("SouRCe s.vsc " + std::string(63, 'w'));
    EXPECT_EQ(Interp()->GetNbFiles(), 1);
}

TEST_F(ConsoleInterp_ZTest, MemoryBufferRunsBlocking) {
    gData.Cons->InterpFileBuffer("Cmd m", 5);  // no interpreter yet: nothing
    EXPECT_EQ(Interp(), nullptr);
    gData.Cons->PushCommand("Cmd q", false);
    const char text[] = "Cmd 1\nCmd 2\n";
    gData.Cons->InterpFileBuffer(text, static_cast<s32>(sizeof text - 1));
    EXPECT_EQ(gData.Cons->GetCurrentInterpSize(), static_cast<s32>(sizeof text - 1));
    EXPECT_EQ(std::string(gData.Cons->GetCurrentInterpBuffer(), sizeof text - 1), text);
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2"}));
    EXPECT_EQ(gData.Cons->GetCurrentInterpBuffer(), nullptr);
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"1", "2", "q"}));
}

TEST_F(ConsoleInterp_ZTest, MadeThroughTheRegistryAndKeptByTheCollection) {
    gData.ClassMgr = new ClassManager_Z;
    gData.ClassMgr->RegisterClass("ConsoleInterp_Z", "Manipulator_Z", NewConsoleInterp);
    ASSERT_TRUE(gData.Cons->PushCommand("Cmd a", false));
    ConsoleInterp_Z* interp = Interp();
    ASSERT_NE(interp, nullptr);
    EXPECT_EQ(interp->GetHandle().GetPtr(), interp);
    EXPECT_EQ(interp->GetName(), Name_Z("ConsoleInterp"));
    EXPECT_EQ(interp->GetGroup(), INTERP_GROUP);
    gData.ClassMgr->CheckHandles();  // the console marks it
    EXPECT_EQ(interp->GetHandle().GetPtr(), interp);
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"a"}));
}

TEST_F(ConsoleInterp_ZTest, HoldAndSkipFrameFlags) {
    disc.Write("disc/s.vsc", "Cmd 1\nCmd 2\n");
    Source("BSouRCe s.vsc");
    gData.Cons->EnableFlag(CONSOLE_HOLD_SCRIPT);
    Frame();
    Frame();
    EXPECT_TRUE(g_Log.empty());
    gData.Cons->DisableFlag(CONSOLE_HOLD_SCRIPT);
    gData.Cons->EnableFlag(CONSOLE_SKIP_FRAME);
    Frame();  // skipped, and the flag is cleared
    EXPECT_TRUE(g_Log.empty());
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_SKIP_FRAME));
    Frame();
    EXPECT_EQ(g_Log, Log({"1", "2"}));
}

TEST_F(ConsoleInterp_ZTest, SetLanguageQueuesItsTextScriptWithMessagesOff) {
    Language_Z::ResetForTests();
    SetLanguage(1, -1, 0, 1);
    ASSERT_NE(Interp(), nullptr);
    ASSERT_EQ(gData.Cons->NbPushedCommand(), 3);
    // The top record runs first.
    EXPECT_STREQ(Interp()->GetPushed(2).Text, "DisableConsole ON");
    EXPECT_STREQ(Interp()->GetPushed(1).Text, "BSource TRTEXT\\TT01.REV");
    EXPECT_STREQ(Interp()->GetPushed(0).Text, "DisableConsole OFF");
    Language_Z::ResetForTests();
}

}  // namespace

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A script that sources itself stops at the nesting bound, says which script it refused, and the
// nested ones then end one after the other.
TEST_F(ConsoleInterp_ZTest, NestingIsBoundedAndTheRefusedScriptIsNamed) {
    disc.Write("disc/self.vsc", "Cmd x\nSouRCe self.vsc\n");
    ReportCapture capture;
    Source("SouRCe self.vsc");
    RunToIdle(1000);
    EXPECT_EQ(Interp()->GetNbFiles(), 0);
    EXPECT_EQ(g_Log.size(), static_cast<size_t>(INTERP_MAX_NESTED));
    EXPECT_EQ(CountOf(capture.Text(), "script file self.vsc refused: 64 scripts nested already"), 1u) << capture.Text();
}

}  // namespace

namespace {

// What a script gets wrong reaches the debug output (standard error and the log on the host),
// marked as an error, one line for each: unknown commands, a word too long, an unclosed comment.
TEST_F(ConsoleInterp_ZTest, ScriptErrorsReachTheDebugOutputOneLineEach) {
    std::string script;
    for (int i = 0; i < 500; ++i) script += "NoSuchCommand " + std::to_string(i) + "\n";
    script += "Cmd " + std::string(CONSOLE_WORD_SIZE + 4, 'w') + "\n";
    script += "Cmd last\n/* never closed\n";
    disc.Write("disc/bad.vsc", script);
    ReportCapture capture;
    Source("BSouRCe bad.vsc");
    RunToIdle();
    EXPECT_EQ(g_Log, Log({"last"}));
    const std::string& text = capture.Text();
    EXPECT_EQ(CountOf(text, "Error: bad.vsc line "), 500u) << text.substr(0, 400);
    EXPECT_EQ(CountOf(text, ": unknown command NoSuchCommand\n"), 500u);
    EXPECT_NE(text.find("Error: bad.vsc line 1: unknown command NoSuchCommand\n"), std::string::npos);
    EXPECT_NE(text.find("Error: bad.vsc line 500: unknown command NoSuchCommand\n"), std::string::npos);
    EXPECT_EQ(CountOf(text, "Error: Console: a word of more than"), 1u) << text.substr(text.size() - 400);
    EXPECT_EQ(CountOf(text, "Error: bad.vsc: a comment opened with /* is not closed at its end\n"), 1u);
    // A command queued by code that names nothing is an error too; engine code's own tries are not.
    gData.Cons->PushCommand("NoSuchQueued", false);
    RunToIdle();
    EXPECT_EQ(CountOf(capture.Text(), "Error: Console: unknown command NoSuchQueued\n"), 1u);
    EXPECT_EQ(gData.Cons->InterpCommand("NoSuchEngineTry", CONSOLE_SOURCE_ENGINE), 0);
    EXPECT_EQ(CountOf(capture.Text(), "NoSuchEngineTry"), 0u);
}

}  // namespace
