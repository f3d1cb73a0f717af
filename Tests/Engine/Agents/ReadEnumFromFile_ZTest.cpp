// The script manager's reader of enumerations in source headers on the disc.
#include <string>
#include <utility>
#include <vector>

#include "Tests/Engine/Agents/AgentFixture.h"
#include "Tests/Support/TempDisc.h"

namespace {

// Writes small headers to a temporary disc, has the script manager read them into a hash table and
// compares the names and values found. A name's value is its position in the enumeration, counted
// from 0. Comments, text outside the braces and explicit values must add no entry and shift no
// position.
class ReadEnumFromFile_ZTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;
    }
    // The table read from a header of that text: (name, value) by value.
    std::vector<std::pair<std::string, u32>> Read(const std::string& text, const std::vector<std::string>& names,
                                                  bool* ok = nullptr) {
        // The same file is overwritten on every call, while the table is new, so cases run in a
        // loop do not see each other's names.
        disc.Write("disc/Enum.h", text);
        HashTableBase_Z<Name_ZHash_Z> table;
        const bool read = Mgr().ReadEnumFromFile("Enum.h", "msg_", table);
        if (ok) *ok = read;
        std::vector<std::pair<std::string, u32>> out;
        for (const std::string& n : names)
            if (const Name_ZHash_Z* e = table.Find(Name_Z(n.c_str()))) out.push_back({n, e->Value});
        // The list of names also holds words that must not be read, and those are simply not
        // found. The count catches the reverse: an entry the list does not mention. In the first
        // case five names are asked for and three found, so the table must hold exactly three.
        EXPECT_EQ(table.GetNbEntries(), static_cast<s32>(out.size())) << "names the test did not ask for";
        return out;
    }
    TempDisc disc;
};

using Entries = std::vector<std::pair<std::string, u32>>;

TEST_F(ReadEnumFromFile_ZTest, NamesTakeTheirPositions) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        Entries expected;
    } cases[] = {
        {"a line comment after the second name", "enum ABC_Message_Engine {\n  A,\n  B, // the second\n  C\n};\n",
         {"A", "B", "C", "the", "second"}, {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"a block comment across words", "enum E { A, /* not B, nor */ C, D /*x*/ };", {"A", "B", "nor", "C", "D"},
         {{"A", 0}, {"C", 1}, {"D", 2}}},
        {"a word after the end of a block comment", "enum E { A, /* c */B, };", {"A", "B"}, {{"A", 0}, {"B", 1}}},
        {"a name given twice keeps its first value", "enum E { A, B, A, C };", {"A", "B", "C"},
         {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"values after = are no names", "enum E { A = 5, B=7, C =9, D= 2, E };",
         {"A", "B", "C", "D", "E", "5", "7", "9", "2", "=9"}, {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4}}},
        {"words before the brace are skipped", "#pragma once\nenum Msg_Z\n{\nFIRST, SECOND };\nTHIRD",
         {"pragma", "enum", "Msg_Z", "FIRST", "SECOND", "THIRD"}, {{"FIRST", 0}, {"SECOND", 1}}},
        {"a file ending inside a comment keeps what came before", "enum E { A, B /* open comment", {"A", "B", "open", "comment"},
         {{"A", 0}, {"B", 1}}},
        {"a glued line comment", "enum E { A,// x\n B };", {"A", "B", "x"}, {{"A", 0}, {"B", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the case with a repeated name, A, B, A, C gives C the value 2 and not 3, so the
        // second A uses up no position. In the case with explicit values, A = 5 still gets 0.
        EXPECT_EQ(Read(c.text, c.names), c.expected);
    }
}

TEST_F(ReadEnumFromFile_ZTest, AWordLongerThanTheBufferIsCutAndTheRestStillReads) {
    const std::string longName(200, 'L');
    // The first 63 of the 200 letters are kept and the other 137 dropped. Had they come through as
    // a further word, B would not get 2 and the count in Read would be off.
    const Entries got = Read("enum E { A, " + longName + ", B };", {"A", longName.substr(0, 63), "B"});
    EXPECT_EQ(got, (Entries{{"A", 0}, {longName.substr(0, 63), 1}, {"B", 2}}));
}

TEST_F(ReadEnumFromFile_ZTest, APathLeavingTheDiscOrAMissingFileReadsNothing) {
    HashTableBase_Z<Name_ZHash_Z> table;
    // The file exists, so the refusal of "\\Enum.h" is due to its leading backslash and not to a
    // missing file.
    disc.Write("disc/Enum.h", "enum E { A };");
    EXPECT_FALSE(Mgr().ReadEnumFromFile("..\\Engine\\Includes\\ABC_Message_Engine.h", "msg_", table));
    EXPECT_FALSE(Mgr().ReadEnumFromFile("\\Enum.h", "msg_", table));
    EXPECT_FALSE(Mgr().ReadEnumFromFile("Nothing.h", "msg_", table));
    EXPECT_FALSE(Mgr().ReadEnumFromFile(nullptr, "msg_", table));
    EXPECT_EQ(table.GetNbEntries(), 0);
    // The engine's three headers, from the disc's engine folder.
    disc.Write("disc/Engine/Includes/ABC_Message_Engine.h", "enum { msg_a, msg_b };");
    disc.Write("disc/Engine/Includes/Sound_Symbol_Engine.h", "enum { snd_a };");
    Mgr().ReadEnumFromFiles();
    EXPECT_EQ(Mgr().GetMessageNames().GetNbEntries(), 2);
    // No animation header was written. Its table stays empty and the other two are filled all the
    // same.
    EXPECT_EQ(Mgr().GetAnimSymbols().GetNbEntries(), 0);
    EXPECT_EQ(Mgr().GetSoundSymbols().GetNbEntries(), 1);
}

}  // namespace
