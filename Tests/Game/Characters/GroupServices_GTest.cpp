// What the game answers the group creatures once its player services are installed: the player of
// slot 0 of the creature's game with its node, state and walking ball, the impact request a bite
// posts on it, the shop's cheats, the crush effects, the light volumes; and the frame order of the
// real manipulator step (the velocity step of group 6 before the game's move pass of group 11).
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Tests/Support/GroupMoveFixture.h"

namespace {
// The particle manager in use during these tests: it keeps the last play.
struct GroupServicesParticles : GameParticleMgr_G {
    bool PlayParticle(const Name_Z& name, Node_Z* node, bool always, const Vec3f*, s32 bone, Skel_Z*) override {
        ++Plays;
        LastName = name;
        LastNode = node;
        LastRestart = always;
        LastBone = bone;
        return true;
    }
    Name_Z LastName;
    Node_Z* LastNode = nullptr;
    bool LastRestart = false;
    s32 LastBone = -1;
};

class GroupServicesTest : public GroupMoveTest {
protected:
    void SetUp() override {
        GroupMoveTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("IT_BallWalkMove_G", "LodMove_Z", IT_BallWalkMove_G::NewObject);
        c.RegisterClass("LightVolumeAgent_G", "Agent_Z", LightVolumeAgent_G::NewObject);
        CheatsGame = new HVBGameMgr_G;
        CheatsGame->Init();
        GameParticleMgr_G::Install(&Particles);
        LightVolumeAgent_G::Smallest = nullptr;
        LightVolumeAgent_G::Lookups = 0;
        InstallPlayerServices();
    }
    void TearDown() override {
        RemovePlayerServices();
        delete CheatsGame;
        CheatsGame = nullptr;
        GameParticleMgr_G::Install(nullptr);
        LightVolumeAgent_G::Smallest = nullptr;
        GroupMoveTest::TearDown();
    }
    GroupServicesParticles Particles;
    // The game manager whose shop's cheats the hooks read.
    HVBGameMgr_G* CheatsGame = nullptr;
    void SwitchCheatOn(const char* name) { CheatsGame->GetShop().GetCheatPurchase(Shop::GetCheatId(name))->SetActivated(true); }
    // The player of slot 0 of the game, at p.
    CreaturesMove_G* DeclaredPlayer(const Vec3f& p) {
        CreaturesMove_G* m = MoveOf(NewCreature<Player_G>("Player_G"));
        if (!m) return nullptr;
        m->UpdateFastPtrs();
        m->FastNode->SetTranslation(p);
        m->FastNode->Changed();
        m->FastNode->Update();
        if (Game_Z* g = Game) g->PlayerMoves.Add(LodMove_ZHdl(m->GetHandle()));
        return m;
    }
    // A group creature of the game, on its node at p.
    CreaturesGroupMove_G* GroupCreature(const Vec3f& p, bool registered = true, const char* name = "ANT") {
        GroupAgent_G* a = dynamic_cast<GroupAgent_G*>(scripts->NewAgent("GroupAgent_G").GetPtr());
        if (!a) return nullptr;
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* node = n;
        node->SetTranslation(p);
        node->Changed();
        node->Update();
        a->UseNode(n);
        if (registered) a->RegisterWithGame(Game);
        CreaturesGroupMove_G* m = dynamic_cast<CreaturesGroupMove_G*>(a->GetObjectMove().GetPtr());
        if (m && !m->GetNode(0).IsValid()) m->SetNodeObject(n, 0);
        return m;
    }
};

TEST_F(GroupServicesTest, ThePlayerIsSlotZeroOfTheCreaturesGameWithItsBall) {
    CreaturesMove_G* p = DeclaredPlayer(Vec3f(1, 2, 3));
    CreaturesGroupMove_G* m = GroupCreature(Vec3f(0, 0, 0));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(gGroupHooks.GetPlayer, nullptr);
    p->SetCurrentState(BALLWALKING);
    p->ManageStates(0.02f, p->Command);
    GroupPlayer_G out;
    ASSERT_TRUE(gGroupHooks.GetPlayer(m, out));
    EXPECT_EQ(out.Move, p);
    EXPECT_EQ(out.Pos, Vec3f(1, 2, 3));
    EXPECT_EQ(out.State, p->GetCurrentState());
    EXPECT_FALSE(out.BallExists);
    EXPECT_EQ(out.BallSize, 0.0f);
    // The ball it rides gives its size; a ball gone is none.
    IT_BallWalkMove_G* ball = static_cast<IT_BallWalkMove_G*>(gData.ClassMgr->NewObject(Name_Z("IT_BallWalkMove_G")).GetPtr());
    ASSERT_NE(ball, nullptr);
    ball->Radius = 0.8f;
    p->CurrentBall = IT_BallWalkMove_GHdl(ball->GetHandle());
    ASSERT_TRUE(gGroupHooks.GetPlayer(m, out));
    EXPECT_TRUE(out.BallExists);
    EXPECT_FLOAT_EQ(out.BallSize, 0.8f);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(ball->GetHandle()));
    ASSERT_TRUE(gGroupHooks.GetPlayer(m, out));
    EXPECT_FALSE(out.BallExists);
    // The creatures read it through their own lookup.
    GroupPlayer_G read;
    EXPECT_TRUE(m->ReadPlayer(read));
    EXPECT_EQ(read.Move, p);
}

