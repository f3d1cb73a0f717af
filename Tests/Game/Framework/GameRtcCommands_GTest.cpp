// The cutscene commands: the no-cutscene cheat and its console variable, a script held while a
// cutscene plays, the father dummy, and the preloading slots across init, preload, start, keep and
// shut.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/Rtc_Z.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Runs the cutscene commands as console lines and checks what they leave behind: the return value,
// the flags and counters they set, and the further commands they queue. SetUp lists three
// cutscenes for DOCK and makes its world and game; Hold then stands in for a finished load by
// putting an agent straight into that game. Slot numbers in the queued commands follow the order
// of the Hold calls, counted from one. The tests empty the queue between commands, so each
// comparison sees one command's output.
class GameRtc : public GameCommandTest {
protected:
    void SetUp() override {
        // This must come first, as the lines below use gData.ClassMgr and mgr, which this class
        // does not create.
        GameCommandTest::SetUp();
        // Hold makes its Rtc_Z by class name, which needs a row with a working factory.
        gData.ClassMgr->RegisterClass("Rtc_Z", "ResourceObject_Z", &Rtc_Z::NewObject);
        DeclareLevels();
        // These names are the listed cutscenes. Preloading one outside the list, such as EXTRA, is
        // reported.
        ASSERT_TRUE(Run("AddRTC DOCK INTRO INGAME NO"));
        ASSERT_TRUE(Run("AddRTC DOCK OUTRO INGAME NO"));
        ASSERT_TRUE(Run("AddRTC DOCK THIRD INGAME NO"));
        world = NewWorld("DOCK");
        mgr->AddGame(world, "DOCK", 1, true, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
    }
    // A cutscene agent of the game playing the cutscene of that name.
    RtcScriptAgent_G* Hold(const char* rtc) {
        RtcAgent_ZHdl agent(gData.ClassMgr->NewObject(Name_Z("RtcScriptAgent_G")));
        // The name given here is what the preload, start, keep and shut commands look for.
        agent->SetRtc(Rtc_ZHdl(gData.ClassMgr->NewObject(Name_Z("Rtc_Z"), Name_Z(rtc))));
        // The position in this array decides the slot number: after Hold("OLD") and Hold("INTRO"),
        // INTRO is slot 2.
        game->RtcAgents.Add(agent);
        return static_cast<RtcScriptAgent_G*>(static_cast<RtcAgent_Z*>(agent));
    }
    World_ZHdl world;
    Game_Z* game = nullptr;
};

TEST_F(GameRtc, CheatNoRtcFlipsOrTakesItsWordAndTheVariableFollows) {
    struct Case {
        const char* Line;
        u8 Flag;
    };
    // The order matters, as each line starts from the flag the one before left. The bare command
    // flips 0 to 1 and back, while ON and OFF given twice must not flip.
    const Case cases[] = {{"CheatNoRtc", 1}, {"CheatNoRtc", 0}, {"CheatNoRtc ON", 1}, {"CheatNoRtc ON", 1},
                          {"CheatNoRtc OFF", 0}, {"CheatNoRtc OFF", 0}, {"CheatNoRtc on", 1}, {"CheatNoRtc off", 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.Line));
        EXPECT_EQ(GBL_CheatNoRtc, c.Flag) << c.Line;
        // The variable exists exactly while the flag is set; it is removed, not set to zero.
        EXPECT_EQ(console.IsVar("CHEAT_NO_RTC"), c.Flag != 0) << c.Line;
    }
}

TEST_F(GameRtc, WaitEndRtcHoldsTheScriptWhileACutscenePlays) {
    EXPECT_FALSE(Run("WaitEndRtc"));
    EXPECT_FALSE(Run("WaitEndRtc NOSUCH"));
    EXPECT_TRUE(Run("WaitEndRtc DOCK"));
    // The command succeeds with nothing playing, but must not hold the script: console flag 1
    // stays clear.
    EXPECT_FALSE(console.IsFlagEnable(1));
    RtcScriptAgent_G::PlayingRtc = 1;
    EXPECT_TRUE(Run("WaitEndRtc DOCK"));
    EXPECT_TRUE(console.IsFlagEnable(1));
    // Cleared by hand so that the last check can only see a hold made by the command after it.
    console.DisableFlag(1);
    GBL_CheatNoRtc = 1;  // the cheat: back at once, whatever the words
    // PlayingRtc is still 1 and no world is named. Without the cheat this line would return false,
    // as at the top.
    EXPECT_TRUE(Run("WaitEndRtc"));
    EXPECT_FALSE(console.IsFlagEnable(1));
}

TEST_F(GameRtc, TheFatherDummyIsCutToItsFieldAndNoneEmptiesIt) {
    AssertCapture asserts;
    EXPECT_TRUE(Run("SetRtcFatherDummy DUMMY_1"));
    EXPECT_STREQ(RtcScriptAgent_G::dummyRtcStart, "DUMMY_1");
    EXPECT_TRUE(Run("SetRtcFatherDummy " + std::string(40, 'D')));
    // Of 40 characters 31 are kept, followed by the closing null.
    EXPECT_EQ(std::string(RtcScriptAgent_G::dummyRtcStart), std::string(31, 'D'));
    // Counted before the next command, so the one report belongs to the overlong name; the short
    // name gave none.
    EXPECT_EQ(asserts.records.size(), 1u);
    EXPECT_TRUE(Run("SetRtcFatherDummy none"));
    EXPECT_STREQ(RtcScriptAgent_G::dummyRtcStart, "");
}

