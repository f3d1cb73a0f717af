// A player joining its game: the nine registration steps in their order (each step's recording
// double checks what the steps before it left), the HUD it makes and drives, the pad read from the
// pad checker's table, and the friends' movers that leave collectables to players.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
std::vector<std::string>* gJoinLog = nullptr;
Player_G* gJoining = nullptr;
s32 gJoinTemplate = -1;

void JoinNote(const std::string& s) {
    if (gJoinLog) gJoinLog->push_back(s);
}

// The HUD: made at step 5, when the player is listed and its mover is in group 7.
struct JoinHud : InGamePlayer_G {
    static BaseObject_Z* New() { return new JoinHud; }
    void InitAfterSharedLoad() override {
        if (!gJoining) return;
        const bool listed = Player_G::GetAgentCount() == 1 && Friends_G::GetAgentCount() == 1;
        const bool owned = Owner == gJoining->GetHandle() && PlayerId == gJoining->GetPlayerId();
        const Manipulator_Z* move = dynamic_cast<const Manipulator_Z*>(gJoining->GetObjectMove().GetPtr());
        JoinNote(std::string("hud") + (listed ? " listed" : "") + (owned ? " owned" : "") +
                 (move && move->GetGroup() == 7 ? " group7" : ""));
    }
    void UpdateNeedToBeDrawn() override { JoinNote("pages"); }
    void Reset() override {
        InGamePlayer_G::Reset();
        ++Resets;
    }
    s32 Resets = 0;
};

// The player's camera, reset at step 7.
struct JoinCameraMove : Manipulator_Z {
    static BaseObject_Z* New() { return new JoinCameraMove; }
    void Update(f32) override {}
    void Reset() override {
        if (gJoining) JoinNote(std::string("camera") + (gJoining->GetActionContext() != -1 ? " bound" : ""));
    }
};
struct JoinCameraAgent : CameraAgent_Z {
    static BaseObject_Z* New() { return new JoinCameraAgent; }
    void Use(const Manipulator_ZHdl& m) { CameraManipulator = m; }
};

class PlayerJoinTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        gJoinLog = &Log;
        Player_G::InitClass();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("InGamePlayer_G", "BaseObject_Z", &JoinHud::New);
        c.RegisterClass("JoinCameraMove", "Manipulator_Z", &JoinCameraMove::New);
        c.RegisterClass("JoinCameraAgent", "BaseObject_Z", &JoinCameraAgent::New);
        input.Init();
        input.AddDevice();
        gJoinTemplate = input.AddContextTemplate(0, false);
        input.GetContextTemplate(gJoinTemplate)->AddAction(0);
        saved = gData.InputMgr;
        gData.InputMgr = &input;
        InstallPlayerServices();  // the HUD's services; the others set here
        gPlayerHooks.GetGameplayContext = [] {
            JoinNote("context");
            return gJoinTemplate;
        };
        gPlayerHooks.RegisterPlayer = [](Player_G* p) {
            const Node_Z* n = p->GetNode();
            const bool flagged = n && n->GetObjectDatas() && (n->GetObjectDatas()->GetFlags() & 0x100u);
            const bool posed = p->StartPos.x == 2.0f;
            JoinNote(std::string("level") + (flagged ? " flagged" : "") + (posed ? " posed" : ""));
        };
    }
    void TearDown() override {
        Player_G::ShutClass();
        Friends_G::ShutClass();
        gData.InputMgr = saved;
        CreatureTest::TearDown();
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
        gPlayerHooks = PlayerHooks_G{};
        gJoinLog = nullptr;
        gJoining = nullptr;
    }
    // A player on a node at (2, 0, 0), not yet in the game, and the game's camera for player 0.
    Player_G* Unjoined(const char* cls = "Player_G") {
        Player_G* p = dynamic_cast<Player_G*>(scripts->NewAgent(cls).GetPtr());
        if (!p) return nullptr;
        Node_Z* n = CreatureNode("HERO", true, Vec3f(2, 0, 0));
        Node_ZHdl node(n->GetHandle());
        p->UseNode(node);
        JoinCameraAgent* cam = static_cast<JoinCameraAgent*>(gData.ClassMgr->NewObject(Name_Z("JoinCameraAgent")).GetPtr());
        cam->Use(Manipulator_ZHdl(gData.ClassMgr->NewObject(Name_Z("JoinCameraMove"))));
        if (Game_Z* g = Game) g->CameraAgents.Add(CameraAgent_ZHdl(cam->GetHandle()));
        gJoining = p;
        return p;
    }
    std::vector<std::string> Log;
    InputPlatForm_Z input;
    InputPlatForm_Z* saved = nullptr;
};
}  // namespace

