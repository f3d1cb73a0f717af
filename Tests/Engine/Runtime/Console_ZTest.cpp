// The console's command language: lookup, words, numbers, ';', variables, the pre-processor words
// and the flags.
#include "Engine/Runtime/Console_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// What the test commands saw: the handler's name and the words of its line.
struct Call {
    // Each call is a copy taken while the handler ran, so later lines cannot change what a test
    // compares.
    std::string name;
    std::vector<std::string> words;
    // Runs parallel to words: entry i is 1 when word i reads as a number, and values[i] holds what
    // it reads as, 0 when it is no number.
    std::vector<int> isFloat;
    std::vector<float> values;
    // The tag given as second argument to the call that ran the line, read inside the handler
    // because it is back to 0 once the outermost line ends.
    u32 source;
};
// Filled by Record in the order the commands run; a test that feeds several lines clears it
// between them.
std::vector<Call> g_Calls;
// Handlers are plain functions without arguments, so they reach the console under test through
// this pointer. A test that replaces its console has to set it again.
Console_Z* g_Cons = nullptr;

// The name is a template argument, so each name gives a separate function that can be registered
// by itself. Such an argument must have static storage, which is why the names are constexpr
// arrays, declared static when they sit inside a test. Word 0 is the command word as typed, so the
// first parameter is at index 1.
template <const char* NAME> bool Record() {
    Call c{NAME, {}, {}, {}, g_Cons->GetSource()};
    for (s32 i = 0; i < g_Cons->GetNbParam(); ++i) {
        c.words.emplace_back(g_Cons->GetParamStr(i));
        c.isFloat.push_back(g_Cons->IsParamFloat(i) ? 1 : 0);
        c.values.push_back(g_Cons->GetParamFloat(i));
    }
    g_Calls.push_back(c);
    return true;
}

constexpr char kSource[] = "SouRCe";
constexpr char kBSource[] = "BSouRCe";
constexpr char kExit[] = "eXit";
constexpr char kCmd[] = "Cmd";
constexpr char kB[] = "b";
constexpr char kX[] = "X";
// A command that is found and run but reports failure, to set beside a name that is not found at
// all.
bool Fails() { return false; }

// Gives each test a fresh console whose commands only record their calls, so the command language
// is checked without running real scripts.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        g_Calls.clear();
        cons = new Console_Z;
        g_Cons = cons;
        // Both pointers are set before Init and before any line is run, so code that looks the
        // console up through either one finds this one.
        gData.Cons = cons;
        cons->Init();
        cons->AddCommand("SouRCe", Record<kSource>, "No Comment");
        cons->AddCommand("BSouRCe", Record<kBSource>, "No Comment");
        cons->AddCommand("eXit", Record<kExit>, "No Comment");
        cons->AddCommand("Cmd", Record<kCmd>, "No Comment");
        cons->AddCommand("b", Record<kB>, "No Comment");
    }
    void TearDown() override {
        // Cleared before the delete so the global never points at a destroyed console.
        gData.Cons = nullptr;
        delete cons;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : g_Calls) out.push_back(c.name);
        return out;
    }
    Console_Z* cons = nullptr;
};

// The short form is made of the capitals in the registered name: SouRCe answers to "src", BSouRCe
// to "bsrc" and eXit to "x". Case counts only at registration, not in the typed line.
TEST_F(ConsoleTest, FullNamesAndShortFormsInAnyCase) {
    const struct {
        const char* line;
        const char* reached;
    } rows[] = {
        {"src user.vsc", "SouRCe"},   {"SOURCE user.vsc", "SouRCe"}, {"source user.vsc", "SouRCe"},
        {"SRC user.vsc", "SouRCe"},   {"bsrc user.vsc", "BSouRCe"},  {"x", "eXit"},
        {"EXIT", "eXit"},             {"cmd", "Cmd"},
    };
    for (const auto& row : rows) {
        g_Calls.clear();
        EXPECT_EQ(cons->InterpCommand(row.line, 0), 1) << row.line;
        ASSERT_EQ(g_Calls.size(), 1u) << row.line;
        EXPECT_EQ(g_Calls[0].name, row.reached) << row.line;
    }
}

