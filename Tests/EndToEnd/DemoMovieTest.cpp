// The demo disc's caution video, made by our movie tool: played through the console's movies (its
// colours show in the pillarboxed rectangle, in order, and the console goes on after it), and by the
// whole program from its start-up script.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovie_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoftMovieCanvas.h"

namespace {

namespace fs = std::filesystem;

using progrun::Count;
using progrun::DiscCopy;
using progrun::ProgramRun;
using progrun::RunHeadless;

// Long enough for the start-up script, read by the reading thread (each headless frame waits for
// it), and two caution videos of two seconds at 60 frames a second.
constexpr int LongRun = 600;

const char* const CautionEnded = "Movie VIDEOS\\PAL\\Caution_UK ended at frame 50 of 50\n";

TEST(DemoMovieProgram, TheStartUpScriptPlaysTheCautionVideoToItsEndAndTheProgramStopsCleanly) {
    ProgramRun run = RunHeadless(TestBuildPath("/disc").c_str(), LongRun);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, CautionEnded), 1u) << run.err;
    EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
}

TEST(DemoMovieProgram, TheScriptGoesOnWithItsNextLineWhenTheVideoEnds) {
    // The second line waits behind the first video's console pause, then plays it again.
    DiscCopy disc("demo_movie_disc", "PlayCautionMovie\nPlayCautionMovie\n");
    ProgramRun run = RunHeadless(disc.root.string(), LongRun);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, CautionEnded), 2u) << run.err;
}

TEST(DemoMovieProgram, AMissingVideoDoesNotHoldTheLaterLines) {
    // The missing video is stopped with its console pause lowered, so the caution video still plays.
    DiscCopy disc("demo_movie_disc", "PlayMOVie VIDEOS\\NoSuchMovie\nPlayCautionMovie\n");
    ProgramRun run = RunHeadless(disc.root.string(), LongRun);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, " ended at frame "), 1u) << run.err;
    EXPECT_EQ(Count(run.err, CautionEnded), 1u) << run.err;
}

TEST(DemoMovieProgram, CapturedFramesShowTheVideoInItsPillarboxedRectangle) {
    // A 16:9 screen: the 4:3 video 480 pixels wide from x = 80, black bars beside it; the
    // embedded buffer's 480 lines are shown on the PAL frame's 574.
    DiscCopy disc("demo_movie_disc", "SwitchScreenMode 1\nPlayCautionMovie\n");
    const fs::path capture = fs::temp_directory_path() / ("demo_movie_frames_" + std::to_string(::getpid()));
    fs::remove_all(capture);
    ProgramRun run = RunHeadless(disc.root.string(), 200, " --capture " + capture.string() + " --capture-frames");
    ASSERT_EQ(run.status, 0) << run.err;
    struct Shown {
        u32 frame;
        char colour;
    };
    std::vector<Shown> shown;
    int checked = 0;
    for (u32 frame = 1; frame <= 200; ++frame) {
        std::vector<uint8_t> rgb;
        uint32_t w = 0, h = 0;
        char name[32];
        std::snprintf(name, sizeof(name), "frame_%06u.png", frame);
        if (!pngread::ReadFile((capture / name).string(), rgb, w, h)) continue;
        ASSERT_EQ(w, 640u);
        auto at = [&](u32 x, u32 y) { return &rgb[(size_t(y) * w + x) * 3]; };
        auto colour = [](const uint8_t* c) {
            return c[0] > 200 && c[1] < 40 && c[2] < 40   ? 'R'
                   : c[1] > 200 && c[0] < 40 && c[2] < 40 ? 'G'
                   : c[2] > 200 && c[0] < 40 && c[1] < 40 ? 'B'
                   : c[0] + c[1] + c[2] < 12              ? 'K'
                                                          : '?';
        };
        const char middle = colour(at(320, h / 2));
        if (middle == 'K') continue;  // before or after the video
        SCOPED_TRACE(name);
        // Every row of the picture: its colour from x = 84 to 555, black outside 76 .. 563.
        for (u32 y : {4u, h / 4, h / 2, h - 5}) {
            for (u32 x : {84u, 200u, 440u, 555u}) EXPECT_EQ(colour(at(x, y)), middle) << x << " " << y;
            for (u32 x : {0u, 40u, 76u, 564u, 600u, 639u}) EXPECT_EQ(colour(at(x, y)), 'K') << x << " " << y;
        }
        ++checked;
        if (shown.empty() || shown.back().colour != middle) shown.push_back({frame, middle});
    }
    fs::remove_all(capture);
    // Red, green, then blue, two thirds of a second (33 frames at 50 a second) each.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].colour, 'R');
    EXPECT_EQ(shown[1].colour, 'G');
    EXPECT_EQ(shown[2].colour, 'B');
    EXPECT_NEAR(double(shown[1].frame - shown[0].frame), 33.0, 2.0);
    EXPECT_NEAR(double(shown[2].frame - shown[1].frame), 33.0, 2.0);
    EXPECT_NEAR(checked, 100, 3);
}

