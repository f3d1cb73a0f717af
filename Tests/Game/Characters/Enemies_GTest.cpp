// The enemies: their settings from the spawn point's lines, death, the projectile throw and the
// launch solver; the spawn points and the enemy generator.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// The particle manager in use during these tests: it keeps the last play.
struct EnemiesParticles : GameParticleMgr_G {
    // Replaces real playback: it counts the call, keeps its name and node and reports success. The
    // remaining arguments are dropped.
    bool PlayParticle(const Name_Z& name, Node_Z* node, bool, const Vec3f*, s32, Skel_Z*) override {
        ++Plays;
        LastName = name;
        LastNode = node;
        return true;
    }
    Name_Z LastName;
    // Null before the first play and also after a play without a node; the play count tells the
    // two apart.
    Node_Z* LastNode = nullptr;
};

// Fixture that builds enemies, spawn points and players by hand. Text makes the settings lines,
// WorldNode places them, Pool supplies the enemies, and Generated joins the three into one enemy
// lent at a spawn point.
class EnemiesTest : public CreatureTest {
protected:
    // The base set-up runs first because the class manager used here must exist. Classes are
    // registered before the tests create objects by name.
    void SetUp() override {
        CreatureTest::SetUp();
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        gData.ClassMgr->RegisterClass("ThrownMove_G", "PhysicObj_G", ThrownMove_G::NewObject);
        // No create function is given, so the class is known by name and parent only.
        gData.ClassMgr->RegisterClass("MovingAgent_Z", "Agent_Z", nullptr);
        Enemies_G::InitClass();
        Items = new ItemMgr_G;
        Items->MakeCurrent();
        GameParticleMgr_G::Install(&Particles);
        // These counters are static and outlive a test, so each test starts them from zero.
        MissionManager_G::Kills = 0;
        IT_Carrying::Stops = 0;
        Gen = new EnemyGenerator_G;
        Gen->Progress = &Progress;
        View.Pos = Vec3f(0, 0, 0);
        View.Dir = Vec3f(0, 0, 1);
        View.Far = 100.0f;
        // The generator reads this view, placed at the origin and looking along +Z as far as 100.
        // The spawn point that Generated puts at (1, 0, 2) lies in front of it.
        Gen->ViewOverride = &View;
    }
    // The particle manager is a member of the fixture, so it is uninstalled before it goes away.
    // The generator is deleted before the pool that its spawn points borrow from.
    void TearDown() override {
        GameParticleMgr_G::Install(nullptr);
        delete Gen;
        delete Items;
        Items = nullptr;
        Enemies_G::ShutClass();
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        Friends_G::FreeInstances();
        Player_G::FreeInstances();
    }
    // The pool the enemies and the spawn points are lent from.
    ItemMgr_G* Items = nullptr;
    // Gives null when the object cannot be created or the text is refused. The length is passed
    // along with the characters, so the text need not end in a zero.
    UserDefine_Z* Text(const std::string& text) {
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        if (!u || !u->GetCmd().Set(text.data(), static_cast<u32>(text.size()))) return nullptr;
        return u;
    }
    // A world node under parent (the root when null) at p, carrying the text.
    Node_Z* WorldNode(const char* name, const Vec3f& p, const std::string& text, Node_Z* parent = nullptr) {
        // The root is made on the first call only; later nodes hang under the same one unless a
        // parent is given.
        if (!World->Root.IsValid()) World->Root = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT")));
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        n->SetTranslation(p);
        (parent ? parent : static_cast<Node_Z*>(World->Root))->AddSon(h, false, true);
        if (!text.empty()) n->SetUserDefine(Text(text));
        // The translation was set directly, so the node is marked changed and updated here to
        // bring its world position up to date before a spawn point uses it.
        n->Changed();
        n->Update();
        return n;
    }
    // The pool's template of that name with a bounding radius.
    void Template(const char* name, f32 radius, const std::string& text = "") {
        AddProp(name);
        // AddProp appends to the templates, so the last entry is the one just added.
        Node_Z* t = Props->Templates.back();
        t->GetObject()->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), radius));
        if (!text.empty()) t->SetUserDefine(Text(text));
    }
    // n enemies lent under that name.
    std::vector<Enemies_G*> Pool(const char* name, s32 n) {
        std::vector<Enemies_G*> out;
        for (s32 i = 0; i < n; ++i) {
            Enemies_G* e = NewCreature<Enemies_G>("Enemies_G");
            // The pool hands out agents by name, so several enemies adopted under one name are
            // interchangeable to a borrower.
            Items->AdoptItem(Name_Z(name), Agent_ZHdl(e->GetHandle()));
            out.push_back(e);
        }
        return out;
    }
    // An enemy generated at a fresh spawn point with those lines.
    Enemies_G* Generated(const std::string& lines, EnemyDummyGen** point = nullptr) {
        Template("NMY", 1.0f);
        // The pool holds a single enemy, so the one that Generate lends must be this one; that is
        // why it can be returned as the generated enemy.
        Enemies_G* e = Pool("NMY", 1)[0];
        // The first line makes the node a spawn point for NMY, and the settings under test follow
        // it in the same text.
        Node_Z* spawn = WorldNode("SPAWN", Vec3f(1, 0, 2), "GEN_NMY NMY\n" + lines);
        auto* d = static_cast<EnemyDummyGen*>(Gen->CreateNewDummy(DUMMY_GEN_ENEMY, spawn, nullptr, Name_Z("NMY")));
        // The spawn point is handed out even if generation then fails; the enemy is returned only
        // on success.
        if (point) *point = d;
        return d && d->Generate() ? e : nullptr;
    }
    // A player at p registered as the game's first.
    Player_G* PlayerAt(const Vec3f& p) {
        Player_G* pl = NewCreature<Player_G>("Player_G");
        pl->GetNode()->SetTranslation(p);
        pl->GetNode()->Changed();
        pl->GetNode()->Update();
        Game_Z* g = Game;
        // The array is sized before its first slot is written, and the player count is set to
        // match, so that first-player lookups find this player.
        g->PlayerAgents.SetSize(1, false);
        g->PlayerAgents[0] = LodAgent_ZHdl(pl->GetHandle());
        g->PlayerNb = 1;
        return pl;
    }
    EnemiesParticles Particles;
    EnemyGenerator_G* Gen = nullptr;
    LevelAdvancement_G Progress;
    CameraInfos View;
};
}  // namespace

