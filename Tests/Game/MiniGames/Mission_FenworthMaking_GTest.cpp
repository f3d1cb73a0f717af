// The cooking session: discovery of its stations, the timer tick, the time-out with and without a
// station in play, the win once no station mission is registered, added time, resume and
// restart, the end cutscenes (and a session naming none), the queries.
#include "Game/MiniGames/Mission_FenworthMaking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CuttingPotatoes.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// Records how the session ends instead of running the real ending, so a test can count the calls
// and still inspect the session afterwards.
struct SessionProbe : Mission_FenworthMaking {
    void MissionSuccess() override { ++Successes; }
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    s32 Successes = 0;
    std::vector<bool> Failures;
};
// The stored flag is the menu argument of each failure. It tells a station failed at the time-out
// (false) from one failed when the session is cleaned (true).
struct CakeProbe : Mission_CookingCake {
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    std::vector<bool> Failures;
};
struct PotatoProbe : Mission_CuttingPotatoes {
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    std::vector<bool> Failures;
};

// Fixture that builds a whole session: one volume per station, a definition node listing them, and
// the session's own volume. Tests then set RunningTime, TotalTime or the stations' won state by
// hand and step a few frames to reach the moment they want.
class CookingSession : public MiniGameTest {
protected:
    // Stations S1.. of the kinds, listed under DEFINITION_COOKING (plus extra parameters), and the
    // session's volume with its lines.
    SessionProbe* Make(const std::vector<MISSION_TYPE>& kinds, const char* lines = "RTCWIN WIN_CUT\nRTCLOSE LOSE_CUT",
                       bool definition = true, std::vector<const char*> extra = {}) {
        Names.clear();
        std::vector<LevelObjectEntry> level;
        std::vector<const char*> params;
        for (size_t i = 0; i < kinds.size(); ++i) {
            Names.push_back("S" + std::to_string(i + 1));
            // A potato station needs this line to leave its time-out to the session; the other
            // kinds get none.
            const char* lines2 = kinds[i] == MISSION_TYPE_CUTTINGPOTATOES ? "MODE_FENWORTHMAKING" : nullptr;
            level.push_back({Names.back().c_str(), nullptr, LevelObjectEntry::VOLUME, lines2, "MissionVolumeAgent_G"});
            params.push_back(Names.back().c_str());
        }
        for (const char* e : extra) level.push_back({e});
        // Puts the extra names right after the first station, so discovery meets them between
        // stations: S1, PLAIN, S2. At least one station is required for that position to exist.
        for (const char* e : extra) params.insert(params.begin() + 1, e);
        level.push_back({"SESSION", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"});
        level.push_back({"END", "SESSION", LevelObjectEntry::VOLUME, nullptr, "EndMissionVolumeAgent_G"});
        if (definition) {
            LevelObjectEntry def{"DEFINITION_COOKING", "SESSION", LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"};
            // The definition lists its stations as parameters, in the order that the session's
            // Stations array is expected to follow.
            def.Nodes = params;
            level.push_back(def);
        }
        Build(level);
        // The stations' missions are recorded after the volumes exist and before the session
        // begins, so that its discovery finds them.
        for (size_t i = 0; i < kinds.size(); ++i) Record(Names[i].c_str(), kinds[i]);
        Materials("SESSION", 8);
        Hero();
        // Five frames of 0.02 s; the test of the disappointed action counts on it.
        ActionTime = 0.1f;
        auto* s = Begin<SessionProbe>("SESSION", MISSION_TYPE_FENWORTHMAKING);
        // The tests' arithmetic rests on this total: 15 s elapsed is half of it and also the point
        // where the timer sound starts.
        if (s) s->TotalTime = 30.0f;
        return s;
    }
    // Reads the definition through the station's volume, independently of the session, so it can
    // be compared with what the session stored. The index starts at 0, so Def(0) belongs to S1.
    MissionDef_G* Def(s32 i) { return AgentOn<MissionVolumeAgent_G>(Names[static_cast<size_t>(i)])->MissionDef; }
    std::deque<std::string> Names;  // stable: the entries point into them
};

TEST_F(CookingSession, DiscoveryKeepsTheListedMissionVolumesUpToEightWithOneReport) {
    {
        AssertCapture capture;
        auto* s = Make({MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES}, "", true, {"PLAIN"});
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->StationCount, 2);  // the plain node between them is no station
        EXPECT_EQ(s->Stations[0], Def(0));
        EXPECT_EQ(s->Stations[1], Def(1));
        EXPECT_TRUE(Def(1)->IsOpened(false));
        // Skipping a plain node is normal, so no report may come from the mini-games' sources.
        for (const auto& r : capture.records) EXPECT_EQ(r.file.find("MiniGames"), std::string::npos) << r.message;
    }
    // Each block builds its own level, so the previous one is released first.
    ReleaseAll();
    {
        AssertCapture capture;
        // One station more than the session can hold.
        auto* s = Make(std::vector<MISSION_TYPE>(9, MISSION_TYPE_COOKINGCAKE));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->StationCount, 8);
        s32 stationReports = 0;
        // The comparison yields 0 or 1, so the sum counts the matching reports.
        for (const auto& r : capture.records) stationReports += r.message.find("more than 8 stations") != std::string::npos;
        EXPECT_EQ(stationReports, 1);
        // The ninth station is the one dropped; it must not have displaced any of the first eight.
        for (s32 i = 0; i < 8; ++i) EXPECT_NE(s->Stations[i], Def(8)) << i;
    }
    ReleaseAll();
    {
        auto* s = Make({MISSION_TYPE_COOKINGCAKE}, "", false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->StationCount, 0);
    }
}

TEST_F(CookingSession, TheTimerTicksAtFifteenSecondsLeftAndBelow) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE});
    ASSERT_NE(s, nullptr);
    s->RunningTime = 14.99f;  // 15.01 left
    // Brings the elapsed time to 14.9901 s, which leaves 15.0099 s, still just above the
    // threshold.
    Step(0.0001f);
    EXPECT_TRUE(InterfacePlayed.empty());
    s->RunningTime = 15.0f;
    // A frame of zero length checks the threshold itself: exactly 15 s left already starts the
    // sound.
    Step(0.0f);
    EXPECT_EQ(InterfacePlayed, (std::vector<s32>{SESSION_TIMER_SOUND}));
    EXPECT_TRUE(InterfaceOn[SESSION_TIMER_SOUND]);
    Step(0.02f, 10);
    EXPECT_EQ(InterfacePlayed.size(), 1u);  // played once, not again every frame
    // Added time raises the limit: the tick stops, and the time-out follows the new limit.
    s->TotalTime += 20.0f;
    // The total is now 50 s with about 15.2 s gone, so some 34.8 s remain and the sound has to
    // stop.
    Step(0.02f);
    EXPECT_FALSE(InterfaceOn[SESSION_TIMER_SOUND]);
    s->RunningTime = 49.99f;
    // 49.99 + 0.02 passes the new limit of 50 s; forbidden input shows that the session has timed
    // out.
    Step(0.02f);
    EXPECT_TRUE(s->InputForbidden());
}

