// The game-definition commands: what each declares, the word counts it takes, the menu level, the
// cutscenes every level shares, the platform mask, mission kinds, level-menu entries, multiplayer
// records, briefings, logic levels, languages, the ratio and the start base.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

class GameDefinition : public GameCommandTest {};

TEST_F(GameDefinition, ExactWordCountsAreKeptAndOtherCountsChangeNothing) {
    struct Case {
        const char* Line;
        bool Answer;
    };
    // The rows run in order and build on each other. MENU02 is declared before the AddRTC lines,
    // so the first of those fails on its word count alone, while the NOSUCH line has enough words
    // and fails on its level.
    const Case cases[] = {
        {"AddLevel A B 0", false},        {"AddLevel A B 0 1 2", false},  {"AddLevel MENU02 menubf 0 0", true},
        {"AddCharacter", false},          {"AddCharacter A B", false},    {"AddCharacter HERO", true},
        {"AddRTC MENU02 R1 INGAME", false}, {"AddRTC NOSUCH R1 INGAME X", false},
        {"AddLangDefine 1 2 3 FRENCH", false}, {"AddLangDefine 10 2 2 2 FRENCH", true},
        {"SetDefaultRatio", false},       {"SetDefaultRatio 4/3 16/9", false}, {"SetDefaultRatio 16/9", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.Line), c.Answer) << c.Line;
    // One level, one character and one language were accepted, so a count above one means that a
    // refused line left a record behind.
    EXPECT_EQ(scripts->GetNbLevelData(), 1);
    EXPECT_EQ(scripts->GetNbCharacter(), 1);
    EXPECT_EQ(scripts->GetArrayLang()->GetSize(), 1);
    EXPECT_EQ(Level("MENU02")->Rtcs.GetSize(), 0);
}

TEST_F(GameDefinition, TheFirstLevelIsTheMenuLevelAndAllCutscenesSkipIt) {
    // Declaration order matters: the first level declared becomes the menu level, so this line has
    // to come before DOCK and ROOF.
    ASSERT_TRUE(Run("AddLevel MENU02 menubf 0 0"));
    ASSERT_TRUE(Run("AddLevel DOCK dockbf 1 2.5"));
    // A build word of -1 leaves LEVELDATA_BUILD clear, while DOCK's 1 sets it.
    ASSERT_TRUE(Run("AddLevel ROOF roofbf -1 2.4"));
    LevelData_G* menu = Level("MENU02");
    LevelData_G* dock = Level("DOCKBF");  // found by its packed file, upper-cased
    // Declared as ROOF and found as roof, so the lookup ignores case.
    LevelData_G* roof = Level("roof");
    ASSERT_TRUE(menu && dock && roof);
    EXPECT_TRUE(menu->IsMenu());
    EXPECT_FALSE(dock->IsMenu());
    EXPECT_STREQ(dock->BigFileName, "DOCKBF");
    EXPECT_EQ(dock->Index, 1);
    EXPECT_EQ(dock->Number, 3);  // 2.5 + 0.5, truncated
    // 2.4 + 0.5 = 2.9, truncated to 2. Together with DOCK's 2.5, which becomes 3, this shows
    // rounding to the nearest number.
    EXPECT_EQ(roof->Number, 2);
    EXPECT_TRUE(dock->Flags & LEVELDATA_BUILD);
    EXPECT_FALSE(roof->Flags & LEVELDATA_BUILD);

    // In place of a level name, all (in any case) adds the cutscene to every level but the menu
    // level and marks it as shared.
    ASSERT_TRUE(Run("AddRTC all INTRO_CUTSCENE INGAMEACTIVPLAYER ASYNCCHECKHANDLES"));
    ASSERT_TRUE(Run("AddRTC DOCK OUTRO INGAMEACTIVPLAYERRTCCAM NO"));
    ASSERT_TRUE(Run("AddRTC DOCK OTHER WHATEVER NO"));
    EXPECT_EQ(menu->Rtcs.GetSize(), 0);
    // The shared cutscene plus DOCK's own two, in the order they were declared; ROOF holds the
    // shared one alone.
    ASSERT_EQ(dock->Rtcs.GetSize(), 3);
    ASSERT_EQ(roof->Rtcs.GetSize(), 1);
    EXPECT_STREQ(dock->Rtcs[0].File, "INTRO_CU");  // cutscene names are 8 characters
    EXPECT_EQ(dock->Rtcs[0].Shared, 1);
    // The mode word becomes a number: INGAMEACTIVPLAYER gives 2 and INGAMEACTIVPLAYERRTCCAM gives
    // 3. One word is the beginning of the other, so they must be compared whole.
    EXPECT_EQ(dock->Rtcs[0].Mode, 2);
    EXPECT_EQ(dock->Rtcs[0].AsyncCheckHandles, 1);
    EXPECT_EQ(dock->Rtcs[1].Shared, 0);
    EXPECT_EQ(dock->Rtcs[1].Mode, 3);
    EXPECT_EQ(dock->Rtcs[1].AsyncCheckHandles, 0);
    // A mode word that is not known is no error; the cutscene is added with mode 1.
    EXPECT_EQ(dock->Rtcs[2].Mode, 1);
}