TEST(DemoMovieProgram, AShortRunStopsCleanlyWhileTheVideoPlays) {
    ProgramRun run = RunHeadless(TestBuildPath("/disc").c_str(), 120);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
}

TEST(DemoMovie, CautionVideoOfTheDemoDiscPlaysThrough) {
    ResetProgramState();
    Language_Z::ResetForTests();
    MovieHostReset();
    DVDHostSetRoot(TestBuildPath("/disc").c_str());
    Renderer_Z::ScreenRatio = 16.0f / 9.0f;
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    gData.PlatformFlags = 0x181;
    Language_Z::LangLoaded = LANG_ENGLISH;
    ManipulatorManager_Z manips;
    gData.ManipulatorMgr = &manips;
    GCMovie_Z movies;
    gData.MovieMgr = &movies;
    ASSERT_TRUE(movies.Init());
    ASSERT_EQ(cons.InterpCommand("PlayCautionMovie", CONSOLE_SOURCE_SCRIPT), 1);
    ASSERT_TRUE(movies.IsPlaying());
    EXPECT_TRUE(cons.IsFlagEnable(CONSOLE_PAUSED));

    // Red, green and blue for two thirds of a second each, at 50 frames a second.
    SoftCanvas canvas;
    int frame = 0;
    std::vector<char> seen;
    while (movies.IsPlaying() && frame < 500) {
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 50);
        manips.Update(1.0f / 50.0f);
        movies.DrawMovies({0, 0, 640, 480}, canvas);
        ++frame;
        const u8* c = canvas.At(320, 240);
        char colour = c[0] > 200 && c[1] < 40 ? 'R' : c[1] > 200 && c[0] < 40 ? 'G' : c[2] > 200 && c[0] < 40 ? 'B' : '?';
        if (canvas.pictures > 0 && (seen.empty() || seen.back() != colour)) seen.push_back(colour);
        if (canvas.pictures > 0) {
            EXPECT_EQ(canvas.At(40, 240)[0] + canvas.At(600, 240)[1], 0) << frame;  // the bars
            EXPECT_EQ(canvas.At(81, 240)[0] + canvas.At(81, 240)[1] + canvas.At(81, 240)[2] > 200, true) << frame;
        }
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "RGB");
    EXPECT_NEAR(frame, 100, 3);
    EXPECT_FALSE(cons.IsFlagEnable(CONSOLE_PAUSED));
    movies.Shut();
    gData.MovieMgr = nullptr;
    gData.ManipulatorMgr = nullptr;
    gData.Cons = nullptr;
    MovieHostReset();
}

}  // namespace

// The main menu's debug video list on the disc: the front end's start-up (FRONTEND.VSC, and User.vsc,
// which boots the same front end) declares five videos, each of which the disc holds in both video
// standards, so the list plays what it shows on either console; five lay out in rows of three and two.
TEST(DemoMovie, TheFrontEndsDebugVideoListNamesFiveVideosTheDiscHoldsInBothStandards) {
    for (const char* script : {"FRONTEND.VSC", "User.vsc"}) {
        std::string text;
        ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/" + script, text)) << script;
        std::vector<std::string> videos;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string command, name;
            if (words >> command >> name && command == "AddMpegMenu") videos.push_back(name);
        }
        EXPECT_EQ(videos.size(), 5u) << script;
        for (std::string v : videos) {
            for (char& c : v)
                if (c == '\\') c = '/';
            for (const char* standard : {"PAL", "NTSC"})
                EXPECT_TRUE(fs::exists(progrun::DemoDisc() + "/VIDEOS/" + standard + "/" + v + ".BIK")) << script << " " << v << " " << standard;
        }
    }
}
