// The level flow: the console lines a level start, a character load and a character change queue,
// the running games torn down, and requests that cannot be queued whole refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/AssertCapture.h"

namespace {
using Lines = std::vector<std::string>;

// Drives ScriptManager_G through level starts, character loads and character changes, and compares
// the console lines left in the queue. Nothing is run, so the expected text is the whole result,
// together with the few things changed during the call: running games, the current level, the next
// movie and the start base. SetUp declares a menu level, a playable level and three characters
// whose positions serve as indices in the tests. The start base is static and is emptied on both
// sides of a test.
class LevelFlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        scripts = new ScriptManager_G;
        menu = AddLevel("MENU02", "MENU02BF");
        // The menu flag selects the short start: no character is loaded, no player is added, and
        // the menu's own camera and logic agents are named.
        menu->Flags |= LEVELDATA_MENU;
        level = AddLevel("DOCK", "DOCKBF");
        // Characters are addressed by position: HERO is 0, CHEF is 1 and RAT is 2.
        for (const char* name : {"HERO", "CHEF", "RAT"}) scripts->AddCharacter()->Name.StrCpy(name);
        Game_Z::m_AddStartBaseName.Empty();
    }
    void TearDown() override {
        // The script manager goes first, while the console and the class manager it was used with
        // still exist.
        delete scripts;
        console.DeleteInterp();
        gData.Cons = nullptr;
        Game_Z::m_AddStartBaseName.Empty();
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    LevelData_G* AddLevel(const char* name, const char* bigFile) {
        // Levels are appended, so MENU02 has index 0, DOCK has index 1 and a level added by a test
        // has index 2.
        LevelData_G* l = scripts->AddLevelData();
        l->LevelName.StrCpy(name);
        l->BigFileName.StrCpy(bigFile);
        return l;
    }
    // The queued lines in the order they will run.
    Lines Queued() {
        Lines out;
        ConsoleInterp_Z* interp = console.GetInterp();
        // The entry pushed last runs first, hence the downward walk; a missing interpreter gives
        // -1 and an empty list.
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }

    ManipulatorManager_Z manips;
    Console_Z console;
    ScriptManager_G* scripts = nullptr;
    LevelData_G* menu = nullptr;
    LevelData_G* level = nullptr;
};

// The three lines that load character 2, RAT, shared by the cases that play it.
const Lines kCharacter2 = {"OpenBF DATAS\\RAT StreamGameAgent_G", "LoadObjectLib GAMEOBJ\\RAT", "CloseBF"};

// Count is kept apart from Characters because the player count is an argument of its own, and a
// count of 0 has a meaning: the level falls back to character 0.
struct PlayCase {
    const char* Name;
    const char* Level;
    std::vector<s32> Characters;
    s32 Count;
    const char* Rtc;
    Lines Expected;
};