TEST_F(GameDefinition, ThePlatformMaskReadsJoinedTokensAndDecidesTheMissionsAvailability) {
    DeclareLevels();
    struct Case {
        const char* Words;  // after the level and the mission
        s32 Mask;
        bool Available;
    };
    // The mask is a sum of bits: WII is 16, so PC_WII is 1 + 16 = 17, and ALL is 1 + 2 + 4 + 8 +
    // 16 = 31, the same as no word. XBOX adds nothing, and PCX still counts as PC, so PCX_GC is 1
    // + 8 = 9. A mission is available here when the 16 is in its mask.
    const Case cases[] = {
        {"", 31, true},          {"PC_WII", 17, true},   {"PS2", 4, false},   {"WII", 16, true},
        {"ALL", 31, true},       {"GC_MAC", 10, false},  {"XBOX", 0, false},  {"XBOX_WII", 16, true},
        {"PCX_GC", 9, false},    {"wii", 16, true},
    };
    // Gives every row a mission name of its own, MISSION_GOTO1 to MISSION_GOTO10, so that the
    // lookup can't return the mission of an earlier row.
    s32 n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Words);
        const std::string name = "MISSION_GOTO" + std::to_string(n++);
        ASSERT_TRUE(Run("AddMISSION DOCK " + name + " " + c.Words));
        const MissionDef_G* m = scripts->GetMission("DOCK", name.c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->PlatformMask, c.Mask);
        EXPECT_EQ(m->IsMissionOnCurrentPlateform(), c.Available);
        // A newly declared mission starts closed, whatever its platforms are.
        EXPECT_FALSE(m->IsOpened(false));
        EXPECT_EQ(m->Type, 7);  // GOTO
    }
}

