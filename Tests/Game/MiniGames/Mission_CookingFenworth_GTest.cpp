// The timed stations game and the pre-cooking sequence: open times and reopen delays drawn over
// many seeds, clocks held while a station game plays, a station running out, five wins, resume;
// the pre-cooking slots opened by the end volumes, a gap stopping the chain, a ninth ignored.
#include "Game/MiniGames/Mission_CookingFenworth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "Game/Interface/PageCookingFenworth.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_PreFenworthMaking.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// Records how the game ends instead of ending it: a count of successes and the menu flag of each
// failure.
struct TimedProbe : Mission_CookingFenworth {
    void MissionSuccess() override { ++Successes; }
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    s32 Successes = 0;
    std::vector<bool> Failures;
};

class TimedStations : public MiniGameTest {
protected:
    TimedProbe* Make(s32 stations) {
        std::vector<LevelObjectEntry> level = {{"GAME", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}};
        for (s32 i = 0; i < stations; ++i) {
            // The level entries keep only c_str() pointers. A deque does not move its strings when
            // more are pushed at the back, so the pointers taken for T1 are still good after T2
            // and T3 are added; a vector could move them.
            Names.push_back("T" + std::to_string(i + 1));
            level.push_back({Names.back().c_str(), "GAME", LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"});
        }
        Build(level);
        // Each station volume is registered as a cake mission, which gives Def() a mission
        // definition to return.
        for (const std::string& n : Names) Record(n.c_str(), MISSION_TYPE_COOKINGCAKE);
        Icons = Materials("GAME", 5);
        Hero();
        return Begin<TimedProbe>("GAME", MISSION_TYPE_COOKINGFENWORTH);
    }
    MissionDef_G* Def(const std::string& name) { return AgentOn<MissionVolumeAgent_G>(name)->MissionDef; }
    std::deque<std::string> Names;
    std::vector<MaterialAnim_Z*> Icons;
};

TEST_F(TimedStations, OpenTimesAreWholeSecondsFromTwentyToThirtyFiveAndDelaysThreeToSix) {
    // The draws need no level and no started mission, so a bare object is enough.
    TimedProbe m;
    // The arrays are sized to the highest legal value plus one, so a time of 35 or a delay of 6
    // can be used as an index directly.
    bool seenTime[36] = {}, seenDelay[7] = {};
    for (s32 seed = 1; seed <= 400; ++seed) {
        Seed(seed);
        // Taking the seed modulo 3 spreads the draws over the three station slots.
        m.GenerateTimeStation(static_cast<u8>(seed % 3));
        m.ComputeGenerateStationTimeLeft(static_cast<u8>(seed % 3));
        const f32 t = m.OpenTime[seed % 3], d = m.ReopenDelay[seed % 3];
        ASSERT_EQ(t, std::floor(t));
        ASSERT_GE(t, 20.0f);
        ASSERT_LE(t, 35.0f);
        ASSERT_EQ(d, std::floor(d));
        ASSERT_GE(d, 3.0f);
        ASSERT_LE(d, 6.0f);
        seenTime[static_cast<int>(t)] = seenDelay[static_cast<int>(d)] = true;
    }
    // The top values, 35 and 6, are accepted by the range checks but not required to appear.
    for (int t = 20; t <= 34; ++t) EXPECT_TRUE(seenTime[t]) << t;
    for (int d = 3; d <= 5; ++d) EXPECT_TRUE(seenDelay[d]) << d;
    // Slots past the third are left alone.
    m.ComputeGenerateStationTimeLeft(3);
    EXPECT_EQ(m.GetStationRatioTime(3), 0.0f);
}

TEST_F(TimedStations, NoClockRunsWhileAStationGameIsPlayed) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->StationCount, 3);
    const f32 before = m->OpenTime[0];
    auto* cake = Begin<Mission_CookingCake>("T2", MISSION_TYPE_COOKINGCAKE);
    // Five seconds of frames pass with the cake game running, and the open time must not move at
    // all.
    Step(0.5f, 10);
    EXPECT_EQ(m->OpenTime[0], before);
    Missions()->RemoveMission(cake, true);
    Step(0.5f, 2);
    // Once the cake game is removed the clock resumes from where it stood: two frames of 0.5 s
    // take off exactly one second.
    EXPECT_FLOAT_EQ(m->OpenTime[0], before - 1.0f);
}