TEST_F(GameRtc, PreloadingNumbersItsSlotsAfterTheGamesCutscenes) {
    // OLD takes slot 1, so the first preloaded cutscene has to be given slot 2.
    Hold("OLD");
    ASSERT_TRUE(Run("INITPreLoadingRTC"));
    // 255 marks that no slot has been given out yet; SHUTPreLoadingRTC puts it back.
    EXPECT_EQ(scripts->PreloadRtcSlots, 255);
    ASSERT_TRUE(Run("PreLoadingRTC INTRO DOCK"));
    EXPECT_EQ(scripts->PreloadRtcSlots, 2);  // after the game's one cutscene agent
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PrintFreeMem", "OpenBF RTC\\INTRO", "PrintFreeMem", "SetRtc DOCK 2",
                                                   "LoadRtc DOCK 2 RTC\\INTRO RtcScriptAgent_G", "CloseBF", "PrintFreeMem"}));
    ClearQueue();
    ASSERT_TRUE(Run("PreLoadingRTC OUTRO DOCK"));
    // The game still holds only OLD, so 3 comes from counting on from 2 and not from counting
    // agents again.
    EXPECT_EQ(scripts->PreloadRtcSlots, 3);
    EXPECT_EQ(Queued()[3], "SetRtc DOCK 3");
    ClearQueue();
    // A cutscene the game already holds: nothing queued, the counter kept.
    Hold("INTRO");
    ASSERT_TRUE(Run("PreLoadingRTC INTRO DOCK"));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(scripts->PreloadRtcSlots, 3);
    // One argument names no world; an unknown world does nothing.
    ASSERT_TRUE(Run("PreLoadingRTC THIRD"));
    ASSERT_TRUE(Run("PreLoadingRTC THIRD NOSUCH"));
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("SHUTPreLoadingRTC"));
    EXPECT_EQ(scripts->PreloadRtcSlots, 255);
    EXPECT_EQ(Queued(), std::vector<std::string>{"PrintFreeMem"});
}

TEST_F(GameRtc, AnUnlistedCutsceneIsReportedAndTheCommandGoesOn) {
    AssertCapture asserts;
    ASSERT_TRUE(Run("PreLoadingRTC EXTRA DOCK"));
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "Unkown RTC EXTRA in World DOCK");
    // Seven is the length of the full preload sequence, so the report did not cut it short.
    EXPECT_EQ(Queued().size(), 7u);
}

TEST_F(GameRtc, StartKeepAndShutFindTheGamesCutsceneByName) {
    // OLD comes first so that INTRO is not in slot 1; a command that took the first agent would
    // queue the wrong number.
    Hold("OLD");
    RtcScriptAgent_G* intro = Hold("INTRO");
    ASSERT_TRUE(Run("StartPreLoadedRTC INTRO DOCK DUMMY_2"));
    // The dummy is set before PlayRtc, so it is in place when the cutscene starts.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"SetRtcFatherDummy DUMMY_2", "PrintFreeMem", "PlayRtc DOCK 2", "PrintFreeMem"}));
    ClearQueue();
    ASSERT_TRUE(Run("StartPreLoadedRTC INTRO DOCK"));
    // Without a third word NONE is sent, which empties the field; otherwise DUMMY_2 would carry
    // over from the earlier start.
    EXPECT_EQ(Queued()[0], "SetRtcFatherDummy NONE");
    ClearQueue();
    ASSERT_TRUE(Run("StartPreLoadedRTC OUTRO DOCK"));  // not loaded: nothing
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(intro->ShutAtEnd, 1);
    ASSERT_TRUE(Run("KeepPreLoadedRunningRTC INTRO DOCK"));
    EXPECT_EQ(intro->ShutAtEnd, 0);
    ASSERT_TRUE(Run("SHutPreLoadedRTC INTRO DOCK"));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PrintFreeMem", "ShutRtc DOCK 2", "PrintFreeMem"}));
}

TEST_F(GameRtc, PlayingAtOnceAndTheFadeAfterIt) {
    scripts->SetCurrentLevelData(scripts->GetLevelData("DOCK"));
    LevelAgent_G* level = static_cast<LevelAgent_G*>(scripts->GetLevelAgent());
    ASSERT_TRUE(Run("StackPlayRtc DOCK OUTRO"));
    std::vector<std::string> q = Queued();
    ASSERT_FALSE(q.empty());
    // The slot is 1 because this game holds no cutscene agent.
    EXPECT_NE(std::find(q.begin(), q.end(), "LoadRtc DOCK 1 RTC\\OUTRO RtcScriptAgent_G"), q.end());
    ClearQueue();
    ASSERT_TRUE(Run("StackPlayRtc DOCK"));  // other counts: nothing
    EXPECT_TRUE(Queued().empty());
    // DPlayRtc returns false for a listed name too, so only the queue shows whether it found the
    // cutscene.
    EXPECT_FALSE(Run("DPlayRtc NOTLISTED"));
    EXPECT_TRUE(Queued().empty());
    // Listed as INTRO and found as intro: the case of the letters does not matter.
    EXPECT_FALSE(Run("DPlayRtc intro"));
    EXPECT_FALSE(Queued().empty());
    if (level) {
        EXPECT_EQ(level->FadeAfterRtc, 1);
        // Cleared first, so the 1 read next can only come from BlindageFadeAfterRTC.
        level->FadeAfterRtc = 0;
        EXPECT_TRUE(Run("BlindageFadeAfterRTC"));
        EXPECT_EQ(level->FadeAfterRtc, 1);
    }
    EXPECT_EQ(b_NoBackOmniInRtc, 0);
    EXPECT_TRUE(Run("NoBackOmniInRtc"));
    EXPECT_EQ(b_NoBackOmniInRtc, 1);
}

}  // namespace