TEST_F(GroupServicesTest, NoPlayerAtEachMissingLink) {
    GroupPlayer_G out;
    CreaturesGroupMove_G* m = GroupCreature(Vec3f(0, 0, 0));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(gGroupHooks.GetPlayer(nullptr, out));
    EXPECT_FALSE(gGroupHooks.GetPlayer(m, out));  // the game declared no player
    // Slot 0 holds a mover that is no creature mover, then nothing.
    LodMove_ZHdl plain(gData.ClassMgr->NewObject(Name_Z("LodMove_Z")));
    ASSERT_TRUE(plain.IsValid());
    Game->PlayerMoves.Add(plain);
    EXPECT_FALSE(gGroupHooks.GetPlayer(m, out));
    Game->PlayerMoves[0] = LodMove_ZHdl();
    EXPECT_FALSE(gGroupHooks.GetPlayer(m, out));
    Game->PlayerMoves.Empty();
    // A creature outside any game; a creature without its agent.
    DeclaredPlayer(Vec3f(0, 0, 0));
    EXPECT_TRUE(gGroupHooks.GetPlayer(m, out));
    CreaturesGroupMove_G* stray = GroupCreature(Vec3f(0, 0, 0), false, "STRAY");
    ASSERT_NE(stray, nullptr);
    EXPECT_FALSE(gGroupHooks.GetPlayer(stray, out));
    CreaturesGroupMove_G* alone = NewGroupMove(Vec3f(0, 0, 0));
    EXPECT_FALSE(gGroupHooks.GetPlayer(alone, out));
    EXPECT_EQ(alone->PointAroundPlayer(), Vec3f(0, 0, 0));
}

TEST_F(GroupServicesTest, ABitePostsKindDirectionAndCauseOnThePlayer) {
    CreaturesMove_G* p = DeclaredPlayer(Vec3f(0, 0, 1));
    CreaturesGroupMove_G* m = GroupCreature(Vec3f(0, 0, 0));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(m, nullptr);
    p->ImpactType = 7;
    p->ImpactCauseFlags = 0x1;
    GroupPlayer_G gp;
    ASSERT_TRUE(m->ReadPlayer(gp));
    m->Bite(gp, nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, -1));
    EXPECT_EQ(p->ImpactType, GROUP_BITE_IMPACT);
    EXPECT_EQ(p->ImpactVector, Vec3f(0, 0, -1));
    EXPECT_EQ(p->ImpactCauseFlags, 0x1u | GROUP_BITE_CAUSE);
    // The zone's push-back point decides the direction first.
    GroupTriggerZone_G* z = NewZone(1);
    z->HasPushBackPoint = true;
    z->PushBackPoint = Vec3f(0, 0, 2);
    m->Bite(gp, z, Vec3f(0, 0, 0), Vec3f(1, 0, 0));
    EXPECT_EQ(p->ImpactVector, Vec3f(0, 0, -1));
    // Without the service the bite writes the same request itself.
    gGroupHooks.PostImpact = nullptr;
    p->ImpactType = 0;
    p->ImpactCauseFlags = 0;
    m->Bite(gp, nullptr, Vec3f(0, 0, 0), Vec3f(1, 0, 0));
    EXPECT_EQ(p->ImpactType, GROUP_BITE_IMPACT);
    EXPECT_EQ(p->ImpactVector, Vec3f(1, 0, 0));
    EXPECT_EQ(p->ImpactCauseFlags, GROUP_BITE_CAUSE);
    // A new mover's request carries no cause and no ball.
    CreaturesMove_G* fresh = MoveOf(NewCreature("Creatures_G", false, "FRESH"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->ImpactCauseFlags, 0u);
    EXPECT_FALSE(fresh->CurrentBall.IsValid());
}

