// The spawn points and the enemy generator: the spawn settings, visibility scores, kill counting,
// reward collectables, the frame's generation, the script points, the save bytes and the faults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/ServicesForWatchers_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
struct CollectObject : Object_Z {
    static BaseObject_Z* New() { return new CollectObject; }
};

class GeneratorTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        gData.ClassMgr->RegisterClass("IT_COLLECT_G", "Object_Z", CollectObject::New);
        gData.ClassMgr->CloneClass("GEM", "IT_COLLECT_G");
        gGuardHooks = GuardHooks_G{};
        Enemies_G::InitClass();
        Items = new ItemMgr_G;
        Items->MakeCurrent();
        Gen = new EnemyGenerator_G;
        Gen->Progress = &Progress;
        View.Dir = Vec3f(0, 0, 1);
        View.Far = 100.0f;
        Gen->ViewOverride = &View;
    }
    void TearDown() override {
        delete Gen;
        delete Items;
        Items = nullptr;
        IT_COLLECT_G::STC_Instances().Flush();
        Enemies_G::ShutClass();
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        Friends_G::FreeInstances();
        Player_G::FreeInstances();
    }
    // The pool the enemies and the spawn points are lent from.
    ItemMgr_G* Items = nullptr;
    UserDefine_Z* Text(const std::string& text) {
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        if (!u || !u->GetCmd().Set(text.data(), static_cast<u32>(text.size()))) return nullptr;
        return u;
    }
    Node_Z* Root() {
        if (!World->Root.IsValid()) World->Root = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT")));
        return World->Root;
    }
    Node_Z* WorldNode(const std::string& name, const Vec3f& p, const std::string& text, Node_Z* parent = nullptr) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name.c_str()));
        Node_Z* n = h;
        n->SetTranslation(p);
        (parent ? parent : Root())->AddSon(h, false, true);
        if (!text.empty()) n->SetUserDefine(Text(text));
        n->Changed();
        n->Update();
        return n;
    }
    void Template(const char* name, f32 radius, const std::string& text = "") {
        AddProp(name);
        Node_Z* t = Props->Templates.back();
        t->GetObject()->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), radius));
        if (!text.empty()) t->SetUserDefine(Text(text));
    }
    std::vector<Enemies_G*> Pool(const char* name, s32 n) {
        std::vector<Enemies_G*> out;
        for (s32 i = 0; i < n; ++i) {
            Enemies_G* e = NewCreature<Enemies_G>("Enemies_G");
            Items->AdoptItem(Name_Z(name), Agent_ZHdl(e->GetHandle()));
            out.push_back(e);
        }
        return out;
    }
    EnemyDummyGen* Point(const Vec3f& p, const std::string& lines = "", const char* pool = "NMY") {
        Node_Z* n = WorldNode("SPAWN", p, std::string("GEN_NMY ") + pool + "\n" + lines);
        return static_cast<EnemyDummyGen*>(Gen->CreateNewDummy(DUMMY_GEN_ENEMY, n, nullptr, Name_Z(pool)));
    }
    Player_G* FirstPlayer() {
        Player_G* pl = NewCreature<Player_G>("Player_G");
        return pl;
    }
    static Enemies_G* EnemyOf(DummyGen* d) { return d ? dynamic_cast<Enemies_G*>(d->GetAgent()) : nullptr; }

    EnemyGenerator_G* Gen = nullptr;
    LevelAdvancement_G Progress;
    CameraInfos View;
};
}  // namespace

// ---- spawn points ----

TEST_F(GeneratorTest, TheSpawnSettingsComeFromTheSpawnNodeOverTheTemplate) {
    Template("NMY", 1.5f, "NB 5\nRESPAWNTIME 7\nDISTAPPEAR 30\nSNDRANGE x 1 1");
    EnemyDummyGen* d = Point(Vec3f(0, 0, 6), "NB 3\nDISTAPPEAR 12\nDONTSAVE\nRESPAWNTIME 2\nDISTANCEALWAYSVISIBLE 3\nSNDRANGE x 2.5 9");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NbEnemies, 3);
    EXPECT_FLOAT_EQ(d->DistanceAppear2, 144.0f);
    EXPECT_TRUE(d->CantBeSaved());
    EXPECT_FLOAT_EQ(d->RespawnTime, 2.0f);
    EXPECT_FLOAT_EQ(d->DistanceAlwaysVisible2, 9.0f);
    EXPECT_FLOAT_EQ(d->SoundRangeNear, 2.0f);
    EXPECT_FLOAT_EQ(d->SoundRangeFar, 9.0f);
    EXPECT_FLOAT_EQ(d->GetBSphereRadius(), 1.5f);
    EXPECT_EQ(d->State, DUMMY_WAITING);
    EXPECT_EQ(d->NextPos, Vec3f(0, 0, 6));
    // The template's lines alone; "NB" is never the template's.
    EnemyDummyGen* t = Point(Vec3f(0, 0, 1));
    EXPECT_EQ(t->NbEnemies, 1);
    EXPECT_FLOAT_EQ(t->RespawnTime, 7.0f);
    EXPECT_FLOAT_EQ(t->DistanceAppear2, 900.0f);
    EXPECT_FALSE(t->CantBeSaved());
}