TEST_F(LevelFlowTest, PlayLevelQueuesTheLinesOfEachCase) {
    // A level is found by its name or its big file name in any case, so dockbf starts DOCK, and
    // the lines use the declared spelling. Two players with the same character share one load but
    // get two AddGamePlayer lines, followed by SwitchGameToMono. One bad character index drops the
    // whole request, including the level lines.
    const PlayCase cases[] = {
        {"menu with two characters", "MENU02", {0, 1}, 2, nullptr,
         {"OpenBF WORLD\\MENU02BF StreamGameAgent_G", "LoadMap LEVELS\\MENU02\\MENU02", "CloseBF",
          "SetGame MENU02 2 CameraAgent_Z", "SetGameLogicAgent MENU02 MenuLogicAgent_G", "ActivateGame MENU02"}},
        {"no player plays character 0", "dockbf", {}, 0, nullptr,
         {"OpenBF DATAS\\HERO StreamGameAgent_G", "LoadObjectLib GAMEOBJ\\HERO", "CloseBF",
          "OpenBF WORLD\\DOCKBF StreamGameAgent_G", "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF",
          "SetGame DOCK 1 CameraAgent_G", "SetGameLogicAgent DOCK GameLogicAgent_G", "AddGamePlayer DOCK 1 HERO",
          "ActivateGame DOCK"}},
        {"a repeated character loads once", "DOCK", {2, 2}, 2, nullptr,
         {kCharacter2[0], kCharacter2[1], kCharacter2[2], "OpenBF WORLD\\DOCKBF StreamGameAgent_G",
          "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF", "SetGame DOCK 2 CameraAgent_G",
          "SetGameLogicAgent DOCK GameLogicAgent_G", "AddGamePlayer DOCK 1 RAT", "AddGamePlayer DOCK 2 RAT",
          "ActivateGame DOCK", "SwitchGameToMono DOCK"}},
        {"a cutscene follows", "DOCK", {2}, 1, "INTRO",
         {kCharacter2[0], kCharacter2[1], kCharacter2[2], "OpenBF WORLD\\DOCKBF StreamGameAgent_G",
          "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF", "SetGame DOCK 1 CameraAgent_G",
          "SetGameLogicAgent DOCK GameLogicAgent_G", "AddGamePlayer DOCK 1 RAT", "ActivateGame DOCK",
          "BlindageFadeAfterRTC", "StackPlayRtc DOCK INTRO"}},
        {"an unknown level queues nothing", "NOWHERE", {0}, 1, nullptr, {}},
        {"an unknown character queues nothing", "DOCK", {7}, 1, nullptr, {}},
        {"a negative character queues nothing", "DOCK", {-1}, 1, nullptr, {}},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The console is rebuilt for each case, so lines left by the case before cannot mix with
        // the new ones.
        console.DeleteInterp();
        console.Init();
        AssertCapture capture;
        scripts->PlayLevel(c.Level, c.Count, c.Characters.data(), nullptr, c.Rtc);
        EXPECT_EQ(Queued(), c.Expected);
    }
}

TEST_F(LevelFlowTest, PlayLevelRemovesEveryRunningGameAndChecksHandlesFirst) {
    // Three games show a loop that skips an entry after each removal: it would take A, then C, and
    // leave B behind.
    for (const char* name : {"A", "B", "C"}) mgr->AddGame(NewWorld(name), name, 1, true, Name_Z("CameraAgent_Z"));
    ASSERT_EQ(mgr->GetNbGames(), 3);
    scripts->NextMovie.StrCpy("OUTRO");
    scripts->PlayLevel("MENU02", 1, nullptr, nullptr, nullptr);
    // The games are gone as soon as the call returns, before any queued line has run. CheckHandles
    // then comes first in the queue, ahead of the movie and the new level's load.
    EXPECT_EQ(mgr->GetNbGames(), 0);
    const Lines q = Queued();
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q[0], "CheckHandles");
    EXPECT_EQ(q[1], "ChoosePlayMovie OUTRO");
    EXPECT_EQ(q[2], "OpenBF WORLD\\MENU02BF StreamGameAgent_G");
    // Queueing the movie also empties its name, so the next level start does not play it again.
    EXPECT_EQ(scripts->NextMovie[0], 0);
    EXPECT_EQ(scripts->GetCurrentLevelData().GetPtr(), menu);
    ASSERT_NE(menu->GetAdvancement(), nullptr);
    // Starting a level also marks it as unlocked in its advancement.
    EXPECT_EQ(menu->GetAdvancement()->LevelUnlocked, 1);
}