// The mini-game gauge shows the share of the time gone; over a total of 0 or less it shows 0.
TEST_F(CookingSession, TheGaugeShowsTheTimeGoneAndZeroOverNoTotal) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_CUTTINGPOTATOES});
    ASSERT_NE(s, nullptr);
    s->RunningTime = 15.0f;
    Step(0.0f);
    // 15 s of 30 s gone.
    EXPECT_NEAR(HudOf(Hero())->MGJauge.Value, 0.5f, 0.001f);
    // Neither total can give a meaningful share: zero would be a division by zero, and -5 would
    // turn the gauge negative.
    for (const f32 total : {0.0f, -5.0f}) {
        s->TotalTime = total;
        Step(0.0f);
        EXPECT_FLOAT_EQ(HudOf(Hero())->MGJauge.Value, 0.0f) << "total " << total;
    }
}

TEST_F(CookingSession, TimeOutWithAStationInPlayAsksItOnceAndStartsTheLoseCutsceneOnce) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_CUTTINGPOTATOES});
    ASSERT_NE(s, nullptr);
    auto* cake = Begin<CakeProbe>(Names[0].c_str(), MISSION_TYPE_COOKINGCAKE);
    ASSERT_NE(cake, nullptr);
    // Puts the clock at the limit, so the next frame is the time-out.
    s->RunningTime = 30.0f;
    Step(0.02f);
    // The cake plays its lose animation first: it is failed when the session is cleaned.
    EXPECT_TRUE(cake->Losing);
    EXPECT_TRUE(cake->Failures.empty());
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"LOSE_CUT"}));
    EXPECT_TRUE(s->InputForbidden());
    Step(0.02f, 5);
    // The count stays at one after six frames, so the session does not make the cake start losing
    // again on each of them.
    EXPECT_EQ(std::count(TextInfos.begin(), TextInfos.end(), CAKE_TEXT_TIMEOUT), 1);  // asked once
    EXPECT_EQ(RtcPlayed.size(), 1u);
    // The session's failure is reported only when the lose cutscene ends.
    RtcEnd("LOSE_CUT");
    EXPECT_EQ(s->Failures, (std::vector<bool>{true}));
}