// ---- settings ----

TEST_F(EnemiesTest, TheSettingsLinesGiveTheirFields) {
    // Each row holds settings lines and a check of the fields they must give. A row with fewer
    // numbers than its keyword accepts also shows the defaults.
    struct Case {
        const char* Lines;
        void (*Check)(Enemies_G* e);
    } const cases[] = {
        {"LINE 3",
         [](Enemies_G* e) {
             // The number goes to Param; speed 1 and precision 0.2 are what the command gets when
             // the line does not give them.
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_GO_LINE);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Speed, 1.0f);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Precision, 0.2f);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Param, 3.0f);
         }},
        {"SQUARE 5 2",
         [](Enemies_G* e) {
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_GO_SQUARE);
             // The second number is the speed, here 2 in place of the default 1.
             EXPECT_FLOAT_EQ(e->DefaultCommand.Speed, 2.0f);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Param, 5.0f);
         }},
        {"round 4",
         [](Enemies_G* e) {
             // The keyword is in lower case here and is still recognised.
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_GO_ROUND);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Speed, 1.0f);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Param, 4.0f);
         }},
        {"CHASE",
         [](Enemies_G* e) {
             EXPECT_EQ(e->AttackCommand.Type, COMMAND_CHASE);
             EXPECT_FLOAT_EQ(e->AttackCommand.Speed, 1.0f);
             EXPECT_FLOAT_EQ(e->AttackCommand.Precision, 0.1f);
         }},
        {"CHASEONSPLINE S 0.5 4",
         [](Enemies_G* e) {
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_CHASE_ON_SPLINE);
             EXPECT_STREQ(e->DefaultCommand.Name, "S");
             EXPECT_FLOAT_EQ(e->DefaultCommand.Param, 0.5f);
             // The last number sets the enemy's own sight distance and not a field of the command.
             EXPECT_FLOAT_EQ(e->SeeDist, 4.0f);
         }},
        {"SEE_VOL_OBJECT\nSEE_DIST 7.9",
         [](Enemies_G* e) {
             // The distance is cut to its whole part, 7.9 to 7, and copied to the perception. A
             // later SEE_DIST also switches off the volume sight that the line before asked for.
             EXPECT_FLOAT_EQ(e->SeeDist, 7.0f);
             EXPECT_FALSE(e->SeeVolume || e->SeeVolumeObject);
             EXPECT_FLOAT_EQ(e->Perception.SeeDist, 7.0f);
         }},
        {"SEE_DIST 6\nSEE_VOL",
         [](Enemies_G* e) {
             // In the opposite order the volume wins: it replaces the 6 with 1000. The last sight
             // line decides.
             EXPECT_FLOAT_EQ(e->SeeDist, 1000.0f);
             EXPECT_TRUE(e->SeeVolume && e->Perception.SeeVol);
         }},
        {"PUNCH_EJECT 0.1",
         [](Enemies_G* e) {
             EXPECT_TRUE(e->PunchEject);
             // The single number lands in the middle slot; the outer two keep 0.25 and 0.6.
             EXPECT_FLOAT_EQ(e->PunchEjectParams[0], 0.25f);
             EXPECT_FLOAT_EQ(e->PunchEjectParams[1], 0.1f);
             EXPECT_FLOAT_EQ(e->PunchEjectParams[2], 0.6f);
         }},
        {"STICK_EJECT 0.3",
         [](Enemies_G* e) {
             // Same layout as the punch, with the number in the middle, but the outer values are
             // 0.4 and 0.7.
             EXPECT_FLOAT_EQ(e->StickEjectParams[0], 0.4f);
             EXPECT_FLOAT_EQ(e->StickEjectParams[1], 0.3f);
             EXPECT_FLOAT_EQ(e->StickEjectParams[2], 0.7f);
         }},
        {"DAZED 2", [](Enemies_G* e) { EXPECT_FLOAT_EQ(e->DazedTime, 2.0f); }},
        {"DAZED", [](Enemies_G* e) { EXPECT_FLOAT_EQ(e->DazedTime, 5.0f); }},
        {"THROW",
         [](Enemies_G* e) {
             EXPECT_TRUE(e->ThrowAttack);
             EXPECT_FLOAT_EQ(e->ThrowTime, 4.0f);
         }},
        {"HIDE 6 3",
         [](Enemies_G* e) {
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_HIDE);
             EXPECT_FLOAT_EQ(e->SeeDist, 6.0f);
             EXPECT_FLOAT_EQ(e->AttackDist, 3.0f);
         }},
        {"WANDERINGSPLINE",
         [](Enemies_G* e) {
             EXPECT_EQ(e->DefaultCommand.Type, COMMAND_WANDERING_SPLINE);
             EXPECT_FLOAT_EQ(e->DefaultCommand.Param, 1.0f);
             // Besides the command, this line sets a flag on the mover and takes away the running
             // gravity.
             EXPECT_TRUE(e->GetCreatureMove()->EventFlagsHigh & ENEMY_EVENT_HIGH_NO_DECOR);
             EXPECT_FLOAT_EQ(e->GetRunningGravity(), 0.0f);
         }},
        {"SPEED", [](Enemies_G* e) { EXPECT_FLOAT_EQ(e->GetParameterSPEED(), 1.4f); }},
        {"NO_PUNCH_IMPACT\nDANGER_SIDE",
         [](Enemies_G* e) {
             // The impact is switched off by a negative value, not by zero.
             EXPECT_FLOAT_EQ(e->PunchImpact, -1.0f);
             EXPECT_TRUE(e->GetCreatureMove()->EventFlags & ENEMY_EVENT_DANGER_SIDE);
         }},
        {"GUARDDISTMIN 2\nGUARDVALUEMAX 0.5\nNO_TAPETTE_IMPACT",
         [](Enemies_G* e) {
             // The 9s are markers: only parameters named in the lines may be overwritten, so the
             // first and last change while the middle two stay 9.
             f32 a = 9, b = 9, c = 9, d = 9;
             e->UpdateGuardParameters(&a, &b, &c, &d);
             EXPECT_FLOAT_EQ(a, 2.0f);
             EXPECT_FLOAT_EQ(b, 9.0f);
             EXPECT_FLOAT_EQ(c, 9.0f);
             EXPECT_FLOAT_EQ(d, 0.5f);
             EXPECT_TRUE(e->Perception.NoTapetteImpact);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        // A fresh enemy for each row keeps the settings of one row from leaking into the next.
        Enemies_G* e = NewCreature<Enemies_G>("Enemies_G");
        ASSERT_NE(e, nullptr);
        UserDefine_Z* u = Text(c.Lines);
        ASSERT_NE(u, nullptr);
        e->InterPretUserDefine(u);
        c.Check(e);
    }
}