TEST_F(ConsoleTest, UnknownOrFailingCommandGivesZeroAndRunsNothing) {
    cons->AddCommand("Fail", Fails, "No Comment");
    EXPECT_EQ(cons->InterpCommand("NoSuchCommand a b", 0), 0);
    // The handler is reached here, and its false comes back as the same 0 that an unknown name
    // gives.
    EXPECT_EQ(cons->InterpCommand("Fail", 0), 0);
    EXPECT_EQ(cons->InterpCommand("", 0), 0);
    // A line of blanks counts as done and gives 1, unlike the empty text above it.
    EXPECT_EQ(cons->InterpCommand(" \t ", 0), 1);
    EXPECT_EQ(cons->InterpCommand("\"\"", 0), 0);  // an empty command word names nothing
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(ConsoleTest, LaterRegistrationWinsAndTheLastUsedCommandIsCachedFirst) {
    constexpr static char kFirst[] = "first";
    constexpr static char kSecond[] = "second";
    cons->AddCommand("Twin", Record<kFirst>, "");
    cons->AddCommand("Twin", Record<kSecond>, "");
    // Both commands have the same full name, and the one added last is found, hence "second".
    cons->InterpCommand("Twin", 0);
    // Two commands sharing a short form: the one used last wins over the one nearer the head.
    cons->AddCommand("SaFe", Record<kFirst>, "");    // short form "SF"
    cons->AddCommand("SuperFast", Record<kSecond>, "");  // short form "SF", nearer the head
    // The full name makes SaFe the last used command. "sf" then fits both commands, and the last
    // used one is tried before the list, so "first" is recorded again although SuperFast is nearer
    // the head.
    cons->InterpCommand("SaFe", 0);
    cons->InterpCommand("sf", 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"second", "first", "first"}));
}

TEST_F(ConsoleTest, WordsBlanksQuotesAndEscapes) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } rows[] = {
        {"  Cmd  \t", {"Cmd"}},
        {"Cmd a \t b", {"Cmd", "a", "b"}},
        {"Cmd ab\"c d\"e f", {"Cmd", "abc de", "f"}},
        {"Cmd \"a;b\" c", {"Cmd", "a;b", "c"}},
        {"Cmd a\\\"b", {"Cmd", "a\"b"}},
        {"Cmd \"x \\\" y\"", {"Cmd", "x \" y"}},
        {"Cmd \"open to the end", {"Cmd", "open to the end"}},
        {"Cmd a\\b", {"Cmd", "a\\b"}},
        {"Cmd \"\"", {"Cmd", ""}},
    };
    for (const auto& row : rows) {
        g_Calls.clear();
        // The tag 2 has no bearing on how words are split; it is there to check that the handler
        // sees the caller's value.
        cons->InterpCommand(row.line, 2);
        ASSERT_EQ(g_Calls.size(), 1u) << row.line;
        EXPECT_EQ(g_Calls[0].words, row.words) << row.line;
        EXPECT_EQ(g_Calls[0].source, 2u);
        EXPECT_EQ(cons->GetNbParam(), static_cast<s32>(row.words.size())) << row.line;
    }
}

// The command word counts towards the sixteen, so parameters 1 to 15 are kept and the last one,
// "16", is dropped. The command still runs, in contrast to a word that is too long, which stops
// it.
TEST_F(ConsoleTest, SeventeenWordsKeepSixteen) {
    cons->InterpCommand("Cmd 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", 0);
    ASSERT_EQ(g_Calls.size(), 1u);
    ASSERT_EQ(g_Calls[0].words.size(), 16u);
    EXPECT_EQ(g_Calls[0].words[15], "15");
    EXPECT_EQ(cons->GetNbParam(), 16);
    // Index 16 is one past the last kept word: reading it gives an empty text and no number, not
    // an error.
    EXPECT_STREQ(cons->GetParamStr(16), "");
    EXPECT_FALSE(cons->IsParamFloat(16));
}

