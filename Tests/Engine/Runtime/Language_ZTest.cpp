/*
 * Checks the text table, the choice of language, the parameter table and the error texts.
 * Language_Z keeps its state in statics and globals, so the tests that change it begin with
 * ResetForTests and clear it again at the end. AddString files a text under its number only while
 * LangLoaded names a language, and TT reads it back; the fixture sets LangLoaded directly instead
 * of loading a table. With no language loaded, GetLanguage starts from the console setting, placed
 * through SCHostSetSettings, and walks the languages that ValidLanguage has offered.
 */
#include "Engine/Runtime/Language_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ErrorLanguage_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/SC/SC.h"
#include "Platform/SC/SCHost.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Language_Z::ResetForTests();
        Language_Z::LangLoaded = 1;  // a language is loaded: texts are accepted
    }
    void TearDown() override {
        // The console settings outlive the test just as the language state does, so both are put
        // back for whichever test runs next.
        Language_Z::ResetForTests();
        SCHostSetSettings(SCHostSettings{});
    }
    static void Add(int id, const char* text) {
        // AddString takes writable characters, hence the copy. It is gone when this function
        // returns, so the texts read back later have to be the table's own.
        std::string copy = text;
        AddString(id, copy.data());
    }
};

TEST_F(LanguageTest, TextsByNumberKeepTheIndexSorted) {
    // Added out of order and including both ends of the range, 0 and 16383, so insertions at the
    // front, in the middle and at the back all occur.
    for (int id : {500, 40, 16383, 7, 300, 0}) Add(id, ("text " + std::to_string(id)).c_str());
    for (int id : {500, 40, 16383, 7, 300, 0}) EXPECT_EQ(std::string(TT(id)), "text " + std::to_string(id));
    EXPECT_STREQ(TT(8), "");
    EXPECT_STREQ(TT(-1), "");
    EXPECT_STREQ(TT(16384), "");
    u32 position;
    // A failed search still reports where the number would have to be inserted to keep the index
    // sorted.
    EXPECT_FALSE(FintLangTextEntry(100, position));
    EXPECT_EQ(position, 3u);  // after 0, 7 and 40
}

TEST_F(LanguageTest, ReplacedTextWinsAndRefusedTextsChangeNothing) {
    Add(12, "old");
    Add(12, "new");
    EXPECT_STREQ(TT(12), "new");
    Add(13, "");
    EXPECT_STREQ(TT(13), "");
    Add(16384, "out of range");
    Add(-5, "out of range");
    AddString(14, nullptr);
    // As long as the whole buffer, so there is no room left for the terminating zero.
    std::string huge(TEXT_BUFFER_LIMIT, 'x');
    AddString(15, huge.data());
    EXPECT_STREQ(TT(15), "");
    EXPECT_STREQ(TT(12), "new");
}

TEST_F(LanguageTest, NothingBeforeALanguageIsLoaded) {
    Language_Z::LangLoaded = -1;
    // The text is dropped and not held back: it doesn't appear once a language is loaded.
    Add(1, "hello");
    Language_Z::LangLoaded = 1;
    EXPECT_STREQ(TT(1), "");
}

TEST_F(LanguageTest, LanguageWalk) {
    Language_Z::LangLoaded = -1;
    SCHostSettings settings;
    settings.language = SC_LANG_GERMAN;
    SCHostSetSettings(settings);
    EXPECT_EQ(GetLanguage(true), LANG_ENGLISH);  // no language offered yet
    // The flag marks a language as a default, one the walk may settle on when the console's own
    // language is not offered.
    ValidLanguage(LANG_FRENCH, true);
    ValidLanguage(LANG_ITALIAN, false);
    // German is not offered: the walk goes on from its row, and finds no default after it.
    EXPECT_EQ(GetLanguage(false), LANG_ENGLISH);
    ValidLanguage(LANG_DUTCH, true);
    // Dutch comes after German in the walk and is a default, so it is found; French is a default
    // as well but lies before the starting row.
    EXPECT_EQ(GetLanguage(false), LANG_DUTCH);
    ValidLanguage(LANG_GERMAN, false);
    // The console's own language wins as soon as it is offered, even without the default flag.
    EXPECT_EQ(GetLanguage(false), LANG_GERMAN);
    // Two different numbers show which one the argument selects: false gives LangLoaded and true
    // gives LangLoadedConsole. Neither the setting nor the offered languages matter any more.
    Language_Z::LangLoaded = 3;
    Language_Z::LangLoadedConsole = 5;
    EXPECT_EQ(GetLanguage(false), 3);
    EXPECT_EQ(GetLanguage(true), 5);
}

// A console setting without a language of its own, here Korean, falls back to English.
TEST(ConsoleConfiguration, LanguageSettingMapping) {
    const struct {
        u8 setting;
        int language;
    } cases[] = {{SC_LANG_JAPANESE, LANG_JAPANESE}, {SC_LANG_ENGLISH, LANG_ENGLISH}, {SC_LANG_GERMAN, LANG_GERMAN},
                 {SC_LANG_FRENCH, LANG_FRENCH},     {SC_LANG_SPANISH, LANG_SPANISH}, {SC_LANG_ITALIAN, LANG_ITALIAN},
                 {SC_LANG_DUTCH, LANG_DUTCH},       {SC_LANG_KOREAN, LANG_ENGLISH}};
    for (const auto& c : cases) {
        SCHostSettings s;
        s.language = c.setting;
        SCHostSetSettings(s);
        EXPECT_EQ(ConsoleConfiguration::GetLanguage(), c.language) << int(c.setting);
    }
    SCHostSetSettings(SCHostSettings{});
}