TEST_F(GeneratorTest, VisibilityScores) {
    Template("NMY", 1.5f);
    EnemyDummyGen* d = Point(Vec3f(0, 0, 6), "DISTAPPEAR 20");
    f32 score = -1.0f;
    // 6 ahead inside the view: 6 / 1.5.
    EXPECT_TRUE(d->PointVisibleInFrustrum(Vec3f(0, 0, 6), View, score));
    EXPECT_FLOAT_EQ(score, 4.0f);
    // Beyond the view's far end: not visible, the score doubled.
    CameraInfos near = View;
    near.Far = 3.0f;
    EXPECT_FALSE(d->PointVisibleInFrustrum(Vec3f(0, 0, 6), near, score));
    EXPECT_FLOAT_EQ(score, 8.0f);
    // Behind the camera at depth -2, visible by distance (within 2): 5 * 2 / 1.5.
    d->DistanceAlwaysVisible2 = 9.0f;
    EXPECT_TRUE(d->PointVisibleInFrustrum(Vec3f(0, 0, -2), View, score));
    EXPECT_FLOAT_EQ(score, 10.0f / 1.5f);
    // Beyond DISTAPPEAR: not visible even ahead.
    EXPECT_FALSE(d->PointVisibleInFrustrum(Vec3f(0, 0, 21), View, score));
    // Forced: score 0 anywhere, unless its node is hidden.
    d->Flags |= DUMMY_FLAG_FORCED;
    EXPECT_TRUE(d->PointVisibleInFrustrum(Vec3f(0, 0, -50), View, score));
    EXPECT_FLOAT_EQ(score, 0.0f);
    d->GetNode()->EnableFlag(NODE_HIDDEN);
    score = 77.0f;
    EXPECT_FALSE(d->PointVisibleInFrustrum(Vec3f(0, 0, 6), View, score));
    EXPECT_FLOAT_EQ(score, 77.0f);
}

TEST_F(GeneratorTest, KillsCountWithTheRespawnTimerAndALivingEnemyGoesBackWithout) {
    Template("NMY", 1.0f);
    Pool("NMY", 1);
    EnemyDummyGen* d = Point(Vec3f(0, 0, 6), "NB 2");
    ASSERT_TRUE(d->Generate());
    // Taken away alive: waiting again at once.
    d->Remove(DUMMY_WAITING);
    EXPECT_EQ(d->State, DUMMY_WAITING);
    EXPECT_FLOAT_EQ(d->RespawnTimer, -1.0f);
    EXPECT_EQ(d->KilledCount, 0);
    EXPECT_EQ(Items->GetNbFree(Name_Z("NMY")), 1);
    ASSERT_TRUE(d->Generate());
    EnemyOf(d)->KillEnemy();
    EXPECT_EQ(d->State, DUMMY_WAITING);
    EXPECT_FLOAT_EQ(d->RespawnTimer, 5.0f);
    EXPECT_TRUE(d->CantAppearNow());
    d->Update(5.0f);
    EXPECT_FALSE(d->CantAppearNow());
    ASSERT_TRUE(d->Generate());
    EnemyOf(d)->KillEnemy();
    EXPECT_EQ(d->State, DUMMY_FINISHED);
    EXPECT_EQ(d->KilledCount, 2);
    // Endless: never counted.
    EnemyDummyGen* e = Point(Vec3f(0, 0, 6), "NB 255");
    ASSERT_TRUE(e->Generate());
    EnemyOf(e)->KillEnemy();
    EXPECT_EQ(e->KilledCount, 0);
    EXPECT_EQ(e->State, DUMMY_WAITING);
}