TEST_F(GameDefinition, AMissionTakesItsValuesAndLevelAndAnUnknownKindAddsNothing) {
    DeclareLevels();
    // After the platform come two values and a linked level. The values are rounded by adding 0.5
    // and truncating, which takes 1.5 to 2.
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_COOKINGCAKE2 ALL 1.5 -2.6 MENU02"));
    const MissionDef_G* m = scripts->GetMission("DOCK", "MISSION_COOKINGCAKE2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Type, 23);
    // One less than the 2 at the end of the mission's name, so the stored number counts from zero.
    EXPECT_EQ(m->Number, 1);
    EXPECT_EQ(m->Value1, 2);
    EXPECT_EQ(m->Value2, -2);  // -2.6 + 0.5 = -2.1, truncated toward zero
    // The index of MENU02, which is 0 because it was declared first; zero is a real link here.
    EXPECT_EQ(m->LinkedLevel, 0);
    // The registry has given the mission an id. Zero is kept for no mission, which is why the
    // commands that take ids can use it that way.
    EXPECT_NE(MissionRegistry_G::GetMissionId(m), 0);
    const s32 before = Level("DOCK")->GetAdvancement()->GetNbMissions();
    // Each line fails for its own reason: an unknown kind, a number refused for a known kind, no
    // MISSION_ prefix, an unknown level and a missing name. The count taken before the loop shows
    // that none of them leaves a half-made mission.
    for (const char* bad : {"AddMISSION DOCK MISSION_NOSUCHKIND1", "AddMISSION DOCK MISSION_GOTO25", "AddMISSION DOCK GOTO1",
                            "AddMISSION NOSUCH MISSION_GOTO1", "AddMISSION DOCK"})
        EXPECT_FALSE(Run(bad)) << bad;
    EXPECT_EQ(Level("DOCK")->GetAdvancement()->GetNbMissions(), before);

    // The lookup result is held as const, so the cast is needed to open the mission.
    // SetDefaultMissionValues then stores the current state as the default one, which is why
    // DefaultOpened becomes 1.
    const_cast<MissionDef_G*>(m)->SetOpened(true);
    ASSERT_TRUE(Run("SetDefaultMissionValues"));
    EXPECT_EQ(m->DefaultOpened, 1);
}

TEST_F(GameDefinition, LevelMenuEntriesKeepFourCharactersCutToEightAndStopAtMission) {
    DeclareLevels();
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_GOTO1"));
    const MissionDef_G* goto1 = scripts->GetMission("DOCK", "MISSION_GOTO1");
    // Five names are given and four are kept: A, LONGNAME, C and D. E is dropped, but reading goes
    // on to the mission keyword, which is accepted in lower case, so the mission is still found.
    ASSERT_TRUE(Run("AddLevelMenu L1 DOCK A LONGNAME99 C D E mission DOCK MISSION_GOTO1"));
    ASSERT_TRUE(Run("AddLevelMenu L2 DOCK A MISSION DOCK"));   // the mission's name is missing
    ASSERT_TRUE(Run("AddLevelMenu L3 DOCK A B Mission"));      // both words missing
    ASSERT_TRUE(Run("AddLevelMenu L4 NOSUCH A"));              // an unknown level adds nothing
    // The third name has no place in a demo entry and is skipped, and the mission after it is
    // still linked.
    ASSERT_TRUE(Run("AddLevelDemoMenu D1 DOCK A B C MISSION DOCK MISSION_GOTO1"));
    ASSERT_TRUE(Run("AddLevelDemoMenu D2 DOCK A MISSION DOCK MISSION_GOTO1"));
    // L4 is missing because its level is unknown. The command nevertheless answered true, so the
    // count is what shows it.
    ASSERT_EQ(scripts->MenuLevels.GetSize(), 3);
    const LevelMenu_G& l1 = scripts->MenuLevels[0];
    EXPECT_STREQ(l1.Label, "L1");
    EXPECT_STREQ(l1.Level, "DOCK");
    EXPECT_STREQ(l1.Characters[0], "A");
    EXPECT_STREQ(l1.Characters[1], "LONGNAME");
    EXPECT_STREQ(l1.Characters[3], "D");
    EXPECT_EQ(l1.Mission, goto1);
    EXPECT_EQ(scripts->MenuLevels[1].Mission, nullptr);
    // The keyword ends the list of names and is not stored as one, so the second character stays
    // empty.
    EXPECT_STREQ(scripts->MenuLevels[1].Characters[1], "");
    EXPECT_EQ(scripts->MenuLevels[2].Mission, nullptr);
    EXPECT_STREQ(scripts->MenuLevels[2].Characters[1], "B");
    ASSERT_EQ(scripts->DemoLevels.GetSize(), 2);
    EXPECT_STREQ(scripts->DemoLevels[0].Characters[1], "B");
    EXPECT_STREQ(scripts->DemoLevels[0].Characters[2], "");  // the demo menu keeps two characters
    EXPECT_EQ(scripts->DemoLevels[0].Mission, goto1);
    EXPECT_STREQ(scripts->DemoLevels[1].Characters[1], "");
    EXPECT_EQ(scripts->DemoLevels[1].Mission, goto1);
    ASSERT_TRUE(Run("AddMpegMenu A_VIDEO_NAME_LONGER_THAN_FIFTEEN"));
    ASSERT_EQ(scripts->MenuVideos.GetSize(), 1);
    // Video names are cut to 15 characters without the line being refused.
    EXPECT_STREQ(scripts->MenuVideos[0].Name, "A_VIDEO_NAME_LO");
}

TEST_F(GameDefinition, CombinedChampionshipsConcatenateInDeclarationOrder) {
    DeclareLevels();
    // Three values come first and the rest are level names, whose handles are stored in Values.
    ASSERT_TRUE(Run("AddMultiGame RACE 1 2 3 DOCK NOSUCH"));
    ASSERT_TRUE(Run("AddChampionShip C1 4 5 6 G1 G2 G3"));
    ASSERT_TRUE(Run("AddChampionShip C2 7 8 9 G4 G5"));
    // Names no games of its own. Its list is gathered from the championships declared before it,
    // so C1 and C2 have to come first.
    ASSERT_TRUE(Run("AddComboChampionship ALLC 1 1 1"));
    const MultiGameRecord_G* race = scripts->GetMultiGame(Name_Z("RACE"));
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->Value1, 1);
    EXPECT_EQ(race->Value2, 2);
    EXPECT_EQ(race->Value3, 3);
    ASSERT_EQ(race->Values.GetSize(), 2);
    // Values holds signed numbers, so the entry is cast to u32 before it is compared with the
    // handle's raw value.
    EXPECT_EQ(u32(race->Values[0]), scripts->GetLevelData("DOCK").GetValue());
    EXPECT_EQ(race->Values[1], 0);  // an unknown level: a null handle
    const MultiGameRecord_G* combo = scripts->GetChampionship(Name_Z("ALLC"));
    ASSERT_NE(combo, nullptr);
    // Three games from C1 and two from C2. The loop below also fixes their order: all of C1's,
    // then all of C2's.
    ASSERT_EQ(combo->Values.GetSize(), 5);
    const char* expected[] = {"G1", "G2", "G3", "G4", "G5"};
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(u32(combo->Values[i]), Name_Z(expected[i]).GetID()) << i;
}

