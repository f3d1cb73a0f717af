// The logic agents and the level agent driven through the script runtime: the engine's messages 94,
// 95 and 96, the pause's 122, the fader's 174, the menu's 115 and 125 and the level changes 120, 121
// and 122 reach their behaviours, which run the sequences in order (recording doubles stand for the
// missions, the loading screen, the character lights, the music, the HUD and the menus).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {
// Drives the logic agents and the level agent as the game does: a test posts a message, Run
// advances the script manager by a frame, and the behaviours that wake up call the managers.
// Doubles registered under the managers' class names write short notes into one log, so comparing
// the log checks both which steps ran and their order. Console lines are queued but not run, and
// are compared as text. This pointer leads to the running test's log and is null outside SetUp and
// TearDown.
std::vector<std::string>* gRunLog = nullptr;
// Drops the note when no log is set, so a double still called while the fixture is being taken
// down does no harm.
void RunNote(const std::string& s) {
    if (gRunLog) gRunLog->push_back(s);
}

// The activation steps are replaced by notes, so the manager's own work on them does not run.
// RegisterPlayer differs: it counts and then still does the real registration.
struct RunMissions : MissionManager_G {
    static BaseObject_Z* New() { return new RunMissions; }
    void StartGameActivation() override { RunNote("missions start"); }
    void GameActivated() override { RunNote("missions activated"); }
    void EndGameActivation() override { RunNote("missions end"); }
    void MenuActivated() override { RunNote("missions menu"); }
    void GameReseted() override { RunNote("missions reset"); }
    void RegisterPlayer(Player_G* player) override {
        ++Players;
        MissionManager_G::RegisterPlayer(player);
    }
    s32 Players = 0;
};
struct RunLoading : LoadingDraw_C {
    static BaseObject_Z* New() { return new RunLoading; }
    void EndDrawLoadingBitmap() override { RunNote("loading off"); }
};
struct RunLights : PersoLight_G {
    static BaseObject_Z* New() { return new RunLights; }
    void GameActivated(const Game_ZHdl&) override { RunNote("lights"); }
};
struct RunMusic : MusicManager_G {
    static BaseObject_Z* New() { return new RunMusic; }
    void SetMusicZone(s32 zone) override { RunNote("music " + std::to_string(zone)); }
};
// Stands in for the in-game data and notes the calls on the fader and the sepia filter. Its other
// state stays real, so tests can read or set fields such as FadeHoldTime and FadeState.
struct RunHud : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new RunHud; }
    void GameActivated() override { RunNote("hud activated"); }
    void StopSepiaFilter(s32, s32) override { RunNote("sepia off"); }
    void SetBlockFader(bool block) override { RunNote(block ? "fader held" : "fader free"); }
    void StartFadeFromBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override {
        // Keeps the first three characters of the number: 1.5 prints as "1.500000" and is noted as
        // "1.5".
        RunNote("fade in " + std::to_string(t).substr(0, 3));
    }
};
struct RunMenus : MenuManager_G {
    static BaseObject_Z* New() { return new RunMenus; }
    void ActiveInGameMenu(s32 vp, s32 type, const MenuParams* p) override {
        // The real opening runs first, so the menu type and viewport are set for tests that read
        // them; the note follows.
        MenuManager_G::ActiveInGameMenu(vp, type, p);
        RunNote("menu " + std::to_string(type));
    }
};
struct RunPlayer : Player_G {
    static BaseObject_Z* New() { return new RunPlayer; }
    void ActivateGame() override { RunNote("player"); }
};

