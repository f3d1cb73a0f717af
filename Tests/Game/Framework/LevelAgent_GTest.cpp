// The level agent: the lines it queues for level changes and closed menus, the pending cutscene
// level, the text variables, the freeze test and the level-menu command.
#include "Game/Framework/LevelAgent_G.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/AssertCapture.h"

namespace {
using Lines = std::vector<std::string>;

// Exercises a LevelAgent_G against a real console whose queued lines are read back as text and not
// run. SetUp wires the console and a fresh script manager with three levels into the global data,
// then initialises the agent. A test fills the agent's buffers or public fields, calls one entry
// point and compares Queued() with the expected console lines. Fades go to a HUD double that
// records their durations, and both the agent and the tests reach it through the script manager.
class LevelAgentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        // The double is registered under the real class name, so the object created below by that
        // name is a HudDouble and the cast in Hud() holds.
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", &HudDouble::New);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        // The order sets the level indices used by the tests: 0 is MENU02, 1 is DOCK and 2 is
        // CAVE.
        for (const char* name : {"MENU02", "DOCK", "CAVE"}) {
            LevelData_G* l = scripts->AddLevelData();
            l->LevelName.StrCpy(name);
            l->BigFileName.Sprintf("%sBF", name);
        }
        *scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(c.NewObject(Name_Z("GlobalInGameDatas_G")));
        agent.Init();
    }
    void TearDown() override {
        // The global pointer goes back to the base fixture's script manager before the local one
        // is deleted, so the base teardown does not see a dangling pointer.
        gData.ScriptMgr = &script;
        delete scripts;
        console.DeleteInterp();
        gData.Cons = nullptr;
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    Lines Queued() {
        Lines out;
        ConsoleInterp_Z* interp = console.GetInterp();
        // The highest pushed index runs first, so walking down gives the run order. Without an
        // interpreter the index starts at -1 and the result is empty.
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }
    struct HudDouble : GlobalInGameDatas_G {
        static BaseObject_Z* New() { return new HudDouble; }
        std::vector<f32> FromBlack;
        void StartFadeFromBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override { FromBlack.push_back(t); }
    };
    HudDouble* Hud() { return static_cast<HudDouble*>(scripts->GetInGameDatas()->GetPtr()); }

    ManipulatorManager_Z manips;
    Console_Z console;
    ScriptManager_G* scripts = nullptr;
    LevelAgent_G agent;
};

TEST_F(LevelAgentTest, AfterMenuQueuesTheFilledBuffersInOrderAndEmptiesThem) {
    // Slots 0 and 2 are filled and slot 1 stays empty, which must not produce a blank line between
    // the two.
    std::snprintf(agent.GetAfterMenuBuffer(0), 256, "PlayLevel DOCKBF");
    std::snprintf(agent.GetAfterMenuBuffer(2), 256, "UnPauseFade");
    EXPECT_EQ(agent.GetAfterMenuBuffer(4), nullptr);
    agent.AfterMenu();
    EXPECT_EQ(Queued(), (Lines{"PlayLevel DOCKBF", "UnPauseFade"}));
    EXPECT_EQ(agent.GetAfterMenuBuffer(0)[0], 0);
    EXPECT_EQ(agent.GetAfterMenuBuffer(2)[0], 0);
}

TEST_F(LevelAgentTest, ToLevelHoldsTheFadeAndQueuesTheRoundedLevel) {
    // 1.6 rounds to level 2, CAVE, and 0.7 rounds to level 1, DOCK. The second request runs after
    // the first and does not replace it.
    EXPECT_TRUE(agent.ToLevel(1.6f));
    EXPECT_EQ(Hud()->FadeHoldTime, 1e12f);
    EXPECT_TRUE(agent.ToLevel(0.7f));
    EXPECT_EQ(Queued(), (Lines{"PlayLevel CAVEBF", "PlayLevel DOCKBF"}));
    AssertCapture capture;
    // With three levels declared, 7, -3 and 3 all lie outside 0 to 2, so the queue keeps its two
    // lines.
    EXPECT_FALSE(agent.ToLevel(7.0f));
    EXPECT_FALSE(agent.ToLevel(-3.0f));
    EXPECT_FALSE(agent.LaunchCurrent(3));
    EXPECT_EQ(Queued().size(), 2u);
}

TEST_F(LevelAgentTest, RtcShutLaunchesThePendingLevelOnce) {
    agent.LevelAfterRtc = 2;
    agent.FadeAfterRtc = 1;
    Hud()->FadeState = 2;
    agent.RtcShut(Name_Z("INTRO"));
    // The first call has set LevelAfterRtc back to -1, so this one finds nothing pending and adds
    // neither a line nor a fade.
    agent.RtcShut(Name_Z("INTRO"));
    EXPECT_EQ(Queued(), (Lines{"PlayLevel CAVEBF"}));
    EXPECT_EQ(agent.LevelAfterRtc, -1);
    EXPECT_EQ(Hud()->FromBlack, (std::vector<f32>{0.4f}));
}

