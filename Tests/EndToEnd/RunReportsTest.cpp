// What used to fail without a word in a whole-program run, headless: a start-up or level script
// with no command, a game set up on a world that is not loaded, a log file that refuses its
// writes; and what the captured frames show: exactly the run's frames, the level drawn from its
// own camera from its first frame on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

using progrun::Count;

const char* const kLevelStartUp = progrun::kDemoLevelStartUp;

// Scripts that leave the screen black get one clear line each, and the run ends cleanly.
TEST(RunReports, EmptyScriptsAndAnUnknownWorldAreSaidInOneLineEach) {
    struct Case {
        const char* name;
        const char* startUp;
        const char* levelScript;  // PLAYFREE.VSC, or null for the disc's own
        const char* line;
    };
    const Case cases[] = {
        {"an empty start-up script", "", nullptr, "Warning: script User.vsc is empty: no command in it\n"},
        {"a start-up script of comments", "// nothing yet\n\n/* still nothing */\n", nullptr,
         "Warning: script User.vsc is empty: no command in it\n"},
        {"an empty play script", kLevelStartUp, "", "Warning: script PLAYFREE.VSC is empty: no command in it\n"},
        {"an unknown world", kLevelStartUp, "SetGame DEMO 1\nActivateGame DEMO\n",
         "Error: PLAYFREE.VSC line 1: SetGame: no world named DEMO is loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progrun::DiscCopy disc("run_reports_scripts", c.startUp);
        if (c.levelScript) {
            ASSERT_TRUE(progrun::WriteText((disc.root / "PLAYFREE.VSC").string(), c.levelScript));
        }
        const progrun::ProgramRun run = progrun::RunHeadless(disc.root.string(), 60);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Count(run.err, c.line), 1u) << run.err;
        EXPECT_EQ(Count(run.err, "Warning:") + Count(run.err, "Error:"), 1u) << run.err;
        EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
    }
}

// One byte changed in the class identifier of the demo level's first resource: the resource is
// left out with one error line naming the file, the resource and the class, and the rest loads.
TEST(RunReports, AnUnknownClassInTheLevelFileIsReportedOnce) {
    std::string level;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/WORLD/DEMO.DRV", level));
    ASSERT_GT(level.size(), 2048u + 24u);
    // The first chunk starts at sector 1 with the first resource's header: size, link size, data
    // size, packed, class identifier, resource identifier (big-endian words).
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(level[at])) << 24 | uint32_t(uint8_t(level[at + 1])) << 16 |
               uint32_t(uint8_t(level[at + 2])) << 8 | uint32_t(uint8_t(level[at + 3]));
    };
    level[2048 + 16 + 3] = char(level[2048 + 16 + 3] ^ 0x01);
    const uint32_t cls = word(2048 + 16), rsc = word(2048 + 20);
    progrun::DiscCopy disc("run_reports_class", kLevelStartUp);
    disc.Write("WORLD/DEMO.DRV", std::vector<uint8_t>(level.begin(), level.end()));
    const progrun::ProgramRun run = progrun::RunHeadless(disc.root.string(), 40);
    EXPECT_EQ(run.status, 0) << run.err;
    char line[160];
    std::snprintf(line, sizeof line, "Error: BigFile WORLD\\DEMO.DRV: resource %08x has the unknown class %08x: left out", rsc,
                  cls);
    EXPECT_EQ(Count(run.err, line), 1u) << line << "\n" << run.err;
    EXPECT_EQ(Count(run.err, "unknown class"), 1u) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded, "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Warning:"), std::string::npos) << run.err;
}

