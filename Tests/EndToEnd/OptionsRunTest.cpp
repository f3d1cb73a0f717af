// The options and the credits in the running program. No front end reaches them yet, so the runs
// open them the way the pause menu's runs do: on the demo level the pause button opens the pause
// menu, OPTIONS (down twice, past the status page, A) opens the options main page with SOUND selected.
//   - A opens the sound page with the music bar selected; right raises the music volume one step a
//     press and the sound manager's music volume follows at once; back puts the volumes back.
//   - Up wraps to CREDITS; A opens the credits, which read their lines once and scroll 50 units a
//     second; back returns to the options main page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {
progrun::ProgramRun OptionsRun(const char* name, const std::string& keys, int frames) {
    // The demo hero's start-up with the English texts (the credit lines are texts).
    progrun::DiscCopy disc(name, std::string("SetLanguage 1\n") + progrun::kDemoHeroStartUp);
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, "60*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*A\n60*.\n" + keys));
    return progrun::Run("--headless --no-raster --frames " + std::to_string(frames) + " --disc " + disc.root.string() +
                            " --input " + input,
                        180);
}

// The "Options changed|restored: music M ..." lines, in order.
std::vector<std::string> OptionsLines(const std::string& log) {
    std::vector<std::string> out;
    for (size_t at = log.find("Options "); at != std::string::npos; at = log.find("Options ", at + 1))
        out.push_back(log.substr(at, log.find('\n', at) - at));
    return out;
}
}  // namespace

TEST(OptionsRun, TheMusicSliderRaisesTheMusicAtOnceAndBackPutsItBack) {
    const progrun::ProgramRun run =
        OptionsRun("options_sound", "3*A\n60*.\n3*RIGHT\n20*.\n3*RIGHT\n20*.\n3*B\n60*.\n", 490);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << run.err;
    const std::vector<std::string> expected = {
        "Options changed: music 9 effects 8 voices 8 (sound manager music 0.5625)",
        "Options changed: music 10 effects 8 voices 8 (sound manager music 0.6250)",
        "Options restored: music 8 effects 8 voices 8 (sound manager music 0.5000)",
    };
    EXPECT_EQ(OptionsLines(run.err), expected) << run.err;
    EXPECT_EQ(run.err.find("inconnu"), std::string::npos) << run.err;
}

TEST(OptionsRun, TheCreditsReadTheirLinesOnceAndScrollFiftyUnitsASecond) {
    const progrun::ProgramRun run = OptionsRun("options_credits", "3*UP\n20*.\n3*A\n200*.\n3*B\n60*.\n", 600);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Credits: 27 lines, the end at line 27, the first \"TAMBOURELLE\""), 1u) << run.err;
    // The first line's place once a second: 50 units higher a second later.
    std::vector<std::pair<double, double>> places;
    for (size_t at = run.err.find("Credits at "); at != std::string::npos; at = run.err.find("Credits at ", at + 1)) {
        double t = 0.0, y = 0.0;
        if (std::sscanf(run.err.c_str() + at, "Credits at %lf s: line 0 at y %lf", &t, &y) == 2) places.push_back({t, y});
    }
    ASSERT_GE(places.size(), 2u) << run.err;
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_NEAR(places[i - 1].second - places[i].second, 50.0 * (places[i].first - places[i - 1].first), 0.2);
    EXPECT_NE(run.err.find("Dialog 48: button 540 selected by the keys"), std::string::npos) << run.err;
}