// An 'f' ends a number only after a point: "1.f" is 1 and "1.5fzz" is 1.5, but "1f" is refused.
// Exponents, a leading '+' and a second point are refused too, while a lone "-" or "." reads as 0.
// Truth words must match whole, in any case, so "Onn" is no number.
TEST_F(ConsoleTest, NumberRulesAndTruthWords) {
    const struct {
        const char* word;
        bool number;
        float value;
    } rows[] = {
        {"12", true, 12.0f},      {"-3.5", true, -3.5f},  {"0.25f", true, 0.25f}, {"1.f", true, 1.0f},
        {"1.5fzz", true, 1.5f},   {"1f", false, 0.0f},    {"1e3", false, 0.0f},   {"+2", false, 0.0f},
        {"1.2.3", false, 0.0f},   {"-", true, 0.0f},      {".", true, 0.0f},      {"abc", false, 0.0f},
        {"TRUE", true, 1.0f},     {"On", true, 1.0f},     {"on", true, 1.0f},     {"FALSE", true, 0.0f},
        {"Off", true, 0.0f},      {"oFF", true, 0.0f},    {"Onn", false, 0.0f},   {"\"\"", false, 0.0f},
    };
    for (const auto& row : rows) {
        g_Calls.clear();
        cons->InterpCommand((std::string("Cmd ") + row.word).c_str(), 0);
        ASSERT_EQ(g_Calls.size(), 1u) << row.word;
        EXPECT_EQ(g_Calls[0].isFloat[1], row.number ? 1 : 0) << row.word;
        EXPECT_FLOAT_EQ(g_Calls[0].values[1], row.value) << row.word;
    }
    // Starts at a value no parse here would give, to show that a refused word leaves the output
    // untouched.
    f32 v = 7.0f;
    EXPECT_FALSE(Console_Z::InterpFloat("", v));
    EXPECT_FLOAT_EQ(v, 7.0f);
    ASSERT_TRUE(Console_Z::InterpFloat("-", v));
    // A float comparison takes -0 and 0 as equal, so the sign bit is checked separately: "-" must
    // give a positive zero.
    EXPECT_FALSE(std::signbit(v));
}

TEST_F(ConsoleTest, SemicolonsOutsideQuotesSplitCommands) {
    EXPECT_EQ(cons->InterpCommandLine("Cmd a;b", 1), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cmd", "b"}));
    EXPECT_EQ(g_Calls[0].words, (std::vector<std::string>{"Cmd", "a"}));

    g_Calls.clear();
    cons->NewCommand("Cmd \"x;y\" z", 1);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].words, (std::vector<std::string>{"Cmd", "x;y", "z"}));

    g_Calls.clear();
    // The console receives a backslash, a quote and then ";b". Were the quote taken as an opening
    // one, the ';' would be inside quotes and "b" would not run.
    cons->InterpCommandLine("Cmd \\\";b", 1);  // an escaped quote opens nothing
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cmd", "b"}));

    EXPECT_EQ(cons->InterpCommandLine("Cmd;Unknown", 0), 0);  // the last piece's result
    // The piece after the ';' is empty and counts as success, which hides the failure of
    // "Unknown". An empty text gives 1 here, while InterpCommand gives 0 for it.
    EXPECT_EQ(cons->InterpCommandLine("Unknown;", 0), 1);     // a text ending with ';'
    EXPECT_EQ(cons->InterpCommandLine("", 0), 1);
    EXPECT_EQ(cons->InterpCommandLine("Cmd;;", 0), 1);
}

