// Mission_Switch: the rule read from the volume's keyword lines (the last one winning), each
// rule's condition, the end volume re-arming the entry rules, the listed enemies (sons first, at
// most 32), the revived spawn points of the kill rule, and the smell trail's targets.
#include <gtest/gtest.h>

#include <functional>

#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Missions/Mission_Switch.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
class SwitchMissionTest : public ObjectiveMissionTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ObjectiveMissionTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("EnemyGenerator_G")) < 0) c.RegisterClass("EnemyGenerator_G", "ObjectGame_Z", EnemyGenerator_G::NewObject);
    }
    // The volume SW with its lines, its end volume SEND (at 0 0 6) and spawn points under it.
    Mission_Switch* Switch(const char* lines, s32 spawnPoints = 0, bool endVolume = true) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"SW", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        if (endVolume) Build({{"SEND", "SW", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 6)}});
        if (spawnPoints > 0) {
            if (!Gen) {
                Gen = static_cast<EnemyGenerator_G*>(gData.ClassMgr->NewObject(Name_Z("EnemyGenerator_G")).GetPtr());
                Scripts->EnemyGenerator = BaseObject_ZHdl(Gen->GetHandle());
            }
            AssertCapture quiet;  // points without a template are reported
            for (s32 i = spawnPoints - 1; i >= 0; --i) {
                const std::string name = "GEN_NMY" + std::to_string(i);
                Build({{name.c_str(), "SW", E::NODE, nullptr, nullptr, Vec3f(static_cast<f32>(i), 0, 3)}});
                DummyGen* d = Gen->CreateNewDummy(DUMMY_GEN_ENEMY, Named(name), nullptr, Name_Z("NMY"));
                if (d) d->State = DUMMY_WAITING;
                Points.insert(Points.begin(), d);
            }
        }
        return Begin<Mission_Switch>("SW", MISSION_TYPE_SWITCH);
    }
    void Clear() {
        ReleaseAndClear();
        Points.clear();
    }
    CreaturesMove_G* HeroMove() const { return Scripts->GetMainPlayer(0)->GetCreatureMove(); }
    EnemyGenerator_G* Gen = nullptr;
    std::vector<DummyGen*> Points;
};
}  // namespace

TEST_F(SwitchMissionTest, TheLastKeywordLineChoosesTheRule) {
    const struct {
        const char* Lines;
        s32 Mode;
        const char* Item;
        const char* Enemy;
    } rows[] = {
        {nullptr, SWITCH_RULE_NEVER, "", ""},
        {"SWITCH_NOW", SWITCH_RULE_NOW, "", ""},
        {"switch_enter", SWITCH_RULE_ENTER, "", ""},
        {"SWITCH_POINTJUMP", SWITCH_RULE_POINTJUMP, "", ""},
        {"SWITCH_LANDPOINTJUMP", SWITCH_RULE_LANDPOINTJUMP, "", ""},
        {"SWITCH_ACTION", SWITCH_RULE_ACTION, "", ""},
        {"SWITCH_CARRYOBJECT", SWITCH_RULE_CARRYOBJECT, "", ""},
        {"SWITCH_CARRYOBJECTNAME BOX", SWITCH_RULE_CARRYOBJECTNAME, "BOX", ""},
        {"SWITCH_CARRYOBJECTNAMEACTION STICK", SWITCH_RULE_CARRYOBJECTNAMEACTION, "STICK", ""},
        {"SWITCH_DROPOBJECTS", SWITCH_RULE_DROPOBJECTS, "", ""},
        {"SWITCH_KILLENEMIES", SWITCH_RULE_KILLENEMIES, "", ""},
        {"SWITCH_ENEMYENTER", SWITCH_RULE_ENEMYENTER, "", ""},
        {"SWITCH_ENEMYNAMEENTER RAT", SWITCH_RULE_ENEMYNAMEENTER, "", "RAT"},
        {"SWITCH_NOW\nSWITCH_ACTION", SWITCH_RULE_ACTION, "", ""},
        {"SWITCH_ACTION\nSOMETHINGELSE 3\nSWITCH_ENTER", SWITCH_RULE_ENTER, "", ""},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Mode, r.Mode) << (r.Lines ? r.Lines : "-");
        EXPECT_EQ(m->ItemName, Name_Z(r.Item)) << (r.Lines ? r.Lines : "-");
        EXPECT_EQ(m->EnemyName, Name_Z(r.Enemy)) << (r.Lines ? r.Lines : "-");
        EXPECT_TRUE(m->StopCarrying);
        EXPECT_FALSE(m->HideCarrying);
        Clear();
    }
    Mission_Switch* m = Switch("SWITCH_CARRYOBJECT\nDONTSTOPCARRYINGWHENSUCCESS\nHIDECARRYINGWHENSUCCESS");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->StopCarrying);
    EXPECT_TRUE(m->HideCarrying);
}

