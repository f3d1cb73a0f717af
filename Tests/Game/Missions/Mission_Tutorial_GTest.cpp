// Mission_Tutorial: the window of visible collectables as they are taken, the "apples" variable,
// the hint timer, the end volume, the smell target, the event volumes it vetoes, the raft
// variant's checkpoint and the clean-up.
#include <gtest/gtest.h>

#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Missions/Mission_Tutorial.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"

namespace {
class TutorialMissionTest : public ObjectiveMissionTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ObjectiveMissionTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("EnemyGenerator_G")) < 0) c.RegisterClass("EnemyGenerator_G", "ObjectGame_Z", EnemyGenerator_G::NewObject);
    }
    // The volume TUTO (its lines), eight collectables T0..T7 under it (T0 first in the map's
    // order) a metre apart, its end volume TEND, an event volume TEV under it and the hint volume
    // TT_OTTAK beside it.
    Mission_Tutorial* Tutorial(const char* lines, s32 count = 8) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"TUTO", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)},
               {"TEND", "TUTO", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 20)},
               {"TEV", "TUTO", E::VOLUME, nullptr, "EvenementVolAgent_G", Vec3f(0, 0, 30)},
               {"TT_OTTAK", "TUTO", E::VOLUME, nullptr, "EvenementVolAgent_G", Vec3f(0, 0, 40)}});
        // A son joins as the head son: made last to first, they come first to last.
        for (s32 i = count - 1; i >= 0; --i) {
            const std::string name = "T" + std::to_string(i);
            Items.insert(Items.begin(), Collectable(name.c_str(), Vec3f(static_cast<f32>(i), 0, 5), nullptr, nullptr, "IT_COLLECT_G", "TUTO"));
        }
        return Begin<Mission_Tutorial>("TUTO", MISSION_TYPE_TUTORIAL);
    }
    // "v" visible, "h" hidden, for T0.. in order.
    std::string Window() const {
        std::string s;
        for (size_t i = 0; i < Items.size(); ++i) s += Hidden(("T" + std::to_string(i)).c_str()) ? 'h' : 'v';
        return s;
    }
    std::string Apples() const {
        char out[32] = {};
        return LevelAgent() && LevelAgent()->UpdateVariableInBuffer("{apples}", out, sizeof out) ? out : "none";
    }
    void ReleaseAndClear() {
        ObjectiveMissionTest::ReleaseAndClear();
        Items.clear();
    }
    void Take(s32 i) { Items[static_cast<size_t>(i)]->Collected(Scripts->GetMainPlayer(0)); }
    std::vector<IT_COLLECT_G*> Items;
};
}  // namespace

TEST_F(TutorialMissionTest, TheWindowMovesFromTheFirstMissingOneAndLeavesGaps) {
    Mission_Tutorial* m = Tutorial("VISIBLECOLLECT 2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CollectCount, 8);
    EXPECT_EQ(m->VisibleCount, 2);
    const struct {
        s32 Take;
        const char* Window;
        const char* Apples;
    } rows[] = {
        {-1, "vvhhhhhh", "8"},
        {1, "vhhhhhhh", "7"},  // out of order: the window still starts at T0, T1's place is a gap
        {0, "hhvvhhhh", "6"},
        {3, "hhvhhhhh", "5"},  // T3 taken inside the window [2, 3]: a gap, T4 stays outside it
        {2, "hhhhvvhh", "4"},
    };
    for (const auto& r : rows) {
        if (r.Take >= 0) Take(r.Take);
        EXPECT_EQ(Window(), r.Window) << r.Take;
        EXPECT_EQ(Apples(), r.Apples) << r.Take;
        EXPECT_EQ(m->Collected, 8 - std::stoi(r.Apples)) << r.Take;
    }
    // The collect page follows, the pick-up flying from the taken one; the line is said each time.
    InGamePlayer_G* hud = HudOf(Scripts->GetMainPlayer(0));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetPageCollect()->Collected, 4);
    EXPECT_EQ(hud->GetPageCollect()->Total, 8);
    EXPECT_STREQ(hud->GetPageCollect()->CounterText, "4/8");
    EXPECT_EQ(hud->GetPageCollect()->PickUps, 4);
    EXPECT_EQ(std::count(gObjectiveLines.begin(), gObjectiveLines.end(), "COLLECT_STAR"), 4);
}