TEST_F(ConsoleTest, OverlongWordsAndPiecesAreRefused) {
    // 1023 characters is the longest word accepted. One more refuses the whole command instead of
    // cutting the word.
    const std::string fits(1023, 'w');
    const std::string longer(1024, 'w');
    ReportCapture report;
    cons->InterpCommand(("Cmd " + fits).c_str(), 0);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].words[1], fits);

    g_Calls.clear();
    EXPECT_EQ(cons->InterpCommand(("Cmd " + longer).c_str(), 0), 0);
    EXPECT_TRUE(g_Calls.empty());

    // Built from many words so that only the length of the piece is tested: "Cmd" and ten words of
    // 100 make 3 + 10 * 101 = 1013 characters, then a blank and 73 more give 1087. That is twelve
    // words, none near the word limit.
    std::string piece = "Cmd";
    for (int i = 0; i < 10; ++i) piece += " " + std::string(100, 'p');
    piece += " " + std::string(1087 - piece.size() - 1, 'q');
    ASSERT_EQ(piece.size(), 1087u);
    EXPECT_EQ(cons->InterpCommandLine((piece + ";Cmd").c_str(), 0), 1);
    EXPECT_EQ(g_Calls.size(), 2u);
    g_Calls.clear();
    // At 1088 characters the first piece is dropped, yet the result is 1, because the piece after
    // it runs and the last piece decides.
    EXPECT_EQ(cons->InterpCommandLine((piece + "p;Cmd").c_str(), 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cmd"}));  // only the piece that fits runs
}

TEST_F(ConsoleTest, ParametersStayValidAfterTheLine) {
    cons->InterpCommand("Cmd first 2", 0);
    EXPECT_STREQ(cons->GetParamStr(1), "first");
    EXPECT_FLOAT_EQ(cons->GetParamFloat(2), 2.0f);
    EXPECT_FLOAT_EQ(cons->GetParamFloat(1), 0.0f);  // not a number: 0 deterministically
    // A line made of the console's own word is parsed intact.
    cons->InterpCommand("Cmd \"b c d\"", 0);
    g_Calls.clear();
    // The text passed in comes from the console itself, so storing the new words must not spoil
    // what is still to be read. The former single word "b c d" is now split at its blanks and runs
    // the command "b".
    cons->InterpCommand(cons->GetParamStr(1), 0);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].words, (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(ConsoleTest, SourceTagIsRestoredAfterNestedCommands) {
    constexpr static char kOuter[] = "outer";
    // Static because a lambda that captures nothing, as a plain function pointer requires, can
    // still use static locals. 99 is a tag no line here uses, so a handler that did not run would
    // show.
    static u32 inner = 99, after = 99;
    cons->AddCommand("Outer", +[]() {
        g_Cons->InterpCommand("Cmd", 1);
        // The outer command records itself only when it returns, so the last entry at this point
        // is the nested Cmd.
        inner = g_Calls.back().source;
        after = g_Cons->GetSource();
        return Record<kOuter>();
    }, "");
    cons->InterpCommand("Outer", 2);
    EXPECT_EQ(inner, 1u);
    EXPECT_EQ(after, 2u);
    EXPECT_EQ(cons->GetSource(), 0u);
}

TEST_F(ConsoleTest, VariablesAndTheirLimits) {
    EXPECT_TRUE(cons->IsVar("_MASTER"));
    EXPECT_TRUE(cons->IsVar("_bigfile"));
    // SetUp has already called Init once, so the two built-in variables must not be added again.
    cons->Init();  // a second Init changes nothing
    EXPECT_EQ(cons->GetNbVar(), 2);

    cons->SetVar("A");
    // Names are compared without case, so this is the same variable as "A" and the count stays at
    // 3.
    cons->SetVar("a");
    EXPECT_EQ(cons->GetNbVar(), 3);
    cons->SetVar("B");
    // Removing a variable set before "B" must leave "B" findable, and the count goes from 4 back
    // to 3.
    cons->UnVar("A");
    EXPECT_FALSE(cons->IsVar("A"));
    EXPECT_TRUE(cons->IsVar("B"));
    EXPECT_EQ(cons->GetNbVar(), 3);

    ReportCapture report;
    const std::string name31(31, 'n');
    cons->SetVar(name31.c_str());
    EXPECT_TRUE(cons->IsVar(name31.c_str()));
    const std::string name32(32, 'm');
    cons->SetVar(name32.c_str());
    EXPECT_FALSE(cons->IsVar(name32.c_str()));
    // A name that is too long is refused outright, not stored cut to its first 31 characters.
    EXPECT_FALSE(cons->IsVar(name32.substr(0, 31).c_str()));

    // Every name is new, so the count grows on each pass and the loop ends. Four variables exist
    // already, so V0 to V27 fill the table to its 32.
    for (int i = 0; cons->GetNbVar() < 32; ++i) cons->SetVar(("V" + std::to_string(i)).c_str());
    cons->SetVar("Extra");
    EXPECT_EQ(cons->GetNbVar(), 32);
    EXPECT_FALSE(cons->IsVar("Extra"));
    EXPECT_TRUE(cons->IsVar("B"));
    EXPECT_TRUE(cons->IsVar(name31.c_str()));
}

// Runs script-like lines and answers which Cmd words ran.
std::vector<std::string> RunLines(Console_Z* cons, const std::vector<const char*>& lines) {
    g_Calls.clear();
    // The block state lives in the console and outlasts this call, so a list of lines has to close
    // each block it opens or the next list starts inside it.
    for (const char* l : lines) cons->InterpCommand(l, 2);
    std::vector<std::string> ran;
    // A command without parameters is listed by its command word instead.
    for (const Call& c : g_Calls) ran.push_back(c.words.size() > 1 ? c.words[1] : c.words[0]);
    return ran;
}

TEST_F(ConsoleTest, PreprocessorBlocks) {
    using V = std::vector<std::string>;
    cons->SetVar("B");
    // "#IF B" would be true by itself, but it lies in a skipped block. It must still count as a
    // level, or the first "#ENDIF" would close the outer block.
    EXPECT_EQ(RunLines(cons, {"#IF A", "#IF B", "Cmd inner", "#ENDIF", "#ENDIF", "Cmd after"}), V{"after"});
    EXPECT_EQ(RunLines(cons, {"#IF A", "Cmd no", "#ELSE", "Cmd yes", "#ENDIF"}), V{"yes"});
    // The inner "#ELSE" must not switch lines on while the outer block is skipped.
    EXPECT_EQ(RunLines(cons, {"#IF A", "#IF B", "#ELSE", "Cmd no", "#ENDIF", "#ENDIF"}), V{});
    EXPECT_EQ(RunLines(cons, {"#IFNOT A", "Cmd 1", "#ENDIF", "#IFNDEF B", "Cmd 2", "#ENDIF", "#IFDEF B", "Cmd 3",
                              "#endif"}),
              V({"1", "3"}));
    EXPECT_EQ(RunLines(cons, {"#if b", "cmd lower", "#endif"}), V{"lower"});
    EXPECT_EQ(cons->GetIfLevel(), 0);

    // "#SET" and "#UNSET" inside a skipped block change nothing.
    RunLines(cons, {"#IF A", "#SET C", "#UNSET B", "#ENDIF"});
    EXPECT_FALSE(cons->IsVar("C"));
    EXPECT_TRUE(cons->IsVar("B"));
    RunLines(cons, {"#SET C", "#UNSET B"});
    EXPECT_TRUE(cons->IsVar("C"));
    EXPECT_FALSE(cons->IsVar("B"));
}

TEST_F(ConsoleTest, PreprocessorWordCountsAreExact) {
    // "#IF" takes exactly one name. A refused line opens no level, so it needs no "#ENDIF".
    EXPECT_EQ(cons->InterpCommand("#IF", 2), 0);
    EXPECT_EQ(cons->InterpCommand("#IF a b", 2), 0);
    EXPECT_EQ(cons->GetIfLevel(), 0);
    EXPECT_EQ(cons->InterpCommand("#SET", 2), 0);
    EXPECT_EQ(cons->InterpCommand("#ELSE x y", 2), 0);
    EXPECT_EQ(cons->InterpCommand("#IF A", 2), 1);
    // "#ELSE" and "#ENDIF" allow one extra word, which is ignored; two are refused, as above. "A"
    // is not set, so the "Cmd runs" line is reached only through this "#ELSE".
    EXPECT_EQ(cons->InterpCommand("#ELSE comment", 2), 1);
    EXPECT_EQ(cons->InterpCommand("Cmd runs", 2), 1);
    EXPECT_EQ(cons->InterpCommand("#ENDIF comment", 2), 1);
    EXPECT_EQ(cons->GetIfLevel(), 0);
    ASSERT_EQ(g_Calls.size(), 1u);
}

TEST_F(ConsoleTest, DefineRunsTheNamedCommand) {
    constexpr static char kXName[] = "X";
    cons->AddCommand("X", Record<kXName>, "");
    // The first word is dropped and the rest runs as a command line of its own, so "X" becomes
    // word 0 and "1" its first parameter.
    EXPECT_EQ(cons->InterpCommand("#define X 1", 0), 1);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].name, "X");
    EXPECT_EQ(g_Calls[0].words, (std::vector<std::string>{"X", "1"}));
    EXPECT_EQ(g_Calls[0].isFloat[1], 1);
    EXPECT_EQ(cons->InterpCommand("#define Nothing 1", 0), 0);
}