TEST_F(GeneratorTest, ThreeHiddenRewardsMakeThreeEnemiesOneShownPerDeath) {
    Template("NMY", 1.0f);
    Pool("NMY", 1);
    Node_Z* spawn = WorldNode("SPAWN", Vec3f(0, 0, 6), "GEN_NMY NMY\nNB 1");
    std::vector<Node_Z*> gems;
    IT_COLLECT_G collects[3];
    for (int i = 0; i < 3; ++i) {
        Node_Z* g = WorldNode("GEM" + std::to_string(i), Vec3f(0, 0, 0), "", spawn);
        g->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("GEM"), Name_Z("GEMOBJ")).GetPtr()));
        gems.push_back(g);
        Node_ZHdl h(g->GetHandle());
        collects[i].UseNode(h);
        IT_COLLECT_G::STC_Instances().Add(&collects[i]);
    }
    auto* d = static_cast<EnemyDummyGen*>(Gen->CreateNewDummy(DUMMY_GEN_ENEMY, spawn, nullptr, Name_Z("NMY")));
    EXPECT_EQ(d->CollectCount, 3);
    EXPECT_EQ(d->NbEnemies, 3);
    for (Node_Z* g : gems) EXPECT_TRUE(g->GetFlag() & NODE_HIDDEN);
    for (int k = 0; k < 3; ++k) {
        d->RespawnTimer = -1.0f;
        ASSERT_TRUE(d->Generate()) << k;
        // The death state shows the next reward where the enemy fell.
        Node_Z* reward = d->GetNextAppearingCollect();
        ASSERT_NE(reward, nullptr) << k;
        reward->UnHide(false);
        EnemyOf(d)->KillEnemy();
    }
    for (Node_Z* g : gems) EXPECT_FALSE(g->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(d->GetNextAppearingCollect(), nullptr);
    EXPECT_EQ(d->State, DUMMY_FINISHED);
}

TEST_F(GeneratorTest, AnEnemyStaysWhileHitOrWatchedOnItsWanderings) {
    Template("NMY", 1.0f);
    Pool("NMY", 1);
    Player_G* player = FirstPlayer();
    PlayerMove_G* pm = dynamic_cast<PlayerMove_G*>(player->GetCreatureMove());
    ASSERT_NE(pm, nullptr);
    EnemyDummyGen* d = Point(Vec3f(0, 0, 6), "WANDERINGSPLINE");
    ASSERT_TRUE(d->Generate());
    CreaturesMove_G* m = EnemyOf(d)->GetCreatureMove();
    const Creatures_GHdl h(d->Agent);
    // The wandering command's spline, remembered by the point for the next enemy.
    ASSERT_NE(gGuardHooks.SetSpawnerWandering, nullptr);
    s32 index = -1;
    bool fromStart = false;
    Node_ZHdl spline;
    EXPECT_FALSE(gGuardHooks.GetSpawnerWandering(EnemyOf(d), index, fromStart, spline));
    gGuardHooks.SetSpawnerWandering(EnemyOf(d), 3, true, d->Node);
    EXPECT_TRUE(gGuardHooks.GetSpawnerWandering(EnemyOf(d), index, fromStart, spline));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(fromStart);
    EXPECT_EQ(spline, d->Node);
    PCom_Z command;
    ASSERT_TRUE(gGuardHooks.GetDefaultCommand(EnemyOf(d), command));
    EXPECT_EQ(command.Type, COMMAND_WANDERING_SPLINE);
    for (MOVE_STATES s : {IMPACTENEMIES, IMPACTEJECTENEMIES, DEATHENEMIES, DAZED}) {
        m->SetCurrentState(s);
        EXPECT_FALSE(d->CanBeRemoved()) << s;
    }
    m->SetCurrentState(WAIT);
    EXPECT_TRUE(d->CanBeRemoved());
    pm->OnSightCreatures(true, h);
    EXPECT_FALSE(d->CanBeRemoved());
    pm->OnSightCreatures(false, h);
    pm->OnDangerCreatures(true, h);
    EXPECT_FALSE(d->CanBeRemoved());
    // Handed back to the pool: out of the player's lists too.
    pm->OnSightCreatures(true, h);
    d->Remove(DUMMY_WAITING);
    EXPECT_FALSE(pm->IsOnSightCreatures(h));
    EXPECT_FALSE(pm->IsOnDangerCreatures(h));
}

// ---- the generator ----

