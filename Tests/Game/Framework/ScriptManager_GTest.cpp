// The game script manager: Init's steps, the frame, the lookups, progress, dialogue groups, the
// player record and the marking of what it holds.
#include "Game/Framework/ScriptManager_G.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"

namespace {

// A stand-in for the managers Init makes by class name.
struct ScriptManagerDouble : Manipulator_Z {
    static BaseObject_Z* New() { return new ScriptManagerDouble; }
    // Counts the living doubles of the whole test program, so a test can see a collection really
    // destroy one. It starts a test at 0 only because each TearDown collects the managers Init
    // made.
    static inline s32 Alive = 0;
    ScriptManagerDouble() { ++Alive; }
    ~ScriptManagerDouble() override { --Alive; }
    void Update(f32) override {}
};

// SetUp registers these 18 names with the double, and the marking test expects 18 living doubles
// after Init. Seven have accessors of their own; the other eleven are the scene managers 0 to 10,
// in this order with MissionManager_G left out.
const char* const kManagers[] = {"MemoryCardManager_C", "PaddleChecker_G", "VibrationManager_C", "MusicManager_G",
                                 "LoadingDraw_C",       "PermanentDraw",   "TextGameDraw_G",     "ActionHelper_G",
                                 "FootPrints_G",        "Ropes_G",         "Smell_G",            "LiquidFlow_G",
                                 "IT_Condition",        "WanderingPath_G", "PointJump_G",        "MissionManager_G",
                                 "InGameFX_G",          "PersoLight_G"};

// A logic agent of either kind: 1 in-game, 0 the menu's.
struct LogicDouble : LogicAgent_G {
    s32 Type = 0;
    // A count, not a flag, so that a second notice for the same removal would be noticed.
    s32 Removed = 0;
    s32 GetGameType() const override { return Type; }
    void LogicAgentRemoved() override { ++Removed; }
};

// Gives each test a fresh class manager, manipulator manager and script manager in the global
// slots. Init is left to the tests that need it, and there is no game manager until MakeGames adds
// one, so lookups can also be tried without games.
class ScriptManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is reset both here and at the end of TearDown, so a test neither inherits
        // globals from an earlier one nor leaves its own behind.
        ResetProgramState();
        ResetDebugToggles();
        gData.ClassMgr = new ClassManager_Z;
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        // Init makes its managers by class name, so these rows are what put doubles in their
        // place.
        for (const char* name : kManagers) Reg().RegisterClass(name, "Manipulator_Z", &ScriptManagerDouble::New);
        Reg().RegisterClass("LevelAgent_G", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new LevelAgent_G); });
        Reg().RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        Reg().RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        Reg().RegisterClass("LogicLevel_G", "BaseObject_Z", &LogicLevel_G::NewObject);
        Reg().RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        Reg().RegisterClass("DialogGroup_G", "BaseObject_Z", &DialogGroup_G::NewObject);
        Reg().RegisterClass("Game_Z", "BaseObject_Z", &Game_Z::NewObject);
        Reg().RegisterClass("LogicDouble", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new LogicDouble); });
        Reg().RegisterClass("TestPlayer_G", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Player_G); });
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
    }
    void TearDown() override {
        // Only tests that ran Init have a level agent, hence the check.
        if (scripts->GetLevelAgent().IsValid()) Reg().DeleteHandle(scripts->GetLevelAgent());
        // The slot is emptied before the collection below. The collection marks what the script
        // manager holds, so with the slot still set those objects would be kept.
        gData.ScriptMgr = nullptr;
        delete gData.GameMgr;
        gData.GameMgr = nullptr;
        Reg().CheckHandles();  // nothing holds anything: every object goes
        scripts->Shut();
        delete scripts;
        // The class manager goes after the script manager, since Shut and the destructor run while
        // handles can still be resolved.
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        ResetDebugToggles();
        ResetProgramState();
    }
    ClassManager_Z& Reg() { return *gData.ClassMgr; }
    // The new level's Index is its place in the list, counted from 0 in the order of the calls.
    // bigFile is the packed file name, which GetLevelData matches ahead of the level name.
    LevelData_G* AddLevel(const char* level, const char* bigFile) {
        LevelData_G* l = scripts->AddLevelData();
        l->LevelName.StrCpy(level);
        l->BigFileName.StrCpy(bigFile);
        return l;
    }
    // A logic level opened or not through an opening mission of its own.
    LogicLevel_G* AddLogic(bool opened, LevelAdvancement_G& missions) {
        LogicLevel_G* l = scripts->AddLogicLevel();
        // The mission is made in the caller's advancement, which has to stay alive while the level
        // is used. Every level names its mission "open", so a level is tied to its mission by this
        // pointer and not by the name.
        l->OpeningMission = missions.AddMission(Name_Z("open"));
        l->OpeningMission->SetWon(opened, false);
        return l;
    }
    // Games with these player counts, players made by class name.
    void MakeGames(std::initializer_list<s32> players) {
        // TearDown deletes the game manager, so a test calls this at most once.
        gData.GameMgr = new GameManager_Z;
        for (s32 count : players) {
            const BaseObject_ZHdl g = Reg().NewObject("Game_Z");
            Game_Z* game = static_cast<Game_Z*>(g.GetPtr());
            // A failed ASSERT leaves only this helper; the calling test would go on with fewer
            // games.
            ASSERT_NE(game, nullptr);
            // PlayerNb is set apart from the length of PlayerAgents. GetMainPlayer takes its bound
            // from the first, and one test makes the two differ on purpose.
            game->PlayerNb = count;
            for (s32 p = 0; p < count; ++p) game->PlayerAgents.Add(LodAgent_ZHdl(Reg().NewObject("TestPlayer_G")));
            gData.GameMgr->Games.Add(Game_ZHdl(g));
        }
    }
    // Checks neither the indices nor the class: the game and the player must exist and come from
    // MakeGames.
    Player_G* PlayerOf(s32 game, s32 player) {
        return static_cast<Player_G*>(gData.GameMgr->GetGame(game)->PlayerAgents[player].GetPtr());
    }

    ScriptManager_G* scripts = nullptr;
};