TEST_F(SwitchMissionTest, EachRuleSucceedsOnlyWhenItsConditionHolds) {
    const struct {
        const char* Lines;
        bool Enter;
        MOVE_STATES State;
        bool Action;
        bool Wins;
    } rows[] = {
        {"SWITCH_NOW", false, WAIT, false, true},
        {"SWITCH_ENTER", false, WAIT, false, false},
        {"SWITCH_ENTER", true, WAIT, false, true},
        {"SWITCH_POINTJUMP", true, WAIT, false, false},
        {"SWITCH_POINTJUMP", true, WAITPOINTJUMP, false, true},
        {"SWITCH_LANDPOINTJUMP", true, LANDPOINTJUMPJUMPEND, false, true},
        {"SWITCH_LANDPOINTJUMP", true, WAITPOINTJUMP, false, true},
        {"SWITCH_LANDPOINTJUMP", true, WAIT, false, false},
        {"SWITCH_ACTION", true, WAIT, false, false},
        {"SWITCH_ACTION", true, WAIT, true, true},
        {"SWITCH_ACTION", false, WAIT, true, false},
        {"SWITCH_CARRYOBJECT", true, WAIT, true, false},      // nothing carried
        {"SWITCH_CARRYOBJECTNAME BOX", true, WAIT, false, false},
        {"SWITCH_DROPOBJECTS", true, WAIT, true, false},       // only a landing decides
        {"SWITCH_ENEMYENTER", true, WAIT, true, false},
        {nullptr, true, WAITPOINTJUMP, true, false},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines);
        ASSERT_NE(m, nullptr);
        CreaturesMove_G* move = HeroMove();
        move->SetCurrentState(r.State);
        move->Command.Button(PAD_CONTEXT).Pressed = r.Action ? 1 : 0;
        if (r.Enter) m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
        m->Update(0.02f, false);
        const std::string what = std::string(r.Lines ? r.Lines : "-") + " state " + std::to_string(r.State);
        EXPECT_EQ(m->Won != 0, r.Wins) << what;
        EXPECT_EQ(m->MissionDef->IsWon(false), r.Wins) << what;
        move->Command.Button(PAD_CONTEXT).Pressed = 0;
        move->SetCurrentState(WAIT);
        Clear();
    }
}

TEST_F(SwitchMissionTest, LeavingTheEndVolumeDisarmsAndEnteringAgainRearms) {
    Mission_Switch* m = Switch("SWITCH_ACTION");
    ASSERT_NE(m, nullptr);
    CreaturesMove_G* move = HeroMove();
    m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
    m->Update(0.02f, false);
    m->ExitEndMissionVolume(End("SEND"), Agent_ZHdl());
    move->Command.Button(PAD_CONTEXT).Pressed = 1;
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
    m->Update(0.02f, false);
    EXPECT_TRUE(m->Won);
    move->Command.Button(PAD_CONTEXT).Pressed = 0;
}

TEST_F(SwitchMissionTest, TheNowRuleOnAWonMissionDoesNothing) {
    Mission_Switch* m = Switch("SWITCH_NOW");
    ASSERT_NE(m, nullptr);
    m->Won = 1;
    m->Update(0.02f, false);
    EXPECT_FALSE(m->MissionDef->IsWon(false));
}

TEST_F(SwitchMissionTest, TheKillRuleRevivesItsPointsAndWinsWhenAllAreKilled) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;
        m = Switch("SWITCH_KILLENEMIES", 3);
    }
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->EnemyCount, 3);
    // Points finished before the set-up are generated again.
    Points[1]->State = DUMMY_FINISHED;
    m->SetUpMission(true);
    EXPECT_EQ(Points[1]->State, DUMMY_WAITING);
    Points[0]->State = DUMMY_FINISHED;
    Points[1]->State = DUMMY_FINISHED;
    m->EnemyKilled(nullptr);
    EXPECT_FALSE(m->Won);
    Vec3f at;
    ASSERT_TRUE(m->GetMissionSmelloObjectif(at));
    EXPECT_EQ(at, Vec3f(2, 0, 3));  // the first point still alive
    Points[2]->State = DUMMY_FINISHED;
    EXPECT_FALSE(m->GetMissionSmelloObjectif(at));
    m->EnemyKilled(nullptr);
    EXPECT_TRUE(m->Won);
    Clear();
    // An empty list wins at the first kill.
    Mission_Switch* empty = Switch("SWITCH_KILLENEMIES");
    ASSERT_NE(empty, nullptr);
    empty->EnemyKilled(nullptr);
    EXPECT_TRUE(empty->Won);
}