TEST_F(GeneratorTest, PointsAreFoundDepthFirstNodeBeforeChildren) {
    Template("NMY", 1.0f);
    // A son goes first in its father's list: made last to first, the list reads A, P, D.
    WorldNode("D", Vec3f(0, 0, 4), "gen_nmy NMY");
    Node_Z* plain = WorldNode("P", Vec3f(0, 0, 0), "");
    WorldNode("C", Vec3f(0, 0, 3), "GEN_NMY NMY", plain);
    Node_Z* a = WorldNode("A", Vec3f(0, 0, 1), "GEN_NMY NMY");
    WorldNode("B", Vec3f(0, 0, 2), "GEN_NMY NMY", a);
    std::vector<std::string> seen;
    for (Node_Z* n = Root()->GetHeadSon(); n; n = n->GetNext()) {
        seen.push_back(n->GetName() == Name_Z("A") ? "A" : n->GetName() == Name_Z("P") ? "P" : "D");
    }
    ASSERT_EQ(seen, (std::vector<std::string>{"A", "P", "D"}));
    Gen->ParseHierarchy(Root()->GetHeadSon(), nullptr);
    ASSERT_EQ(Gen->GetDummyCount(), 4);
    const char* order[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Gen->GetDummy(i)->GetNode()->GetName(), Name_Z(order[i])) << i;
    // The same on a second run.
    Gen->Flush();
    Gen->ParseHierarchy(Root()->GetHeadSon(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Gen->GetDummy(i)->GetNode()->GetName(), Name_Z(order[i])) << i;
    EXPECT_EQ(Gen->GetDummyForNode(Node_ZHdl(a->GetHandle())), Gen->GetDummy(0));
}

TEST_F(GeneratorTest, OneFrameGeneratesTheNearestUpToSixteenInView) {
    Template("NMY", 1.0f);
    Pool("NMY", 30);
    FirstPlayer();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Point(Vec3f(0, 0, 5.0f + i))->Generate());
    // 18 waiting, farther first in the list, two pairs of equal scores.
    std::vector<EnemyDummyGen*> waiting;
    const f32 depth[18] = {9.5f, 9, 8.5f, 8, 7.5f, 7, 6.5f, 6, 5.5f, 5, 4.5f, 4, 3.5f, 3, 3, 2.5f, 2.5f, 2.2f};
    for (f32 z : depth) waiting.push_back(Point(Vec3f(0, 0, z)));
    Gen->Update(1.0f / 60.0f);
    s32 generated = 0;
    for (s32 i = 0; i < 18; ++i) generated += waiting[i]->State == DUMMY_GENERATED;
    EXPECT_EQ(generated, 11);
    // The 11 nearest: depths 2.2 up to 6.5 (the last 11 of the list).
    for (s32 i = 0; i < 18; ++i) EXPECT_EQ(waiting[i]->State == DUMMY_GENERATED, i >= 7) << i;
    // 16 in view: the next frame generates none.
    const void* buffer = &Gen->SortedEnemies[0];
    Gen->Update(1.0f / 60.0f);
    for (s32 i = 0; i < 7; ++i) EXPECT_EQ(waiting[i]->State, DUMMY_WAITING) << i;
    // The sorted list's room was made as the points were added.
    EXPECT_EQ(&Gen->SortedEnemies[0], buffer);
    // Switched off: every enemy goes on the next frame and none comes.
    EnemyGenerator_G::SwitchAllEnemies();
    EXPECT_TRUE(Gen->EnemiesOff);
    Gen->Update(1.0f / 60.0f);
    for (s32 i = 0; i < Gen->GetDummyCount(); ++i) EXPECT_NE(Gen->GetDummy(i)->State, DUMMY_GENERATED) << i;
    EXPECT_EQ(Items->GetNbFree(Name_Z("NMY")), 30);
}

TEST_F(GeneratorTest, AnUnseenEnemyGoesBackAndNothingRunsWithoutAPlayer) {
    Template("NMY", 1.0f);
    Pool("NMY", 1);
    EnemyDummyGen* d = Point(Vec3f(0, 0, 6));
    Gen->Update(0.1f);
    EXPECT_EQ(d->State, DUMMY_WAITING);  // no player: nothing
    Player_G* player = FirstPlayer();
    // A generator of a game takes the game's first player: none yet, nothing.
    Gen->SetGame(Game);
    Gen->Update(0.1f);
    EXPECT_EQ(d->State, DUMMY_WAITING);
    Game_Z* g = Game;
    g->PlayerAgents.SetSize(1, false);
    g->PlayerAgents[0] = LodAgent_ZHdl(player->GetHandle());
    g->PlayerNb = 1;
    // Without the view handed over and without a camera agent: nothing either.
    Gen->ViewOverride = nullptr;
    Gen->Update(0.1f);
    EXPECT_EQ(d->State, DUMMY_WAITING);
    Gen->ViewOverride = &View;
    Gen->Update(0.1f);
    EXPECT_EQ(d->State, DUMMY_GENERATED);
    Enemies_G* e = EnemyOf(d);
    e->GetNode()->SetTranslation(Vec3f(0, 0, -40));
    e->GetNode()->Changed();
    e->GetNode()->Update();
    Gen->Update(0.1f);
    EXPECT_EQ(d->State, DUMMY_WAITING);
    EXPECT_FALSE(d->Agent.IsValid());
    EXPECT_FALSE(d->CantAppearNow());
    EXPECT_EQ(d->NextPos, Vec3f(0, 0, -40));
}