// Gives each test a script manager with two levels, of which LEVEL0 is current, and a game with
// one player. No logic agent is made here: a test asks for the one it needs through Logic.
class LogicRunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gRunLog = &Log;
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        // Registered under the managers' own names, so an object asked for by name is the double.
        // This has to come before scripts->Init and before the in-game data is made below.
        c.RegisterClass("MissionManager_G", "Manipulator_Z", &RunMissions::New);
        c.RegisterClass("LoadingDraw_C", "Manipulator_Z", &RunLoading::New);
        c.RegisterClass("PersoLight_G", "Manipulator_Z", &RunLights::New);
        c.RegisterClass("MusicManager_G", "Manipulator_Z", &RunMusic::New);
        c.RegisterClass("MenuManager_G", "BaseObject_Z", &RunMenus::New);
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", &RunHud::New);
        c.RegisterClass("RunPlayer", "LodAgent_Z", &RunPlayer::New);
        c.RegisterClass("PaddleChecker_G", "Manipulator_Z", &PaddleChecker_G::NewObject);
        c.RegisterClass("EnemyGenerator_G", "Manipulator_Z", &EnemyGenerator_G::NewObject);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        scripts->Init();
        *scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(c.NewObject(Name_Z("GlobalInGameDatas_G")));
        scripts->AddCharacter()->Name.StrCpy("HERO");
        LevelData_G* level = scripts->AddLevelData();
        level->BigFileName.StrCpy("L0");
        level->LevelName.StrCpy("LEVEL0");
        // This zone is what the notes show as "music 7".
        level->Musics.Add(7);
        scripts->SetCurrentLevelData(LevelData_GHdl(level->GetHandle()));
        // The second level is the target of the level change tests; its file name L1 ends up in
        // the PlayLevel line.
        LevelData_G* next = scripts->AddLevelData();
        next->BigFileName.StrCpy("L1");
        next->LevelName.StrCpy("LEVEL1");
        LogicAgent_G::consoleBoot = 1;
        LogicAgent_G::mainMenuActivation = 0;
        world = NewWorld("LEVEL0");
        mgr->AddGame(world, "LEVEL0", 1, true, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
        player = static_cast<RunPlayer*>(c.NewObject(Name_Z("RunPlayer")).GetPtr());
        game->PlayerAgents.Add(LodAgent_ZHdl(player->GetHandle()));
        // Notes made during the set-up must not count in a test's comparison.
        Log.clear();
    }
    // The order matters: the log is cut off first, then the game manager goes, then the objects
    // still held by the class manager, and the script manager last, so that it outlives the
    // objects deleted before it.
    void TearDown() override {
        LogicAgent_G::consoleBoot = 1;
        LogicAgent_G::mainMenuActivation = 0;
        gRunLog = nullptr;
        gData.GameMgr = nullptr;
        delete mgr;
        // Set to null because the base teardown still runs after this and must not meet the
        // deleted manager.
        mgr = nullptr;
        // Walks every record slot; the ones with no object are skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        scripts->Shut();
        delete scripts;
        gData.ScriptMgr = &script;
        // These lists are static and would carry this test's entries into the next one.
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
        console.DeleteInterp();
        gData.Cons = nullptr;
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    // A logic agent of that class made as the level line makes it, serving the game.
    template <class T> T* Logic(const char* cls) {
        // Gives null when the class cannot be made or is not a T. The agent is then not added to
        // the game, and the callers stop on their null check.
        T* a = dynamic_cast<T*>(scripts->NewAgent(Name_Z(cls), nullptr).GetPtr());
        if (a) scripts->AddLogicAgent(LogicAgent_GHdl(a->GetHandle()), Game_ZHdl(game->GetHandle()));
        return a;
    }
    // Advances one frame. A message that a behaviour sends on to another agent may need a second
    // call before its effect shows.
    void Run(f32 dt = 1.0f / 60.0f) { scripts->Update(dt); }
    // Oldest line first, read from the highest index down because index 0 is the newest. Lines
    // pile up over a test, as nothing here runs them.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        ConsoleInterp_Z* interp = console.GetInterp();
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }
    // An unchecked cast: it holds as long as the script manager's level agent is a LevelAgent_G.
    LevelAgent_G* Level() { return static_cast<LevelAgent_G*>(scripts->GetLevelAgent()); }

    std::vector<std::string> Log;
    ManipulatorManager_Z manips;
    Console_Z console;
    ScriptManager_G* scripts = nullptr;
    World_ZHdl world;
    Game_Z* game = nullptr;
    RunPlayer* player = nullptr;
};
using Notes = std::vector<std::string>;
}  // namespace