// A station whose lose animation is already over answers true: it is failed at once, without its
// menu, and the lose cutscene starts in that same frame; neither happens again.
TEST_F(CookingSession, AStationThatAnswersTrueIsFailedAtOnceAndTheLoseCutsceneStartsThatFrame) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_CUTTINGPOTATOES});
    ASSERT_NE(s, nullptr);
    auto* cake = Begin<CakeProbe>(Names[0].c_str(), MISSION_TYPE_COOKINGCAKE);
    ASSERT_NE(cake, nullptr);
    // Presets a cake whose lose animation has already finished, so its first answer to the session
    // is true.
    cake->Losing = true;
    cake->LoseAnimOver = true;
    s->RunningTime = 30.0f;
    Step(0.02f);
    EXPECT_EQ(cake->Failures, (std::vector<bool>{false}));
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"LOSE_CUT"}));
    EXPECT_TRUE(s->InputForbidden());
    Step(0.02f, 5);
    EXPECT_EQ(cake->Failures.size(), 1u);
    EXPECT_EQ(RtcPlayed.size(), 1u);
    RtcEnd("LOSE_CUT");
    EXPECT_EQ(s->Failures, (std::vector<bool>{true}));
    EXPECT_EQ(cake->Failures.size(), 1u) << "not failed again at the clean-up";
}

TEST_F(CookingSession, AStationThatAnswersFalseIsFailedWithItsMenuAtCleanUp) {
    auto* s = Make({MISSION_TYPE_CUTTINGPOTATOES});
    ASSERT_NE(s, nullptr);
    auto* potato = Begin<PotatoProbe>(Names[0].c_str(), MISSION_TYPE_CUTTINGPOTATOES);
    ASSERT_NE(potato, nullptr);
    // Keeps the station's own limit out of the way; only the session's time-out can end it.
    potato->TimeLimit = 1000.0f;
    s->RunningTime = 30.0f;
    Step(0.02f);
    EXPECT_TRUE(potato->LostByTime);
    EXPECT_TRUE(potato->Failures.empty());
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"LOSE_CUT"}));
    // By now the station's disappointed action is over, yet the text and the cutscene must not
    // come a second time.
    Step(0.02f, 10);
    EXPECT_EQ(std::count(TextInfos.begin(), TextInfos.end(), POTATO_TEXT_TIMEOUT_SESSION), 1);  // asked once
    // The station answered false when the session asked, so its failure is still owed and the
    // clean-up delivers it, this time with the menu.
    s->CleanMission();
    EXPECT_EQ(potato->Failures, (std::vector<bool>{true}));
    // The clean-up also leaves the station's mission no longer open.
    EXPECT_FALSE(Def(0)->IsOpened(false));
}