TEST_F(GameDefinition, AMultiGameDeclaredAgainKeepsOneRecordWithItsLevels) {
    // The parameters declare the game before its level exists; the level's start-up names it again.
    ASSERT_TRUE(Run("AddMultiGame DUEL 692 693 0"));
    DeclareLevels();
    // Taken after the first declaration, so an equal count later means that DUEL was updated in
    // place.
    const s32 before = scripts->GetNbMultiGames();
    ASSERT_TRUE(Run("AddMultiGame DUEL 692 694 2 DOCK"));
    EXPECT_EQ(scripts->GetNbMultiGames(), before);
    const MultiGameRecord_G* duel = scripts->GetMultiGame(Name_Z("DUEL"));
    ASSERT_NE(duel, nullptr);
    // The second declaration overwrites the values, 693 with 694 and 0 with 2, and adds the level
    // that the first one lacked.
    EXPECT_EQ(duel->Value2, 694);
    EXPECT_EQ(duel->Value3, 2);
    ASSERT_EQ(duel->Values.GetSize(), 1);
    EXPECT_EQ(u32(duel->Values[0]), scripts->GetLevelData("DOCK").GetValue());
    // Zero is what an unknown level would leave, so this proves that DOCK was really found.
    EXPECT_NE(duel->Values[0], 0);
}

TEST_F(GameDefinition, TwoBriefingLinesFillOneEntry) {
    DeclareLevels();
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_HEIST1"));
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_HEIST2"));
    // This form gives the text id and the picture. The lines after it use WON or LOST with a level
    // and a mission, and all of them are joined by the key B1.
    ASSERT_TRUE(Run("AddBriefingINFOS B1 42 PIC_B1"));
    ASSERT_TRUE(Run("AddBriefingINFOS B1 won DOCK MISSION_HEIST1"));
    ASSERT_TRUE(Run("AddBriefingINFOS B1 LOST DOCK MISSION_HEIST2"));
    ASSERT_EQ(scripts->GetBriefData()->GetSize(), 1);
    const BriefInfo& b = scripts->GetBriefData()->Briefs[0];
    EXPECT_EQ(b.TextId, 42);
    EXPECT_EQ(b.Picture, Name_Z("PIC_B1"));
    // The WON line fills OpeningMission and the LOST line fills ClosingMission; the word is read
    // in any case.
    EXPECT_EQ(b.OpeningMission, scripts->GetMission("DOCK", "MISSION_HEIST1"));
    EXPECT_EQ(b.ClosingMission, scripts->GetMission("DOCK", "MISSION_HEIST2"));
}