// With the game's mission manager a level's loading-screen library ("LOADING") is queued after
// the movie and before the level's lines; the menu level loads none.
TEST_F(LevelFlowTest, TheLoadingLibraryIsQueuedAfterTheMovieAndBeforeTheLevel) {
    gData.ClassMgr->RegisterClass("MissionManager_G", "BaseObject_Z", MissionManager_G::NewObject);
    *scripts->GetMissionManager() = gData.ClassMgr->NewObject(Name_Z("MissionManager_G"));
    ASSERT_NE(scripts->GetMissionManagerPtr(), nullptr);
    // Both levels get the same library, so the different result for the menu comes from the level
    // and not from its data.
    for (LevelData_G* l : {level, menu}) {
        LevelMatLib_G lib;
        lib.File.StrCpy("LD_DOCK");
        lib.Prefix.StrCpy("LEVELS\\LOADING\\");
        lib.Name = Name_Z("LOADING");
        lib.Value = 470;
        l->MatLibs.Add(lib);
    }
    scripts->NextMovie.StrCpy("OUTRO");
    const s32 rat = 2;
    scripts->PlayLevel("DOCK", 1, &rat, nullptr, nullptr);
    EXPECT_EQ(Queued(), (Lines{"ChoosePlayMovie OUTRO", "OpenBF DATAS\\LD_DOCK", "LoadMaterialLib LEVELS\\LOADING\\LD_DOCK",
                               "CloseBF", kCharacter2[0], kCharacter2[1], kCharacter2[2],
                               "OpenBF WORLD\\DOCKBF StreamGameAgent_G", "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF",
                               "SetGame DOCK 1 CameraAgent_G", "SetGameLogicAgent DOCK GameLogicAgent_G",
                               "AddGamePlayer DOCK 1 RAT", "ActivateGame DOCK"}));
    console.DeleteInterp();
    console.Init();
    // The first start used up the movie name and no game is running, so without a loading library
    // the level's own OpenBF is the first line.
    scripts->PlayLevel("MENU02", 1, nullptr, nullptr, nullptr);
    const Lines q = Queued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0], "OpenBF WORLD\\MENU02BF StreamGameAgent_G");
}

TEST_F(LevelFlowTest, StartBaseGetsOneUnderscoreAndNoneChangesNothing) {
    // A missing underscore is added and an existing one is not doubled. The word none, in any
    // case, keeps the earlier value, which is why _PREV is set again before each call.
    const struct {
        const char* Given;
        const char* Expected;
    } cases[] = {{"_DOOR", "_DOOR"}, {"DOOR", "_DOOR"}, {"none", "_PREV"}, {"NoNe", "_PREV"}};
    for (const auto& c : cases) {
        Game_Z::m_AddStartBaseName.StrCpy("_PREV");
        // The temporary vector lives until the end of the full call expression, so the pointer
        // stays valid while PlayLevel reads it.
        scripts->PlayLevel("DOCK", 1, std::vector<s32>{0}.data(), c.Given, nullptr);
        EXPECT_STREQ(Game_Z::m_AddStartBaseName, c.Expected) << c.Given;
    }
}

TEST_F(LevelFlowTest, NoCharacterDeclaredStartsTheLevelWithoutAPlayer) {
    // A second manager without characters removes the fallback to character 0. SetGame still asks
    // for one player, but no library is loaded and no AddGamePlayer follows.
    ScriptManager_G empty;
    LevelData_G* l = empty.AddLevelData();
    l->LevelName.StrCpy("DOCK");
    l->BigFileName.StrCpy("DOCKBF");
    // Clearing the menu bit makes sure the playable path is taken, whatever flags a new level
    // starts with.
    l->Flags &= ~LEVELDATA_MENU;
    empty.PlayLevel("DOCK", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Queued(), (Lines{"OpenBF WORLD\\DOCKBF StreamGameAgent_G", "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF",
                               "SetGame DOCK 1 CameraAgent_G", "SetGameLogicAgent DOCK GameLogicAgent_G",
                               "ActivateGame DOCK"}));
}

