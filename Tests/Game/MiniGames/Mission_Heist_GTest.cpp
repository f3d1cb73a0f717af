// Mission_Heist: its stations opened one after another, the countdown standing while a station
// pauses it, the timer page's bands, the time-out in two frames (station, then the heist's failure
// or its failure cutscene), the heist without a volume, the death restart, the success and the end
// volume, the semaphore station's hidden subtree and what it answers the level flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
// A station mission standing for the real ones: it pauses the countdown when asked and notes its failures.
class HeistStubStation : public MissionTemplate_G {
public:
    explicit HeistStubStation(MISSION_TYPE t) { Type = t; }
    bool PauseTimerInHeistOrFenworth() override { return Pause; }
    void MissionFailure(bool withMenu) override { Failures.push_back(withMenu); }
    bool Pause = false;
    std::vector<bool> Failures;
};
// The heist with its own failures and successes noted (the manager's end flow is not under test here).
class NotedHeist : public Mission_Heist {
public:
    void MissionFailure(bool withMenu) override { Failures.push_back(withMenu); }
    void MissionSuccess() override { ++Successes; }
    std::vector<bool> Failures;
    s32 Successes = 0;
};

class HeistMissionTest : public ObjectiveMissionTest {
protected:
    void TearDown() override {
        RtcScriptAgent_G::PlayingRtc = 0;
        for (HeistStubStation* s : Running) {
            Missions()->RemoveMission(s, true);
        }
        ObjectiveMissionTest::TearDown();
    }
    // The heist volume HV with its lines and countdown, its stations S0.. of the kinds (S0 first)
    // and its end volume HEND when asked.
    NotedHeist* Heist(const char* lines, const std::vector<MISSION_TYPE>& kinds, f32 seconds, bool endVolume = false) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"HV", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        if (endVolume) Build({{"HEND", "HV", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 8)}});
        Defs.assign(kinds.size(), nullptr);
        // Made last first: each new son goes to the head, so S0 ends first in child order.
        for (s32 i = static_cast<s32>(kinds.size()) - 1; i >= 0; --i) {
            const std::string name = "S" + std::to_string(i);
            Build({{name.c_str(), "HV", E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(static_cast<f32>(i), 0, 4)}});
            Build({{("SUB" + std::to_string(i)).c_str(), name.c_str(), E::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
            auto* v = AgentOn<MissionVolumeAgent_G>(name);
            v->MissionType = kinds[static_cast<size_t>(i)];
            v->MissionDef = AddMission(kinds[static_cast<size_t>(i)], 100 + i);
            v->AddedTime = 7.0f;
            Defs[static_cast<size_t>(i)] = v->MissionDef;
        }
        NotedHeist* h = Begin<NotedHeist>("HV", MISSION_TYPE_HEIST);
        // The level's difficulty stretches the volume's time; the tests count on their own.
        if (h) h->TotalTime = seconds;
        return h;
    }
    // The station i's mission, listed and running.
    HeistStubStation* Run(s32 i) {
        auto* s = new HeistStubStation(Defs[static_cast<size_t>(i)]->Type);
        s->SetMissionVolume(AgentOn<MissionVolumeAgent_G>("S" + std::to_string(i)));
        if (!Missions()->AppendMission(s)) return nullptr;
        s->StartMission();
        Running.push_back(s);
        return s;
    }
    void Stop(HeistStubStation* s) {
        Missions()->RemoveMission(s, true);
        Running.erase(std::find(Running.begin(), Running.end(), s));
    }
    // "o" opened, "c" closed, upper case when won, for S0.. in order.
    std::string States() const {
        std::string s;
        for (MissionDef_G* d : Defs) s += d->IsWon(false) ? (d->IsOpened(false) ? 'O' : 'C') : (d->IsOpened(false) ? 'o' : 'c');
        return s;
    }
    void Win(Mission_Heist* h, s32 i) {
        Defs[static_cast<size_t>(i)]->SetWon(true, false);
        HeistStubStation won(Defs[static_cast<size_t>(i)]->Type);
        won.MissionDef = Defs[static_cast<size_t>(i)];
        h->MissionJustWon(&won);
    }
    PageHeist& Page() { return HudOf(Hero())->Heist; }
    s32 Count(const std::vector<std::string>& lines, const std::string& l) const {
        return static_cast<s32>(std::count(lines.begin(), lines.end(), l));
    }
    std::vector<MissionDef_G*> Defs;
    std::vector<HeistStubStation*> Running;
};
}  // namespace