TEST_F(CookingSession, TimeOutWithNothingInPlayPlaysTheDisappointedActionFirst) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE});
    ASSERT_NE(s, nullptr);
    s->RunningTime = 30.0f;
    Step(0.02f);
    // With no station to play the hero's reaction, the session plays it itself and holds back the
    // cutscene.
    EXPECT_EQ(Actions, (std::vector<s32>{SESSION_ANIM_TIMEOUT}));
    EXPECT_TRUE(RtcPlayed.empty());
    // Four frames since the time-out are 0.08 s, still inside the 0.1 s action; the five after
    // them bring it to 0.18 s.
    Step(0.02f, 3);
    EXPECT_TRUE(RtcPlayed.empty());  // the action lasts 0.1 s
    Step(0.02f, 5);
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"LOSE_CUT"}));
    Step(0.02f, 5);
    EXPECT_EQ(RtcPlayed.size(), 1u);
}

// The end cutscene dressed for the session's stations, kind by kind (soup, potatoes, cake, plate):
// a kind the session has no station of loses both its nodes, a kind with no station won loses its
// dish; a cutscene starting with no end state is left as it is.
std::vector<std::string> gSessionHidden;
TEST_F(CookingSession, TheEndCutsceneIsDressedForTheStationsKindsAndWins) {
    // The lambda captures nothing and collects into the global list. It keeps only requests to
    // hide one of the eight dish nodes in WIN_CUT and ignores the rest.
    gMiniGameHooks.HideInRtc = [](MissionTemplate_G*, const Name_Z& rtc, const Name_Z& node, bool show) {
        if (rtc == Name_Z("WIN_CUT") && !show)
            for (const char* n : {"PL_SOUP", "MSH_SOUP", "PL_POTA", "MSH_POTA", "PL_CAKE", "MSH_CAKE", "PL_PLAT", "MSH_PLAT"})
                if (node == Name_Z(n)) gSessionHidden.push_back(n);
    };
    // The entries of won pair with kinds by index. An end of 1 is a win, -1 a loss and 0 no end
    // yet. The hidden list is compared in order, so it also fixes the sequence of kinds and that
    // PL_ comes before MSH_.
    struct Case {
        std::vector<MISSION_TYPE> kinds;
        std::vector<bool> won;
        s8 end;
        std::vector<std::string> hidden;
    };
    // In the first case there is no soup or plate station, so both nodes of each are hidden. The
    // cake is not won and loses only MSH_CAKE, while the potatoes are won and keep everything.
    const Case cases[] = {
        {{MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_CUTTINGPOTATOES}, {false, true}, 1,
         {"PL_SOUP", "MSH_SOUP", "MSH_CAKE", "PL_PLAT", "MSH_PLAT"}},
        {{MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGPLATE},
         {false, false, false, false}, -1, {"MSH_SOUP", "MSH_POTA", "MSH_CAKE", "MSH_PLAT"}},
        {{MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGPLATE},
         {true, true, true, true}, 1, {}},
        // Two cakes, one won: the kind counts as won.
        {{MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGCAKE}, {false, true}, 1,
         {"PL_SOUP", "MSH_SOUP", "PL_POTA", "MSH_POTA", "PL_PLAT", "MSH_PLAT"}},
        {{MISSION_TYPE_COOKINGCAKE}, {false}, 0, {}},
    };
    for (const Case& c : cases) {
        auto* s = Make(c.kinds);
        ASSERT_NE(s, nullptr);
        // Sets the wins directly on the definitions, without running any station.
        for (size_t i = 0; i < c.won.size(); ++i) Def(s32(i))->SetWon(c.won[i], false);
        s->EndState = c.end;
        gSessionHidden.clear();
        // Starts the cutscene by hand, so the dressing is tested apart from the path that decides
        // the end.
        RtcStart("WIN_CUT");
        EXPECT_EQ(gSessionHidden, c.hidden) << "end state " << int(c.end) << ", " << c.kinds.size() << " stations";
        s->EndState = 0;
        ReleaseAll();
    }
    // The hooks are global and would otherwise stay in place for the tests that follow.
    gMiniGameHooks.HideInRtc = nullptr;
}