TEST_F(EnemiesTest, GenerationReadsThePointsLinesAndResetBringsEveryDefaultBack) {
    EnemyDummyGen* d = nullptr;
    Enemies_G* e = Generated("LINE 3\nSPEED 2.5\nHEIGHT 0.9\nBALL_IMPACT\nEJECT_FX FX1", &d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->DefaultCommand.Type, COMMAND_GO_LINE);
    EXPECT_FLOAT_EQ(e->GetParameterSPEED(), 2.5f);
    EXPECT_FLOAT_EQ(e->GetPersoHeight(), 0.9f);
    EXPECT_TRUE(e->HasBallImpactable());
    EXPECT_EQ(e->EjectFx, Name_Z("FX1"));
    CreaturesMove_G* m = e->GetCreatureMove();
    // The default command is on the stack, the patrol's centre is the spawn node, the drop point
    // is the spawn point's position, and the enemy stands there.
    ASSERT_GE(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, COMMAND_GO_LINE);
    EXPECT_EQ(m->CommandWorkNode, d->Node);
    EXPECT_EQ(e->DropPos, Vec3f(1, 0, 2));
    EXPECT_EQ(e->GetNode()->GetWorldTranslation(), Vec3f(1, 0, 2));
    // The generator can find the spawn point again from the enemy it lent.
    EXPECT_EQ(Gen->GetDummyForAgent(Agent_ZHdl(e->GetHandle())), d);
    e->Reset();
    // Type -1 means no command. Reset drops what the spawn point's lines gave, so a pooled enemy
    // does not carry them to its next use.
    EXPECT_EQ(e->DefaultCommand.Type, -1);
    EXPECT_FLOAT_EQ(e->GetParameterSPEED(), 1.4f);
    EXPECT_FLOAT_EQ(e->GetPersoHeight(), 0.2f);
    EXPECT_FALSE(e->HasBallImpactable());
    EXPECT_EQ(e->EjectFx, Name_Z());
    EXPECT_FLOAT_EQ(e->SeeDist, 3.0f);
    EXPECT_FLOAT_EQ(e->GetRunningGravity(), 9.81f);
}