TEST_F(ConsoleTest, ElseAndEndifAtLevelZeroAndDeepNesting) {
    // With no block open, both words succeed and change nothing: the level does not go below zero.
    EXPECT_EQ(cons->InterpCommand("#ENDIF", 2), 1);
    EXPECT_EQ(cons->InterpCommand("#ELSE", 2), 1);
    EXPECT_EQ(cons->GetIfLevel(), 0);
    EXPECT_EQ(cons->GetNbVar(), 2);

    ReportCapture report;
    cons->SetVar("A");
    // Eight open blocks are the most that can run lines. The ninth is skipped even though "A" is
    // set, and its "#ENDIF" must close only that block, or "eight-again" would not run at the
    // right level.
    std::vector<const char*> lines(8, "#IF A");
    lines.push_back("Cmd eight");
    lines.push_back("#IF A");  // a ninth level: its whole block is skipped
    lines.push_back("Cmd nine");
    lines.push_back("#ELSE");
    lines.push_back("Cmd nine-else");
    lines.push_back("#ENDIF");
    lines.push_back("Cmd eight-again");
    for (int i = 0; i < 8; ++i) lines.push_back("#ENDIF");
    lines.push_back("Cmd out");
    EXPECT_EQ(RunLines(cons, lines), (std::vector<std::string>{"eight", "eight-again", "out"}));
    EXPECT_EQ(cons->GetIfLevel(), 0);
    EXPECT_TRUE(cons->IsVar("A"));
}