TEST_F(CookingSession, TheWinWaitsUntilNoStationMissionIsRegistered) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGSOUP});
    ASSERT_NE(s, nullptr);
    // Running the cake keeps its mission registered even though its definition is marked won
    // below.
    auto* cake = Begin<CakeProbe>(Names[0].c_str(), MISSION_TYPE_COOKINGCAKE);
    Def(0)->SetWon(true, false);
    Def(1)->SetWon(true, false);
    Step(0.02f, 3);
    EXPECT_FALSE(s->Finished);
    EXPECT_TRUE(RtcPlayed.empty());
    // Removing the mission lifts the last condition, and the very next frame decides the win.
    Missions()->RemoveMission(cake, true);
    Step(0.02f);
    EXPECT_TRUE(s->Finished);
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"WIN_CUT"}));
    // As with a loss, the result is reported at the end of the cutscene and not at its start.
    RtcEnd("WIN_CUT");
    EXPECT_EQ(s->Successes, 1);
}

// The last station's success behind a fade that nothing undoes keeps the interactions frozen: the
// win is decided in the frozen frames too, once no station mission is registered; a session still
// waiting for a station, or one lost, decides nothing there.
TEST_F(CookingSession, TheWinComesWhileTheInteractionsStayFrozen) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGSOUP});
    ASSERT_NE(s, nullptr);
    auto* cake = Begin<CakeProbe>(Names[0].c_str(), MISSION_TYPE_COOKINGCAKE);
    Def(0)->SetWon(true, false);
    // Update is called directly because its second argument says that the interactions are frozen.
    // The three calls clear the conditions one at a time: a station not won, a mission still
    // registered, then neither.
    s->Update(0.02f, true);
    EXPECT_FALSE(s->Finished) << "the soup station is not won";
    Def(1)->SetWon(true, false);
    s->Update(0.02f, true);
    EXPECT_FALSE(s->Finished) << "the cake's mission is still registered";
    Missions()->RemoveMission(cake, true);
    s->Update(0.02f, true);
    EXPECT_TRUE(s->Finished);
    EXPECT_EQ(s->EndState, 1);
    // One more frozen frame must not start the cutscene again.
    s->Update(0.02f, true);
    EXPECT_EQ(RtcPlayed, (std::vector<std::string>{"WIN_CUT"}));
    RtcEnd("WIN_CUT");
    EXPECT_EQ(s->Successes, 1);
    ReleaseAll();
    auto* lost = Make({MISSION_TYPE_COOKINGCAKE}, "");
    ASSERT_NE(lost, nullptr);
    // Lost is set before the station is won, so both outcomes are possible and the loss must take
    // precedence.
    lost->Lost = true;
    Def(0)->SetWon(true, false);
    lost->Update(0.02f, true);
    EXPECT_FALSE(lost->Finished);
    EXPECT_EQ(lost->Successes, 0);
    EXPECT_EQ(lost->Failures, (std::vector<bool>{true})) << "a lost session ends lost";
}

