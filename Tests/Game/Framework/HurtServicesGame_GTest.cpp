// The game's services for the hero's hits, death and catch, in a game: the camera commands and the
// HUD pages are the main player's (the game's first player slot) whoever is hurt, with two players
// too; the shake prompt and the detection meter show their rule to a single player only; the
// rumble and the remote's swing reach the hurt player.
#include <gtest/gtest.h>

#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Framework/ServicesForCreatures_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"

class HurtServicesInGame : public RtcScriptTest {
protected:
    void SetUp() override {
        RtcScriptTest::SetUp();
        gData.ClassMgr->RegisterClass("InGamePlayer_G", "BaseInGameDatas_G", &InGamePlayer_G::NewObject);
        gCreatureStateHooks = CreatureStateHooks_G{};
        InstallCreatureServices();
    }
    void TearDown() override {
        RemoveCreatureServices();
        gCreatureStateHooks = CreatureStateHooks_G{};
        RtcScriptTest::TearDown();
    }
    // A player in the game's slot with its HUD and its own game camera.
    RtcTestPlayer* PlayerInSlot(s32 slot, const char* name, CameraMove_G*& cam) {
        auto* p = NewCreature<RtcTestPlayer>(name, Vec3f(static_cast<f32>(slot), 0, 0), "RtcTestPlayer");
        if (!p) return nullptr;
        if (game->PlayerAgents.GetSize() <= slot) game->PlayerAgents.SetSize(slot + 1, true);
        if (game->PlayerMoves.GetSize() <= slot) game->PlayerMoves.SetSize(slot + 1, true);
        if (game->CameraAgents.GetSize() <= slot) game->CameraAgents.SetSize(slot + 1, true);
        game->PlayerAgents[slot] = LodAgent_ZHdl(p->GetHandle());
        if (CreaturesMove_G* m = p->GetCreatureMove()) game->PlayerMoves[slot] = LodMove_ZHdl(m->GetHandle());
        p->Hud = gData.ClassMgr->NewObject(Name_Z("InGamePlayer_G"));
        auto* agent = static_cast<RtcTestCamera*>(gData.ClassMgr->NewObject(Name_Z("RtcTestCamera")).GetPtr());
        cam = static_cast<CameraMove_G*>(gData.ClassMgr->NewObject(Name_Z("CameraMove_G")).GetPtr());
        agent->Camera = Manipulator_ZHdl(cam->GetHandle());
        game->CameraAgents[slot] = CameraAgent_ZHdl(agent->GetHandle());
        return p;
    }
    static InGamePlayer_G* HudOf(Player_G* p) { return dynamic_cast<InGamePlayer_G*>(p->GetHud()); }
};

// The stick lock goes to the camera of the first slot's player, not to the second's, whichever
// player the state runs for; without a camera manipulator nothing is sent and nothing breaks.
TEST_F(HurtServicesInGame, TheCameraIsTheMainPlayers) {
    CameraMove_G* cam0 = nullptr;
    CameraMove_G* cam1 = nullptr;
    RtcTestPlayer* p0 = PlayerInSlot(0, "HERO", cam0);
    RtcTestPlayer* p1 = PlayerInSlot(1, "SECOND", cam1);
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p1, nullptr);
    game->PlayerNb = 2;
    ASSERT_EQ(scripts->GetMainPlayer(0), p0);
    CreatureStateHooks_G& h = gCreatureStateHooks;
    ASSERT_TRUE(h.HasMainCamera());
    h.SendCamCommand(16, StateCamCommand_G{});
    EXPECT_TRUE(cam0->JoyLocked);
    EXPECT_FALSE(cam1->JoyLocked);
    h.SendCamCommand(17, StateCamCommand_G{});
    EXPECT_FALSE(cam0->JoyLocked);
    // The first slot's camera agent without a manipulator: no camera at all.
    static_cast<RtcTestCamera*>(game->CameraAgents[0].GetPtr())->Camera = Manipulator_ZHdl();
    EXPECT_FALSE(h.HasMainCamera());
    h.SendCamCommand(16, StateCamCommand_G{});
    EXPECT_FALSE(cam1->JoyLocked);
}

// The shake prompt shows while the single player hangs in a human's hand; the detection meter
// while somebody sees it or its gauge is above 0, but not during the close-up; two players see
// neither. Each refresh stores the answer on the main player's HUD.
TEST_F(HurtServicesInGame, ThePagesFollowTheMainPlayersState) {
    CameraMove_G* cam0 = nullptr;
    RtcTestPlayer* p0 = PlayerInSlot(0, "HERO", cam0);
    ASSERT_NE(p0, nullptr);
    game->PlayerNb = 1;
    auto* move = dynamic_cast<PlayerMove_G*>(p0->GetCreatureMove());
    ASSERT_NE(move, nullptr);
    InGamePlayer_G* hud = HudOf(p0);
    ASSERT_NE(hud, nullptr);
    hud->Owner = p0->GetHandle();  // the sight page reads its owner's mover
    CreatureStateHooks_G& h = gCreatureStateHooks;
    ASSERT_NE(h.RefreshShakePage, nullptr);
    ASSERT_NE(h.RefreshSightPage, nullptr);
    move->ForceCurrentState(CAUGHTBYHUMAN);
    h.RefreshShakePage();
    EXPECT_TRUE(hud->ShakePad.NeedDraw);
    move->ForceCurrentState(WAIT);
    h.RefreshShakePage();
    EXPECT_FALSE(hud->ShakePad.NeedDraw);
    const struct {
        MOVE_STATES State;
        f32 Gauge;
        u8 Seen;
        bool Drawn;
    } rows[] = {{WAIT, 0.5f, 0, true}, {WAIT, 0.0f, 1, true}, {WAIT, 0.0f, 0, false}, {SEENBYHUMAN, 1.0f, 1, false}};
    for (const auto& row : rows) {
        move->ForceCurrentState(row.State);
        move->DetectionGauge = row.Gauge;
        move->Seen = row.Seen;
        h.RefreshSightPage();
        EXPECT_EQ(hud->HumanSight.NeedDraw, row.Drawn) << row.State << " " << row.Gauge;
    }
    // Two players: no prompt at all.
    game->PlayerNb = 2;
    move->ForceCurrentState(CAUGHTBYHUMAN);
    h.RefreshShakePage();
    EXPECT_FALSE(hud->ShakePad.NeedDraw);
    move->ForceCurrentState(WAIT);
    move->DetectionGauge = 0.5f;
    h.RefreshSightPage();
    EXPECT_FALSE(hud->HumanSight.NeedDraw);
}