TEST_F(LevelAgentTest, GameActivatedQueuesTheActivationLinesAndFadesIn) {
    std::snprintf(agent.GetActivationBuffer(1), 256, "Teleport A");
    std::snprintf(agent.GetActivationBuffer(3), 256, "Teleport B");
    agent.FadeInOnActivation = 1;
    agent.RunningTime = 5.0f;
    agent.GameActivated();
    EXPECT_EQ(Queued(), (Lines{"Teleport A", "Teleport B"}));
    EXPECT_EQ(agent.RunningTime, 0.0f);
    EXPECT_EQ(agent.FadeInOnActivation, 0);
    EXPECT_EQ(Hud()->FromBlack, (std::vector<f32>{0.3f}));
}

TEST_F(LevelAgentTest, SetNextLevelKeepsABoundedStartText) {
    AssertCapture capture;
    agent.SetNextLevel(2, "A_START_TEXT_LONGER_THAN_SIXTEEN");
    EXPECT_EQ(agent.NextLevel, 2);
    EXPECT_EQ(agent.NextLevelTextSet, 1);
    // The start text keeps 15 characters plus the terminator, and the cut raises one assert.
    EXPECT_STREQ(agent.NextLevelStart, "A_START_TEXT_LO");
    EXPECT_EQ(capture.records.size(), 1u);
    agent.SetNextLevel(1, nullptr);
    EXPECT_STREQ(agent.NextLevelStart, "");
}

TEST_F(LevelAgentTest, TextVariablesReplaceKnownNamesAndKeepTheCapacity) {
    agent.AddTextVariable("NAME", "Tom");
    agent.AddTextVariable("LOOP", "{LOOP}!");
    // Adding NAME again replaces Tom by Ann in place, so four calls leave three variables.
    agent.AddTextVariable("NAME", "Ann");
    agent.AddTextVariable("LONG", "abcdefghij");
    EXPECT_EQ(agent.GetNbTextVariables(), 3);
    // An inserted value is not scanned again, so {LOOP} ends after one pass. One unknown name
    // leaves the whole text as it was, even the known {NAME} after it. Capacity counts the
    // terminator: 8 leaves seven characters of LONG.
    const struct {
        const char* Source;
        s32 Capacity;
        const char* Expected;
        bool Replaced;
    } cases[] = {
        {"Hi {NAME}.", 64, "Hi Ann.", true},
        {"Hi {WHO} {NAME}", 64, "Hi {WHO} {NAME}", false},
        {"{NAME}{NAME}", 64, "AnnAnn", true},
        {"{LOOP}", 64, "{LOOP}!", true},
        {"{LONG}", 8, "abcdefg", true},
        {"no braces", 64, "no braces", false},
    };
    for (const auto& c : cases) {
        char out[64];
        EXPECT_EQ(agent.UpdateVariableInBuffer(c.Source, out, c.Capacity), c.Replaced) << c.Source;
        EXPECT_STREQ(out, c.Expected) << c.Source;
    }
    agent.RemoveTextVariable("NAME");
    agent.RemoveTextVariable("ABSENT");
    EXPECT_EQ(agent.GetNbTextVariables(), 2);
    char out[64];
    EXPECT_FALSE(agent.UpdateVariableInBuffer("{NAME}", out, sizeof out));
}

TEST_F(LevelAgentTest, FreezeTestFollowsItsConditions) {
    EXPECT_TRUE(agent.PlayerInteractionsFreezed());  // no game at all
    mgr->AddGame(NewWorld("W"), "G", 1, true, Name_Z("CameraAgent_Z"));
    // The agent's running time is what marks a recent activation: 0.1 still freezes, and the next
    // step raises it to 1.0 to get past that condition.
    agent.RunningTime = 0.1f;
    EXPECT_TRUE(agent.PlayerInteractionsFreezed());  // just activated
    agent.RunningTime = 1.0f;
    scripts->Paused = true;
    EXPECT_TRUE(agent.PlayerInteractionsFreezed());
    scripts->Paused = false;
    EXPECT_TRUE(agent.PlayerInteractionsFreezed());  // no main player
}

TEST_F(LevelAgentTest, GetCommandBuildsSingleAndMultiPlayerLines) {
    // Zero initialisation leaves the four character names empty, and an empty name adds nothing to
    // the line.
    LevelMenu_G entry{};
    std::snprintf(entry.Level, sizeof entry.Level, "DOCK");
    std::snprintf(entry.Characters[0], 9, "A");
    char out[96];
    entry.GetCommand(out, sizeof out);
    EXPECT_STREQ(out, "PlayLevel DOCK A");
    std::snprintf(entry.Characters[1], 9, "B");
    // Slot 2 stays empty, so the line closes the gap and reads A B D. More than one name switches
    // the command to PlayLevelMulti.
    std::snprintf(entry.Characters[3], 9, "D");
    entry.GetCommand(out, sizeof out);
    EXPECT_STREQ(out, "PlayLevelMulti DOCK A B D");
}
}  // namespace
