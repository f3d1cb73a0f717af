// The flow commands: the end-of-mission menus over mission ids, the level commands, the video
// choice on a test disc, the legal-notice lines and the screen effects on a HUD double.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/SC/SC.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/TempDisc.h"

namespace {

// The videos asked for: path and flags.
struct FlowMovieRecorder : Movie_Z {
    std::vector<std::pair<std::string, u32>> Played;
    bool Refuse = false;
    // The request is recorded before the answer is given, so a refused video still appears in
    // Played.
    bool Play(const char* path, u32 flags) override {
        Played.emplace_back(path, flags);
        return !Refuse;
    }
};

// The running template's menus of the missions the test gives one.
MissionDef_G* g_FlowTemplateMission = nullptr;
// -1 means that the running template has no menu for the mission, and the command then falls back
// to its own: 3 for success, 5 for failure. The 8 and 9 occur in the expectations only when the
// template was asked.
s32 FlowSuccessMenu(MissionDef_G* def) { return def == g_FlowTemplateMission ? 8 : -1; }
s32 FlowFailureMenu(MissionDef_G* def) { return def == g_FlowTemplateMission ? 9 : -1; }

class GameFlow : public GameCommandTest {
protected:
    // The order matters: the levels must exist before missions can be added to them, and the
    // missions must be found before one is given a template. The menu functions are installed last
    // and read g_FlowTemplateMission.
    void SetUp() override {
        GameCommandTest::SetUp();
        DeclareLevels();
        ASSERT_TRUE(Run("AddMISSION DOCK MISSION_GOTO1"));
        ASSERT_TRUE(Run("AddMISSION DOCK MISSION_GOTO2"));
        withTemplate = scripts->GetMission("DOCK", "MISSION_GOTO1");
        without = scripts->GetMission("DOCK", "MISSION_GOTO2");
        g_FlowTemplateMission = withTemplate;
        GameCommandServices().MissionSuccessMenu = &FlowSuccessMenu;
        GameCommandServices().MissionFailureMenu = &FlowFailureMenu;
    }
    // The global is cleared before the base takes its state down, so it does not go on pointing at
    // a mission of the finished test.
    void TearDown() override {
        g_FlowTemplateMission = nullptr;
        GameCommandTest::TearDown();
    }
    // The commands take missions as decimal text, so the registry's id is turned into the word to
    // be typed.
    std::string Id(const MissionDef_G* m) { return std::to_string(MissionRegistry_G::GetMissionId(m)); }