TEST_F(GeneratorTest, ScriptPointsComeAfterTheLevelsAndDeactivationKeepsIndices) {
    Template("NMY", 1.0f);
    Pool("NMY", 3);
    Point(Vec3f(0, 0, 1));
    Point(Vec3f(0, 0, 2));
    Node_Z* n = WorldNode("SCRIPTED", Vec3f(0, 0, 3), "");
    const s32 a = Gen->CreateDummy(DUMMY_GEN_ENEMY, 7, Node_ZHdl(n->GetHandle()), Name_Z("NMY"));
    const s32 b = Gen->CreateDummy(DUMMY_GEN_ENEMY, 7, Node_ZHdl(n->GetHandle()), Name_Z("NMY"));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Gen->GetDummy(2)->State, DUMMY_GENERATED);
    EXPECT_EQ(Gen->CreateDummy(static_cast<DUMMY_GEN_TYPES>(1), 8, Node_ZHdl(n->GetHandle()), Name_Z("NMY")), -1);
    DummyGen* last = Gen->GetDummy(3);
    Gen->DesactivateDummy(0);  // every level point's id: refused
    EXPECT_EQ(Gen->GetDummy(0)->State, DUMMY_WAITING);
    Gen->DesactivateDummy(7);  // only the first of that id
    EXPECT_EQ(Gen->GetDummyCount(), 4);
    EXPECT_EQ(Gen->GetDummy(2), nullptr);
    EXPECT_EQ(Gen->GetDummy(3), last);
    EXPECT_EQ(Gen->GetDummyId(last), 3);
    EXPECT_EQ(Items->GetNbFree(Name_Z("NMY")), 2);
    DUMMY_GEN_TYPES type = static_cast<DUMMY_GEN_TYPES>(9);
    EXPECT_EQ(Gen->GetDummyId(last->Agent, &type), 3);
    EXPECT_EQ(type, DUMMY_GEN_ENEMY);
    // The frame skips the null slot.
    FirstPlayer();
    Gen->Update(0.1f);
    EXPECT_EQ(Gen->GetDummy(3)->State, DUMMY_GENERATED);
}

TEST_F(GeneratorTest, TheSaveFinishesExhaustedPointsWithinItsTable) {
    Template("NMY", 1.0f);
    Pool("NMY", 2);
    std::vector<EnemyDummyGen*> pts;
    for (int i = 0; i < 120; ++i) pts.push_back(Point(Vec3f(0, 0, 6), i == 1 ? "NB 3" : ""));
    ASSERT_TRUE(pts[0]->Generate());
    ASSERT_TRUE(pts[1]->Generate());
    std::vector<u8> bytes(120, 0);
    bytes[0] = 2;    // above its one enemy: the level data changed
    bytes[1] = 2;    // below its three: only counted
    bytes[5] = 1;
    bytes[110] = 1;  // past the table: not restored
    Gen->SetEnemiesFromSave(bytes.data(), 120);
    EXPECT_EQ(pts[0]->State, DUMMY_FINISHED);
    EXPECT_FALSE(pts[0]->Agent.IsValid());
    EXPECT_EQ(pts[1]->State, DUMMY_GENERATED);
    EXPECT_EQ(pts[1]->KilledCount, 2);
    EXPECT_EQ(pts[5]->State, DUMMY_FINISHED);
    EXPECT_EQ(pts[110]->State, DUMMY_WAITING);
    EXPECT_EQ(pts[110]->KilledCount, 0);
    // A point from index 100 on never writes the save either.
    ASSERT_TRUE(pts[110]->Generate());
    EnemyOf(pts[110])->KillEnemy();
    ASSERT_TRUE(pts[1]->Generate() || pts[1]->State == DUMMY_GENERATED);
    Gen->SetEnemiesFromSave(nullptr, 0);
    for (u8 b : Progress.SpawnTable) EXPECT_EQ(b, 0);
}