TEST_F(ConsoleTest, Flags) {
    EXPECT_EQ(cons->IsFlagEnable(0xFFFFFFFF), 0u);
    cons->EnableFlag(CONSOLE_PAUSED | CONSOLE_HOLD_SCRIPT);
    EXPECT_EQ(cons->IsFlagEnable(CONSOLE_PAUSED), CONSOLE_PAUSED);
    // The result is the set bits within the mask, not a plain yes or no, so a wide mask returns
    // both flags at once.
    EXPECT_EQ(cons->IsFlagEnable(0xFF), CONSOLE_PAUSED | CONSOLE_HOLD_SCRIPT);
    cons->DisableFlag(CONSOLE_PAUSED);
    EXPECT_EQ(cons->IsFlagEnable(0xFF), CONSOLE_HOLD_SCRIPT);
}

TEST_F(ConsoleTest, PauseFlagIsClearedEvenWhileAPackedFileIsRead) {
    // Deriving gives access to the member, so the state of a packed file being read can be set up
    // without opening one.
    struct Reading : ClassManager_Z {
        Reading() { m_BigFileOpened = 1; }
    } classes;
    gData.ClassMgr = &classes;
    cons->EnableFlag(CONSOLE_PAUSED);
    cons->DisableFlag(CONSOLE_PAUSED);  // the caller's error, reported; the flag goes all the same
    EXPECT_EQ(cons->IsFlagEnable(CONSOLE_PAUSED), 0u);
    // The manager is a local object, so the global must let go of it before the test body ends and
    // TearDown runs.
    gData.ClassMgr = nullptr;
}

TEST_F(ConsoleTest, DestroyedConsoleLeavesNoCachedCommand) {
    cons->InterpCommand("Cmd", 0);
    // The cache is a global that outlives the console, while the command it points at does not;
    // hence the check after the delete.
    EXPECT_NE(PrevCommand, nullptr);
    delete cons;
    EXPECT_EQ(PrevCommand, nullptr);
    // Replaces the deleted console so that TearDown has a live one to delete. No commands are
    // added to it, so "Cmd" could only be found through a stale cache entry.
    cons = new Console_Z;
    g_Cons = cons;
    gData.Cons = cons;
    EXPECT_EQ(cons->InterpCommand("Cmd", 0), 0);
}

} // namespace