    MissionDef_G* withTemplate = nullptr;
    MissionDef_G* without = nullptr;
};

TEST_F(GameFlow, AskMenuSaveOpensTheMenuOfItsMissionAndWordOverEveryInGameGame) {
    // The menu is opened by the logic agent of an in-game game, so the test needs both a game and
    // a recorder as its agent.
    Game_Z* dock = AddGameOn("DOCK_WORLD");
    CommandMenuRecorder* logic = AddMenuLogic(dock);
    // Type is the menu that must open, Param the mission id handed to it, and Held whether the
    // console must wait afterwards.
    struct Case {
        std::string Line;
        s32 Type;
        s32 Param;
        bool Held;
    };
    const std::string t = Id(withTemplate), n = Id(without);
    // With no menu word, the template's menu is used if it has one, otherwise 3 or 5. A known word
    // replaces that choice, but only as the second of exactly two words. Among these rows
    // MENU_SPLASHSCREEN is the one that leaves the console running.
    const Case cases[] = {
        {"AskMenuSave 0", 3, 0, true},
        {"AskMenuSave 0 MENU_LEVELSUCCESS", 3, 0, true},  // the success names need a mission
        {"AskMenuSave 0 MENU_SAVE", 11, 0, true},
        {"AskMenuSave 0 MENU_SPLASHSCREEN", 20, 0, false},
        {"AskMenuSave " + t, 8, std::stoi(t), true},
        {"AskMenuSave " + n, 3, std::stoi(n), true},
        {"AskMenuSave " + n + " menu_levelsuccess", 13, std::stoi(n), true},
        {"AskMenuSave " + t + " MENU_GAMEWON", 21, std::stoi(t), true},
        {"AskMenuSave " + t + " MENU_MINIGAMESUCCESS", 4, std::stoi(t), true},
        {"AskMenuSave " + t + " MENU_CHAMPNEXTPLAYER", 16, std::stoi(t), true},
        {"AskMenuSave " + t + " MENU_CHAMPRESULT", 17, std::stoi(t), true},
        {"AskMenuSave " + t + " MENU_SAVE", 11, std::stoi(t), true},  // the later list wins
        {"AskMenuSave " + t + " MENU_STARTCHAMPIONSHIP", 19, std::stoi(t), true},
        {"AskMenuSave " + t + " MENU_LEVELSUCCESS EXTRA", 8, std::stoi(t), true},  // a word only with exactly two
        {"AskMenuSave 99999", 3, 0, true},   // an id nobody holds is no mission
        {"AskMenuSave 0x12", 3, 0, true},    // nor a word that is no number
        {"AskFailureMenu 0", 5, 0, true},
        {"AskFailureMenu " + t, 9, std::stoi(t), true},
        {"AskFailureMenu " + n + " MENU_SAVE", 5, std::stoi(n), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // The row before may have left the console held and a menu recorded. Both are cleared, so
        // Held and the single menu belong to this line.
        console.DisableFlag(32);
        logic->Menus.clear();
        EXPECT_TRUE(Run(c.Line));
        ASSERT_EQ(logic->Menus.size(), 1u);
        EXPECT_EQ(logic->Menus[0].Type, c.Type);
        // The first word carries the mission id, or 0 when there is no mission; 99999 and 0x12
        // therefore both arrive as 0.
        EXPECT_EQ(logic->Menus[0].Words[0], c.Param);
        // The words that the command does not use are filled with -1.
        EXPECT_EQ(logic->Menus[0].Words[1], -1);
        EXPECT_EQ(logic->Menus[0].Words[3], -1);
        EXPECT_EQ(Paused(), c.Held);
    }
}

TEST_F(GameFlow, WithoutAnInGameLogicAgentTheConsoleIsNotLeftHeld) {
    Game_Z* menu = AddGameOn("MENU02_WORLD");
    // Gives the menu game a logic agent of its own, tied to it by hand. The agent exists but is
    // not an in-game one, so the commands must not count on it.
    const BaseObject_ZHdl h = gData.ClassMgr->NewObject("MenuLogicAgent_G");
    static_cast<LogicAgent_G*>(h.GetPtr())->SetGame(Game_ZHdl(menu->GetHandle()));
    scripts->AddLogicAgent(LogicAgent_GHdl(h), Game_ZHdl(menu->GetHandle()));
    for (const char* line : {"AskMenuSave 0", "AskMenuSave 0 MENU_SAVE", "AskFailureMenu 0"}) {
        EXPECT_TRUE(Run(line)) << line;
        // The console may be held only when a menu was really opened, since nothing would be there
        // to release it otherwise.
        EXPECT_FALSE(Paused()) << line;
    }
    // With both games, the in-game one opens the menu and the console waits for it.
    CommandMenuRecorder* logic = AddMenuLogic(AddGameOn("DOCK_WORLD"));
    EXPECT_TRUE(Run("AskMenuSave 0"));
    EXPECT_EQ(logic->Menus.size(), 1u);
    EXPECT_TRUE(Paused());
}

TEST_F(GameFlow, PlayLevelTakesOneToFourWordsAndRefusesAnUnknownCharacter) {
    AssertCapture asserts;
    // The level is given in lower case and no character is named. The character's packed file is
    // queued ahead of the rest.
    ASSERT_TRUE(Run("PlayLevel dock"));
    std::vector<std::string> q = Queued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.front(), "OpenBF DATAS\\HERO StreamGameAgent_G");  // no player given: the first character
    ClearQueue();
    // The four words are the level, the character, the start base and a cutscene. The base goes
    // straight into m_AddStartBaseName, while the cutscene becomes the last queued line.
    ASSERT_TRUE(Run("PlayLevel DOCK hero _DOOR1 CUT1"));
    q = Queued();
    ASSERT_GE(q.size(), 2u);
    // The fade line has to stand directly before the cutscene, so the last two places of the queue
    // are checked and not just their presence.
    EXPECT_EQ(q[q.size() - 2], "BlindageFadeAfterRTC");
    EXPECT_EQ(q.back(), "StackPlayRtc DOCK CUT1");
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "_DOOR1");
    ClearQueue();
    ASSERT_TRUE(Run("PlayLevel DOCK HERO A B C"));  // more than four arguments: nothing
    // The refused forms still answer true, so the empty queue is the real check. It was cleared
    // beforehand, and each refused form must leave it empty for the next.
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("PlayLevel DOCK NOBODY"));  // an unknown character is no index: nothing
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("PlayLevel DOCK HERO _DOOR1 CUT;EXIT"));  // a cutscene that is no plain name
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("PlayLevelMulti DOCK HERO HERO HERO HERO HERO"));  // a game holds four players
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("PlayLevelMulti DOCK HERO HERO"));
    q = Queued();
    // The added player's line carries the number 2, so the first HERO is not added this way.
    EXPECT_NE(std::find(q.begin(), q.end(), "AddGamePlayer DOCK 2 HERO"), q.end());
    EXPECT_NE(std::find(q.begin(), q.end(), "SwitchGameToMono DOCK"), q.end());
}