TEST_F(GameDefinition, LogicLevelsReportTheirShortLinesAndUnknownKindsAreNone) {
    DeclareLevels();
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_CHASE1"));
    AssertCapture asserts;
    // A line without a number and levels is refused and reported, and the message text is part of
    // what is checked.
    EXPECT_FALSE(Run("AddLogicLevel CHAPTER"));
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "Bad AddLogicLevelCommand");
    ASSERT_TRUE(Run("AddLogicLevel CHAPTER 2 DOCK NOSUCH"));
    const LogicLevel_G* logic = scripts->GetLogicLevel("CHAPTER");
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->Number, 2);
    // The unknown level is not left out: it keeps its place as an invalid handle, so the positions
    // still match the words of the line.
    ASSERT_EQ(logic->Levels.GetSize(), 2);
    EXPECT_EQ(logic->Levels[0], scripts->GetLevelData("DOCK"));
    EXPECT_FALSE(logic->Levels[1].IsValid());

    // The kind word is read in any case and becomes 4 for CHASE. SNEAKING below is not known, so
    // that mission is added with kind 0.
    ASSERT_TRUE(Run("ADDLogicMission CHAPTER chase DOCK MISSION_CHASE1 3"));
    ASSERT_TRUE(Run("ADDLogicMission CHAPTER SNEAKING DOCK MISSION_CHASE1 4"));
    ASSERT_TRUE(Run("ADDLogicMission CHAPTER CHASE DOCK MISSION_CHASE9 5"));  // no such mission: nothing
    // Two of the three lines added an entry. The one naming MISSION_CHASE9 answered true and
    // stored nothing.
    ASSERT_EQ(logic->Missions.GetSize(), 2);
    EXPECT_EQ(logic->Missions[0].Kind, 4);
    EXPECT_EQ(logic->Missions[0].Number, 3);
    EXPECT_EQ(logic->Missions[1].Kind, 0);

    // Drops the record of the earlier short line, so that the next count covers the two
    // ADDLogicEndMission failures alone.
    asserts.Clear();
    EXPECT_FALSE(Run("ADDLogicEndMission CHAPTER DOCK"));
    EXPECT_FALSE(Run("ADDLogicEndMission CHAPTER DOCK MISSION_CHASE9"));
    ASSERT_EQ(asserts.records.size(), 2u);
    EXPECT_EQ(asserts.records[0].message, "Bad ADDLogicEndMission");
    // An unknown logic level is answered with true, whereas a missing mission is answered with
    // false and reported.
    EXPECT_TRUE(Run("ADDLogicEndMission NOSUCH DOCK MISSION_CHASE1"));
    EXPECT_TRUE(Run("ADDLogicEndMission CHAPTER DOCK MISSION_CHASE1"));
    EXPECT_EQ(logic->ClosingMission, scripts->GetMission("DOCK", "MISSION_CHASE1"));
    EXPECT_FALSE(Run("ADDLogicOpeningMission CHAPTER DOCK"));
    EXPECT_TRUE(Run("ADDLogicOpeningMission CHAPTER DOCK MISSION_CHASE1"));
    EXPECT_EQ(logic->OpeningMission, scripts->GetMission("DOCK", "MISSION_CHASE1"));
}

