// Mission_Container: its sub-missions (at most eight, each with a record), opened all at once,
// one after another or not at all, started automatically, counted, the success with and without
// an end volume, what it answers the level flow and the play-through tool, and its clean-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Missions/Mission_Container.h"
#include "Game/Missions/Mission_Goto.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
class ContainerMissionTest : public ObjectiveMissionTest {
protected:
    // The volume BOXM with its lines, n sub-mission volumes S0.. under it (S0 first), each with a
    // record of its own, and its end volume BEND when asked.
    Mission_Container* Container(const char* lines, s32 n, bool endVolume = false) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"BOXM", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        if (endVolume) Build({{"BEND", "BOXM", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 8)}});
        Subs.assign(static_cast<size_t>(n), nullptr);
        for (s32 i = n - 1; i >= 0; --i) {
            const std::string name = "S" + std::to_string(i);
            Build({{name.c_str(), "BOXM", E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(static_cast<f32>(i), 0, 4)}});
            auto* v = AgentOn<MissionVolumeAgent_G>(name);
            v->MissionType = MISSION_TYPE_GOTO;
            v->MissionDef = AddMission(MISSION_TYPE_GOTO, 100 + ++Records);
            v->AddToList();
            Subs[static_cast<size_t>(i)] = v->MissionDef;
        }
        return Begin<Mission_Container>("BOXM", MISSION_TYPE_CONTAINER);
    }
    void Clear() {
        for (s32 i = 0; i < static_cast<s32>(Subs.size()); ++i)
            if (auto* v = AgentOn<MissionVolumeAgent_G>("S" + std::to_string(i))) v->RemoveFromList();
        ReleaseAndClear();
        Subs.clear();
    }
    // "o" opened, "c" closed, upper case when won, for S0.. in order.
    std::string States() const {
        std::string s;
        for (MissionDef_G* d : Subs) s += d->IsWon(false) ? (d->IsOpened(false) ? 'O' : 'C') : (d->IsOpened(false) ? 'o' : 'c');
        return s;
    }
    // A mission object standing for a won sub-mission (the manager tells the container of it).
    void Won(Mission_Container* m, s32 i) {
        Subs[static_cast<size_t>(i)]->SetWon(true, false);
        Mission_Goto won;
        won.MissionDef = Subs[static_cast<size_t>(i)];
        m->MissionJustWon(&won);
    }
    std::vector<MissionDef_G*> Subs;
};
}  // namespace

TEST_F(ContainerMissionTest, TheOpeningRules) {
    const struct {
        const char* Lines;
        const char* AtSetUp;
        const char* AfterFirstWin;
        const char* AfterSecondWin;
    } rows[] = {
        {nullptr, "ooo", "Ooo", "OOo"},
        {"SUCCESSIVEOPEN", "occ", "Ooc", "OOo"},
        {"DONTOPENSUB", "ccc", "Ccc", "CCc"},
    };
    for (const auto& r : rows) {
        Mission_Container* m = Container(r.Lines, 3);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->SubCount, 3);
        EXPECT_EQ(States(), r.AtSetUp) << (r.Lines ? r.Lines : "-");
        Won(m, 0);
        EXPECT_EQ(States(), r.AfterFirstWin) << (r.Lines ? r.Lines : "-");
        Won(m, 1);
        EXPECT_EQ(States(), r.AfterSecondWin) << (r.Lines ? r.Lines : "-");
        Clear();
    }
}

TEST_F(ContainerMissionTest, SuccessiveOpeningStopsAfterTheLastAndIgnoresUnlistedRecords) {
    Mission_Container* m = Container("SUCCESSIVEOPEN", 2);
    ASSERT_NE(m, nullptr);
    MissionDef_G* stranger = AddMission(MISSION_TYPE_GOTO, 77);
    Mission_Goto other;
    other.MissionDef = stranger;
    m->MissionJustWon(&other);
    EXPECT_EQ(States(), "oc");
    Won(m, 0);
    Won(m, 1);
    EXPECT_EQ(States(), "OO");
    m->MissionJustWon(nullptr);
    EXPECT_EQ(States(), "OO");
}