TEST_F(TimedStations, AnOpenStationRunningOutFailsOnceWithTheMenu) {
    auto* m = Make(2);
    ASSERT_NE(m, nullptr);
    // Three frames of 0.02 s make 0.06 s, just enough to use up the 0.05 s left.
    m->OpenTime[1] = 0.05f;
    Step(0.02f, 3);
    EXPECT_EQ(m->Failures, (std::vector<bool>{true}));
    EXPECT_EQ(m->EndState, -1);
    // Ten more frames with the station still at zero must not add a second failure.
    Step(0.02f, 10);
    EXPECT_EQ(m->Failures.size(), 1u);
}

TEST_F(TimedStations, AWonStationClosesThenReopensAndTheFifthWinSucceeds) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    s32 t1 = -1;
    // The slot that holds T1 is looked up, so the test does not depend on the order in which the
    // stations were gathered.
    for (s32 i = 0; i < 3; ++i)
        if (m->Stations[i] == Def("T1")) t1 = i;
    ASSERT_GE(t1, 0);
    Def("T1")->SetWon(true, false);
    // This frame sees the win, counts it, takes the won mark off again and draws the reopening
    // delay. The station is seen closed after the next frame.
    Step(0.02f);
    EXPECT_EQ(m->Wins, 1);
    EXPECT_FALSE(Def("T1")->IsWon(false));  // counted once
    EXPECT_GE(m->ReopenDelay[t1], 3.0f);
    Step(0.02f);
    EXPECT_FALSE(Def("T1")->IsOpened(false));
    Step(0.5f, 13);  // at most 6 s later it is open again with a new time
    EXPECT_TRUE(Def("T1")->IsOpened(false));
    EXPECT_EQ(m->ReopenDelay[t1], 0.0f);
    // The new time is at least 20 s and has been running since the station reopened. The 13 frames
    // last 6.5 s in all, so 7 s is a safe margin.
    EXPECT_GE(m->OpenTime[t1], 20.0f - 7.0f);
    const s32 other = (t1 + 1) % 3;
    for (s32 w = 2; w <= 5; ++w) {
        // Times and delays are reset before each win so that no station runs out and none is
        // waiting to reopen while the count goes up.
        for (f32& t : m->OpenTime) t = 30.0f;
        for (f32& d : m->ReopenDelay) d = 0.0f;
        // The same station wins four times over: the game counts wins, not different stations.
        m->Stations[other]->SetWon(true, false);
        Step(0.02f);
        EXPECT_EQ(m->Wins, w);
    }
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->EndState, 1);
    // The game is over once the fifth win is counted, so its clocks must stand still from here.
    const f32 t = m->OpenTime[t1];
    Step(0.02f, 5);
    EXPECT_EQ(m->OpenTime[t1], t);  // the next frames do nothing
}

TEST_F(TimedStations, RingsIconsAndAResumeThatKeepsTimesDelaysAndWins) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    // The station icons start at the third material, so slot n uses Icons[n + 2]. Slot 3 has no
    // icon.
    EXPECT_EQ(m->GetStationMat(0), Icons[2]);
    EXPECT_EQ(m->GetStationMat(2), Icons[4]);
    EXPECT_EQ(m->GetStationMat(3), nullptr);
    m->OpenTime[0] = 35.0f;
    m->OpenTime[1] = 20.0f;
    m->OpenTime[2] = -1.0f;
    EXPECT_FLOAT_EQ(m->GetStationRatioTime(0), 1.0f);
    // The ratio is taken against the longest time, 35 s: 20 / 35 = 0.5714. A negative time reads
    // as 0, not as a negative ring.
    EXPECT_NEAR(m->GetStationRatioTime(1), 0.5714286f, 1e-6f);
    EXPECT_EQ(m->GetStationRatioTime(2), 0.0f);
    m->OpenTime[2] = 10.0f;
    m->ReopenDelay[1] = 4.0f;
    m->Wins = 3;
    // With false the set-up keeps the values written above; with true, further down, it clears the
    // wins and the delays.
    m->SetUpMission(false);  // a resume after a station game
    EXPECT_EQ(m->OpenTime[0], 35.0f);
    EXPECT_EQ(m->ReopenDelay[1], 4.0f);
    EXPECT_EQ(m->Wins, 3);
    m->SetUpMission(true);  // a restart draws again
    EXPECT_EQ(m->Wins, 0);
    EXPECT_EQ(m->ReopenDelay[1], 0.0f);
    // A level change made for a station keeps the game.
    EXPECT_FALSE(m->MissionMustBeCleaned(Def("T3"), 0));
    EXPECT_TRUE(m->MissionMustBeCleaned(nullptr, 0));
}