TEST(Language_Z, IconNames) {
    EXPECT_EQ(GetCharIdFromText("circle"), 2);
    EXPECT_EQ(GetCharIdFromText("START"), 19);
    EXPECT_EQ(GetCharIdFromText("EMPTY"), 0);
    // 255 means the name is unknown. 0 can't serve for that, because EMPTY is a known name with
    // that id.
    EXPECT_EQ(GetCharIdFromText("nothing"), 255);
}


TEST(Language_Z, ParametersOpenCloseAndRange) {
    Language_Z::ResetForTests();
    AddParameters(5, 1.5f);
    EXPECT_FLOAT_EQ(ParameterValues[5], 0.0f);  // closed at start
    // A leftover value, which opening the table has to clear.
    ParameterValues[9] = 4.0f;
    ReadParameters(3);
    EXPECT_EQ(ParametersLoaded, 3);
    EXPECT_FLOAT_EQ(ParameterValues[9], 0.0f);
    AddParameters(5, 1.5f);
    AddParameters(PARAMETER_COUNT, 2.0f);
    EXPECT_FLOAT_EQ(ParameterValues[5], 1.5f);
    // A negative number closes the table again: values already read stay, and further ones are
    // ignored.
    ReadParameters(-1);
    AddParameters(5, 7.0f);
    EXPECT_FLOAT_EQ(ParameterValues[5], 1.5f);
    Language_Z::ResetForTests();
}

TEST(ErrorLanguage_Z, TableTextsAndFallback) {
    InitTabError();
    const char* fallback = "Add an Error message in ErrorLangugage_Z";
    EXPECT_STREQ(GetStringTabError(LANG_ENGLISH, 2), "Please insert~ the %s Game Disc.");
    // This compares the pointers, not the characters: codes 2 and 3 share one text.
    EXPECT_EQ(GetStringTabError(LANG_ENGLISH, 2), GetStringTabError(LANG_ENGLISH, 3));
    EXPECT_STREQ(GetStringTabError(LANG_FRENCH, 1), " ");
    EXPECT_STREQ(GetStringTabError(LANG_FRENCH, 2), "Veuillez ins\xE9rer~ le disque %s.");
    // The last 16 bytes are compared. The accented letters take one byte each in this encoding, so
    // the byte count equals the number of letters.
    EXPECT_STREQ(GetStringTabError(LANG_SPANISH, 6) + std::strlen(GetStringTabError(LANG_SPANISH, 6)) - 16,
                 "m\xE1s informaci\xF3n.");
    EXPECT_STREQ(GetStringTabError(LANG_ITALIAN, 6), std::string("Si \xE8 verificato un errore.~ Premi il pulsante EJECT,~ estrai il disco e spegni la console.~ Per maggiori informazioni,~ consulta il manuale di istruzioni~ della console Wii.").c_str());
    // Shift-JIS: "こ" is 0x82 0xB1, "|" breaks the line.
    EXPECT_EQ(std::string(GetStringTabError(LANG_JAPANESE, 4)).rfind("\x82\xB1", 0), 0u);
    EXPECT_NE(std::string(GetStringTabError(LANG_JAPANESE, 6)).find('|'), std::string::npos);
    for (int code : {0, 7, 8, 15}) EXPECT_STREQ(GetStringTabError(LANG_ENGLISH, code), fallback) << code;
    // Portuguese has no texts, so each of its codes gives the fallback. The two checks that follow
    // use the first language and the first code out of range.
    for (int code = 0; code < 16; ++code) EXPECT_STREQ(GetStringTabError(LANG_PORTUGUESE, code), fallback);
    EXPECT_STREQ(GetStringTabError(LANG_COUNT, 2), fallback);
    EXPECT_STREQ(GetStringTabError(LANG_ENGLISH, 16), fallback);
}

}  // namespace

namespace {

TEST(Language_Z, SetLanguageMarksTheLanguageAndItsDialogueFolder) {
    Language_Z::ResetForTests();
    // A dialogue number of 0 means the language itself, so GetLanguageForWAVE answers 1. The movie
    // number is taken as given, and 0 stays 0 in the second call.
    EXPECT_EQ(SetLanguage(1, 0, 3, 1), 1);
    EXPECT_EQ(Language_Z::LangLoaded, 1);
    EXPECT_EQ(GetLanguageForWAVE(), 1);
    EXPECT_EQ(GetLanguageForMPEG(), 3);
    EXPECT_STREQ(GetLanguageDialogFolder(), "\\MUSIC\\DIALOG\\01");
    // The same language again changes only the dialogue and movie numbers.
    EXPECT_EQ(SetLanguage(1, 4, 0, 2), 1);
    EXPECT_EQ(Language_Z::LangLoadedConsole, 1);
    EXPECT_EQ(GetLanguageForWAVE(), 4);
    EXPECT_EQ(GetLanguageForMPEG(), 0);
    // A negative language takes the current one and uses it for the dialogues too.
    EXPECT_EQ(SetLanguage(-1, 0, 0, 1), 1);
    EXPECT_EQ(GetLanguageForWAVE(), 1);
    Language_Z::ResetForTests();
}

}  // namespace