TEST_F(ContainerMissionTest, WithoutAnEndVolumeItWinsOnceAllAreWonAndNoneIsListed) {
    Mission_Container* m = Container(nullptr, 2);
    ASSERT_NE(m, nullptr);
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    Won(m, 0);
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    // The second is won but still listed in the manager: not yet.
    Won(m, 1);
    auto* running = new Mission_Goto;
    running->MissionDef = Subs[1];
    ASSERT_TRUE(Missions()->AppendMission(running));
    m->Update(0.02f, true);
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    Missions()->RemoveMission(running, true);
    m->Update(0.02f, true);  // frozen: nothing
    EXPECT_FALSE(m->Won);
    m->Update(0.02f, false);
    EXPECT_TRUE(m->Won);
    Clear();
    // Empty: the first update wins, unless already won.
    Mission_Container* empty = Container(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    empty->Update(0.02f, false);
    EXPECT_TRUE(empty->Won);
}

TEST_F(ContainerMissionTest, WithAnEndVolumeItWinsOnEntryOnceAllAreWon) {
    Mission_Container* m = Container(nullptr, 2, true);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->HasEndVolume);
    Won(m, 0);
    m->EnterEndMissionVolume(End("BEND"), Agent_ZHdl());
    EXPECT_FALSE(m->Won);
    Won(m, 1);
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);  // waits for the entry
    m->EnterEndMissionVolume(End("BEND"), Agent_ZHdl());
    EXPECT_TRUE(m->Won);
}

TEST_F(ContainerMissionTest, ANinthVolumeAndAVolumeWithoutARecordAreLeftOutWithAReport) {
    Hero();  // its own report (no camera) before the capture
    AssertCapture capture;
    Mission_Container* m = Container(nullptr, 9);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SubCount, CONTAINER_MAX_SUBMISSIONS);
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(std::count(std::begin(m->SubMissions), std::end(m->SubMissions), Subs[8]), 0);
    Clear();
    const size_t before = capture.records.size();
    using E = LevelObjectEntry;
    Build({{"BOXM", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)},
           {"NOREC", "BOXM", E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 4)}});
    auto* c = Begin<Mission_Container>("BOXM", MISSION_TYPE_CONTAINER);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->SubCount, 0);
    EXPECT_EQ(capture.records.size(), before + 1);
}

TEST_F(ContainerMissionTest, TheLevelFlowsQuestionAndTheCleanUp) {
    Mission_Container* m = Container(nullptr, 2);
    ASSERT_NE(m, nullptr);
    Won(m, 0);
    EXPECT_FALSE(m->MissionMustBeCleaned(Subs[1], 0));  // a sub-mission's level change
    MissionDef_G* other = AddMission(MISSION_TYPE_GOTO, 88);
    EXPECT_TRUE(m->MissionMustBeCleaned(other, 0));
    EXPECT_EQ(States(), "Oo");
    EXPECT_TRUE(m->MissionMustBeCleaned(nullptr, 0));  // no leaving record: every one set not won
    EXPECT_EQ(States(), "oo");
    m->CleanMission();
    EXPECT_EQ(States(), "cc");
}

TEST_F(ContainerMissionTest, TheAutoCompletionAnswers) {
    Mission_Container* m = Container(nullptr, 2, true);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->AutoCompletionWaitForMission());
    EXPECT_EQ(m->MissionForAutoCompletion(), Subs[0]);
    Won(m, 0);
    EXPECT_EQ(m->MissionForAutoCompletion(), Subs[1]);
    Won(m, 1);
    EXPECT_EQ(m->MissionForAutoCompletion(), m->MissionDef);  // its end volume remains
    Clear();
    Mission_Container* closed = Container("DONTOPENSUB", 2);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->MissionForAutoCompletion(), Subs[0]);  // opened first
    EXPECT_EQ(States(), "oc");
    Subs[0]->SetWon(true, false);
    EXPECT_EQ(closed->MissionForAutoCompletion(), Subs[1]);
    Subs[1]->SetWon(true, false);
    EXPECT_EQ(closed->MissionForAutoCompletion(), nullptr);  // no end volume
}

TEST_F(ContainerMissionTest, AutoStartStartsTheOpenedOnes) {
    Mission_Container* m = Container("SUCCESSIVEOPEN\nAUTOSTARTSUBMISSIONS", 2);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->AutoStart);
    auto* s0 = AgentOn<MissionVolumeAgent_G>("S0");
    auto* s1 = AgentOn<MissionVolumeAgent_G>("S1");
    // Each started one is listed, bound to its volume, its start line queued.
    auto listed = [&](MissionVolumeAgent_G* v) {
        MissionTemplate_G* t = Missions()->GetMissionTemplate(v->MissionDef);
        return t && t->GetMissionVolume() == v;
    };
    EXPECT_TRUE(listed(s0));
    EXPECT_FALSE(listed(s1));
    Won(m, 0);
    EXPECT_TRUE(listed(s1));
    const std::vector<std::string> q = Queued();
    EXPECT_NE(std::find(q.begin(), q.end(), "StartMission " + std::to_string(Id(Subs[1])) + " FALSE"), q.end());
}
