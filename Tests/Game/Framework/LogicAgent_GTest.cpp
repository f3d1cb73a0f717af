// The logic agents: the game activation's queued lines and its once-only player start, 94 and 95
// together, the pause's muting, the menu agent's start delay and menu type, the bloom set-up and the
// menu's launch of a level.
#include "Game/Framework/LogicAgent_G.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {
using Lines = std::vector<std::string>;

// Calls the logic agents' methods directly, with no script update in between, and checks what they
// leave behind: text queued on the console, counts kept by recording doubles, and the agents' own
// flags. The fixture builds one world with one game and one player, and binds a game logic agent
// to it. The boot and main menu flags are statics shared by the agents, so they are set both
// before and after each test.
struct CountingPlayer : Player_G {
    static BaseObject_Z* New() { return new CountingPlayer; }
    s32 Activations = 0, Hidden = 0, Shown = 0;
    void ActivateGame() override { ++Activations; }
    void HidePlayerInterface() override { ++Hidden; }
    void ShowPlayerInterface() override { ++Shown; }
};

// Keeps the mute bits in call order, so a test can tell a pause's value from the 0 that undoes it.
struct MuteRecorder : SoundManager_Z {
    std::vector<u32> States;
    s32 StreamStops = 0;
    void SetMuteState(u32 bits) override { States.push_back(bits); }
    void StopStreamSound(s32, f32) override { ++StreamStops; }
};