TEST_F(PlayerJoinTest, RegistrationRunsItsStepsInOrder) {
    Player_G* p = Unjoined();
    ASSERT_NE(p, nullptr);
    p->RegisterWithGame(Game);
    // The HUD's own Init (run at its creation) resolves the shared resources first, before it has its owner.
    EXPECT_EQ(Log, (std::vector<std::string>{"hud listed group7", "hud listed owned group7", "context", "camera bound",
                                             "level flagged posed"}));
    InGamePlayer_G* hud = dynamic_cast<InGamePlayer_G*>(p->GetHud());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->Game, Game);
}

TEST_F(PlayerJoinTest, TheHudFollowsTheInterfaceCalls) {
    Player_G* p = Unjoined();
    ASSERT_NE(p, nullptr);
    p->RegisterWithGame(Game);
    InGamePlayer_G* hud = dynamic_cast<InGamePlayer_G*>(p->GetHud());
    ASSERT_NE(hud, nullptr);
    p->ShowPlayerInterface();
    EXPECT_EQ(hud->ShowFlags, HUD_SHOW_RADAR | HUD_SHOW_DIVERS | HUD_SHOW_INGAME);
    EXPECT_EQ(InterfaceWindowDraw, 1);
    p->HidePlayerInterface();
    EXPECT_EQ(hud->ShowFlags, 0u);
    EXPECT_EQ(InterfaceWindowDraw, 0);
    p->SetViewportId(1);
    p->ActivatePlayerInterface();
    EXPECT_EQ(hud->ViewPort, 1);
    p->GetNode()->EnableFlag(0x40000);  // hidden: off every viewport
    p->ActivatePlayerInterface();
    EXPECT_EQ(hud->ViewPort, -1);
    Log.clear();
    p->ActivateGame();
    EXPECT_EQ(Log, (std::vector<std::string>{"pages"}));
    p->Reset();
    EXPECT_EQ(static_cast<JoinHud*>(hud)->Resets, 1);
}

TEST_F(PlayerJoinTest, ThePadComesFromThePadCheckersTable) {
    static const s32 pads[2] = {3, -1};
    gPlayerHooks.GetPadTable = [](s32& count) -> const s32* {
        count = 2;
        return pads;
    };
    Player_G p;
    AssertCapture asserts;
    EXPECT_EQ(p.GetPlayerPad(), 3);
    p.SetPlayerId(1);
    EXPECT_EQ(p.GetPlayerPad(), -1);
    EXPECT_TRUE(asserts.records.empty());
    // An id outside the table has no pad; said once.
    p.SetPlayerId(4);
    EXPECT_EQ(p.GetPlayerPad(), -1);
    p.SetPlayerId(-2);
    EXPECT_EQ(p.GetPlayerPad(), -1);
    EXPECT_EQ(asserts.records.size(), 1u);
    // Without a pad checker the pad set on the player answers.
    gPlayerHooks.GetPadTable = nullptr;
    p.SetPlayerPad(2);
    EXPECT_EQ(p.GetPlayerPad(), 2);
}

TEST_F(PlayerJoinTest, OnlyAPlayersMoverPicksCollectablesUp) {
    Player_G* player = NewCreature<Player_G>("Player_G");
    Friends_G* friendly = NewCreature<Friends_G>("Friends_G");
    Enemies_G* enemy = NewCreature<Enemies_G>("Enemies_G");
    ASSERT_TRUE(player && friendly && enemy);
    auto* pm = dynamic_cast<PlayerMove_G*>(player->GetObjectMove().GetPtr());
    auto* fm = dynamic_cast<FriendsMove_G*>(friendly->GetObjectMove().GetPtr());
    auto* em = dynamic_cast<FriendsMove_G*>(enemy->GetObjectMove().GetPtr());
    ASSERT_TRUE(pm && fm && em);
    SeadZone_Z zone(nullptr, 0, 0, 0);
    const Sphere_Z sphere(Vec3f(0, 0, 0), 1.0f);
    pm->UpdateSphereCollisionCollectable(zone, sphere);
    EXPECT_EQ(pm->CollectableTouches, 1);
    // A player's mover under a friend's agent picks nothing up.
    player->DisableKindFlag(KIND_PLAYER);
    pm->UpdateSphereCollisionCollectable(zone, sphere);
    EXPECT_EQ(pm->CollectableTouches, 1);
    fm->UpdateSphereCollisionCollectable(zone, sphere);
    em->UpdateSphereCollisionCollectable(zone, sphere);
    EXPECT_EQ(dynamic_cast<PlayerMove_G*>(fm), nullptr);
    EXPECT_EQ(dynamic_cast<PlayerMove_G*>(em), nullptr);
}