TEST_F(GroupServicesTest, CheatsParticlesAndLightVolumes) {
    // The console's "SWitchEnemies" reaches every live enemy generator through the installed services.
    EXPECT_EQ(GameCommandServices().SwitchEnemies, &EnemyGenerator_G::SwitchAllEnemies);
    CreaturesGroupMove_G* m = GroupCreature(Vec3f(1, 0, 2));
    ASSERT_NE(m, nullptr);
    // The shop's cheats, by name.
    EXPECT_FALSE(m->Wrath());
    EXPECT_FALSE(m->Stealth());
    SwitchCheatOn("CHEATWRATH");
    EXPECT_TRUE(m->Wrath());
    EXPECT_FALSE(m->Stealth());
    SwitchCheatOn("CHEATSTEALTH");
    EXPECT_TRUE(m->Stealth());
    EXPECT_FALSE(gGroupHooks.IsCheatOn("cheatwrath"));
    EXPECT_FALSE(gGroupHooks.IsCheatOn("NOSUCHCHEAT"));
    EXPECT_FALSE(gGroupHooks.IsCheatOn(nullptr));
    // A crush plays its effect through the particle manager, from its start, on the creature's node.
    m->Crush("FX_BreakClams");
    EXPECT_EQ(Particles.Plays, 1);
    EXPECT_EQ(Particles.LastName, Name_Z("FX_BreakClams"));
    EXPECT_EQ(Particles.LastNode, static_cast<Node_Z*>(m->GetNode(0).GetPtr()));
    EXPECT_TRUE(Particles.LastRestart);
    EXPECT_EQ(Particles.LastBone, -1);
    EXPECT_EQ(m->State, GROUP_GONE);
    // The light lookup: a sphere of 0.3 raised 0.15 over the node; none found, then one.
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, NODE_COLLIDES, NODE_HIDDEN);
    m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 1);
    EXPECT_EQ(LightVolumeAgent_G::LastSphere.Center, Vec3f(1, 0.15f, 2));
    EXPECT_FLOAT_EQ(LightVolumeAgent_G::LastSphere.Radius, 0.3f);
    m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 1);  // once after the start, not every frame
    LightVolumeAgent_G* volume = static_cast<LightVolumeAgent_G*>(gData.ClassMgr->NewObject(Name_Z("LightVolumeAgent_G")).GetPtr());
    ASSERT_NE(volume, nullptr);
    LightVolumeAgent_G::Smallest = volume;
    EXPECT_EQ(gGroupHooks.GetSmallestLightVolume(Vec3f(0, 0, 0), 0.3f), static_cast<Agent_Z*>(volume));
    m->Start();
    m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 3);
    EXPECT_EQ(m->LightLookups, 2);
    // Removed with the services: every hook answers "no" again.
    RemovePlayerServices();
    EXPECT_EQ(gGroupHooks.GetPlayer, nullptr);
    EXPECT_EQ(gGroupHooks.PostImpact, nullptr);
    EXPECT_EQ(gGroupHooks.IsCheatOn, nullptr);
    EXPECT_EQ(gGroupHooks.PlayParticle, nullptr);
    EXPECT_EQ(gGroupHooks.GetSmallestLightVolume, nullptr);
    EXPECT_FALSE(m->Wrath());
}

TEST_F(GroupServicesTest, TheVelocityStepRunsBeforeTheMovePassOfTheSameFrame) {
    ManipulatorManager_Z manager;
    gData.ManipulatorMgr = &manager;
    // A game made with the manager: its move pass is a manipulator of group 11.
    Game_ZHdl game(gData.ClassMgr->NewObject("Game_Z"));
    Game_Z* g = game;
    ASSERT_NE(g, nullptr);
    g->SetGameWorld(World, "LEVEL");
    static_cast<ObjectsGame_Z*>(g->Objects)->Activate();  // as the game activates its containers
    CreaturesGroupMove_G* m =
        static_cast<CreaturesGroupMove_G*>(gData.ClassMgr->NewObject(Name_Z("CreaturesGroupMove_G")).GetPtr());
    ASSERT_NE(m, nullptr);
    Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("FLY"));
    m->SetNodeObject(n, 0);
    EXPECT_EQ(m->GetGroup(), 6);
    ASSERT_NE(static_cast<ObjectsGame_Z*>(g->Objects), nullptr);
    EXPECT_EQ(static_cast<ObjectsGame_Z*>(g->Objects)->GetGroup(), 11);
    g->DeclareObjectManipulator(ObjectMove_ZHdl(m->GetHandle()));
    m->SpeedStep = &CreaturesGroupMove_G::SpaceSpeedUdate;
    m->CruiseSpeed = 0.5f;
    m->Destination = Vec3f(0, 0, 10);
    // The first frame already moves by the velocity that frame's step chose.
    manager.Update(0.02f);
    EXPECT_EQ(m->Velocity, Vec3f(0, 0, 0.5f));
    EXPECT_NEAR(static_cast<Node_Z*>(n.GetPtr())->GetWorldTranslation().z, 0.01f, 1e-6f);
    manager.Update(0.02f);
    EXPECT_NEAR(static_cast<Node_Z*>(n.GetPtr())->GetWorldTranslation().z, 0.02f, 1e-6f);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(m->GetHandle()));
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(game));
    gData.ManipulatorMgr = nullptr;
}
}  // namespace