TEST_F(LevelFlowTest, BuildModeQueuesTheCutscenesAndMaterialLibraries) {
    gData.ClassMgr->SetBigFileMode(false, true);
    LevelMatLib_G lib;
    lib.File.StrCpy("DOCKTEX");
    lib.Prefix.StrCpy("M_");
    level->MatLibs.Add(lib);
    // A library without a file name is skipped, so the expected lines hold one material load and
    // not two.
    LevelMatLib_G unnamed;
    level->MatLibs.Add(unnamed);
    // Index 1 is DOCK. In this mode the game is set up but not activated: its cutscene file is
    // made, the game is removed, and the material libraries follow once the handles have been
    // checked.
    ASSERT_TRUE(scripts->PushCommandToLoadLevel(scripts->GetLevelData(1), 0, nullptr));
    EXPECT_EQ(Queued(), (Lines{"OpenBF WORLD\\DOCKBF StreamGameAgent_G", "LoadMap LEVELS\\DOCK\\DOCK", "CloseBF",
                               "SetGame DOCK 1 CameraAgent_G", "SetGameLogicAgent DOCK GameLogicAgent_G",
                               "MakeRTCBF DOCKBF", "RemoveGame DOCK", "CheckHandles", "OpenBF DATAS\\DOCKTEX",
                               "LoadMaterialLib M_DOCKTEX", "CloseBF", "CheckHandles"}));
    // Both mode flags are switched back, so the teardown does not run in build mode.
    gData.ClassMgr->SetBigFileMode(true, false);
}

TEST_F(LevelFlowTest, LinesThatWouldNotFitQueueNothing) {
    LevelData_G* longName = AddLevel("A_LEVEL_NAME_OF_THIRTY_ONE_CHAR", "BF");
    (void)longName;
    AssertCapture capture;
    // The level is found by its big file name. Its LoadMap line is 15 + 31 + 1 + 31 = 78
    // characters long.
    scripts->PlayLevel("BF", 1, std::vector<s32>{0}.data(), nullptr, nullptr);
    // "LoadMap LEVELS\<31>\<31>" fits; a cutscene line with a 60-character name does not.
    console.DeleteInterp();
    console.Init();
    const std::string rtc(60, 'R');
    // The cutscene line would need 13 + 31 + 1 + 60 = 105 characters. It comes last, yet the lines
    // before it must not be queued either, or the level would start without its cutscene.
    scripts->PlayLevel("BF", 1, std::vector<s32>{0}.data(), nullptr, rtc.c_str());
    EXPECT_TRUE(Queued().empty());
    EXPECT_GE(static_cast<s32>(capture.records.size()), 1);
}

TEST_F(LevelFlowTest, LoadCharacterQueuesItsLibraryUnlessLoaded) {
    ASSERT_TRUE(scripts->LoadCharacter(1, false, false));
    EXPECT_EQ(Queued(), (Lines{"OpenBF DATAS\\CHEF StreamGameAgent_G", "LoadObjectLib GAMEOBJ\\CHEF", "CloseBF"}));
    AssertCapture capture;
    // Three characters are declared, so 5 and -1 are both outside the valid indices 0 to 2 and the
    // load reports failure.
    EXPECT_FALSE(scripts->LoadCharacter(5, true, true));
    EXPECT_FALSE(scripts->LoadCharacter(-1, true, true));
}

TEST_F(LevelFlowTest, ChangePersoLooksTheCharacterUpFirst) {
    // The player lines name the current level, so it has to be set before the character change.
    scripts->SetCurrentLevelData(scripts->GetLevelData(1));
    {
        AssertCapture capture;
        // The lookup comes before RemoveGamePlayer is queued; otherwise an unknown name would take
        // the player out with nobody to replace it.
        scripts->ChangePerso("NOBODY", "START");
        EXPECT_TRUE(Queued().empty());
        EXPECT_GE(static_cast<s32>(capture.records.size()), 1);
    }
    scripts->ChangePerso("chef", "START");
    // Unlike PlayLevel, this path stores the start base as given, without adding an underscore.
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "START");
    // The old player is removed before the new library is opened. The load lines use the declared
    // name CHEF, while the player line repeats the caller's spelling, chef.
    EXPECT_EQ(Queued(), (Lines{"RemoveGamePlayer DOCK 1", "OpenBF DATAS\\CHEF StreamGameAgent_G",
                               "LoadObjectLib GAMEOBJ\\CHEF", "CloseBF", "AddGamePLayer DOCK 1 chef",
                               "ActivateGamePlayer DOCK 1", "ChangeStartBase"}));
}
}  // namespace