TEST_F(CookingSession, ASessionNamingNoCutsceneEndsAtOnce) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE}, "");
    ASSERT_NE(s, nullptr);
    Def(0)->SetWon(true, false);
    // A single frame is enough: without a cutscene to wait for, the success comes at once.
    Step(0.02f);
    EXPECT_EQ(s->Successes, 1);
    EXPECT_TRUE(RtcPlayed.empty());
    ReleaseAll();
    auto* t = Make({MISSION_TYPE_COOKINGCAKE}, "");
    t->RunningTime = 30.0f;
    // The loss needs more frames than the win, as no station is in play and the 0.1 s disappointed
    // action comes first.
    Step(0.02f, 10);
    EXPECT_EQ(t->Failures, (std::vector<bool>{true}));
}

TEST_F(CookingSession, AResumeKeepsTheTimeAndARestartReopensEveryStationFromZero) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGSOUP});
    ASSERT_NE(s, nullptr);
    // Four frames of half a second, about 2 s; the check below asks only for more than 1 s.
    Step(0.5f, 4);
    const f32 elapsed = s->RunningTime;
    EXPECT_GT(elapsed, 1.0f);
    Def(0)->SetWon(true, false);
    // False resumes the session: the elapsed time and the won stations must survive the new
    // set-up.
    s->SetUpMission(false);
    s->StartMission();
    EXPECT_FLOAT_EQ(s->RunningTime, elapsed);
    EXPECT_TRUE(Def(0)->IsWon(false));
    // True restarts it: the clock goes back to zero and each station is open and not won again,
    // including the one won above.
    s->SetUpMission(true);
    s->StartMission();
    EXPECT_FLOAT_EQ(s->RunningTime, 0.0f);
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_TRUE(Def(i)->IsOpened(false)) << i;
        EXPECT_FALSE(Def(i)->IsWon(false)) << i;
    }
}

TEST_F(CookingSession, TheQueries) {
    auto* s = Make({MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_CUTTINGPOTATOES});
    ASSERT_NE(s, nullptr);
    MissionDef_G other;
    const struct {
        MissionDef_G* leaving;
        // Leaving for one of its own stations must keep the session alive; a foreign mission or
        // none at all lets it be cleaned.
        bool cleaned;
    } clean[] = {{Def(0), false}, {Def(1), false}, {&other, true}, {nullptr, true}};
    for (const auto& k : clean) EXPECT_EQ(s->MissionMustBeCleaned(k.leaving, 0), k.cleaned);
    EXPECT_TRUE(s->IsMissionTypeNeeded(MISSION_TYPE_COOKINGCAKE));
    EXPECT_FALSE(s->IsMissionTypeNeeded(MISSION_TYPE_COOKINGSOUP));
    // Auto-completion picks the first listed station that is not won; once the cake is won, at the
    // end of this test, it moves on to the potatoes.
    EXPECT_EQ(s->MissionForAutoCompletion(), Def(0));
    const struct {
        bool won0, won1;
        f32 elapsed, total;
        bool forbid;
    } unfade[] = {
        {false, false, 10, 30, false}, {true, false, 10, 30, false}, {true, true, 10, 30, true},
        {false, false, 30, 30, false}, {false, false, 30.5f, 30, true}, {false, false, 10, 0, true},
    };
    for (const auto& k : unfade) {
        Def(0)->SetWon(k.won0, false);
        Def(1)->SetWon(k.won1, false);
        s->RunningTime = k.elapsed;
        s->TotalTime = k.total;
        EXPECT_EQ(s->MissionForbidActivationUnFade(), k.forbid) << k.won0 << k.won1 << " " << k.elapsed << "/" << k.total;
    }
    // The last row of the table left both stations not won, so only the cake is won from here on.
    Def(0)->SetWon(true, false);
    EXPECT_TRUE(s->IsMissionTypeWon(MISSION_TYPE_COOKINGCAKE));
    EXPECT_EQ(s->MissionForAutoCompletion(), Def(1));
}

}  // namespace

#include "Tests/Support/ZAllocSpy.h"

