// The game's answers to the watchers' state hooks: the running push-lift mission's values and the
// other missions by type, the mission manager's reports, the first player's detection from its
// mover, the enemy's reach and end, and what an enemy without a spawn point answers.
#include <gtest/gtest.h>

#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Framework/ServicesForWatchers_G.h"
#include <utility>
#include <vector>

#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"

// Checks the game's answers by calling through the two hook tables, as the watchers' states would.
// The fixture saves both tables, installs the services over them and puts the saved copies back at
// the end. Each test prepares the source of an answer, such as a running mission, the player's
// mover, an enemy or an item, and then compares what the hook returns or changes. Several tests
// also ask before that source exists, since the hooks must cope with its absence.
class WatcherServicesTest : public RtcScriptTest {
protected:
    void SetUp() override {
        RtcScriptTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("MissionManager_G", "BaseObject_Z", MissionManager_G::NewObject);
        c.RegisterClass("Enemies_G", "Friends_G", Enemies_G::NewObject);
        // Both tables are copied before the install, which writes into them; a copy taken later
        // would hold the services themselves.
        SavedState = gCreatureStateHooks;
        SavedCreature = gCreatureHooks;
        InstallWatcherServices();
    }
    void TearDown() override {
        // The services are removed before the saved tables return, so nothing the removal writes
        // can remain in them.
        RemoveWatcherServices();
        gCreatureStateHooks = SavedState;
        gCreatureHooks = SavedCreature;
        RtcScriptTest::TearDown();
    }
    MissionManager_G* Missions() {
        // Until a test calls this, the scripts have no mission manager, and the first checks of
        // two tests depend on that.
        BaseObject_ZHdl mm = gData.ClassMgr->NewObject(Name_Z("MissionManager_G"));
        *scripts->GetMissionManager() = mm;
        return static_cast<MissionManager_G*>(mm.GetPtr());
    }
    // A running mission of the class listed in the manager (of that kind when given).
    template <class T> T* Run(MissionManager_G* m, s32 type = -1) {
        T* mission = new T;
        // The default of -1 keeps the type that the mission's constructor gave it.
        if (type >= 0) mission->Type = type;
        // The flag is set directly, so the mission counts as running without going through a
        // start.
        mission->Running = 1;
        m->AppendMission(mission);
        return mission;
    }
    CreatureStateHooks_G SavedState;
    CreatureHooks_G SavedCreature;
};

TEST_F(WatcherServicesTest, ThePushLiftIsReadFromTheRunningMissionOnly) {
    PushLiftState_G s;
    // A stale value, to show that a refused call also resets the state it was given.
    s.PushLevel = 0.5f;
    EXPECT_FALSE(gCreatureStateHooks.GetPushLift(s));  // no mission manager
    EXPECT_EQ(s.PushLevel, 0.0f);
    MissionManager_G* m = Missions();
    EXPECT_FALSE(gCreatureStateHooks.GetPushLift(s));
    // A running mission of another type must not be taken for the push-lift, though it is active
    // under its own number.
    Run<MissionTemplate_G>(m, 19);
    EXPECT_FALSE(gCreatureStateHooks.GetPushLift(s));
    EXPECT_TRUE(gCreatureHooks.IsMissionActive(19));
    EXPECT_FALSE(gCreatureHooks.IsMissionActive(MISSION_TYPE_PUSHLIFT));
    Mission_PushLift* lift = Run<Mission_PushLift>(m);
    lift->Rate = 0.72f;
    lift->Stage1Done = true;
    // The reset request is what the hook reports as Stopped. Stage 2 is left alone and must read
    // false, so the two stages cannot be mixed up.
    lift->ResetRequested = true;
    ASSERT_TRUE(gCreatureStateHooks.GetPushLift(s));
    EXPECT_EQ(s.PushLevel, 0.72f);
    EXPECT_TRUE(s.Stage1);
    EXPECT_FALSE(s.Stage2);
    EXPECT_TRUE(s.Stopped);
}

// A running mission that records the two reports.
struct WatcherReportMission : MissionTemplate_G {
    void StaticActionEnded(Creatures_G* owner) override { Owners.push_back(owner); }
    void CarryingEaten(IT_Carrying* item, CreaturesMove_G* eater) override { Eaten.push_back({item, eater}); }
    std::vector<Creatures_G*> Owners;
    std::vector<std::pair<IT_Carrying*, CreaturesMove_G*>> Eaten;
};

TEST_F(WatcherServicesTest, TheReportsReachTheRunningMissions) {
    gCreatureStateHooks.StaticActionEnded(nullptr);  // no manager: nothing
    MissionManager_G* m = Missions();
    WatcherReportMission* mission = Run<WatcherReportMission>(m, 2);
    Creatures_G* hero = NewMainPlayer();
    static Agent_Z notCarried;
    IT_Carrying* carried = static_cast<IT_Carrying*>(IT_Carrying::NewObject());
    gCreatureStateHooks.StaticActionEnded(hero);
    gCreatureStateHooks.CarryingEaten(carried, hero);
    // The report is still passed on: the mission gets a second entry, with null for both the item
    // and the eater.
    gCreatureStateHooks.CarryingEaten(&notCarried, nullptr);  // not a carried item: told as none
    EXPECT_EQ(mission->Owners, (std::vector<Creatures_G*>{hero}));
    using Eat = std::pair<IT_Carrying*, CreaturesMove_G*>;
    // The hook takes the creature that eats, but the mission is told its mover.
    EXPECT_EQ(mission->Eaten, (std::vector<Eat>{{carried, hero->GetCreatureMove()}, {nullptr, nullptr}}));
    delete carried;
}