// A log file whose writes fail: said once on standard error, the run goes on to its end, and the
// exit status is not a success.
TEST(RunReports, ALogFileThatCannotBeWrittenIsSaidOnceAndTheRunFails) {
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    progrun::DiscCopy disc("run_reports_log", "NoSuchCommand\n");
    const progrun::ProgramRun run = progrun::Run("--headless --frames 30 --log /dev/full --disc " + disc.root.string(), 120);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(Count(run.err, "OS: cannot write the log file /dev/full (No space left on device)"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "cannot write the log"), 1u) << run.err;
    // Standard error keeps the whole debug output.
    EXPECT_NE(run.err.find("Error: User.vsc line 1: unknown command NoSuchCommand"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;

    // A log that can be written leaves the status at 0.
    TempDir dir;
    const progrun::ProgramRun good =
        progrun::Run("--headless --frames 30 --log " + dir.Path() + "/run.log --disc " + disc.root.string(), 120);
    EXPECT_EQ(good.status, 0) << good.err;
}

struct Picture {
    std::vector<uint8_t> Rgb;
    uint32_t W = 0, H = 0;
    bool Ok = false;
    double Mean() const {
        double sum = 0;
        for (uint8_t v : Rgb) sum += v;
        return Rgb.empty() ? 0.0 : sum / double(Rgb.size());
    }
};

Picture ReadPicture(const std::string& dir, unsigned frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
    Picture p;
    p.Ok = pngread::ReadFile(dir + name, p.Rgb, p.W, p.H);
    return p;
}

std::vector<std::string> PngNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// --frames N with --capture-frames: N pictures, frames 1 to N, the last one the level as the run
// left it (not a black frame of the power-off); and the level is seen from its camera as soon as the
// lines its activation queues have run: the game's own camera shows for at most four frames.
TEST(RunReports, TheCapturedFramesAreTheRunsOwnAndTheLevelStartsOnItsCamera) {
    const unsigned frames = 45;
    progrun::DiscCopy disc("run_reports_capture", kLevelStartUp);
    TempDir capture;
    const progrun::ProgramRun run = progrun::RunHeadless(
        disc.root.string(), int(frames), " --capture " + capture.Path() + " --capture-frames");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;

    const std::vector<std::string> names = PngNames(capture.Path());
    ASSERT_EQ(names.size(), frames) << run.err;
    EXPECT_EQ(names.front(), "frame_000001.png");
    char last[32];
    std::snprintf(last, sizeof last, "frame_%06u.png", frames);
    EXPECT_EQ(names.back(), last);

    const Picture end = ReadPicture(capture.Path(), frames);
    ASSERT_TRUE(end.Ok);
    ASSERT_GT(end.Mean(), 20.0) << "the last captured frame is black";
    // The game starts on its own camera; the play script's next line switches the free camera on at
    // the level's camera once the activation's queued lines ("STF", "UnMuteSounds", and the mission
    // manager's "StartFadeFromBlack" at the end of the activation) have run, a line a frame. From
    // then on, with the camera at rest, every frame is the very picture of the last.
    constexpr unsigned kGameCameraFrames = 4;
    unsigned first = 0;
    for (unsigned f = 1; f <= frames && !first; ++f) {
        const Picture p = ReadPicture(capture.Path(), f);
        ASSERT_TRUE(p.Ok) << f;
        if (p.Mean() > 2.0) first = f;
    }
    ASSERT_GT(first, 0u);
    ASSERT_LT(first + kGameCameraFrames, frames);
    for (unsigned f = first + kGameCameraFrames; f <= frames; ++f) {
        const Picture p = ReadPicture(capture.Path(), f);
        ASSERT_TRUE(p.Ok) << f;
        // The level's crates pulse and its near collectables turn: the view is the same but for
        // a few of its pixels.
        ASSERT_EQ(p.Rgb.size(), end.Rgb.size());
        size_t differ = 0;
        for (size_t i = 0; i < p.Rgb.size(); ++i) differ += p.Rgb[i] != end.Rgb[i];
        EXPECT_LT(differ, p.Rgb.size() / 50) << "frame " << f << " is not the view of the level's camera";
    }
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, frames - 5) << "the level is shown too late to compare";
}

}  // namespace
