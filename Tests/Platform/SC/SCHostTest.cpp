// The settings file of the settings stand-in: values taken, unknown settings and bad values refused
// with the line and what is wrong.
#include "Platform/SC/SCHost.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/SC/SC.h"

namespace {

// Parses small settings texts with SCHostParseSettings and checks either the resulting fields or
// the error message. A good text fills the SCHostSettings passed in; a bad one returns false,
// names the line and what was wrong, and leaves the language at its default.
TEST(SCHost, ReadsEverySetting) {
    SCHostSettings s;
    std::string error;
    // Values ignore case, and the comment and the key.A line pass without an error.
    ASSERT_TRUE(SCHostParseSettings("language = French\naspect = 16:9\n# note\nsound = mono\nprogressive = on\n"
                                    "video = ntsc\nkey.A = Return\n",
                                    s, error))
        << error;
    EXPECT_EQ(s.language, SC_LANG_FRENCH);
    EXPECT_EQ(s.aspect, SC_ASPECT_RATIO_16x9);
    EXPECT_EQ(s.soundMode, SC_SOUND_MODE_MONO);
    EXPECT_EQ(s.progressive, 1);
    EXPECT_FALSE(s.pal);
}

TEST(SCHost, ABadValueIsNamedAsAValueAndAnUnknownSettingAsASetting) {
    // A name without an equals sign counts as having an empty value, while an unknown setting is
    // quoted as its whole line.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"language = klingon\n", "line 1: \"klingon\" is not a value of the setting \"language\""},
        {"\naspect = 5:4\n", "line 2: \"5:4\" is not a value of the setting \"aspect\""},
        {"sound = loud\n", "\"loud\" is not a value of the setting \"sound\""},
        {"progressive\n", "\"\" is not a value of the setting \"progressive\""},
        {"video = secam\n", "\"secam\" is not a value of the setting \"video\""},
        {"colour = blue\n", "line 1: unknown setting \"colour = blue\""},
    };
    for (const auto& c : cases) {
        // Fresh settings for each case, so the comparison with defaults below is not affected by
        // an earlier text.
        SCHostSettings s;
        std::string error;
        EXPECT_FALSE(SCHostParseSettings(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(s.language, SCHostSettings{}.language);  // nothing taken
    }
}

}  // namespace