TEST_F(LogicRunTest, TheEnginesActivationRunsTheGameActivationInOrder) {
    GameLogicAgent_G* logic = Logic<GameLogicAgent_G>("GameLogicAgent_G");
    ASSERT_NE(logic, nullptr);
    // The full order of an activation. The mission manager's start and end enclose the rest, and
    // the loading screen goes before the player is activated.
    const Notes steps = {"missions start", "loading off", "lights", "missions activated", "music 7",
                         "hud activated", "player", "sepia off", "missions end"};
    game->SendMessage(15, MSG_GAME_ACTIVATED, GAME_MSG_VALUE);
    Run();
    EXPECT_EQ(Log, steps);
    EXPECT_TRUE(logic->Active);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"STF 1.0", "UnMuteSounds"}));
    EXPECT_STREQ(Level()->CharacterText, "HERO");
    // A second activation runs again, but the players start only once.
    Log.clear();
    game->SendMessage(15, MSG_GAME_ACTIVATED, GAME_MSG_VALUE);
    Run();
    Notes again = steps;
    // Entry 6 is "player", counting from 0, and is the one step a second activation leaves out.
    again.erase(again.begin() + 6);
    EXPECT_EQ(Log, again);
    // 94 and 95 in one run: the activation only.
    Log.clear();
    // Both messages are put straight into the agent, so they wait together for the same update;
    // the deactivation must not win although it came last.
    logic->Receive(MSG_GAME_ACTIVATED, game->GetHandle(), GAME_MSG_VALUE);
    logic->Receive(MSG_GAME_DEACTIVATED, game->GetHandle(), GAME_MSG_VALUE);
    Run();
    EXPECT_EQ(Log, again);
    EXPECT_TRUE(logic->Active);
    // 95 alone: the agent lets go.
    logic->Receive(MSG_GAME_DEACTIVATED, game->GetHandle(), GAME_MSG_VALUE);
    Run();
    EXPECT_FALSE(logic->Active);
    // Nothing for a run without the game's messages.
    Log.clear();
    // A message the agent has no behaviour for must not set off a sequence.
    logic->Receive(300, game->GetHandle(), 0.0f);
    Run();
    EXPECT_TRUE(Log.empty());
}

TEST_F(LogicRunTest, ResetPauseEndAndFaderReachTheirBehaviours) {
    GameLogicAgent_G* logic = Logic<GameLogicAgent_G>("GameLogicAgent_G");
    ASSERT_NE(logic, nullptr);
    logic->Receive(MSG_GAME_RESET, game->GetHandle(), GAME_MSG_VALUE);
    Run();
    EXPECT_EQ(Log, (Notes{"missions reset"}));

    // 174 frees the fader once: the behaviour is one-shot.
    Log.clear();
    // The second round sends the same message again, and the log must still hold a single note.
    for (int i = 0; i < 2; ++i) {
        logic->Receive(LOGIC_MSG_UNBLOCK_FADER, BaseObject_ZHdl(), -1612.0f);
        Run();
    }
    EXPECT_EQ(Log, (Notes{"fader free"}));

    // 122 ends the pause once and tells the level agent, which goes back to the menu level.
    Log.clear();
    // Two frames a round: one for the agent to end the pause, one for the level agent to act on
    // what it is told. The second round must add nothing.
    for (int i = 0; i < 2; ++i) {
        logic->Receive(LOGIC_MSG_LEAVE_PAUSE, BaseObject_ZHdl(), -1612.0f);
        Run();
        Run();
    }
    EXPECT_EQ(Log, (Notes{"music 7"}));
    // The menu's closing queues the removal of its dialogs.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"RemoveAllDialogs", "UnPauseFade"}));
    // Armed again (as the dialogs that leave a level do), it acts again.
    logic->_ActivateBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::StopPauseGameBhv), -1);
    logic->Receive(LOGIC_MSG_LEAVE_PAUSE, BaseObject_ZHdl(), -1612.0f);
    Run();
    Run();
    // The first pair is still queued, so acting once more shows as a second pair behind it.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"RemoveAllDialogs", "UnPauseFade", "RemoveAllDialogs", "UnPauseFade"}));
}