TEST_F(TutorialMissionTest, AWindowOfMinusOneTouchesNoneAndTheDefaultIsThree) {
    Mission_Tutorial* m = Tutorial("VISIBLECOLLECT -1");
    ASSERT_NE(m, nullptr);
    Named("T5")->Hide(true);
    Take(0);
    EXPECT_EQ(Window(), "hvvvvhvv");
    ReleaseAndClear();
    Mission_Tutorial* d = Tutorial(nullptr, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->VisibleCount, 3);
    EXPECT_EQ(Window(), "vvvhh");
}

TEST_F(TutorialMissionTest, TheHintWaitsFiveMinutesThenTwoAndFrozenFramesDoNotCount) {
    Mission_Tutorial* m = Tutorial(nullptr);
    ASSERT_NE(m, nullptr);
    auto run = [&](f32 seconds, bool frozen) {
        for (s32 i = 0; i < static_cast<s32>(seconds * 10.0f + 0.5f); ++i) m->Update(0.1f, frozen);
    };
    run(1000.0f, true);
    EXPECT_EQ(HintLines(), 0);
    run(299.0f, false);
    EXPECT_EQ(HintLines(), 0);
    Take(0);  // progress: the timer starts again, the delay stays 300 s
    run(299.0f, false);
    EXPECT_EQ(HintLines(), 0);
    run(2.0f, false);
    EXPECT_EQ(HintLines(), 1);
    EXPECT_EQ(m->HintDelay, TUTORIAL_NEXT_HINT_DELAY);
    run(119.0f, false);
    EXPECT_EQ(HintLines(), 1);
    Take(1);  // the timer again, the delay kept at 120 s
    run(119.0f, false);
    EXPECT_EQ(HintLines(), 1);
    run(2.0f, false);
    EXPECT_EQ(HintLines(), 2);
    run(121.0f, false);
    EXPECT_EQ(HintLines(), 3);
}

TEST_F(TutorialMissionTest, TheEndVolumeWinsAndWithNeedAllCollectOnlyOnceAllAreTaken) {
    const struct {
        const char* Lines;
        s32 Taken;
        bool Wins;
    } rows[] = {{nullptr, 0, true}, {"NEEDALLCOLLECT", 2, false}, {"NEEDALLCOLLECT", 3, true}};
    for (const auto& r : rows) {
        Mission_Tutorial* m = Tutorial(r.Lines, 3);
        ASSERT_NE(m, nullptr);
        for (s32 i = 0; i < r.Taken; ++i) Take(i);
        m->EnterEndMissionVolume(End("TEND"), Agent_ZHdl());
        EXPECT_EQ(m->Won != 0, r.Wins) << (r.Lines ? r.Lines : "-") << " " << r.Taken << " " << m->Collected << "/" << m->CollectCount;
        EXPECT_EQ(m->MissionDef->IsWon(false), r.Wins);
        ReleaseAndClear();
    }
}

TEST_F(TutorialMissionTest, TheSmellTargetIsTheFirstMissingOneThenTheEndVolume) {
    Mission_Tutorial* m = Tutorial(nullptr, 3);
    ASSERT_NE(m, nullptr);
    Vec3f at;
    const Vec3f expected[] = {Vec3f(0, 0, 5), Vec3f(0, 0, 5), Vec3f(2, 0, 5), Vec3f(0, 0, 20)};
    const s32 takes[] = {-1, 1, 0, 2};
    for (s32 i = 0; i < 4; ++i) {
        if (takes[i] >= 0) Take(takes[i]);
        ASSERT_TRUE(m->GetMissionSmelloObjectif(at)) << i;
        EXPECT_EQ(at, expected[i]) << i;
    }
}