TEST_F(GameFlow, ChoosePlayMovieFindsTheVariantThatIsOnTheDisc) {
    TempDisc disc;
    // The first flag has files looked up on the disc, and PLATFORM_PAL selects the folder
    // VIDEOS\PAL.
    gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC | PLATFORM_PAL;
    FlowMovieRecorder movies;
    gData.MovieMgr = &movies;
    struct Case {
        std::vector<std::string> Files;  // under VIDEOS/PAL
        u8 Aspect, Language;
        const char* Path;
        u32 Flags;
    };
    // The plain name wins whenever it is present, even beside better matching variants. Otherwise
    // the variant for the aspect, the language or both is taken, and a 16_9 file carries flag 4.
    // With no file at all the plain path is still asked for.
    const Case cases[] = {
        {{"INTRO.BIK", "INTRO_16_9.BIK", "INTRO_FR.BIK"}, SC_ASPECT_RATIO_16x9, SC_LANG_FRENCH, "VIDEOS\\PAL\\INTRO", 0},
        {{"INTRO_16_9.BIK"}, SC_ASPECT_RATIO_16x9, SC_LANG_FRENCH, "VIDEOS\\PAL\\INTRO_16_9", 4},
        {{"INTRO_4_3.BIK"}, SC_ASPECT_RATIO_4x3, SC_LANG_FRENCH, "VIDEOS\\PAL\\INTRO_4_3", 0},
        {{"INTRO_FR.BIK"}, SC_ASPECT_RATIO_16x9, SC_LANG_FRENCH, "VIDEOS\\PAL\\INTRO_FR", 0},
        {{"INTRO_US.BIK"}, SC_ASPECT_RATIO_4x3, SC_LANG_ENGLISH, "VIDEOS\\PAL\\INTRO_US", 0},
        {{"INTRO_DE_16_9.BIK"}, SC_ASPECT_RATIO_16x9, SC_LANG_GERMAN, "VIDEOS\\PAL\\INTRO_DE_16_9", 4},
        {{}, SC_ASPECT_RATIO_16x9, SC_LANG_FRENCH, "VIDEOS\\PAL\\INTRO", 0},
    };
    const SCHostSettings saved = SCHostGetSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // A fresh disc for each row, so that a file written for an earlier one can't be found by
        // this one.
        TempDisc one;
        for (const std::string& f : c.Files) one.Write("disc/VIDEOS/PAL/" + f, "x");
        // Starts from the saved settings and changes the aspect and the language alone. They must
        // be in force before the command runs, because it chooses the variant from them.
        SCHostSettings s = saved;
        s.aspect = c.Aspect, s.language = c.Language;
        SCHostSetSettings(s);
        movies.Played.clear();
        EXPECT_TRUE(Run("ChoosePlayMovie INTRO"));
        ASSERT_EQ(movies.Played.size(), 1u);
        EXPECT_EQ(movies.Played[0].first, c.Path);
        EXPECT_EQ(movies.Played[0].second, c.Flags);
    }
    // The host settings are shared by the whole program, so they are put back before anything else
    // runs.
    SCHostSetSettings(saved);
    // NTSC builds read their own folder.
    gData.PlatformFlags &= ~PLATFORM_PAL;
    movies.Played.clear();
    EXPECT_TRUE(Run("ChoosePlayMovie INTRO"));
    ASSERT_EQ(movies.Played.size(), 1u);
    EXPECT_EQ(movies.Played[0].first, "VIDEOS\\NTSC\\INTRO");
    // The recorder is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    gData.MovieMgr = nullptr;
}