// After the first frame sends the start message, 0.5 + 0.5 + 0.4 gives 1.4 s, still short of the
// 1.5 s delay. The last 0.1 s completes it.
TEST_F(LogicRunTest, TheMenuStartsLateAtBootAndAtOnceAfterwards) {
    MenuLogicAgent_G* menu = Logic<MenuLogicAgent_G>("MenuLogicAgent_G");
    ASSERT_NE(menu, nullptr);
    menu->Receive(MSG_GAME_ACTIVATED, game->GetHandle(), GAME_MSG_VALUE);
    Run(0.5f);  // the start message goes out, 1.5 s from the next frame on at boot
    Run(0.5f);
    Run(0.5f);
    Run(0.4f);
    EXPECT_FALSE(menu->Active);
    Run(0.1f);
    EXPECT_TRUE(menu->Active);
    EXPECT_EQ(Log, (Notes{"lights", "missions menu", "music 7", "menu 0"}));
    EXPECT_EQ(LogicAgent_G::consoleBoot, 0);
    // Started: a further 94 sends nothing.
    Log.clear();
    menu->Receive(MSG_GAME_ACTIVATED, game->GetHandle(), GAME_MSG_VALUE);
    Run();
    Run();
    EXPECT_TRUE(Log.empty());
    // The menu asked for again (115) by a new agent: at once, type 1, the loading screen released.
    MenuLogicAgent_G* again = Logic<MenuLogicAgent_G>("MenuLogicAgent_G");
    // The log was just found empty, so it needs no clearing. The new agent has not started a menu
    // itself, but the boot flag is shared and already 0, so it does not wait.
    ASSERT_NE(again, nullptr);
    again->Receive(LOGIC_MSG_MENU_AGAIN, BaseObject_ZHdl(), -1612.0f);
    Run();
    Run();
    EXPECT_EQ(Log, (Notes{"lights", "missions menu", "music 7", "loading off", "menu 1"}));
}

// Covers the change to a numbered level, a number with no level behind it, and messages 121 and
// 122. The queue is read as a whole, so an extra line from one of them would show.
TEST_F(LogicRunTest, TheLevelAgentChangesLevelOnItsMessages) {
    LevelAgent_G* level = Level();
    ASSERT_NE(level, nullptr);
    RunHud* hud = static_cast<RunHud*>(scripts->GetInGameDatas()->GetPtr());
    level->Receive(LOGIC_MSG_TO_LEVEL, BaseObject_ZHdl(), 0.6f);  // rounds to level 1
    Run();
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PlayLevel L1"}));
    EXPECT_EQ(hud->FadeHoldTime, 1e12f);
    // The fixture has levels 0 and 1, so 7 finds none and the queue must stay at one line.
    level->Receive(LOGIC_MSG_TO_LEVEL, BaseObject_ZHdl(), 7.0f);  // no such level: nothing
    Run();
    EXPECT_EQ(Queued().size(), 1u);
    // A start name is set so that message 121 can be seen to use it up.
    level->SetNextLevel(1, "_START");
    level->Receive(121, BaseObject_ZHdl(), -1612.0f);
    Run();
    EXPECT_STREQ(level->NextLevelStart, "");
    level->Receive(122, BaseObject_ZHdl(), -1612.0f);
    Run();
    // Neither 121 nor 122 queues a second PlayLevel here; the one line added is UnPauseFade.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PlayLevel L1", "UnPauseFade"}));
}