TEST_F(EnemiesTest, TheDefaultCommandPushesTheRespawnCommandFirst) {
    Enemies_G* e = NewCreature<Enemies_G>("Enemies_G");
    e->InterPretUserDefine(Text("LINE 3\nRESPAWNONSPLINE R 2"));
    CreaturesMove_G* m = e->GetCreatureMove();
    // The stack is emptied first, so the one entry found below must come from CheckDefaultCommand.
    m->ResetCommandStack();
    e->CheckDefaultCommand();
    // Both a default and a respawn command are set, yet only the respawn command is pushed.
    ASSERT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, COMMAND_RESPAWN_ON_SPLINE);
    EXPECT_STREQ(m->CommandStack[0].Name, "R");
    EXPECT_FLOAT_EQ(m->CommandStack[0].Speed, 2.0f);
    // With the respawn command cleared, the second call leaves one entry again, now the line
    // patrol. The old entry was replaced, not stacked upon.
    e->RespawnCommand = PCom_Z();
    e->CheckDefaultCommand();
    ASSERT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, COMMAND_GO_LINE);
    // Without a spawn point: no volume material.
    EXPECT_FALSE(e->GetVolumeMaterial(0).IsValid());
    // A spline name longer than a command holds skips its line.
    e->InterPretUserDefine(Text("CHASEONSPLINE " + std::string(40, 'S')));
    // The rejected line leaves the earlier command untouched instead of storing a shortened name.
    EXPECT_EQ(e->DefaultCommand.Type, COMMAND_GO_LINE);
}