TEST_F(TutorialMissionTest, TheEventVolumesItVetoesAndTheHintThatStops) {
    Mission_Tutorial* m = Tutorial(nullptr, 2);
    ASSERT_NE(m, nullptr);
    Build({{"TT_OTTAK", nullptr, LevelObjectEntry::VOLUME, nullptr, "EvenementVolAgent_G", Vec3f(9, 0, 9)},
           {"OTHER", nullptr, LevelObjectEntry::VOLUME, nullptr, "EvenementVolAgent_G", Vec3f(9, 0, 9)}});
    auto* own = AgentOn<EvenementVolAgent_G>("TEV");
    EvenementVolAgent_G* hintOutside = nullptr;
    for (const auto& n : Made)
        if (n.first == "TT_OTTAK" && n.second->GetParent() != Named("TUTO")) hintOutside = dynamic_cast<EvenementVolAgent_G*>(n.second->GetAgent().GetPtr());
    ASSERT_NE(hintOutside, nullptr);
    // The hint volume is the map's node of that name.
    Node_Z* hintNode = static_cast<Node_Z*>(m->GetNodeInMap(Name_Z("TT_OTTAK")).GetPtr());
    auto* mapHint = hintNode ? dynamic_cast<EvenementVolAgent_G*>(hintNode->GetAgent().GetPtr()) : nullptr;
    ASSERT_NE(mapHint, nullptr);
    EXPECT_FALSE(m->EvenementVolAgentForbidden(own));           // a son, while some are missing
    EXPECT_TRUE(m->EvenementVolAgentForbidden(hintOutside));    // elsewhere, named TT_OTTAK
    EXPECT_FALSE(m->EvenementVolAgentForbidden(AgentOn<EvenementVolAgent_G>("OTHER")));
    EXPECT_FALSE(mapHint->Done);
    Take(0);
    EXPECT_FALSE(mapHint->Done);
    Take(1);
    EXPECT_TRUE(mapHint->Done);  // all taken: the hint stops
    EXPECT_TRUE(m->EvenementVolAgentForbidden(own));
    // A set-up lets the hint fire again.
    m->SetUpMission(true);
    EXPECT_FALSE(mapHint->Done);
}

TEST_F(TutorialMissionTest, TheRaftVariantRestartsAtItsCheckpointKeepingTheCount) {
    Mission_Tutorial* m = Tutorial("MISSIONRAFT", 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->RaftMode, 1);
    Build({{"RCP", nullptr, LevelObjectEntry::VOLUME, nullptr, "CheckpointVolAgent_G", Vec3f(7, 0, 3)}});
    Player_G* p = Scripts->GetMainPlayer(0);
    m->PlayerEnterCheckPoint(p, AgentOn<CheckpointVolAgent_G>("RCP"));
    EXPECT_EQ(m->CheckPointPos, Vec3f(7, 0, 3));
    Take(1);
    const size_t fades = Hud()->Fades.size();
    EXPECT_TRUE(m->CancelCheckPoint(p));
    ASSERT_EQ(Hud()->Fades.size(), fades + 1);
    EXPECT_EQ(Hud()->Fades.back(), "FromBlack 0.30");
    EXPECT_EQ(m->Collected, 1);
    EXPECT_TRUE(Items[1]->Taken);
    EXPECT_TRUE(Hidden("T1"));
    // Outside the raft variant the normal checkpoint return goes on.
    ReleaseAndClear();
    Mission_Tutorial* plain = Tutorial(nullptr, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->CancelCheckPoint(p));
}

TEST_F(TutorialMissionTest, TheCleanUpHidesTheCollectablesAndRemovesTheVariable) {
    Mission_Tutorial* m = Tutorial(nullptr, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Apples(), "4");
    m->CleanMission();
    EXPECT_EQ(Window(), "hhhh");
    EXPECT_EQ(Apples(), "none");
}

TEST_F(TutorialMissionTest, ACollectableUnderASpawnPointStaysHiddenForItsEnemyToBring) {
    Hero();
    using E = LevelObjectEntry;
    Build({{"TUTO", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}, {"GEN_NMY", "TUTO"}});
    auto* gen = static_cast<EnemyGenerator_G*>(gData.ClassMgr->NewObject(Name_Z("EnemyGenerator_G")).GetPtr());
    Scripts->EnemyGenerator = BaseObject_ZHdl(gen->GetHandle());
    {
        AssertCapture quiet;  // a point without a template is reported
        gen->CreateNewDummy(DUMMY_GEN_ENEMY, Named("GEN_NMY"), nullptr, Name_Z("NMY"));
    }
    Items.push_back(Collectable("T0", Vec3f(0, 0, 5), nullptr, nullptr, "IT_COLLECT_G", "TUTO"));
    Items.push_back(Collectable("T1", Vec3f(1, 0, 5), nullptr, nullptr, "IT_COLLECT_G", "GEN_NMY"));
    Mission_Tutorial* m = Begin<Mission_Tutorial>("TUTO", MISSION_TYPE_TUTORIAL);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CollectCount, 2);
    // T1 is in the window, but its spawn point's enemy brings it: hidden at set-up and after a take.
    EXPECT_FALSE(Hidden("T0"));
    EXPECT_TRUE(Hidden("T1"));
    Take(0);
    EXPECT_TRUE(Hidden("T1"));
    m->SetUpMission(false);
    EXPECT_FALSE(Hidden("T0"));
    EXPECT_TRUE(Hidden("T1"));
}