TEST_F(HeistMissionTest, OpensItsStationsOneAfterAnotherInChildOrder) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON, MISSION_TYPE_SHOOTTARGET}, 60.0f);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->StationCount, 3);
    EXPECT_EQ(States(), "occ");
    EXPECT_EQ(h->MissionForAutoCompletion(), Defs[0]);
    // The third volume entered early: its record is not opened, so its volume starts nothing.
    EXPECT_FALSE(Defs[2]->IsOpened(false));
    Win(h, 0);
    EXPECT_EQ(States(), "Ooc");
    EXPECT_EQ(h->MissionForAutoCompletion(), Defs[1]);
    EXPECT_EQ(h->Successes, 0);
    Win(h, 1);
    EXPECT_EQ(States(), "OOo");
    Win(h, 2);
    EXPECT_EQ(h->Successes, 1);
    EXPECT_EQ(LevelAgent()->HeistWon, 1);
    EXPECT_EQ(Count(Queued(), "CheckAutoStart"), 2);  // the start's and the success's
    // Further checks report nothing more.
    h->MissionJustWon(nullptr);
    h->Update(0.02f, false);
    EXPECT_EQ(h->Successes, 1);
    EXPECT_EQ(Count(Queued(), "CheckAutoStart"), 2);
}

TEST_F(HeistMissionTest, APausingStationHoldsTheCountdownAndTheGauge) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON}, 40.0f);
    ASSERT_NE(h, nullptr);
    HeistStubStation* s = Run(0);
    ASSERT_NE(s, nullptr);
    for (s32 i = 0; i < 50; ++i) h->Update(0.1f, false);
    EXPECT_NEAR(Page().Remaining, 35.0f, 0.01f);
    EXPECT_NEAR(HudOf(Hero())->MGJauge.Value, 5.0f / 40.0f, 0.01f);
    s->Pause = true;
    // The pause is asked after the frame's time has grown: it holds from the next frame on.
    h->Update(0.1f, false);
    const f32 left = Page().Remaining;
    const f32 gauge = HudOf(Hero())->MGJauge.Value;
    EXPECT_NEAR(left, 34.9f, 0.01f);
    for (s32 i = 0; i < 50; ++i) h->Update(0.1f, false);
    EXPECT_FLOAT_EQ(Page().Remaining, left);
    EXPECT_FLOAT_EQ(HudOf(Hero())->MGJauge.Value, gauge);
    // Added time lengthens the countdown, read afresh on the next frame.
    h->AddTime(7.0f);
    s->Pause = false;
    h->Update(0.1f, false);
    EXPECT_NEAR(Page().Remaining, left + 7.0f, 0.01f);  // the pause lifts from the next frame on
    h->Update(0.1f, false);
    EXPECT_NEAR(Page().Remaining, left + 7.0f - 0.1f, 0.01f);
}

TEST_F(HeistMissionTest, TheTimerPageBands) {
    const struct {
        f32 Left;
        f32 Scale;
        Color Colour;
        bool Tick;
    } rows[] = {
        {20.0f, 1.2f, Color(1.f, 1.f, 1.f, 1.f), false}, {16.0f, 1.2f, Color(1.f, 1.f, 1.f, 1.f), false},
        {15.0f, 1.6f, Color(1.f, 1.f, 0.f, 1.f), true},  {10.0f, 1.6f, Color(1.f, 1.f, 0.f, 1.f), true},
        {5.0f, 2.0f, Color(1.f, 0.f, 0.f, 1.f), true},   {3.0f, 2.0f, Color(1.f, 0.f, 0.f, 1.f), true},
    };
    for (const auto& r : rows) {
        NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL}, 100.0f);
        ASSERT_NE(h, nullptr);
        h->RunningTime = 100.0f - r.Left;
        h->Update(0.0f, false);
        EXPECT_FLOAT_EQ(Page().Remaining, r.Left) << r.Left;
        EXPECT_FLOAT_EQ(Page().Scale, r.Scale) << r.Left;
        EXPECT_FLOAT_EQ(Page().CountColor.r, r.Colour.r) << r.Left;
        EXPECT_FLOAT_EQ(Page().CountColor.g, r.Colour.g) << r.Left;
        EXPECT_FLOAT_EQ(Page().CountColor.b, r.Colour.b) << r.Left;
        EXPECT_EQ(h->TickOn, r.Tick) << r.Left;
        ReleaseAndClear();
    }
}