// The player code reaches the game through the function table gPlayerHooks. The test calls the
// hooks and looks for the effect on the fixture's objects, which shows that each call arrives
// where it should.
TEST_F(LogicRunTest, ThePlayersServicesReachTheGamesObjects) {
    InstallPlayerServices();
    GameLogicAgent_G* logic = Logic<GameLogicAgent_G>("GameLogicAgent_G");
    ASSERT_NE(logic, nullptr);
    // The argument comes back as the third word; the other three are fixed.
    const MenuParams* box = gPlayerHooks.TextBoxParams(3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Words[0], 0);
    EXPECT_EQ(box->Words[1], 397);
    EXPECT_EQ(box->Words[2], 3);
    EXPECT_EQ(box->Words[3], -1);
    // An output: GetPadTable returns the table and writes its length here.
    s32 count = 0;
    const s32* pads = gPlayerHooks.GetPadTable(count);
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(pads[1], 1);
    gPlayerHooks.RegisterPlayer(player);
    // The hook has to end at the mission manager, whose double counts the call.
    EXPECT_EQ(static_cast<RunMissions*>(scripts->GetMissionManagerPtr())->Players, 1);
    RunHud* hud = static_cast<RunHud*>(scripts->GetInGameDatas()->GetPtr());
    EXPECT_FALSE(gPlayerHooks.IsFadingToBlack());
    // Set by hand: no fade runs here, and the hook is to read the state straight from the in-game
    // data.
    hud->FadeState = 2;
    EXPECT_TRUE(gPlayerHooks.IsFadingToBlack());
    // The level agent's freeze test: just activated, the player may not act.
    Level()->RunningTime = 0.0f;
    EXPECT_TRUE(gPlayerHooks.InteractionsFrozen());
    EXPECT_STREQ(gPlayerHooks.LevelName(), "LEVEL0");
    gPlayerHooks.PauseGame(logic, 0, Player_G::MENU_PAUSE, nullptr);
    const MenuManager_G* menus = logic->GetMenuManager();
    ASSERT_NE(menus, nullptr);
    // Readable because the menu double still runs the real opening. The viewport ends as 6,
    // although 0 was passed to PauseGame.
    EXPECT_EQ(menus->MenuType, Player_G::MENU_PAUSE);
    EXPECT_EQ(menus->MenuViewport, 6);
    // The hooks are global, so they are taken out again before the fixture's objects go; a null
    // entry shows that it was done.
    RemovePlayerServices();
    EXPECT_EQ(gPlayerHooks.RegisterPlayer, nullptr);
}

// The save's bits are applied to the level's objects when message 96 resets the game. Later, each
// way out of the level has to flush the enemies, which is counted on the generator.
TEST_F(LogicRunTest, TheSavedLevelObjectsGoBackOnResetAndTheLevelIsLeftClean) {
    scripts->GameAgentSet(Game_ZHdl(game->GetHandle()));
    EnemyGenerator_G* enemies = scripts->GetEnemyGenerator();
    ASSERT_NE(enemies, nullptr);
    LevelData_G* level = scripts->GetCurrentLevelData();
    LevelAdvancement_G* adv = level->GetAdvancement();
    ASSERT_NE(adv, nullptr);
    adv->SpawnTable[0] = 1;
    // A saved collectable whose bit the save holds is taken again.
    IT_COLLECT_G saved;
    Node_ZHdl savedNode(gData.ClassMgr->NewObject(Name_Z("Node_Z")));
    saved.UseNode(savedNode);
    saved.NeedSave = true;
    // The sole entry of the list, so it has index 0 and answers to bit 0 of the saved bits.
    IT_COLLECT_G::STC_Instances().Add(&saved);
    adv->CollectedBits.SetBit(0);
    // And so is a breakable whose bit it holds.
    IT_Break broken;
    broken.Node = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z")));
    // Breakables have a list and bits of their own, so this one is index 0 too.
    broken.AddToStaticList();
    adv->BrokenBits.SetBit(0);
    GameLogicAgent_G* logic = Logic<GameLogicAgent_G>("GameLogicAgent_G");
    ASSERT_NE(logic, nullptr);
    logic->Receive(MSG_GAME_RESET, game->GetHandle(), GAME_MSG_VALUE);
    Run();
    EXPECT_TRUE(saved.Taken);
    EXPECT_EQ(broken.Breaks, 1);
    // The generator points into the level's own table and does not copy it: what it writes there
    // goes directly into the advancement.
    EXPECT_EQ(enemies->SavedTable, &adv->SpawnTable[0]);
    EXPECT_EQ(enemies->SavedCount, LevelAdvancement_G::SPAWN_TABLE_SIZE);
    // Leaving the level flushes the enemies first, also for an unknown level.
    scripts->PlayLevel("NOWHERE", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(enemies->Flushes, 1);
    Level()->BackToMenu();
    // One flush from PlayLevel above plus two from going back to the menu gives 3.
    EXPECT_EQ(enemies->Flushes, 3);  // the level agent's, then the level flow's
    // The lists hold the addresses of this test's local objects, so they are emptied before those
    // go out of scope.
    IT_COLLECT_G::STC_Instances().Flush();
    IT_Break::FreeInstances();
}