TEST_F(GeneratorTest, TheFaults) {
    Template("NMY", 1.0f);
    Template("FLAT", 0.0f);
    // The pool is empty: the point stays waiting and nothing is set up.
    EnemyDummyGen* empty = Point(Vec3f(0, 0, 6));
    EXPECT_FALSE(empty->Generate());
    EXPECT_EQ(empty->State, DUMMY_WAITING);
    EXPECT_FALSE(empty->Agent.IsValid());
    // Generating twice gives the first enemy back before taking another.
    std::vector<Enemies_G*> pool = Pool("NMY", 2);
    EnemyDummyGen* twice = Point(Vec3f(0, 0, 6));
    ASSERT_TRUE(twice->Generate());
    const Agent_ZHdl first = twice->Agent;
    ASSERT_TRUE(twice->Generate());
    EXPECT_FALSE(Items->IsInUse(first) && twice->Agent != first);
    EXPECT_EQ(Items->GetNbFree(Name_Z("NMY")), 1);
    // A pool name without a template: finished, never generating.
    EnemyDummyGen* none = Point(Vec3f(0, 0, 6), "", "NOPE");
    EXPECT_EQ(none->State, DUMMY_FINISHED);
    // A template of radius 0: radius 1, finite scores.
    EnemyDummyGen* flat = Point(Vec3f(0, 0, 6), "", "FLAT");
    f32 score = 0.0f;
    EXPECT_TRUE(flat->PointVisibleInFrustrum(Vec3f(0, 0, 6), View, score));
    EXPECT_FLOAT_EQ(score, 6.0f);
    // Streamed out: the point forgets its node, its enemy stays.
    Gen->StreamRemoving(Node_ZHdl(Root()->GetHandle()));
    EXPECT_EQ(twice->GetNode(), nullptr);
    EXPECT_TRUE(twice->Agent.IsValid());
    Gen->UnregistredFromGame(twice->Agent);
    EXPECT_FALSE(twice->Agent.IsValid());
    EXPECT_EQ(twice->State, DUMMY_GENERATED);
    (void)pool;
}

// A hiding enemy's spawn point as the watchers' services see it: the swallowed list its enemies
// share, and the next reward moved where the enemy died, shown, and kept from being taken at once.
TEST_F(GeneratorTest, TheWatchersReachTheSpawnPointsSwallowedListAndReward) {
    Template("NMY", 1.0f);
    Pool("NMY", 1);
    Node_Z* spawn = WorldNode("SPAWN", Vec3f(0, 0, 6), "GEN_NMY NMY\nNB 1");
    Node_Z* gem = WorldNode("GEM0", Vec3f(0, 0, 0), "", spawn);
    gem->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("GEM"), Name_Z("GEMOBJ")).GetPtr()));
    IT_COLLECT_G collect;
    Node_ZHdl gemHdl(gem->GetHandle());
    collect.UseNode(gemHdl);
    IT_COLLECT_G::STC_Instances().Add(&collect);
    auto* d = static_cast<EnemyDummyGen*>(Gen->CreateNewDummy(DUMMY_GEN_ENEMY, spawn, nullptr, Name_Z("NMY")));
    d->RespawnTimer = -1.0f;
    ASSERT_TRUE(d->Generate());
    Enemies_G* e = EnemyOf(d);
    ASSERT_NE(e, nullptr);
    const CreatureStateHooks_G saved = gCreatureStateHooks;
    InstallWatcherServices();
    EXPECT_EQ(gCreatureStateHooks.SwallowedItemsOf(e), &d->SwallowedItems);
    ASSERT_TRUE(gCreatureStateHooks.ShowReward(e, Vec3f(2, 0, 5), 0.7f));
    EXPECT_FALSE(gem->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(gem->GetWorldTranslation(), Vec3f(2, 0, 5));
    EXPECT_EQ(collect.RestPos, Vec3f(2, 0, 5));
    // The drop keeps the collectable's mover running while the agent is suspended.
    EXPECT_TRUE(collect.ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS);
    // The one reward is out: nothing more to show.
    EXPECT_FALSE(gCreatureStateHooks.ShowReward(e, Vec3f(2, 0, 5), 0.7f));
    RemoveWatcherServices();
    gCreatureStateHooks = saved;
}