TEST_F(GameDefinition, LanguagesDialoguesLibrariesAndTheLevelsOwnRecords) {
    DeclareLevels();
    ASSERT_TRUE(Run("AddLangDefine 100 2 3 4 GERMAN"));
    // The numbers are accepted as before, but the lower-case word matches no language, so
    // ConsoleLang is -1. The entry is added all the same.
    ASSERT_TRUE(Run("AddLangDefine 101 1 1 1 german"));
    const ArrayLang& langs = *scripts->GetArrayLang();
    ASSERT_EQ(langs.GetSize(), 2);
    EXPECT_EQ(langs[0].NameTextId, 100);
    EXPECT_EQ(langs[0].VideoLang, 4);
    EXPECT_EQ(langs[0].ConsoleLang, 4);
    EXPECT_EQ(langs[1].ConsoleLang, -1);  // the language word is case-sensitive

    ASSERT_TRUE(Run("AddIngameDiaLoG GREET 0.5 1 1 2 3 11 12"));
    ASSERT_EQ(scripts->GetNbInGameDialog(), 1);
    const DialogGroup_G* group = scripts->GetInGameDialog(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GroupName, Name_Z("GREET"));

    AssertCapture asserts;
    ASSERT_TRUE(Run("AddMaterialLib DOCK DOCKTEXTURES M_ KEY 7"));
    // The unknown level does not make the command answer false. The two library lines together
    // report one assertion.
    ASSERT_TRUE(Run("AddMaterialLib NOSUCH LIB M_ KEY"));
    EXPECT_EQ(asserts.records.size(), 1u);
    ASSERT_EQ(Level("DOCK")->MatLibs.GetSize(), 1);
    const LevelMatLib_G& lib = Level("DOCK")->MatLibs[0];
    // The file name is cut to eight characters, as cutscene names are.
    EXPECT_STREQ(lib.File, "DOCKTEXT");
    EXPECT_STREQ(lib.Prefix, "M_");
    EXPECT_EQ(lib.Name, Name_Z("KEY"));
    EXPECT_EQ(lib.Value, 7);

    ASSERT_TRUE(Run("AddLevelMPEG DOCK DOCKINTRO"));
    ASSERT_TRUE(Run("AddLevelRTC DOCK FIRST SECOND"));
    EXPECT_STREQ(Level("DOCK")->Video, "DOCKINTRO");
    EXPECT_STREQ(Level("DOCK")->FirstRtc, "FIRST");
    EXPECT_STREQ(Level("DOCK")->SecondRtc, "SECOND");
    // UnlockNeed and UnlockTT are counted separately, one line each, and CheckUnlock sets
    // LastClearJust.
    ASSERT_TRUE(Run("UnlockNeed A B"));
    ASSERT_TRUE(Run("UnlockTT A"));
    ASSERT_TRUE(Run("CheckUnlock"));
    EXPECT_EQ(scripts->GetUnLockEvents().EventLines, 1);
    EXPECT_EQ(scripts->GetUnLockEvents().TTLines, 1);
    EXPECT_TRUE(scripts->GetUnLockEvents().LastClearJust);
    EXPECT_TRUE(Run("InitGameMgr"));

    // Music names get their ids from the music manager; without one a level gets none.
    ASSERT_TRUE(Run("AddMUSIC DOCK THEME_A"));
    EXPECT_EQ(Level("DOCK")->Musics.GetSize(), 0);
    // Asking for an index past the end of the list gives 0.
    EXPECT_EQ(Level("DOCK")->GetMusicId(0), 0);
    // strcmp returns 0 on a match, so THEME_A takes the second branch and gets 10; any other name
    // gets 20.
    GameCommandServices().AddMusicName = [](const char* name) { return std::strcmp(name, "THEME_A") ? 20 : 10; };
    ASSERT_TRUE(Run("AddMUSIC DOCK THEME_A"));
    ASSERT_TRUE(Run("AddMUSIC DOCK THEME_B"));
    ASSERT_TRUE(Run("AddMUSIC NOSUCH THEME_B"));
    // THEME_A and THEME_B from the lines after the double was set. The attempt made without it
    // left no empty entry, and the unknown level changed nothing here.
    EXPECT_EQ(Level("DOCK")->Musics.GetSize(), 2);
    EXPECT_EQ(Level("DOCK")->Musics[0], 10);
    EXPECT_EQ(Level("DOCK")->Musics[1], 20);
}

TEST_F(GameDefinition, TheRatioTakesOnlyItsTwoWordsAndTheStartBaseOneWord) {
    HVBGameMgr_G& mgr = *scripts->GetHVBGameMgr();
    ASSERT_TRUE(Run("SetDefaultRatio 16/9"));
    EXPECT_EQ(mgr.GetConfig().VideoMode, 1);
    // The quotes keep the trailing blank inside the word, so the match is on the exact text. The
    // mode is 1 at this point, so a 4/3x wrongly read as 4/3 would show as 0. All three lines
    // still answer true.
    for (const char* other : {"SetDefaultRatio 16:9", "SetDefaultRatio \"16/9 \"", "SetDefaultRatio 4/3x"}) {
        ASSERT_TRUE(Run(other)) << other;
        EXPECT_EQ(mgr.GetConfig().VideoMode, 1) << other;
    }
    ASSERT_TRUE(Run("SetDefaultRatio 4/3"));
    EXPECT_EQ(mgr.GetConfig().VideoMode, 0);

    ASSERT_TRUE(Run("ChangeStartBase _DOOR2"));
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "_DOOR2");
    // Two words are not accepted as a name: the stored base is emptied and _DOOR2 does not
    // survive.
    ASSERT_TRUE(Run("ChangeStartBase A B"));
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "");
    // Set again first, so that the clearing done by the command without a word can be seen.
    ASSERT_TRUE(Run("ChangeStartBase _DOOR3"));
    ASSERT_TRUE(Run("ChangeStartBase"));
    EXPECT_STREQ(Game_Z::m_AddStartBaseName, "");
}

}  // namespace