TEST_F(HeistMissionTest, TheTimeOutFailsTheStationThenTheHeist) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON}, 2.0f);
    ASSERT_NE(h, nullptr);
    HeistStubStation* s = Run(0);
    // A cutscene holds the time-out until it ends.
    RtcScriptAgent_G::PlayingRtc = 1;
    for (s32 i = 0; i < 30; ++i) h->Update(0.1f, false);
    EXPECT_TRUE(s->Failures.empty());
    EXPECT_FALSE(h->InputForbidden());
    RtcScriptAgent_G::PlayingRtc = 0;
    h->Update(0.1f, false);
    EXPECT_FLOAT_EQ(Page().Remaining, 0.0f) << "never below 0";
    EXPECT_TRUE(h->InputForbidden());
    ASSERT_EQ(s->Failures.size(), 1u);
    EXPECT_FALSE(s->Failures[0]) << "the station fails without a menu";
    EXPECT_EQ(States(), "cc");
    EXPECT_TRUE(h->Failures.empty());
    h->Update(0.1f, false);
    ASSERT_EQ(h->Failures.size(), 1u);
    EXPECT_TRUE(h->Failures[0]) << "the heist fails with its menu";
    EXPECT_FALSE(h->TickOn);
    EXPECT_TRUE(Hidden("S0")) << "the heist's subtree is hidden";
    EXPECT_FALSE(Hidden("HV"));
    for (s32 i = 0; i < 5; ++i) h->Update(0.1f, false);
    EXPECT_EQ(h->Failures.size(), 1u);
    EXPECT_EQ(s->Failures.size(), 1u);
}

TEST_F(HeistMissionTest, TheFailureCutsceneReportsOnceAtItsEnd) {
    NotedHeist* h = Heist("RTCFAIL RTC_LOST", {MISSION_TYPE_CONTROLPANEL}, 1.0f);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->FailRtc, "RTC_LOST");
    Run(0);
    for (s32 i = 0; i < 12; ++i) h->Update(0.1f, false);
    EXPECT_TRUE(h->FailRtcPlaying);
    EXPECT_EQ(LevelAgent()->FadeAfterRtc, 1);
    EXPECT_TRUE(h->Failures.empty());
    EXPECT_TRUE(h->InputForbidden()) << "also while the cutscene plays";
    h->RtcShut(Name_Z("RTC_LOST"));
    ASSERT_EQ(h->Failures.size(), 1u);
    EXPECT_TRUE(h->Failures[0]);
    // A later cutscene's end reports nothing more.
    h->RtcShut(Name_Z("RTC_OTHER"));
    EXPECT_EQ(h->Failures.size(), 1u);
}

TEST_F(HeistMissionTest, WithoutAVolumeTheRunningStationsFailOnceAndTheHeistReportsNothing) {
    Hero();
    using E = LevelObjectEntry;
    Build({{"PV", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
    auto* v = AgentOn<MissionVolumeAgent_G>("PV");
    v->MissionType = MISSION_TYPE_PUSHBUTTON;
    v->MissionDef = AddMission(MISSION_TYPE_PUSHBUTTON, 7);
    Defs = {v->MissionDef};
    auto* h = new NotedHeist;
    ASSERT_TRUE(Missions()->AppendMission(h));
    h->SetUpMission(false);
    h->StartMission();
    EXPECT_EQ(h->StationCount, 0);
    // A station placed by hand in the table stands for one the level lost.
    h->Stations[0] = v->MissionDef;
    h->StationCount = 1;
    auto* s = new HeistStubStation(MISSION_TYPE_PUSHBUTTON);
    s->MissionDef = v->MissionDef;
    ASSERT_TRUE(Missions()->AppendMission(s));
    s->StartMission();
    Running.push_back(s);
    h->TotalTime = 1.0f;
    for (s32 i = 0; i < 20; ++i) h->Update(0.1f, false);
    EXPECT_EQ(s->Failures.size(), 1u);
    EXPECT_TRUE(h->Failures.empty());
    EXPECT_TRUE(h->StationsFailed);
}

TEST_F(HeistMissionTest, ADeathResetsTheStationsAndQueuesTheRestart) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON}, 60.0f);
    ASSERT_NE(h, nullptr);
    Win(h, 0);
    HeistStubStation* s = Run(1);
    bool remove = true, restart = false;
    h->PlayerDied(nullptr, remove, restart);
    EXPECT_FALSE(remove);
    EXPECT_TRUE(restart);
    EXPECT_EQ(States(), "cc");
    EXPECT_EQ(s->Failures.size(), 1u);
    h->RestartMission();
    EXPECT_EQ(Count(Queued(), "StartMission " + std::to_string(h->GetMissionId()) + " TRUE"), 1);
    // The restart's set-up opens the first station again and frees the input.
    h->InputForbid = true;
    h->SetUpMission(true);
    EXPECT_FALSE(h->InputForbidden());
    EXPECT_EQ(States(), "oc");
}

TEST_F(HeistMissionTest, TheEndVolumeAfterTheWinResetsTheStationsAndReportsNothingMore) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL}, 60.0f, true);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(Hidden("HEND"));
    // Entering it before the win does nothing.
    h->EnterEndMissionVolume(End("HEND"), Agent_ZHdl());
    EXPECT_EQ(h->Successes, 0);
    Win(h, 0);
    EXPECT_EQ(h->Successes, 1);
    h->EnterEndMissionVolume(End("HEND"), Agent_ZHdl());
    EXPECT_EQ(h->Successes, 1);
    EXPECT_EQ(States(), "c");
}