TEST_F(SwitchMissionTest, AtMostThirtyTwoEnemiesAreListedWithOneReport) {
    AssertCapture capture;
    Mission_Switch* m = Switch("SWITCH_KILLENEMIES", 33);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EnemyCount, SWITCH_MAX_ENEMIES);
    const size_t before = capture.records.size();
    m->GetEnemies();
    EXPECT_EQ(m->EnemyCount, SWITCH_MAX_ENEMIES);
    EXPECT_EQ(capture.records.size(), before);  // reported once
}

TEST_F(SwitchMissionTest, TheEnemyEntryRules) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;
        m = Switch("SWITCH_ENEMYENTER", 2);
    }
    ASSERT_NE(m, nullptr);
    Creatures_G* first = NewCreature<Creatures_G>("Creatures_G", false);
    Creatures_G* other = NewCreature<Creatures_G>("Creatures_G", false);
    ASSERT_NE(first, nullptr);
    Points[0]->Agent = Agent_ZHdl(first->GetHandle());
    m->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(other->GetHandle()));
    EXPECT_FALSE(m->Won);
    m->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(first->GetHandle()));
    EXPECT_TRUE(m->Won);
    Points[0]->Agent = Agent_ZHdl();
    Clear();
    // With an empty list the rule never holds.
    Mission_Switch* none = Switch("SWITCH_ENEMYENTER");
    ASSERT_NE(none, nullptr);
    none->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(first->GetHandle()));
    EXPECT_FALSE(none->Won);
}

TEST_F(SwitchMissionTest, TheSmellTargetOfEachRule) {
    const struct {
        const char* Lines;
        bool EndVolume;
        bool Has;
    } rows[] = {
        {"SWITCH_NOW", true, false},           {"SWITCH_ENTER", true, true},          {"SWITCH_POINTJUMP", true, true},
        {"SWITCH_LANDPOINTJUMP", true, true},  {"SWITCH_ACTION", true, true},         {"SWITCH_CARRYOBJECT", true, false},
        {"SWITCH_CARRYOBJECTNAME BOX", true, false}, {"SWITCH_CARRYOBJECTNAMEACTION BOX", true, true},
        {"SWITCH_DROPOBJECTS", true, false},   {"SWITCH_ENEMYENTER", true, true},     {"SWITCH_ENEMYNAMEENTER RAT", true, true},
        {nullptr, true, false},                {"SWITCH_ENTER", false, false},        {"SWITCH_ENEMYENTER", false, false},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines, 0, r.EndVolume);
        ASSERT_NE(m, nullptr);
        Vec3f at(9, 9, 9);
        const std::string what = std::string(r.Lines ? r.Lines : "-") + (r.EndVolume ? "" : " (no end volume)");
        EXPECT_EQ(m->GetMissionSmelloObjectif(at), r.Has) << what;
        if (r.Has) {
            EXPECT_EQ(at, Vec3f(0, 0, 6)) << what;
        }
        Clear();
    }
}

TEST_F(SwitchMissionTest, TheEnemiesAreTheSonsThenTheNodeVolumesNodes) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;  // points without a template are reported
        m = Switch("SWITCH_KILLENEMIES", 2);
        ASSERT_NE(m, nullptr);
        // Two more spawn points outside the volume, listed by a node volume under it, and a plain node
        // the node volume lists too (no spawn point: not an enemy).
        using E = LevelObjectEntry;
        Build({{"FAR_NMY0", nullptr, E::NODE, nullptr, nullptr, Vec3f(20, 0, 3)},
               {"FAR_NMY1", nullptr, E::NODE, nullptr, nullptr, Vec3f(21, 0, 3)},
               {"FAR_PLAIN", nullptr, E::NODE, nullptr, nullptr, Vec3f(22, 0, 3)}});
        for (const char* name : {"FAR_NMY0", "FAR_NMY1"}) {
            DummyGen* d = Gen->CreateNewDummy(DUMMY_GEN_ENEMY, Named(name), nullptr, Name_Z("NMY"));
            ASSERT_NE(d, nullptr);
            d->State = DUMMY_WAITING;
        }
        LevelObjectEntry list{"SW_NODES", "SW", E::VOLUME, nullptr, "NodeVolumeAgent_G", Vec3f(0, -10, 0)};
        list.Nodes = {"FAR_NMY1", "FAR_PLAIN", "FAR_NMY0"};
        Build({list});
    }
    m->GetEnemies();
    ASSERT_EQ(m->EnemyCount, 4);
    auto node = [&](s32 i) {
        DummyGen* d = Gen->GetDummy(m->Enemies[i]);
        return d ? d->GetNode() : nullptr;
    };
    // The volume's sons first (in child order), then the node volume's nodes in their order.
    EXPECT_EQ(node(0), Named("GEN_NMY0"));
    EXPECT_EQ(node(1), Named("GEN_NMY1"));
    EXPECT_EQ(node(2), Named("FAR_NMY1"));
    EXPECT_EQ(node(3), Named("FAR_NMY0"));
}