TEST_F(GameFlow, ChoosePlayMoviePausesUnlessFalseLocksTheHomeMenuForTheStrapAndRefusesBadNames) {
    TempDisc disc;
    gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC | PLATFORM_PAL;
    FlowMovieRecorder movies;
    gData.MovieMgr = &movies;
    AssertCapture asserts;
    // A known start value, so that the 1.5 can only come from the command.
    HomeButtonMgr().TimeLockedHBM = 0.0f;
    // The name is matched in lower case as well. FALSE plays the video without pausing the game,
    // which is why Paused stays false here and becomes true for the next line.
    EXPECT_TRUE(Run("ChoosePlayMovie strap FALSE"));
    EXPECT_FLOAT_EQ(HomeButtonMgr().TimeLockedHBM, 1.5f);
    EXPECT_FALSE(scripts->Paused);
    ASSERT_TRUE(Run("ChoosePlayMovie OTHER"));
    EXPECT_TRUE(scripts->Paused);
    scripts->Paused = false;
    // Emptied after the two accepted videos, so the later check on Played proves that neither a
    // bad name nor the switched-off videos reached the player.
    movies.Played.clear();
    // A missing name, a path that leaves the folder and a name with a percent sign are all refused
    // with false.
    for (const char* bad : {"ChoosePlayMovie", "ChoosePlayMovie ..\\SAVE", "ChoosePlayMovie A%sB"}) EXPECT_FALSE(Run(bad)) << bad;
    gData.DebugFlags |= 0x200;  // videos off
    EXPECT_FALSE(Run("ChoosePlayMovie OTHER"));
    EXPECT_TRUE(movies.Played.empty());
    gData.DebugFlags &= ~0x200u;
    movies.Refuse = true;  // a refused file: nothing else happens
    EXPECT_TRUE(Run("ChoosePlayMovie OTHER"));
    EXPECT_FALSE(scripts->Paused);
    gData.MovieMgr = nullptr;
    // Set back to -1, since the home menu manager is shared beyond this test.
    HomeButtonMgr().TimeLockedHBM = -1.0f;
}

TEST_F(GameFlow, DisplayLegalTextQueuesItsFourLinesAtTheTopInOrder) {
    // Already waiting when the command runs. It ends up last, so the four lines were put in front
    // of it and not behind.
    console.PushCommand("Later", false);
    ASSERT_TRUE(Run("DisplayLegalText"));
    const std::vector<std::string> q = Queued();
    // Built from the current language's number: 3, for example, would give LEG_3_L.
    const std::string name = "LEG_" + std::to_string(GetLanguage(false)) + "_L";
    ASSERT_EQ(q.size(), 5u);
    // The first two lines separate the command from its argument with a tab, so the expected text
    // needs one too.
    EXPECT_EQ(q[0], "OpenBF\tDATAS\\" + name);
    EXPECT_EQ(q[1], "LoadMaterialLib\tLEVELS\\LOADING\\" + name);
    EXPECT_EQ(q[2], "CloseBF");
    EXPECT_EQ(q[3], "CheckHandles");
    EXPECT_EQ(q[4], "Later");
}

