// The game's command table: 167 names in registration order with "No Comment", each found by its
// full name in any case and by its short form, the menu script's names answering false; the word
// helpers' rounding, name rule and cutting.
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Menus/MenuScriptCommands.h"

#include "Game/Framework/GameCommandWords_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// The capitals and digits of a name, at most 15: the console's short form.
std::string TableShortForm(const char* name) {
    std::string s;
    for (const char* p = name; *p && s.size() < 15; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) s += *p;
    return s;
}

class GameCommandTable : public GameCommandTest {};

TEST_F(GameCommandTable, TheConsoleListsTheGamesNamesInTheirOrder) {
    // The console keeps the last registered first: the game's are the list's first 167 nodes (the
    // console's own came before them); read them back and turn them round.
    std::vector<u32> listed;
    for (const Command_Z* c = console.GetCommandList(); c && listed.size() < size_t(NB_GAME_COMMANDS); c = c->Next)
        listed.insert(listed.begin(), c->Id);
    ASSERT_EQ(listed.size(), size_t(NB_GAME_COMMANDS));
    for (s32 i = 0; i < NB_GAME_COMMANDS; ++i) EXPECT_EQ(listed[size_t(i)], Name_Z(GetGameCommandName(i)).GetID()) << i;
    EXPECT_STREQ(GetGameCommandHelp(), "No Comment");
    EXPECT_STREQ(GetGameCommandName(0), "SetGameLogicAgent");
    EXPECT_STREQ(GetGameCommandName(1), "CAMDebug");
    EXPECT_STREQ(GetGameCommandName(NB_GAME_COMMANDS - 1), "SetDefaultRatio");
    EXPECT_EQ(GetGameCommandName(NB_GAME_COMMANDS), nullptr);
    EXPECT_EQ(GetGameCommandName(-1), nullptr);
}

TEST_F(GameCommandTable, EveryNameAnswersInAnyCaseAndToItsShortForm) {
    for (s32 i = 0; i < NB_GAME_COMMANDS; ++i) {
        const char* name = GetGameCommandName(i);
        SCOPED_TRACE(name);
        Command_Z* exact = console.FindCommand(Name_Z(name).GetID());
        ASSERT_NE(exact, nullptr);
        std::string lower(name), upper(name);
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(console.FindCommand(Name_Z(lower.c_str()).GetID()), exact);
        EXPECT_EQ(console.FindCommand(Name_Z(upper.c_str()).GetID()), exact);
        EXPECT_EQ(console.FindCommand(Name_Z(TableShortForm(name).c_str()).GetID()), exact);
        EXPECT_EQ(exact->Function, GetGameCommandHandler(i));
    }
}

TEST_F(GameCommandTable, TheMenuScriptsNamesCarryTheMenuScriptsHandlers) {
    s32 first = -1, last = -1;
    for (s32 i = 0; i < NB_GAME_COMMANDS; ++i) {
        if (!std::strcmp(GetGameCommandName(i), "StartMENUDefinition")) first = i;
        if (!std::strcmp(GetGameCommandName(i), "RemoveAllDialogs")) last = i;
    }
    ASSERT_EQ(last - first + 1, NB_MENU_TABLE_COMMANDS);
    // The 34 are the menu script's own rows after its 8, in its order, with its handlers (the 8 are
    // registered by the menus themselves).
    for (s32 j = 0; j < NB_MENU_TABLE_COMMANDS; ++j) {
        EXPECT_STREQ(GetGameCommandName(first + j), GetMenuCommandName(NB_MENU_OWN_COMMANDS + j)) << j;
        EXPECT_EQ(GetGameCommandHandler(first + j), GetMenuCommandHandler(NB_MENU_OWN_COMMANDS + j)) << j;
    }
    // None of the 8 is a row of the game's table.
    for (s32 k = 0; k < NB_MENU_OWN_COMMANDS; ++k)
        for (s32 i = 0; i < NB_GAME_COMMANDS; ++i) EXPECT_STRNE(GetGameCommandName(i), GetMenuCommandName(k)) << i;
    // Without a menu manager the lines skip their work; a wrong word count still answers false.
    EXPECT_TRUE(Run("StartMENUDefinition"));
    EXPECT_TRUE(Run("MENUButtonSelectable"));
    EXPECT_TRUE(Run("MENUDialog PROFILES 0 0 1 1"));
    EXPECT_FALSE(Run("MENUDialog A B"));
    MenuScript::ResetParser();
    // The mission lines other code queues resolve to the registered names whatever their case.
    EXPECT_EQ(console.FindCommand(Name_Z("StartMission").GetID()), console.FindCommand(Name_Z("STARTMission").GetID()));
    EXPECT_EQ(console.FindCommand(Name_Z("LaunchMission").GetID()), console.FindCommand(Name_Z("LAUNCHMission").GetID()));
}

TEST_F(GameCommandTable, ArgumentsRoundByAddingAHalfAndTruncating) {
    struct Case {
        const char* Word;
        s32 Rounded, Int;
    };
    const Case cases[] = {{"2.4", 2, 2}, {"2.5", 3, 2}, {"-0.4", 0, 0}, {"-0.6", 0, 0}, {"-1.7", -1, -1}, {"7", 7, 7}, {"x", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word);
        console.InterpCommand((std::string("NoSuchCommandHere ") + c.Word).c_str(), 1);
        EXPECT_EQ(GameCmd::ArgRounded(1), c.Rounded);
        EXPECT_EQ(GameCmd::ArgInt(1), c.Int);
    }
}

TEST_F(GameCommandTable, PathNamesTakeSingleSeparatorsBetweenNamesOnly) {
    AssertCapture asserts;
    const struct {
        const char* Name;
        bool Ok;
    } rows[] = {{"shop\\video022", true}, {"video05", true},       {"a\\b\\c_1", true},   {"shop\\\\video022", false},
                {"\\shop\\video022", false}, {"shop\\", false},     {"..\\video01", false}, {"shop/video01", false},
                {"", false},                 {"ABCDEFGHIJ\\KLMNOPQ", false}};
    for (const auto& r : rows) EXPECT_EQ(GameCmd::IsLinePathName(r.Name, 16, "t"), r.Ok) << r.Name;
    EXPECT_EQ(asserts.records.size(), 7u);
}

TEST_F(GameCommandTable, NamesForNewLinesAreRefusedAndFieldsAreCutWithAReport) {
    AssertCapture asserts;
    EXPECT_TRUE(GameCmd::IsLineName("LEVEL_2", 16, "t"));
    EXPECT_FALSE(GameCmd::IsLineName("A;B", 16, "t"));
    EXPECT_FALSE(GameCmd::IsLineName("", 16, "t"));
    EXPECT_FALSE(GameCmd::IsLineName("ABCDEFGHIJKLMNOPQ", 16, "t"));
    EXPECT_EQ(asserts.records.size(), 3u);
    char field[5];
    GameCmd::CopyCut(field, sizeof field, "ABCD", "t");
    EXPECT_STREQ(field, "ABCD");
    EXPECT_EQ(asserts.records.size(), 3u);
    GameCmd::CopyCut(field, sizeof field, "ABCDEFG", "t");
    EXPECT_STREQ(field, "ABCD");
    EXPECT_EQ(asserts.records.size(), 4u);
}

}  // namespace
