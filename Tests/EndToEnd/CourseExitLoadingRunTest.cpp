// The level change from the course back to the demo level on captured frames, headless on the
// disc's own course start-up (COURSE.VSC, played from the exit's plot): the hero walks into the
// course's change-level volume; the screen goes black, then the demo level's loading picture
// (its library declared by the start-up) fills the screen with the level's title centred at its
// top, and the demo level comes up after it. Frames are found from the trace's volume event and
// the pictures, never pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
constexpr unsigned kExitLoadingFrames = 640;

std::string ExitLoadingStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO EXIT");
    return text;
}

bool IsLoadingLit(const uint8_t* c) { return c[0] + c[1] + c[2] > 30; }
bool IsLoadingTitleWhite(const uint8_t* c) { return c[0] >= 240 && c[1] >= 240 && c[2] >= 240; }

// The demo level's loading picture whole: lit from 12 % to 80 % of the height, green at the top, blue at the
// bottom, the title in white at the top centre and nowhere else along the top.
bool IsLoadingPicture(const capframe::Picture& p) {
    const uint32_t band = uint32_t(0.12 * p.H);
    const uint8_t* top = p.At(p.W / 2, p.H / 4);
    const uint8_t* bottom = p.At(p.W / 2, p.H - 8);
    return p.Count(0, band, p.W, uint32_t(0.8 * p.H), [](const uint8_t* c) { return !IsLoadingLit(c); }) == 0 &&
           top[1] > 150 && top[1] > top[0] + 40 && bottom[2] > bottom[0] + 30 &&
           p.Count(p.W / 2 - 120, 0, p.W / 2 + 120, band, IsLoadingTitleWhite) > 300 &&
           p.Count(0, 0, p.W / 2 - 120, band, IsLoadingTitleWhite) == 0;
}
}  // namespace

TEST(CourseExitLoadingRun, TheCoursesExitShowsTheDemoLevelsLoadingPictureThenTheDemoLevel) {
    const std::string frames = std::string(TB_BUILD_DIR) + "/course-exit-loading-frames";
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    progrun::DiscCopy disc("course_exit_loading", ExitLoadingStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(input, "250*.\n100*stick=0,1\n290*.\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --frames " + std::to_string(kExitLoadingFrames) + " --disc " + disc.root.string() +
                         " --input " + input + " --trace " + trace + " --capture " + frames + " --capture-frames",
                     180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    long changed = -1;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == "CHANGELEVEL" && e.Node == traceread::NodeId("DEMO_WORLD") && changed < 0) changed = long(e.Frame);
    ASSERT_GT(changed, 0) << run.err;
    const size_t entered = run.err.find("BigFile WORLD\\COURSE.DRV: loaded");
    ASSERT_NE(entered, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded", entered), std::string::npos) << run.err;

    // After the volume: black frames first, then the loading picture for a while, then the level.
    long black = -1, picture = -1, pictureEnd = -1;
    for (long f = changed; f < long(kExitLoadingFrames); ++f) {
        const capframe::Picture p = capframe::Read(frames, unsigned(f));
        ASSERT_TRUE(p.Ok) << f;
        if (black < 0 && p.Mean() < 3.0) black = f;
        const bool loading = IsLoadingPicture(p);
        if (loading && picture < 0) picture = f;
        if (loading) pictureEnd = f;
    }
    ASSERT_GT(black, 0);
    ASSERT_GT(picture, black);
    EXPECT_GE(pictureEnd - picture, 5);
    ASSERT_LT(pictureEnd + 1, long(kExitLoadingFrames));
    // The demo level itself after the picture: no longer the picture, the screen lit.
    const capframe::Picture level = capframe::Read(frames, kExitLoadingFrames - 1);
    ASSERT_TRUE(level.Ok);
    EXPECT_FALSE(IsLoadingPicture(level));
    EXPECT_GT(level.Mean(), 20.0);
    std::filesystem::remove_all(frames);
}
