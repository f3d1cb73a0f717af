// The options and the credits in the running program. No front end reaches them yet, so the runs
// open them the way the pause menu's runs do: on the demo level the pause button opens the pause
// menu, OPTIONS (down twice, past the status page, A) opens the options main page with SOUND selected.
//   - A opens the sound page with the music bar selected; right raises the music volume one step a
//     press and the sound manager's music volume follows at once; back puts the volumes back.
//   - Up wraps to CREDITS; A opens the credits, which read their lines once and scroll 50 units a
//     second; back returns to the options main page. On captured frames (the disc's own start-up,
//     whose interface font draws them) the first line's pixels rise 50 units a second, and a second
//     run beside it gives the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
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

namespace {
// The credits' text is pure white (its black and grey copies lie under it); nothing else on the demo
// level is.
bool IsCreditsWhite(const uint8_t* c) { return c[0] >= 250 && c[1] >= 250 && c[2] >= 250; }

// The highest row of the picture's middle columns holding at least 3 white pixels; -1 for none.
int CreditsTop(const capframe::Picture& p, size_t& white) {
    white = p.Count(120, 0, 520, p.H, IsCreditsWhite);
    for (uint32_t y = 0; y < p.H; ++y)
        if (p.Count(120, y, 520, y + 1, IsCreditsWhite) >= 3) return int(y);
    return -1;
}
}  // namespace

// On the disc's own start-up (the interface's font loaded), the credits drawn: once its first line
// shows whole, it stands 50 units (60 rows of the 576-row picture) higher a second (50 frames) later,
// a little higher each frame in between.
TEST(OptionsRun, TheCreditsFirstLineRisesFiftyUnitsASecondOnTheCapturedFrames) {
    // Two runs side by side on the same input, each with its own storage and frames: the second's
    // frames must be the first's, byte for byte.
    TempDir dirs[2];
    std::string frameDirs[2], args[2];
    progrun::ProgramRun runs[2];
    constexpr unsigned kFirst = 545, kLast = 700;
    for (int i = 0; i < 2; ++i) {
        frameDirs[i] = std::string(TB_BUILD_DIR) + "/options-credits-frames" + std::to_string(i);
        std::filesystem::remove_all(frameDirs[i]);
        std::filesystem::create_directories(frameDirs[i]);
        // The level is up by frame 250; the credits open with the A of frames 536-538.
        ASSERT_TRUE(progrun::WriteText(dirs[i].Path() + "/input.txt",
                                       "250*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*A\n60*.\n3*UP\n20*.\n3*A\n200*.\n"));
        args[i] = "--nand " + dirs[i].Path() + "/nand --headless --frames " + std::to_string(kLast) + " --disc " +
                  progrun::DemoDisc() + " --input " + dirs[i].Path() + "/input.txt --capture " + frameDirs[i] +
                  " --capture-frames";
    }
    std::thread beside([&] { runs[1] = progrun::Run(args[1], 300); });
    runs[0] = progrun::Run(args[0], 300);
    beside.join();
    const std::string& frames = frameDirs[0];
    const progrun::ProgramRun& run = runs[0];
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(runs[1].status, 0) << runs[1].err;
    for (unsigned f = kFirst; f <= kLast; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        std::string a, b;
        ASSERT_TRUE(progrun::ReadText(frameDirs[0] + name, a) && progrun::ReadText(frameDirs[1] + name, b)) << f;
        ASSERT_EQ(a, b) << "frame " << f << " differs between the two runs";
    }
    EXPECT_EQ(progrun::Count(run.err, "Credits: 27 lines, the end at line 27, the first \"TAMBOURELLE\""), 1u) << run.err;
    std::vector<int> tops(kLast + 1, -1);
    std::vector<size_t> whites(kLast + 1, 0);
    unsigned shown = 0;  // the first frame with the first line whole
    std::string trace;
    for (unsigned f = kFirst; f <= kLast; ++f) {
        const capframe::Picture p = capframe::Read(frames, f);
        ASSERT_TRUE(p.Ok) << f;
        tops[f] = CreditsTop(p, whites[f]);
        if (!shown && whites[f] >= 600) shown = f;
        trace += std::to_string(f) + ":" + std::to_string(whites[f]) + "/" + std::to_string(tops[f]) + " ";
    }
    ASSERT_GT(shown, kFirst) << trace;
    ASSERT_LE(shown + 50, kLast) << trace;
    EXPECT_NEAR(tops[shown] - tops[shown + 50], 60, 2) << trace;
    for (unsigned f = shown + 5; f <= shown + 50; f += 5) EXPECT_LT(tops[f], tops[f - 5]) << f << " " << trace;
    // Two lines below the first, the "BITMAP_TAMBOURELLE" line draws the interface's emblem over the
    // magenta hero: its green half shows below the first line, where the picture before had none.
    const capframe::Picture before = capframe::Read(frames, kFirst), emblem = capframe::Read(frames, shown + 50);
    ASSERT_TRUE(before.Ok && emblem.Ok);
    const auto greenish = [](const uint8_t* c) { return c[1] > c[0] + 5 && c[1] >= c[2]; };
    const uint32_t below = uint32_t(tops[shown + 50]) + 30;
    const size_t was = before.Count(280, below, 360, 576, greenish), is = emblem.Count(280, below, 360, 576, greenish);
    EXPECT_GT(is, 400u) << was << " " << is << " " << trace;
    EXPECT_GT(is, was + 400) << was << " " << is << " " << trace;
    for (const std::string& d : frameDirs) std::filesystem::remove_all(d);
}