TEST_F(ScriptManagerTest, GetFindsTheManagerInTheSlotOnlyWhenItIsOne) {
    EXPECT_EQ(ScriptManager_G::Get(), scripts);
    // This is a script manager of the base class only. Get has to check the type of what the slot
    // holds and answer null instead of casting it blindly.
    ABC_ScriptManager other;
    gData.ScriptMgr = &other;
    EXPECT_EQ(ScriptManager_G::Get(), nullptr);
    // The slot is put back before the local object goes out of scope.
    gData.ScriptMgr = scripts;
}

TEST_F(ScriptManagerTest, InitRegistersTheBoneAndMaterialNamesInOrder) {
    AnimationManager_Z anims;
    gData.AnimationMgr = &anims;
    const s32 nodesBefore = anims.GetNbNodes(), materialsBefore = anims.GetNbMaterials();
    // The checks below use absolute indices, so they only make sense if a new animation manager
    // starts with 70 nodes and 6 materials.
    ASSERT_EQ(nodesBefore, 70);
    ASSERT_EQ(materialsBefore, 6);
    scripts->Init();
    // Init appends 27 bones, at 70 to 96, and 7 materials, at 6 to 12. The indices follow the
    // order of registration, so a name inserted midway would shift all those after it; the names
    // checked at the start, middle and end would show that.
    EXPECT_EQ(anims.GetNbNodes(), 97);
    EXPECT_EQ(anims.GetNbMaterials(), 13);
    EXPECT_EQ(anims.GetNodeName(70), Name_Z("SPINE"));
    EXPECT_EQ(anims.GetNodeName(74), Name_Z("LEFTSHOULDER"));
    EXPECT_EQ(anims.GetNodeName(83), Name_Z("HEAD"));
    EXPECT_EQ(anims.GetNodeName(94), Name_Z("PELVIS"));
    EXPECT_EQ(anims.GetNodeName(96), Name_Z("SCALE_CONTROL"));
    EXPECT_EQ(anims.GetNodeByName(Name_Z("TONGUE")), 92);
    EXPECT_EQ(anims.GetMaterialName(6), Name_Z("CLOTHE1"));
    EXPECT_EQ(anims.GetMaterialName(11), Name_Z("BOMBE"));
    EXPECT_EQ(anims.GetMaterialName(12), Name_Z("BALLON"));
    // The animation manager is a local, so the slot must not keep its address.
    gData.AnimationMgr = nullptr;
}