namespace {

TEST_F(CookingSession, AThousandFramesOfASessionWithAStationInPlayAllocateNothing) {
    auto* s = Make({MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_COOKINGCAKE});
    ASSERT_NE(s, nullptr);
    // The measured frames cover 20 s, so both limits are raised far above that to keep either
    // mission from ending during the count.
    s->TotalTime = 10000.0f;
    auto* potato = Begin<Mission_CuttingPotatoes>(Names[0].c_str(), MISSION_TYPE_CUTTINGPOTATOES);
    ASSERT_NE(potato, nullptr);
    potato->TimeLimit = 10000.0f;
    Step(0.02f, 10);  // the first frames settle
    // Created only after the settling frames, so that their allocations are not counted.
    ZAllocSpy spy;
    for (s32 f = 0; f < 1000; ++f) {
        // Two frames left and two right make one swing every four frames, about 250 in all, far
        // more than the eight that peel a potato.
        Motion["WII_RACC_X"] = (f % 4) < 2 ? -0.9f : 0.9f;
        Motion["WII_RACC_Y"] = -0.5f;
        // The missions are updated directly, so that the spy watches their work alone.
        Missions()->Update(0.02f);
    }
    EXPECT_TRUE(spy.Calls.empty()) << spy.Calls.size() << " allocations, the first " << (spy.Calls.empty() ? "" : spy.Calls[0].Name);
    // The stage stays at 1 because Y is held at -0.5: without a lift no chop counts, and the extra
    // swings change nothing.
    EXPECT_EQ(potato->Stage, 1);  // the strokes were read: the first potato is peeled
}

}  // namespace

#include "Game/Interface/PageFenworthMaking.h"

namespace {

TEST_F(CookingSession, ThePanelForTwoAndThreeStations) {
    // Positions depend on the number of stations: three use a wider box and their own columns,
    // while a single one has the widest box and the columns of two. The box is centred each time,
    // for example 0.37 + 0.26 / 2 = 0.5.
    const struct {
        std::vector<MISSION_TYPE> kinds;
        f32 boxX, boxW, plateX, soupX, potatoX, cakeX;
    } cases[] = {
        {{MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES}, 0.37f, 0.26f, 0.39f, 0.27f, 0.51f, 0.63f},
        {{MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_COOKINGPLATE}, 0.31f, 0.38f, 0.33f, 0.45f, 0.51f, 0.57f},
        {{MISSION_TYPE_COOKINGCAKE}, 0.25f, 0.5f, 0.39f, 0.27f, 0.51f, 0.63f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kinds.size());
        auto* s = Make(k.kinds);
        ASSERT_NE(s, nullptr);
        PageFenworthMaking& page = HudOf(Hero())->FenworthMaking;
        // The page is initialised before the frame that hands it the session's stations, and it is
        // laid out only after that, once the count is known.
        page.InitPage(nullptr);
        Step(0.02f);
        EXPECT_EQ(s->Page, &page);
        EXPECT_TRUE(page.NeedToBeDrawn());
        EXPECT_EQ(page.Stations, static_cast<s32>(k.kinds.size()));
        page.LayOut();
        EXPECT_FLOAT_EQ(page.GetItem(2)->X, k.boxX);
        EXPECT_FLOAT_EQ(page.GetItem(2)->Width, k.boxW);
        EXPECT_FLOAT_EQ(page.GetItem(4)->X, k.plateX);
        EXPECT_FLOAT_EQ(page.GetItem(3)->X, k.soupX);
        EXPECT_FLOAT_EQ(page.GetItem(5)->X, k.potatoX);
        EXPECT_FLOAT_EQ(page.GetItem(6)->X, k.cakeX);
        // Entry 0 stands for soup, so it is set in the first two cases and clear for the lone
        // cake.
        EXPECT_EQ(page.Needed[0], k.kinds[0] == MISSION_TYPE_COOKINGSOUP);
        EXPECT_FALSE(page.Ended);
        ReleaseAll();
    }
}

}  // namespace