TEST_F(TimedStations, AFourthStationIsReportedOnceAndLeftOut) {
    // The capture has to exist before Make, because the report comes while the stations are being
    // gathered.
    AssertCapture capture;
    auto* m = Make(4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->StationCount, 3);
    s32 reports = 0;
    // Each comparison adds 0 or 1, so the sum is the number of reports that name the limit.
    for (const auto& r : capture.records) reports += r.message.find("3 stations") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// ---- the pre-cooking sequence ----

class PreCooking : public MiniGameTest {
protected:
    Mission_PreFenworthMaking* Make(s32 stations, s32 gapAt = -1) {
        std::vector<LevelObjectEntry> level;
        std::vector<const char*> params;
        for (s32 i = 0; i < stations; ++i) {
            Names.push_back("P" + std::to_string(i + 1));
            // The gap is a plain node with no mission agent. Its name still appears in the list
            // and takes up a slot, but there is no mission behind it.
            const bool gap = i == gapAt;
            level.push_back({Names.back().c_str(), nullptr, gap ? LevelObjectEntry::NODE : LevelObjectEntry::VOLUME, nullptr,
                             gap ? nullptr : "MissionVolumeAgent_G"});
            params.push_back(Names.back().c_str());
        }
        level.push_back({"PRE", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"});
        level.push_back({"END1", "PRE", LevelObjectEntry::VOLUME, nullptr, "EndMissionVolumeAgent_G"});
        LevelObjectEntry def{"DEF_FENWORTHMAKING", "PRE", LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"};
        // The order of this list decides the slots: P1 goes to slot 0, P2 to slot 1 and so on.
        def.Nodes = params;
        level.push_back(def);
        Build(level);
        for (s32 i = 0; i < stations; ++i)
            if (i != gapAt) Record(Names[static_cast<size_t>(i)].c_str(), MISSION_TYPE_CUTTINGPOTATOES);
        Hero();
        return Begin<Mission_PreFenworthMaking>("PRE", MISSION_TYPE_PREFENWORTHMAKING);
    }
    MissionDef_G* Def(s32 i) { return AgentOn<MissionVolumeAgent_G>(Names[static_cast<size_t>(i)])->MissionDef; }
    // Stands in for a character walking into END1. The call acts at once, without waiting for a
    // frame.
    void Enter() { Missions()->EnterEndMissionVolume(AgentOn<EndMissionVolumeAgent_G>("END1"), Agent_ZHdl()); }
    std::deque<std::string> Names;
};

TEST_F(PreCooking, AnEndVolumeOpensTheCurrentSlotUnwonAgainOnReentry) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    // Starting the sequence closes all its stations; they open one at a time through the end
    // volume.
    for (s32 i = 0; i < 3; ++i) EXPECT_FALSE(Def(i)->IsOpened(false)) << i;
    Enter();
    EXPECT_TRUE(Def(0)->IsOpened(false));
    EXPECT_EQ(Pushed, (std::vector<std::string>{"CheckAutoStart"}));
    Def(0)->SetWon(true, false);
    Enter();  // before the frame saw the win: the same station, un-won
    EXPECT_FALSE(Def(0)->IsWon(false));
    Def(0)->SetWon(true, false);
    // Only a frame moves Current on after a win. Until then, entering the volume acts on the same
    // slot again.
    Step(0.02f);
    EXPECT_EQ(m->Current, 1);
    Enter();
    EXPECT_TRUE(Def(1)->IsOpened(false));
    EXPECT_FALSE(Def(2)->IsOpened(false));
}

TEST_F(PreCooking, AGapStopsTheChainAndANinthIsIgnored) {
    auto* m = Make(4, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Stations[2], nullptr);
    // A gap does not shift or cut off the stations behind it; P4 still sits in slot 3.
    EXPECT_NE(m->Stations[3], nullptr);
    m->Current = 2;
    // The current slot is empty, so nothing is opened or launched, and the volume does not skip
    // ahead to P4.
    Enter();
    EXPECT_TRUE(Pushed.empty());
    EXPECT_FALSE(Def(3)->IsOpened(false));
    ReleaseAll();
    // The names start again from P1, so that Def(7) and Def(8) refer to the nine stations built
    // next.
    Names.clear();
    AssertCapture capture;
    auto* n = Make(9);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Stations[7], Def(7));
    EXPECT_TRUE(Def(8)->IsOpened(false));  // never closed: not one of the slots
}

}  // namespace

namespace {

TEST_F(TimedStations, ThePageShowsRingsOfTheOpenTimesAndTheScore) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    PageCookingFenworth& page = HudOf(Hero())->CookingFenworth;
    page.InitPage(nullptr);
    for (f32& t : m->OpenTime) t = 35.0f;
    m->OpenTime[1] = 20.0f;
    // A frame of zero length refreshes the game without taking any time off, so the rings can be
    // compared with exact values.
    Step(0.0f);
    page.UpdatePage(0.02f);
    EXPECT_TRUE(page.NeedToBeDrawn());
    EXPECT_STREQ(page.GetItem(9)->Text, "0 / 5");
    CAKEPARTDRAW back, ring;
    ASSERT_TRUE(page.RingPart(0, true, back));
    // The ring leaves a small opening: it runs from pi/16 to 2 pi - pi/16, a span of 5.89049.
    EXPECT_FLOAT_EQ(back.StartAngle, 0.19635f);
    EXPECT_FLOAT_EQ(back.EndAngle, 6.08684f);
    EXPECT_FLOAT_EQ(back.ColorA.a, 0.5f);
    ASSERT_TRUE(page.RingPart(0, false, ring));
    EXPECT_NEAR(ring.EndAngle, 0.19635f + 5.89049f, 1e-5f);  // a fresh 35 s station: full
    EXPECT_NEAR(ring.InnerRadius, 0.7f * ring.OuterRadius, 1e-5f);
    ASSERT_TRUE(page.RingPart(1, false, ring));
    // Only the end angle follows the time left: 20 / 35 of the span is about 3.366, so the ring
    // ends near 3.562.
    EXPECT_NEAR(ring.EndAngle, 0.19635f + 5.89049f * 20.0f / 35.0f, 1e-5f);
    EXPECT_FALSE(page.RingPart(3, false, ring));
    // The rings shrink between two frames; one win reads "1 / 5".
    ASSERT_TRUE(page.RingPart(2, false, back));
    Step(0.5f);
    // The variable back holds the third station's ring from before the 0.5 s frame, so the two end
    // angles can be compared.
    ASSERT_TRUE(page.RingPart(2, false, ring));
    EXPECT_LT(ring.EndAngle, back.EndAngle);
    m->Stations[0]->SetWon(true, false);
    Step(0.02f);
    page.UpdatePage(0.02f);
    EXPECT_STREQ(page.GetItem(9)->Text, "1 / 5");
    // While a station game is played the page hides.
    Begin<Mission_CookingCake>("T1", MISSION_TYPE_COOKINGCAKE);
    Step(0.02f);
    EXPECT_FALSE(page.NeedToBeDrawn());
}

// The HUD asks its pages whether they are wanted when a mission is removed; as a station game
// ends the page still holds the frame before's answer, and the game's next frame must bring it
// back without waiting for another mission change.
TEST_F(TimedStations, ThePageIsShownAgainTheFrameAfterAStationGameEnds) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    PageCookingFenworth& page = HudOf(Hero())->CookingFenworth;
    page.InitPage(nullptr);
    Step(0.02f);
    // NeedDraw is a stored answer that changes only when the HUD asks its pages again, so the test
    // asks explicitly here to get a known starting state.
    HudOf(Hero())->UpdateNeedToBeDrawn();
    EXPECT_TRUE(page.NeedDraw);
    auto* cake = Begin<Mission_CookingCake>("T2", MISSION_TYPE_COOKINGCAKE);
    ASSERT_NE(cake, nullptr);
    Step(0.02f);
    HudOf(Hero())->UpdateNeedToBeDrawn();
    EXPECT_FALSE(page.NeedDraw) << "hidden while the station game is played";
    // The counter is static and may already be above zero, so the test compares it with its value
    // just before the removal.
    const s32 refreshes = MissionManager_G::HudRefreshes;
    Missions()->RemoveMission(cake, false);
    EXPECT_GT(MissionManager_G::HudRefreshes, refreshes) << "the removal asked the pages";
    // The test does not ask the pages itself this time; the game's own frame has to bring about
    // the refresh.
    Step(0.02f);
    EXPECT_TRUE(page.NeedDraw) << "shown again on the game's next frame";
    EXPECT_EQ(m->StationCount, 3);
}

}  // namespace