TEST_F(GameFlow, ScreenEffectsReachTheHud) {
    CommandHudRecorder* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    // Nine lines for nine expected calls, in the same order. StartFadeToBlack takes its time from
    // exactly one word; with none or with two it uses 0.3.
    for (const char* line : {"StartFadeToBlack", "StartFadeToBlack 2", "StartFadeToBlack 2 3", "StartFadeFromBlack", "StartSTRIP",
                             "EndSTRIP", "KillFade", "SetBlackScreen", "BlocFader"})
        EXPECT_TRUE(Run(line)) << line;
    const std::vector<std::string> expected = {"ToBlack 0.300000",       "ToBlack 2.000000",         "ToBlack 0.300000",
                                               "FromBlack 0.300000",     "StripOn 0.300000 0.175000", "StripOff 0.000000 0.175000",
                                               "DisableFade 1",          "BlackScreen",              "Block 1"};
    EXPECT_EQ(hud->Calls, expected);
    // The BlocFader line above left the fader blocked. UnPauseFade answers true but leaves the
    // hold time alone until FaderBlocked is cleared.
    hud->FadeHoldTime = 5.0f;
    EXPECT_TRUE(Run("UnPauseFade"));
    EXPECT_FLOAT_EQ(hud->FadeHoldTime, 5.0f);  // the fader is held
    hud->FaderBlocked = false;
    EXPECT_TRUE(Run("UnPauseFade"));
    EXPECT_FLOAT_EQ(hud->FadeHoldTime, 0.0f);
    // BlocFader with a world: a game with a logic agent holds the fader; no game is false.
    hud->Calls.clear();
    Game_Z* dock = AddGameOn("DOCK_WORLD");
    // A game without a logic agent, to set it apart from a world that does not exist.
    AddGameOn("BARE_WORLD");
    CommandMenuRecorder* dockLogic = AddMenuLogic(dock);
    EXPECT_TRUE(Run("BlocFader DOCK_WORLD"));
    // It armed the logic agent's behaviour that waits for the fader's release (message 174).
    const ABC_Behavior* waits = dockLogic->GetBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::BlockedFaderBhv));
    ASSERT_NE(waits, nullptr);
    EXPECT_TRUE(waits->IsActive());
    // The world exists, so the answer is true, but no agent is there to wait for the release and
    // the fader is left alone. The single Block 1 checked further down comes from DOCK_WORLD.
    EXPECT_TRUE(Run("BlocFader BARE_WORLD"));
    EXPECT_FALSE(Run("BlocFader NOSUCH"));
    EXPECT_FALSE(Run("BlocFader A B"));
    EXPECT_EQ(hud->Calls, std::vector<std::string>{"Block 1"});
    EXPECT_EQ(gNoInterface, 0);
    EXPECT_TRUE(Run("NOInterface"));
    EXPECT_EQ(gNoInterface, 1);
}

TEST_F(GameFlow, PauseConsoleAndTheWorldChecks) {
    AddGameOn("DOCK_WORLD");
    // The word is required. On, in any case, holds the console, and the different word OFFX
    // releases it.
    EXPECT_FALSE(Run("PauseConsole"));
    EXPECT_TRUE(Run("PauseConsole on"));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Run("PauseConsole OFFX"));
    EXPECT_FALSE(Paused());
    // Needs a world that exists and a number after it; leaving out either one gives false.
    // SayStartingDiaLoG asks for the world alone.
    EXPECT_TRUE(Run("LoadMissionData DOCK_WORLD 1"));
    EXPECT_FALSE(Run("LoadMissionData DOCK_WORLD"));
    EXPECT_FALSE(Run("LoadMissionData NOSUCH 1"));
    EXPECT_TRUE(Run("SayStartingDiaLoG DOCK_WORLD"));
    EXPECT_FALSE(Run("SayStartingDiaLoG NOSUCH"));
}

TEST_F(GameFlow, LanguageAutoTakesTheEntryOfTheCurrentLanguageElseTheFirst) {
    // The entry's own language number differs from its console language: 5 here and 3 for FRENCH.
    // The result therefore shows which entry was chosen.
    ASSERT_TRUE(Run("AddLangDefine 10 5 5 5 ENGLISH"));
    ASSERT_TRUE(Run("AddLangDefine 11 3 3 3 FRENCH"));
    // The current language becomes 2, the console language of the FRENCH entry, so that entry must
    // win although it is the second.
    SetLanguage(2, 2, 2, 2);
    ASSERT_TRUE(Run("SetLanguageAuto"));
    EXPECT_EQ(GetLanguage(false), 3);  // the entry whose console language is 2
    // The first run changed the current language to 3, so running the same line again is a new
    // case: no entry matches 3.
    ASSERT_TRUE(Run("SetLanguageAuto"));
    EXPECT_EQ(GetLanguage(false), 5);  // no entry for 3: the first
    // The language is kept outside the fixture, so it is reset here for the tests that follow.
    Language_Z::ResetForTests();
}

}  // namespace