TEST_F(ScriptManagerTest, InitMakesTheManagersWithTheirActivationsAndTheLevelAgent) {
    Renderer_Z rdr;
    // Init writes the special-vision colours into the renderer in this slot, so it has to be set
    // before the call.
    gData.MainRdr = &rdr;
    // Health is lowered first, so that finding 3 after Init proves a reset and not just an
    // untouched default.
    scripts->GetPlayerSave().DecreaseHealth(2);
    scripts->Init();
    gData.MainRdr = nullptr;

    // Gives null for an empty handle and for an object of another class, so one check covers both
    // that the manager exists and that it came from the registered row.
    auto managerAt = [](const BaseObject_ZHdl& h) { return dynamic_cast<ScriptManagerDouble*>(h.GetPtr()); };
    ASSERT_NE(managerAt(*scripts->GetMcMgr()), nullptr);
    // Init leaves the memory card, paddle and music managers running. Vibration, the loading draw,
    // the scene managers and the mission manager exist but stay inactive until something activates
    // them.
    EXPECT_TRUE(managerAt(*scripts->GetMcMgr())->IsActive());
    EXPECT_TRUE(managerAt(scripts->GetPaddleMgr())->IsActive());
    EXPECT_TRUE(managerAt(scripts->GetMusicMgr())->IsActive());
    EXPECT_FALSE(managerAt(scripts->GetVibrationMgr())->IsActive());
    EXPECT_FALSE(managerAt(scripts->GetLoadingDraw())->IsActive());
    EXPECT_EQ(scripts->GetLoadingDraw()->GetName(), Name_Z("LoadingDraw_C"));
    EXPECT_EQ(scripts->GetPermanentDraw()->GetName(), Name_Z("PermanentDraw"));
    for (s32 i = 0; i < 11; ++i) {
        ASSERT_NE(managerAt(scripts->GetSceneManager(i)), nullptr) << i;
        EXPECT_FALSE(managerAt(scripts->GetSceneManager(i))->IsActive()) << i;
    }
    EXPECT_EQ(Reg().GetClassName(scripts->GetSceneManager(0)), Name_Z("TextGameDraw_G"));
    EXPECT_EQ(Reg().GetClassName(scripts->GetSceneManager(10)), Name_Z("PersoLight_G"));
    EXPECT_EQ(Reg().GetClassName(*scripts->GetMissionManager()), Name_Z("MissionManager_G"));
    EXPECT_FALSE(managerAt(*scripts->GetMissionManager())->IsActive());
    EXPECT_TRUE(scripts->GetLevelAgent().IsValid());

    // The setting and the manager's activation have to move together, so both are checked after
    // each call.
    scripts->ActivateVibrations();
    EXPECT_TRUE(scripts->AreVibrationsEnabled());
    EXPECT_TRUE(managerAt(scripts->GetVibrationMgr())->IsActive());
    scripts->DeactivateVibrations();
    EXPECT_FALSE(scripts->AreVibrationsEnabled());
    EXPECT_FALSE(managerAt(scripts->GetVibrationMgr())->IsActive());

    // The advancement reset and the special-vision colours.
    EXPECT_EQ(scripts->GetPlayerSave().Health, 3);
    EXPECT_EQ(scripts->GetPlayerSave().HealthMax, 3);
    EXPECT_EQ(scripts->GetPlayerSave().Lives, 5);
    EXPECT_EQ(scripts->GetUnlockedAbilities(), 0u);
    // Init checks the unlock events exactly once, and with the clear-just argument on.
    EXPECT_EQ(scripts->GetUnLockEvents().Checks, 1);
    EXPECT_TRUE(scripts->GetUnLockEvents().LastClearJust);
    const Vec3f expected[4] = {Vec3f(0.4f, 0.1f, 0.5f), Vec3f(0.4f, 0.4f, 0.4f), Vec3f(1, 1, 0), Vec3f(1, 1, 0)};
    for (s32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rdr.SpecialVision[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(rdr.SpecialVision[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(rdr.SpecialVision[i].z, expected[i].z) << i;
    }
}

// The new class manager has none of the rows from SetUp, so the level agent cannot come from the
// creator registered there. A manager whose class is unknown leaves an empty handle, and Init
// still runs to its end.
TEST_F(ScriptManagerTest, InitOnAnEmptyRegistryMakesTheLevelAgentFromItsRow) {
    delete gData.ClassMgr;
    gData.ClassMgr = new ClassManager_Z;
    scripts->Init();
    EXPECT_NE(dynamic_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()), nullptr);
    EXPECT_FALSE(scripts->GetMcMgr()->IsValid());
    EXPECT_EQ(scripts->GetPlayerSave().Lives, 5);
}

TEST_F(ScriptManagerTest, UpdateGrowsThePlayTimeOnlyUnpausedAndAgesTheGroupsAndTheLevelAgent) {
    scripts->Init();
    const s32 g = scripts->AddInGameDialog(Name_Z("g"), false, 1, 2, 3, 4);
    const s32 h = scripts->AddInGameDialog(Name_Z("h"), false, 1, 2, 3, 4);
    // One timer starts above zero and one at zero: the first drops by 0.25 a frame, from 1.0 to
    // 0.75 to 0.5, and the second must stay at 0 and not turn negative.
    scripts->GetInGameDialog(g)->PauseTimer = 1.0f;
    scripts->GetInGameDialog(h)->PauseTimer = 0.0f;
    scripts->Update(0.25f);
    EXPECT_FLOAT_EQ(scripts->GetHVBGameMgr()->GetPlayTime(), 0.25f);
    EXPECT_FLOAT_EQ(scripts->GetInGameDialog(g)->PauseTimer, 0.75f);
    EXPECT_FLOAT_EQ(scripts->GetInGameDialog(h)->PauseTimer, 0.0f);
    EXPECT_FLOAT_EQ(scripts->GetLevelAgent()->RunningTime, 0.25f);
    // A pause holds back the play time alone; the dialogue timers and the level agent's running
    // time go on.
    scripts->Paused = true;
    scripts->Update(0.25f);
    EXPECT_FLOAT_EQ(scripts->GetHVBGameMgr()->GetPlayTime(), 0.25f);
    EXPECT_FLOAT_EQ(scripts->GetInGameDialog(g)->PauseTimer, 0.5f);
    EXPECT_FLOAT_EQ(scripts->GetLevelAgent()->RunningTime, 0.5f);
}

TEST_F(ScriptManagerTest, MainPlayersComeFromTheFirstGameThatHasThem) {
    EXPECT_EQ(scripts->GetMainPlayer(0), nullptr);  // no game manager
    MakeGames({1, 2});
    // The answer is the first game's count, not the sum of 3 over both games.
    EXPECT_EQ(scripts->GetNbPlayer(), 1);
    EXPECT_EQ(scripts->GetMainPlayer(0), PlayerOf(0, 0));
    // The first game's count bounds the index, whatever a later game holds.
    EXPECT_EQ(scripts->GetMainPlayer(1), nullptr);
    EXPECT_EQ(scripts->GetMainPlayer(-1), nullptr);
}

TEST_F(ScriptManagerTest, ALaterGameAnswersForAPlayerTheFirstGameLacks) {
    MakeGames({2, 2});
    gData.GameMgr->GetGame(0)->PlayerAgents.Remove(1);  // the first game counts two, holds one
    // Index 1 is within the first game's count of 2, but its list has nothing there, so the search
    // moves on to the second game. Index 2 fails the bound before any list is looked at.
    EXPECT_EQ(scripts->GetMainPlayer(1), PlayerOf(1, 1));
    EXPECT_EQ(scripts->GetMainPlayer(2), nullptr);
}

// The list has one logic agent per game. Adding one also sets the agent's game and declares it to
// that game, and a repeated add must do neither again.
TEST_F(ScriptManagerTest, LogicAgentsAreKeptOncePerGameAndTheInGameOneIsFound) {
    MakeGames({1, 1});
    const Game_ZHdl first = gData.GameMgr->Games[0], second = gData.GameMgr->Games[1];
    const LogicAgent_GHdl menu(Reg().NewObject("LogicDouble")), inGame(Reg().NewObject("LogicDouble"));
    // The in-game agent is added second, so GetGameLogicAgent has to choose by GetGameType and
    // cannot just return the first entry.
    static_cast<LogicDouble*>(inGame.GetPtr())->Type = 1;
    EXPECT_FALSE(scripts->GetGameLogicAgent().IsValid());
    scripts->AddLogicAgent(menu, first);
    scripts->AddLogicAgent(menu, first);  // already listed: nothing
    scripts->AddLogicAgent(inGame, second);
    EXPECT_EQ(scripts->GetNbLogicAgents(), 2);
    EXPECT_EQ(menu->GetGame(), first);
    EXPECT_EQ(gData.GameMgr->GetGame(0)->Agents.GetSize(), 1);  // declared to its game once
    EXPECT_EQ(scripts->GetLogicAgent(second), inGame);
    EXPECT_EQ(scripts->GetGameLogicAgent(), inGame);
    EXPECT_FALSE(scripts->GetQivraneMove().IsValid());

    // Removal goes by game: the agent listed for it is told once through LogicAgentRemoved, and
    // the other game's agent stays listed.
    scripts->RemoveLogicAgent(first);
    EXPECT_EQ(static_cast<LogicDouble*>(menu.GetPtr())->Removed, 1);
    EXPECT_EQ(scripts->GetNbLogicAgents(), 1);
    EXPECT_FALSE(scripts->GetLogicAgent(first).IsValid());
    EXPECT_EQ(scripts->GetLogicAgent(second), inGame);
    scripts->RemoveLogicAgent(first);  // none left for it: nothing
    EXPECT_EQ(scripts->GetNbLogicAgents(), 1);
}

TEST_F(ScriptManagerTest, CutsceneAgentsAreCountedOverTheGamesInOrder) {
    MakeGames({1, 1});
    // The test only compares handles, so an object of any registered class will do as an agent.
    auto agent = [this] { return RtcAgent_ZHdl(Reg().NewObject("MemoryCardManager_C")); };
    Game_Z* a = gData.GameMgr->GetGame(0);
    Game_Z* b = gData.GameMgr->GetGame(1);
    const RtcAgent_ZHdl a0 = agent(), b0 = agent(), b1 = agent();
    a->RtcAgents.Add(a0);
    a->RtcAgents.Add(RtcAgent_ZHdl());  // an empty slot is no agent
    b->RtcAgents.Add(b0);
    b->RtcAgents.Add(b1);
    // The index runs on across the games and skips the empty slot: 0 is a0, 1 is already b0 in the
    // second game, 2 is b1, and 3 is past the end.
    EXPECT_EQ(scripts->GetRtcScriptAgent(0), a0);
    EXPECT_EQ(scripts->GetRtcScriptAgent(1), b0);
    EXPECT_EQ(scripts->GetRtcScriptAgent(2), b1);
    EXPECT_FALSE(scripts->GetRtcScriptAgent(3).IsValid());
    EXPECT_FALSE(scripts->GetRtcScriptAgent(-1).IsValid());
}

TEST_F(ScriptManagerTest, FirstTimeTextsAreQueuedOncePerCloneClass) {
    Console_Z cons;
    cons.Init();
    gData.Cons = &cons;
    // The parent needs no creator, since only the names of its clones are used and no item is
    // made.
    Reg().RegisterClass("IT_COLLECT_G", "BaseObject_Z", nullptr);
    Reg().CloneClass("IT_COIN", "IT_COLLECT_G");
    Reg().CloneClass("IT_CHEESE", "IT_COLLECT_G");
    // CloneClassDone makes one text entry for each clone of IT_COLLECT_G, here two. No clone
    // belongs to the carrying list, so that one stays empty.
    scripts->CloneClassDone();
    ASSERT_EQ(scripts->GetCollectTexts().GetSize(), 2);
    EXPECT_EQ(scripts->GetCarryingTexts().GetSize(), 0);
    scripts->DisplayObjectTextInfo(Name_Z("IT_CHEESE"), 12, 0.0f, scripts->GetCollectTexts());
    // The first call marked the class as shown, so this one must queue nothing: the count below is
    // 2, both commands from the first call.
    scripts->DisplayObjectTextInfo(Name_Z("IT_CHEESE"), 12, 0.0f, scripts->GetCollectTexts());
    ASSERT_NE(cons.GetInterp(), nullptr);
    ASSERT_EQ(cons.NbPushedCommand(), 2);
    // The top of the stack runs first.
    EXPECT_STREQ(cons.GetInterp()->GetPushed(1).Text, "AddTextInfos -1 12");
    EXPECT_STREQ(cons.GetInterp()->GetPushed(0).Text, "VOID");
    // Clearing the shown marks lets the same class queue its two commands again, which takes the
    // stack from 2 to 4.
    ScriptManager_G::ResetObjectTextInfo(scripts->GetCollectTexts());
    scripts->DisplayObjectTextInfo(Name_Z("IT_CHEESE"), 12, 0.0f, scripts->GetCollectTexts());
    EXPECT_EQ(cons.NbPushedCommand(), 4);
    cons.DeleteInterp();
    gData.Cons = nullptr;
}

// The scan passes over closed levels at the start, then follows the opened ones until the first
// closed one. So false, true, false gives 1, while true, false, true gives 0, because the gap ends
// the run before level 2.
TEST_F(ScriptManagerTest, TheCurrentLogicLevelIsTheLastOpenedOfARun) {
    LevelAdvancement_G missions;
    const struct {
        std::vector<bool> opened;
        s32 current;
    } cases[] = {{{true, true, false}, 1}, {{false, true, false}, 1}, {{true, true, true}, 2},
                 {{true, false, true}, 0}, {{false, false, false}, -1}, {{}, -1}};
    for (const auto& c : cases) {
        // Each case needs an empty list: the old levels are deleted, then a new script manager
        // takes the place of the old one, in the slot as well.
        for (s32 i = scripts->GetNbLogicLevel() - 1; i >= 0; --i) Reg().DeleteHandle(scripts->GetLogicLevel(i));
        delete scripts;
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        for (bool o : c.opened) AddLogic(o, missions);
        const LogicLevel_GHdl current = scripts->GetCurrentLogicLevel();
        // With no opened level the handle is empty, and an empty handle has the id -1.
        EXPECT_EQ(scripts->GetLogicLevelId(current), c.current);
        if (c.current < 0) {
            EXPECT_FALSE(current.IsValid());
        }
    }
    // The last case had no levels, so the two added next get the ids 0 and 1.
    ASSERT_EQ(scripts->GetNbLogicLevel(), 0);
    AddLogic(true, missions);
    AddLogic(true, missions);
    // The level returned is the one just before the given one, so the first level has none.
    EXPECT_FALSE(scripts->GetLastLogicLevel(scripts->GetLogicLevel(0)).IsValid());
    EXPECT_EQ(scripts->GetLastLogicLevel(scripts->GetLogicLevel(1)), scripts->GetLogicLevel(0));
    EXPECT_FALSE(scripts->GetLastLogicLevel(LogicLevel_GHdl()).IsValid());
    EXPECT_FALSE(scripts->GetLogicLevel(2).IsValid());
    EXPECT_FALSE(scripts->GetLogicLevel(-1).IsValid());
}

TEST_F(ScriptManagerTest, LevelDatasAreFoundByPackedFileNameBeforeLevelNameInAnyCase) {
    LevelData_G* menu = AddLevel("Menu", "MENU");
    LevelData_G* a = AddLevel("Kitchen", "KIT");
    LevelData_G* b = AddLevel("KIT", "KIT2");
    EXPECT_TRUE(menu->IsMenu());
    EXPECT_FALSE(a->IsMenu());
    EXPECT_EQ(b->Index, 2);
    // "kit" fits both the packed file name of a and the level name of b; the packed name wins.
    EXPECT_EQ(static_cast<LevelData_G*>(scripts->GetLevelData("kit")), a);  // packed name first
    EXPECT_EQ(static_cast<LevelData_G*>(scripts->GetLevelData("KITCHEN")), a);
    EXPECT_EQ(static_cast<LevelData_G*>(scripts->GetLevelData("kit2")), b);
    EXPECT_FALSE(scripts->GetLevelData("none").IsValid());
    // A null name finds nothing. The cast selects the overload that takes text.
    EXPECT_FALSE(scripts->GetLevelData(static_cast<const char*>(nullptr)).IsValid());
    // This index counts the menu levels only, so with a single menu every index but 0 is out of
    // range.
    EXPECT_EQ(static_cast<LevelData_G*>(scripts->GetMenuLevelData(0)), menu);
    EXPECT_FALSE(scripts->GetMenuLevelData(1).IsValid());
    EXPECT_FALSE(scripts->GetMenuLevelData(-1).IsValid());
    EXPECT_EQ(scripts->GetLevelDataId(b->GetHandle()), 2);
    EXPECT_EQ(scripts->GetLevelDataId(LevelData_GHdl()), -1);

    // Missions and cutscenes through the level that holds them.
    MissionDef_G* m = a->GetAdvancement()->AddMission(Name_Z("M1"));
    a->AddRtc("RTC_INTRO");
    LogicLevel_G* logic = scripts->AddLogicLevel();
    // This link lets a mission be traced upwards: the mission is in a's advancement, a is in this
    // logic level, and so GetLogicLevelForMission can answer.
    logic->Levels.Add(LevelData_GHdl(a->GetHandle()));
    EXPECT_EQ(scripts->GetLevelDataIdForMission(m), 1);
    EXPECT_EQ(scripts->GetLevelDataIdForMission(nullptr), -1);
    EXPECT_EQ(static_cast<LogicLevel_G*>(scripts->GetLogicLevelForMission(m)), logic);
    EXPECT_EQ(scripts->GetMission("KIT", "M1"), m);
    EXPECT_EQ(scripts->GetMission("KIT", "M2"), nullptr);
    EXPECT_EQ(scripts->GetMission(nullptr, "M1"), nullptr);  // no current level
    // A null level name stands for the current level, so the lookup that just failed now finds the
    // mission. GetLocalLogicLevel likewise starts from the current level.
    scripts->SetCurrentLevelData(a->GetHandle());
    EXPECT_EQ(scripts->GetMission(nullptr, "M1"), m);
    EXPECT_EQ(static_cast<LogicLevel_G*>(scripts->GetLocalLogicLevel()), logic);
    ASSERT_NE(scripts->GetLevelRtc("rtc_intro", nullptr), nullptr);
    // A level named in the call is searched alone: the menu lacks the cutscene, even though the
    // current level has it.
    EXPECT_EQ(scripts->GetLevelRtc("RTC_INTRO", "MENU"), nullptr);
}

TEST_F(ScriptManagerTest, CharactersAreFoundByNameAndAnUnknownOneIsReported) {
    for (const char* name : {"KAVO", "FENWOR"}) scripts->AddCharacter()->Name.StrCpy(name);
    EXPECT_EQ(scripts->GetIdCharacter("fenwor"), 1);
    EXPECT_EQ(scripts->GetIdCharacter(Name_Z("KAVO")), 0);
    EXPECT_EQ(scripts->GetIdCharacter(Name_Z("NOBODY")), -1);
    EXPECT_FALSE(scripts->GetCharacter(2).IsValid());
    // The capture starts after the lookups by Name_Z, so the single report it holds comes from the
    // text lookup below.
    AssertCapture reports;
    EXPECT_EQ(scripts->GetIdCharacter("NOBODY"), -1);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Unknown perso : NOBODY");
}

TEST_F(ScriptManagerTest, LogicAdvancementIsWonOverTotalAndOneWithoutMissions) {
    // No levels, or a level without missions, would mean dividing 0 by 0; both count as complete
    // and give 1.
    EXPECT_FLOAT_EQ(scripts->GetLogicAdvancement(), 1.0f);
    LevelAdvancement_G missions;
    LogicLevel_G* logic = scripts->AddLogicLevel();
    EXPECT_FLOAT_EQ(scripts->GetLogicAdvancement(), 1.0f);
    for (bool won : {true, false, false}) {
        MissionDef_G* m = missions.AddMission(Name_Z("m"));
        m->SetWon(won, true);
        // MenuWon is the opposite of the story's flag, so reading it by mistake would count two of
        // these three missions as won instead of one.
        m->MenuWon = won ? 0 : 1;  // only the story's flag counts
        logic->Missions.Add(LogicMission{0, m, 0});
    }
    LevelData_G* level = AddLevel("L", "L");
    // A level's collect mission counts along with the logic level's own list, reached through
    // logic->Levels. That makes 1 + 1 won out of 3 + 1, or 0.5.
    level->CollectMission = missions.AddMission(Name_Z("collect"));
    level->CollectMission->SetWon(true, false);
    logic->Levels.Add(LevelData_GHdl(level->GetHandle()));
    EXPECT_FLOAT_EQ(scripts->GetLogicAdvancement(), 2.0f / 4.0f);
}

TEST_F(ScriptManagerTest, ResetAndUnlockAllChangeTheAdvancement) {
    LevelData_G* level = AddLevel("L", "L");
    MissionDef_G* m = level->GetAdvancement()->AddMission(Name_Z("m"));
    // The mission starts out won and with a nonzero Third, so the checks can show UnlockAll
    // clearing both while it opens the mission.
    m->SetWon(true, true);
    m->Third = 7;
    scripts->UnlockAll();
    // 15 is the lowest four bits set, one for each ability.
    EXPECT_EQ(scripts->GetUnlockedAbilities(), 15u);
    EXPECT_EQ(level->GetAdvancement()->LevelUnlocked, 1);
    EXPECT_TRUE(m->IsOpened(false));
    EXPECT_FALSE(m->IsWon(true));
    EXPECT_EQ(m->Third, 0);
    // The entry is already marked as shown. The reset must clear the mark and keep the entry, or
    // the class would lose its first-time text.
    scripts->GetCollectTexts().Add(CloneClassTextInfo{Name_Z("IT_A"), 1});
    scripts->ResetAdvancement();
    EXPECT_EQ(scripts->GetUnlockedAbilities(), 0u);
    EXPECT_EQ(level->GetAdvancement()->LevelUnlocked, 0);
    EXPECT_FALSE(m->IsOpened(false));
    EXPECT_EQ(scripts->GetCollectTexts()[0].Shown, 0);
}

TEST_F(ScriptManagerTest, APlayerRecordKeepsItsCapAndSavesTwelveBigEndianBytes) {
    PlayerSaveStruct_G p;
    // A new record has a HealthMax of 3, so adding 10 would give 13; the cap of 8 holds here and
    // in SetHealthMax.
    p.IncreaseHealthMax(10);
    EXPECT_EQ(p.HealthMax, 8);
    p.SetHealthMax(9);
    EXPECT_EQ(p.HealthMax, 8);
    p.SetHealthMax(4);
    // Health stops at the current maximum: 3 + 5 would be 8, but the maximum is 4.
    p.IncreaseHealth(5);
    EXPECT_EQ(p.Health, 4);
    EXPECT_TRUE(p.IsPlayerFullHealth());
    // The result tells whether the blow was fatal: 4 - 1 leaves 3 and gives false, then 3 - 5
    // stops at 0 and gives true.
    EXPECT_FALSE(p.DecreaseHealth(1));
    EXPECT_TRUE(p.DecreaseHealth(5));
    EXPECT_EQ(p.Health, 0);
    EXPECT_TRUE(p.IsPlayerDead());
    // Losing a life also refills the health, from 0 back to the maximum of 4.
    p.DecreaseLife(1);
    EXPECT_EQ(p.Lives, 4);
    EXPECT_EQ(p.Health, 4);

    // The fields are set directly, past the limits, to test the bytes: a negative value must keep
    // its sign, and 0x01020304 has four different bytes, so a wrong byte order would show.
    p.Health = -2;
    p.Lives = 0x01020304;
    u8 bytes[PlayerSaveStruct_G::SaveSize + 1];
    // The buffer is one byte longer than a record and filled with 0xEE, so a write past the
    // twelfth byte would change the last one.
    memset(bytes, 0xEE, sizeof(bytes));
    p.Write(bytes);
    // The order is Health, HealthMax, Lives, four bytes each with the highest first; -2 becomes FF
    // FF FF FE.
    const u8 expected[12] = {0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 4, 1, 2, 3, 4};
    EXPECT_EQ(memcmp(bytes, expected, 12), 0);
    EXPECT_EQ(bytes[12], 0xEE);
    PlayerSaveStruct_G back;
    ReadCursor_Z cursor(bytes, 12);
    ASSERT_TRUE(back.Read(cursor));
    EXPECT_EQ(back.Health, -2);
    EXPECT_EQ(back.HealthMax, 4);
    EXPECT_EQ(back.Lives, 0x01020304);
    EXPECT_EQ(cursor.Remaining(), 0u);

    PlayerSaveStruct_G untouched;
    // With 11 bytes the last field is one byte short. Read must fail, mark the cursor as failed
    // and leave Lives at its starting value of 5.
    ReadCursor_Z shortBlock(bytes, 11);
    EXPECT_FALSE(untouched.Read(shortBlock));
    EXPECT_TRUE(shortBlock.Failed());
    EXPECT_EQ(untouched.Lives, 5);
}

// The whole word has to match, in any case. A shorter or longer word that shares its letters is
// allowed, and so are an empty text and a null one.
TEST_F(ScriptManagerTest, ForbiddenNamesAreTheListedWordsInAnyCase) {
    for (const char* word : {"TIT", "sex", "Kkk", "gay", "FCK", "fag", "CUM"}) EXPECT_TRUE(ScriptManager_G::IsMotPasJoli(word)) << word;
    for (const char* word : {"END", "end", "TI", "TITS", "BOB", ""}) EXPECT_FALSE(ScriptManager_G::IsMotPasJoli(word)) << word;
    EXPECT_FALSE(ScriptManager_G::IsMotPasJoli(nullptr));
}

TEST_F(ScriptManagerTest, InGameDialogsKeepTheirSettingsInTheirFieldOrderAndReshuffle) {
    // The four numbers are all different because the arguments do not follow the field names: they
    // are chance, speaker pause, priority and then group pause, so 3 ends up in Priority and 4 in
    // GroupPause.
    const s32 g = scripts->AddInGameDialog(Name_Z("CHEF"), true, 0.5f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(g, 0);
    DialogGroup_G* group = scripts->GetInGameDialog(g);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GroupName, Name_Z("CHEF"));
    EXPECT_FLOAT_EQ(group->Chance, 0.5f);
    EXPECT_FLOAT_EQ(group->SpeakerPause, 2.0f);
    EXPECT_FLOAT_EQ(group->GroupPause, 4.0f);
    EXPECT_FLOAT_EQ(group->Priority, 3.0f);
    EXPECT_EQ(group->Forced, 1);
    EXPECT_EQ(scripts->GetInGameDialog(scripts->AddInGameDialog(Name_Z("B"), false, 0, 0, 0, 0))->Forced, 0);

    // Each added line makes the group draw a new current index with Alea(0, n - 1), n being the
    // number of lines so far.
    InitRandom(7);
    for (s32 t = 100; t < 110; ++t) scripts->AddTTDialog(g, t);
    // The same seed replays the same ten draws, and the last one must equal CurrentIndex. One more
    // or one fewer draw inside AddTTDialog would put the two sequences out of step.
    InitRandom(7);
    s32 expected = 0;
    for (s32 n = 1; n <= 10; ++n) expected = Alea(0, n - 1);
    EXPECT_EQ(group->GetNbTT(), 10);
    EXPECT_EQ(group->CurrentIndex, expected);
    scripts->AddTTDialog(5, 1);  // no such group: nothing
    EXPECT_FALSE(scripts->GetInGameDialog(5).IsValid());
}

TEST_F(ScriptManagerTest, MarkingKeepsEveryHeldObjectAndADroppedOneIsCollected) {
    // The program's collection hooks mark the script manager's objects.
    ASSERT_NE(HandleManager_Z::GetCollectionHooks(), nullptr);
    scripts->Init();
    LevelData_G* level = AddLevel("L", "L");
    // Called for its effect, so that level->Advancement has an object to hold when it is listed
    // below.
    level->GetAdvancement();
    scripts->AddLogicLevel();
    scripts->AddCharacter();
    scripts->AddInGameDialog(Name_Z("g"), false, 0, 0, 0, 0);
    // There is one handle for each kind of thing the script manager holds, since a kind left out
    // of the marking would lose its objects at the next collection.
    const BaseObject_ZHdl held[] = {scripts->GetLevelData(0), level->Advancement, scripts->GetLogicLevel(0),
                                    scripts->GetCharacter(0), scripts->GetInGameDialog(0), scripts->GetLevelAgent(),
                                    *scripts->GetMcMgr(), scripts->GetSceneManager(5), *scripts->GetMissionManager()};
    const s32 managers = ScriptManagerDouble::Alive;
    EXPECT_EQ(managers, 18);
    // CheckHandles returns how many objects it collected: none while all are marked, and one after
    // the music manager is let go.
    EXPECT_EQ(Reg().CheckHandles(), 0);
    for (const BaseObject_ZHdl& h : held) EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(ScriptManagerDouble::Alive, managers);

    // A manager the script manager no longer holds goes with the next collection.
    const BaseObject_ZHdl music = scripts->GetMusicMgr();
    // The accessor returns a const reference to the script manager's own handle, so the cast is
    // what allows emptying it here. The copy in music does not keep the object alive: only marking
    // does, so the copy turns invalid after the collection.
    const_cast<BaseObject_ZHdl&>(scripts->GetMusicMgr()) = BaseObject_ZHdl();
    EXPECT_EQ(Reg().CheckHandles(), 1);
    EXPECT_FALSE(music.IsValid());
    EXPECT_EQ(ScriptManagerDouble::Alive, managers - 1);
}

}  // namespace

// Shut runs twice here and once more in TearDown, so it has to cope with being called again.
TEST_F(ScriptManagerTest, ShutDownReportsAndEmptiesVolumeListsStillHoldingAVolume) {
    AssertCapture quiet;
    scripts->Shut();
    EXPECT_TRUE(quiet.records.empty()) << "empty lists pass without a report";
    MissionVolumeAgent_G mission;
    // Both volumes are locals put into class-wide lists. Shut has to empty those lists before the
    // test ends, or they would go on pointing at destroyed objects.
    mission.AddToList();
    CheckpointVolAgent_G checkpoint;
    CheckpointVolAgent_G::Instances().Add(&checkpoint);
    AssertCapture capture;
    scripts->Shut();
    // There is one report per list that still holds something, the mission volumes before the
    // checkpoints.
    ASSERT_EQ(capture.records.size(), 2u);
    EXPECT_NE(capture.records[0].message.find("Mission volumes still listed"), std::string::npos);
    EXPECT_NE(capture.records[1].message.find("Checkpoint volumes still listed"), std::string::npos);
    EXPECT_EQ(MissionVolumeAgent_G::Instances().GetSize(), 0u);
    EXPECT_EQ(CheckpointVolAgent_G::GetNbAgents(), 0);
}
