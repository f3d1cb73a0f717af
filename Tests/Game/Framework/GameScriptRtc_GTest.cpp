// A cutscene loaded and played outside the cutscene stack: the console lines it queues.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Swaps the console commands that starting a cutscene uses for one recorder, then compares the
// recorded lines with the exact sequence expected. The recorder is a plain function without
// arguments, so it reads its parameters through gData.Cons and leaves the joined lines in this
// shared vector. Play makes the call and then updates the manipulator manager until the console's
// interpreter is idle, so immediate and queued lines are both seen. Hold puts cutscenes into the
// world's game beforehand, which decides the slot number and whether loading lines appear at all.
std::vector<std::string> g_Lines;

bool Record() {
    std::string line;
    for (s32 i = 0; i < gData.Cons->GetNbParam(); ++i) {
        if (i) line += ' ';
        line += gData.Cons->GetParamStr(static_cast<u32>(i));
    }
    g_Lines.push_back(line);
    return true;
}

class NoStackRtc : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The vector is global and outlives the fixture, so lines of the previous test would
        // otherwise count in this one.
        g_Lines.clear();
        GBL_CheatNoRtc = 0;
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        // A command missing from this list would not reach Record, and its line would be absent
        // from the comparisons.
        for (const char* c : {"PrintFreeMem", "OpenBF", "SetRtc", "LoadRtc", "CloseBF", "SetRtcFatherDummy", "PlayRtc"})
            console.AddCommand(c, &Record, "");
        world = NewWorld("LEVEL1");
        mgr->AddGame(world, "G", 1, true, Name_Z("CameraAgent_Z"));
        ASSERT_NE(GameOf(world), nullptr);
    }
    void TearDown() override {
        console.DeleteInterp();
        gData.Cons = nullptr;
        GBL_CheatNoRtc = 0;
        // The game's manipulators leave the manager's lists as they are deleted.
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    // The lines run now and the lines queued, run to the end.
    std::vector<std::string> Play(const char* rtc, const char* world, const char* dummy) {
        EXT_NoStackLoadAndPlayRtc(rtc, world, "text", true, dummy);
        // The limit of 100 frames turns a script that never finishes into a failed comparison
        // instead of a hang.
        for (int frames = 0; frames < 100; ++frames) {
            ConsoleInterp_Z* interp = console.GetInterp();
            if (!interp || !(interp->IsActive() || interp->GetNbFiles() || interp->GetNbPushed())) break;
            manips.Update(1.0f / 30.0f);
        }
        // Returns everything since the last clear, not just this call's lines, so a test that
        // plays twice must clear in between.
        return g_Lines;
    }
    // A cutscene agent of the world's game already playing the cutscene named rtc.
    void Hold(const char* rtc) {
        RtcAgent_ZHdl agent(gData.ClassMgr->NewObject(Name_Z("RtcAgent_Z")));
        agent->SetRtc(Rtc_ZHdl(NewNode(rtc)));
        GameOf(world)->RtcAgents.Add(agent);
    }

    ManipulatorManager_Z manips;
    Console_Z console;
    World_ZHdl world;
};

using Lines = std::vector<std::string>;

TEST_F(NoStackRtc, LoadsThenPlaysInTheNextSlot) {
    Hold("OTHER");
    AssertCapture capture;
    EXPECT_EQ(Play("INTRO", "LEVEL1", nullptr),
              Lines({"PrintFreeMem", "PrintFreeMem", "OpenBF RTC\\INTRO", "PrintFreeMem", "SetRtc LEVEL1 2",
                     "LoadRtc LEVEL1 2 RTC\\INTRO RtcScriptAgent_G", "CloseBF", "PrintFreeMem",
                     "SetRtcFatherDummy NONE", "PrintFreeMem", "PlayRtc LEVEL1 2", "PrintFreeMem"}));
    // Not in the level's cutscene list: reported, still played.
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Unkown RTC INTRO in World LEVEL1");
}

TEST_F(NoStackRtc, ACutsceneAlreadyHeldIsOnlyPlayed) {
    Hold("OTHER");
    Hold("INTRO");
    // The lower-case name finds the held INTRO, so nothing is loaded; as the second agent it is
    // played as number 2.
    EXPECT_EQ(Play("intro", "LEVEL1", "DUMMY_1"),
              Lines({"PrintFreeMem", "SetRtcFatherDummy DUMMY_1", "PrintFreeMem", "PlayRtc LEVEL1 2", "PrintFreeMem"}));
}

TEST_F(NoStackRtc, NothingForTheCheatAnUnknownWorldOrBadNames) {
    GBL_CheatNoRtc = 1;
    EXPECT_TRUE(Play("INTRO", "LEVEL1", nullptr).empty());
    GBL_CheatNoRtc = 0;
    // No world of that name: only the memory print of the start.
    EXPECT_EQ(Play("INTRO", "NOWORLD", nullptr), Lines({"PrintFreeMem"}));
    g_Lines.clear();
    const std::string longName(60, 'R');
    // Each of these names is refused before the first memory print, so not one line is recorded.
    for (const char* bad : {"IN TRO", "IN;TRO", "", longName.c_str()}) {
        SCOPED_TRACE(bad);
        g_Lines.clear();
        AssertCapture capture;
        EXPECT_TRUE(Play(bad, "LEVEL1", nullptr).empty());
        EXPECT_GE(capture.records.size(), 1u);
    }
    g_Lines.clear();
    AssertCapture capture;
    EXPECT_TRUE(Play("INTRO", "LEVEL1", "BAD\"DUMMY").empty());
    EXPECT_EQ(capture.records.size(), 1u);
}

}  // namespace