TEST_F(WatcherServicesTest, TheFirstPlayersDetectionComesFromItsMover) {
    Creatures_G* hero = NewMainPlayer();
    // The gauge and the grace time are fields of PlayerMove_G, so the hero's mover has to be of
    // that class.
    auto* move = dynamic_cast<PlayerMove_G*>(hero->GetCreatureMove());
    ASSERT_NE(move, nullptr);
    move->DetectionGauge = 0.75f;
    move->NoAttackTime = 0.4f;
    PlayerSightState_G s;
    ASSERT_TRUE(gCreatureStateHooks.GetPlayerSight(move, s));
    EXPECT_EQ(s.Level, 0.75f);
    EXPECT_EQ(s.GraceTime, 0.4f);
    EXPECT_TRUE(s.OnSightInterface);  // a gauge above 0
    move->DetectionGauge = 0.0f;
    ASSERT_TRUE(gCreatureStateHooks.GetPlayerSight(move, s));
    // With an empty gauge the answer is the mover's own, so the two are compared rather than a
    // fixed value expected.
    EXPECT_EQ(s.OnSightInterface, move->IsOnSightInterface());
    Creatures_G* other = NewCreature("OTHER");
    ASSERT_NE(other->GetCreatureMove(), nullptr);
    // Set to 1 first, so that the 0 read after the refusal must come from the hook.
    s.Level = 1.0f;
    EXPECT_FALSE(gCreatureStateHooks.GetPlayerSight(other->GetCreatureMove(), s));
    EXPECT_EQ(s.Level, 0.0f);
}

TEST_F(WatcherServicesTest, TheEnemysReachAndEndAndNoSpawnPoint) {
    Creatures_G* plain = NewCreature("PLAIN");
    // A creature that is not an enemy has no AttackDist of its own and gets 2.
    EXPECT_EQ(gCreatureStateHooks.AttackDistOf(plain), 2.0f);
    auto* e = NewCreature<Enemies_G>("NMY", Vec3f(1, 0, 0), "Enemies_G");
    ASSERT_NE(e, nullptr);
    e->AttackDist = 1.25f;
    EXPECT_EQ(gCreatureStateHooks.AttackDistOf(e), 1.25f);
    // This enemy has no spawn point, so there are no swallowed items to give and no reward to
    // show.
    EXPECT_EQ(gCreatureStateHooks.SwallowedItemsOf(e), nullptr);
    EXPECT_FALSE(gCreatureStateHooks.ShowReward(e, Vec3f(1, 0, 0), 0.7f));
    ASSERT_NE(e->GetCreatureMove(), nullptr);
    gCreatureStateHooks.KillEnemy(e);
    // The kill is recorded on the enemy's mover, which is why the mover is asserted first.
    EXPECT_TRUE(e->GetCreatureMove()->Killed);
    gCreatureStateHooks.KillEnemy(plain);  // no enemy: nothing
    EXPECT_FALSE(plain->GetCreatureMove()->Killed);
}

TEST_F(WatcherServicesTest, ConditionObjectsAndBreakablesAreTheItems) {
    Creatures_G* a = NewCreature("ITEM");
    // The counters are static and may already have moved in other tests, so only the difference is
    // checked.
    const s32 pauses = IT_Condition::Pauses, resumes = IT_Condition::Resumes;
    gCreatureStateHooks.PauseCondition(a, true);
    EXPECT_EQ(IT_Condition::Pauses, pauses + 1);
    EXPECT_EQ(IT_Condition::LastNode, static_cast<Node_Z*>(a->GetNode()));
    gCreatureStateHooks.PauseCondition(a, false);
    EXPECT_EQ(IT_Condition::Resumes, resumes + 1);
    IT_Break b;
    b.Node = NewNode("BREAK", world->Root, Vec3f(0.1f, 0, 0));
    // BreakNear searches the static list, so the item has to be in it to be found.
    b.AddToStaticList();
    b.ActionFlags = 0x40;
    // The item is at x = 0.1. Here it is 0.1 away, within 0.3, and the flag matches, so it breaks.
    // The second call shares no bit with 0x40, and the third is 0.4 away, so the count stays at 1.
    gCreatureStateHooks.BreakNear(Vec3f(0, 0, 0), 0.3f, 0x40);
    gCreatureStateHooks.BreakNear(Vec3f(0, 0, 0), 0.3f, 0x8);
    gCreatureStateHooks.BreakNear(Vec3f(0.5f, 0, 0), 0.3f, 0x40);
    EXPECT_EQ(b.Breaks, 1);
}