// ---- death ----

TEST_F(EnemiesTest, DeathPlaysItsEffectAsksTheDialogueAndCountsTheKill) {
    // Static so that the hook's lambda can use it without a capture. The initialiser runs only
    // once, so the next line clears it for repeated runs.
    static s32 dialogs = 0;
    dialogs = 0;
    gPlayerHooks.WantGroupDialog = [](Player_G*, const char* d) { dialogs += std::string(d) == "KILL_NMY"; };
    EnemyDummyGen* d = nullptr;
    // NB 2 allows two kills before the spawn point is finished, and the test uses both.
    Enemies_G* e = Generated("NB 2\nTAPETTE\nDEATH_FX BOOM", &d);
    ASSERT_NE(e, nullptr);
    // No first player: the dialogue is skipped, the death goes on.
    e->KillEnemy();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Particles.Plays, 1);
    EXPECT_EQ(Particles.LastName, Name_Z("BOOM"));
    EXPECT_EQ(Particles.LastNode, nullptr);
    EXPECT_TRUE(e->GetCreatureMove()->Dead && e->GetCreatureMove()->Killed);
    EXPECT_EQ(d->KilledCount, 1);
    // One kill of two: the spawn point waits out its 5 seconds before it may generate again.
    EXPECT_EQ(d->State, DUMMY_WAITING);
    EXPECT_FLOAT_EQ(d->RespawnTimer, 5.0f);
    EXPECT_EQ(MissionManager_G::Kills, 1);
    EXPECT_EQ(Progress.SpawnTable[0], 1);
    // The dead enemy is back in the pool, so the second Generate lends the same object and the
    // pointer can be used again.
    EXPECT_EQ(Items->GetNbFree(Name_Z("NMY")), 1);
    // With a player: the trap's death asks for the dialogue.
    PlayerAt(Vec3f(0, 0, 0));
    // Ends the waiting time at once, without stepping the generator through 5 seconds.
    d->RespawnTimer = -1.0f;
    ASSERT_TRUE(d->Generate());
    e->KillEnemy();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(d->KilledCount, 2);
    // The second kill reaches the limit of NB 2, so the spawn point stops instead of waiting
    // again.
    EXPECT_EQ(d->State, DUMMY_FINISHED);
    // The hook is global and would otherwise still count dialogues in later tests.
    gPlayerHooks.WantGroupDialog = nullptr;
}

// ---- the launch ----