TEST_F(HeistMissionTest, ASemaphoreStationsSubtreeIsHiddenWithItsNodeShown) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_SEMAPHORE, MISSION_TYPE_CONTROLPANEL}, 60.0f);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(Hidden("S0"));
    EXPECT_TRUE(Hidden("SUB0"));
    EXPECT_FALSE(Hidden("SUB1"));
}

TEST_F(HeistMissionTest, NineStationsKeepEightAndReportOnce) {
    AssertCapture captured;
    NotedHeist* h = Heist(nullptr, std::vector<MISSION_TYPE>(9, MISSION_TYPE_CONTROLPANEL), 60.0f);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->StationCount, HEIST_MAX_STATIONS);
    s32 reports = 0;
    for (const AssertRecord& r : captured.records) reports += r.message.find("more than 8 station") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(HeistMissionTest, WhatItAnswersTheLevelFlow) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON}, 60.0f);
    ASSERT_NE(h, nullptr);
    MissionDef_G* other = AddMission(MISSION_TYPE_GOTO, 55);
    const struct {
        MissionDef_G* Leaving;
        bool Clean;
    } rows[] = {{Defs[0], false}, {Defs[1], false}, {other, true}, {nullptr, true}};
    for (const auto& r : rows) EXPECT_EQ(h->MissionMustBeCleaned(r.Leaving, 0), r.Clean);
    EXPECT_TRUE(h->AutoCompletionWaitForMission());
    EXPECT_TRUE(h->MissionForbidLoadingScreen());
    EXPECT_FALSE(h->LaunchInLevelRTCBlindageFadeAfterRTC());
    EXPECT_TRUE(h->ChangePersoForMissionImmediateFade());
    EXPECT_TRUE(h->WantToKeepBlackScreenBetweenHeistChase());
    EXPECT_FALSE(h->DelayedSuccess());
    EXPECT_FALSE(h->PauseTimerInHeistOrFenworth());
    Vec3f at;
    EXPECT_TRUE(h->GetMissionSmelloObjectif(at));
    EXPECT_EQ(at, Named("HV")->GetWorldTranslation());
    EXPECT_EQ(Mission_Heist::Active(), h);
}

TEST_F(HeistMissionTest, AZeroCountdownNeverTimesOutAndShowsAnEmptyGauge) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL}, 0.0f);
    ASSERT_NE(h, nullptr);
    h->TotalTime = 0.0f;
    Run(0);
    for (s32 i = 0; i < 20; ++i) h->Update(0.1f, false);
    EXPECT_FALSE(h->InputForbidden());
    EXPECT_FLOAT_EQ(HudOf(Hero())->MGJauge.Value, 0.0f);
}

#include "Tests/Support/ZAllocSpy.h"

namespace {

TEST_F(HeistMissionTest, AThousandFramesOfAHeistRunningEachStationAllocateNothing) {
    NotedHeist* h = Heist(nullptr, {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_PUSHBUTTON}, 10000.0f);
    ASSERT_NE(h, nullptr);
    HeistStubStation* first = Run(0);
    ASSERT_NE(first, nullptr);
    Missions()->Update(0.02f);  // the first frame settles
    std::vector<ZAllocCall> calls;
    {
        ZAllocSpy spy;
        // The station pauses the countdown now and then, as a station's own end delay does.
        for (s32 f = 0; f < 500; ++f) {
            first->Pause = (f / 50) % 2 == 1;
            Missions()->Update(0.02f);
        }
        calls = spy.Calls;
    }
    EXPECT_TRUE(calls.empty()) << calls.size() << " allocations, the first " << (calls.empty() ? "" : calls[0].Name);
    // The first station won, the second opened and running (the win itself may allocate).
    EXPECT_TRUE(first->Failures.empty());
    Stop(first);
    Win(h, 0);
    HeistStubStation* second = Run(1);
    ASSERT_NE(second, nullptr);
    Missions()->Update(0.02f);
    {
        ZAllocSpy spy;
        for (s32 f = 0; f < 500; ++f) {
            second->Pause = (f / 70) % 2 == 1;
            Missions()->Update(0.02f);
        }
        calls = spy.Calls;
    }
    EXPECT_TRUE(calls.empty()) << calls.size() << " allocations, the first " << (calls.empty() ? "" : calls[0].Name);
    EXPECT_EQ(States(), "Oo");
    EXPECT_GT(h->RunningTime, 10.0f);
    EXPECT_LT(h->RunningTime, 20.0f) << "the paused frames did not count";
    EXPECT_TRUE(second->Failures.empty());
}

}  // namespace