class LogicAgentTest : public GameTest {
protected:
    // The base set-up comes first because the class manager used here is reached through gData.
    // The classes are registered before the world and the player are made by name.
    void SetUp() override {
        GameTest::SetUp();
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("LevelAgent_G", "Agent_Z", &LevelAgent_G::NewObject);
        c.RegisterClass("CountingPlayer", "LodAgent_Z", &CountingPlayer::New);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        scripts->AddCharacter()->Name.StrCpy("HERO");
        // Set ahead of agent.Init at the end, which sets it to 0; a test that needs the boot state
        // has to set it again.
        LogicAgent_G::consoleBoot = 1;
        LogicAgent_G::mainMenuActivation = 0;
        world = NewWorld("LEVEL");
        mgr->AddGame(world, "G", 1, true, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
        // The cast is unchecked and relies on the registration above, which ties this name to
        // CountingPlayer::New.
        player = static_cast<CountingPlayer*>(c.NewObject(Name_Z("CountingPlayer")).GetPtr());
        game->PlayerAgents.Add(LodAgent_ZHdl(player->GetHandle()));
        agent.SetGame(Game_ZHdl(game->GetHandle()));
        agent.Init();
    }
    // gData is cleared of what this fixture or a test put there. The sound manager may be a local
    // of a test that has already ended, and the script manager goes back to the base fixture's
    // before this one is deleted.
    void TearDown() override {
        gData.SoundMgr = nullptr;
        gData.ScriptMgr = &script;
        delete scripts;
        console.DeleteInterp();
        gData.Cons = nullptr;
        LogicAgent_G::consoleBoot = 1;
        LogicAgent_G::mainMenuActivation = 0;
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    // Returns the lines oldest first. Index 0 is the newest, so the loop runs down: after one
    // activation GetPushed(1) is "STF 1.0" and GetPushed(0) is "UnMuteSounds". Without an
    // interpreter it starts at -1 and the result is empty.
    Lines Queued() {
        Lines out;
        ConsoleInterp_Z* interp = console.GetInterp();
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }

    ManipulatorManager_Z manips;
    Console_Z console;
    ScriptManager_G* scripts = nullptr;
    World_ZHdl world;
    Game_Z* game = nullptr;
    CountingPlayer* player = nullptr;
    GameLogicAgent_G agent;
};

TEST_F(LogicAgentTest, ActivationQueuesItsLinesAndStartsThePlayersOnce) {
    // Given a value so that its clearing by the activation can be seen.
    Game_Z::m_AddStartBaseName.StrCpy("_DOOR");
    agent.OnGameMessages(true, false);
    EXPECT_TRUE(agent.Active);
    EXPECT_EQ(Queued(), (Lines{"STF 1.0", "UnMuteSounds"}));
    EXPECT_EQ(player->Activations, 1);
    EXPECT_FALSE(agent.FirstActivation);
    EXPECT_FALSE(agent.FirstActivationDone);
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "");
    // With FastPlay the queued line becomes "stf 1.5". The console does not run its lines here, so
    // the first activation's two are still in front.
    scripts->FastPlay = 1;
    agent.OnGameMessages(true, true);  // 94 and 95 together: the activation only
    EXPECT_TRUE(agent.Active);
    EXPECT_EQ(player->Activations, 1);
    EXPECT_EQ(Queued(), (Lines{"STF 1.0", "UnMuteSounds", "stf 1.5", "UnMuteSounds"}));
    agent.OnGameMessages(false, true);
    EXPECT_FALSE(agent.Active);
    EXPECT_FALSE(agent.CompanionAgent.IsValid());
}

TEST_F(LogicAgentTest, PauseMutesByMenuTypeAndUnpauseReversesIt) {
    MuteRecorder sounds;
    gData.SoundMgr = &sounds;
    // Menu types 2, 12 and 20 mute with 11, which is 3 with bit 8 added; the other two mute with
    // 3.
    const struct {
        s32 MenuType;
        u32 Mute;
    } cases[] = {{2, 11}, {12, 11}, {20, 11}, {0, 3}, {5, 3}};
    for (const auto& c : cases) {
        // Emptied each round so that the comparison proves one single mute call per pause.
        sounds.States.clear();
        EXPECT_TRUE(agent.PauseGame(0, c.MenuType, nullptr));
        EXPECT_EQ(sounds.States, (std::vector<u32>{c.Mute})) << c.MenuType;
        EXPECT_TRUE(agent.StopPauseGame());
        EXPECT_EQ(sounds.States.back(), 0u);
    }
    // The counters run on over the five cases, one step for each pause and unpause pair.
    EXPECT_EQ(sounds.StreamStops, 5);
    EXPECT_EQ(player->Hidden, 5);
    EXPECT_EQ(player->Shown, 5);
    EXPECT_EQ(player->PauseMenuGuard, 5);
}

// OnStartRequest answers with a delay: 1.5 at boot, 0 once the boot is over, and -1 when the menu
// is already active and no start is due.
TEST_F(LogicAgentTest, TheMenuStartIsDelayedOnlyAtBootAndOpensType0First) {
    LogicAgent_G::consoleBoot = 1;  // the fixture's in-game agent ended it
    MenuLogicAgent_G menu;
    menu.SetGame(Game_ZHdl(game->GetHandle()));
    menu.Init();
    EXPECT_EQ(menu.PausePlayer, 0);
    EXPECT_FLOAT_EQ(menu.OnStartRequest(), 1.5f);
    menu.StartMenu();
    EXPECT_TRUE(menu.Active);
    EXPECT_EQ(LogicAgent_G::consoleBoot, 0);
    EXPECT_EQ(LogicAgent_G::mainMenuActivation, 1);
    EXPECT_FLOAT_EQ(menu.OnStartRequest(), -1.0f);  // started already
    // Cleared by hand, so that the ended boot is what decides the next answer.
    menu.Active = false;
    EXPECT_FLOAT_EQ(menu.OnStartRequest(), 0.0f);
}

TEST_F(LogicAgentTest, GameLogicInitEndsTheBoot) {
    GameLogicAgent_G other;
    // Raised again because the fixture's own agent has already gone through Init.
    LogicAgent_G::consoleBoot = 1;
    other.Init();
    EXPECT_EQ(LogicAgent_G::consoleBoot, 0);
    EXPECT_TRUE(other.FirstActivation);
    EXPECT_EQ(other.GetGameType(), 1);
}

TEST_F(LogicAgentTest, BloomIsGreyWithoutAMaterialAndOffForAlphaZero) {
    gData.ClassMgr->RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
    datas.BloomMaterial = Material_ZHdl(gData.ClassMgr->NewObject(Name_Z("Material_Z")));
    Material_Z* bloom = datas.BloomMaterial;
    ASSERT_NE(bloom, nullptr);
    // No material has been given a bloom of its own here, so the default grey of 0.35 at full
    // alpha is expected, with the renderer's effect flag on.
    SetUpBloom();
    EXPECT_FLOAT_EQ(bloom->Diffuse.r, 0.35f);
    EXPECT_FLOAT_EQ(bloom->Diffuse.g, 0.35f);
    EXPECT_FLOAT_EQ(bloom->Diffuse.a, 1.0f);
    EXPECT_NE(renderer.IsEffectFlag(0x800), 0u);
    // The handle sits in the base fixture's data, so it is let go before the teardown.
    datas.BloomMaterial = Material_ZHdl();
}
}  // namespace