TEST_F(EnemiesTest, TheLaunchSolverWithAndWithoutDrag) {
    Vec3f v;
    // The last argument is the horizontal speed, so the flight time is 6 / 4 = 1.5. The height
    // then gives v.y = (1 + 0.5 * 9.81 * 1.5 * 1.5) / 1.5 = 8.02417.
    ASSERT_TRUE(PST_TOOLS_CalcDynParam(v, Vec3f(0, 0, 0), Vec3f(6, 1, 0), 9.81f, 0.0f, 4.0f));
    // t = 1.5
    EXPECT_NEAR(v.x, 4.0f, 1e-5f);
    EXPECT_NEAR(v.y, 8.02417f, 1e-4f);
    // With drag the horizontal speed decays, so t = -ln(1 - 0.25 * 6 / 4) / 0.25 = 1.88, longer
    // than without it. The launch must also be steeper to stay up that long.
    ASSERT_TRUE(PST_TOOLS_CalcDynParam(v, Vec3f(0, 0, 0), Vec3f(0, 1, 6), 9.81f, 0.25f, 4.0f));
    // t = 1.88001
    EXPECT_NEAR(v.z, 4.0f, 1e-5f);
    EXPECT_NEAR(v.y, 10.60785f, 1e-4f);
    const Vec3f keep(7, 7, 7);
    // Drag limits the reach to V / K: 4 / 0.25 = 16 and 5 / 0.2 = 25. A target at or beyond that
    // is refused, and so are a speed of zero or below and a target with no horizontal distance.
    struct Case {
        Vec3f To;
        f32 K, V;
    } const refused[] = {{{16, 1, 0}, 0.25f, 4.0f}, {{20, 0, 0}, 0.25f, 4.0f}, {{6, 1, 0}, 0.0f, 0.0f},
                         {{6, 1, 0}, 0.25f, -1.0f}, {{0, 5, 0}, 0.0f, 4.0f},   {{25, 0, 0}, 0.2f, 5.0f}};
    for (const Case& c : refused) {
        v = keep;
        EXPECT_FALSE(PST_TOOLS_CalcDynParam(v, Vec3f(0, 0, 0), c.To, 9.81f, c.K, c.V)) << c.To.x << " " << c.V;
        // A refusal must leave the output as it was, so a caller keeps its previous velocity.
        EXPECT_EQ(v, keep);
    }
}

TEST_F(EnemiesTest, TheThrowTakesAProjectileOnlyToThrowIt) {
    Enemies_G* e = NewCreature<Enemies_G>("Enemies_G");
    // The projectile: an agent with a thrown-item mover.
    Creatures_G* projectile = NewCreature<Creatures_G>("Creatures_G");
    // The throw is read back through this mover, so the plain creature is given one before it
    // enters the pool.
    projectile->SetObjectMove(gData.ClassMgr->NewObject(Name_Z("ThrownMove_G")));
    Items->AdoptItem(Name_Z("IT_PROJECTILE01"), Agent_ZHdl(projectile->GetHandle()));
    // No player: nothing is taken.
    EXPECT_FALSE(e->ThrowProjectile(Vec3f(0, 0, 0)));
    PlayerAt(Vec3f(0, -0.2f, 0.3f));
    // The player right above: zero distance, refused, the pool as it was.
    EXPECT_FALSE(e->ThrowProjectile(Vec3f(0, 3, 0.3f)));
    // The refusal must not cost a projectile; the one in the pool is still free.
    EXPECT_EQ(Items->GetNbFree(Name_Z("IT_PROJECTILE01")), 1);
    // Below 0.5 away: thrown at 3, spin -24 about the side axis.
    ASSERT_TRUE(e->ThrowProjectile(Vec3f(0, 0, 0)));
    EXPECT_EQ(Items->GetNbFree(Name_Z("IT_PROJECTILE01")), 0);
    ThrownMove_G* t = dynamic_cast<ThrownMove_G*>(static_cast<ObjectMove_Z*>(projectile->GetObjectMove()));
    ASSERT_NE(t, nullptr);
    // The player is 0.3 ahead along Z, so the whole horizontal speed of 3 points that way and X
    // stays zero.
    EXPECT_NEAR(t->State.LinVel.z, 3.0f, 1e-5f);
    EXPECT_NEAR(t->State.LinVel.x, 0.0f, 1e-5f);
    EXPECT_EQ(t->NeverSleep, 1);
    // side = (0, 0, 1) x up = (-1, 0, 0); spin = side * -24
    EXPECT_NEAR(t->State.AngVel.x, 24.0f, 1e-4f);
    EXPECT_NEAR(t->State.AngVel.z, 0.0f, 1e-4f);
    // The pool is empty now: nothing more is thrown.
    EXPECT_FALSE(e->ThrowProjectile(Vec3f(0, 0, 0)));
}
