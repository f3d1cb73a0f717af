// The HUD's clocks in the running program, headless with every frame captured and the trace: on the
// course, a won slide shows its timer on the slope; taking it starts the countdown box at the top
// right, which blinks red in the second half of each of its last ten seconds and goes when the slide
// is won; on the demo level the timed run shows its stopwatch and speed there from its start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kClockIdle = 90;

bool ClockRed(const uint8_t* c) { return c[0] > 120 && c[1] < 50 && c[2] < 50; }
bool ClockLight(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

struct ClockRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    std::string Frames;
};

ClockRun PlayClock(const char* tag, const std::string& startUp, const std::string& input, unsigned frames) {
    ClockRun r;
    progrun::DiscCopy disc(tag, startUp);
    r.Frames = std::string(TB_BUILD_DIR) + "/" + tag;
    std::filesystem::remove_all(r.Frames);
    std::filesystem::create_directories(r.Frames);
    const std::string script = r.Frames + "/input.txt", trace = r.Frames + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, input));
    r.Run = progrun::Run("--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " + script +
                             " --trace " + trace + " --capture " + r.Frames + " --capture-frames",
                         300);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

long ClockEvent(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == 1) return long(e.Frame);
    return -1;
}

// The top-right box of the clocks (0.75 to 1 across, 0 to 0.15 down).
size_t BoxPixels(const capframe::Picture& f, bool (*kind)(const uint8_t*)) {
    return f.Count(f.W * 3 / 4 + 4, 2, f.W - 4, f.H * 15 / 100 - 2, kind);
}

}  // namespace

TEST(HudTimerPagesRun, AWonSlidesTimerStartsTheCountdownBoxThatBlinksRedInItsLastTenSeconds) {
    // The slide declared, opened and already won once (the raft's rule needs it and is forced).
    const std::string startUp =
        "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
        "AddLevel COURSE_WORLD COURSE 0 2\n"
        "AddMISSION COURSE_WORLD MISSION_RAFT1\nAddMISSION COURSE_WORLD MISSION_GLISSADE1\n"
        "UnlockNeed MISSION COURSE_WORLD MISSION_GLISSADE1 ALWAYS\n"
        "UnlockNeed MISSION COURSE_WORLD MISSION_RAFT1 MISSION COURSE_WORLD MISSION_GLISSADE1\n"
        "ForceUnLock MISSION COURSE_WORLD MISSION_RAFT1\n"
        "PlayLevel COURSE P_KAVO SLIDE\n";
    const ClockRun r = PlayClock("hud-clock-slide", startUp, std::to_string(kClockIdle) + "*.\n300*stick=0,1\n", kClockIdle + 300);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = ClockEvent(r.Trace, "STARTED", "GLISSADE");
    const long timer = ClockEvent(r.Trace, "TIMERSTART", "GLISSADE");
    const long won = ClockEvent(r.Trace, "WON", "GLISSADE");
    ASSERT_GE(started, 0) << "the slide did not start";
    ASSERT_GT(timer, started) << "the timer was not taken";
    ASSERT_GT(won, timer) << "the slide was not won";
    // No box before the timer; the box with the time once it faded in.
    const capframe::Picture before = capframe::Read(r.Frames, unsigned(timer - 2));
    const capframe::Picture shown = capframe::Read(r.Frames, unsigned(timer + 20));
    ASSERT_TRUE(before.Ok && shown.Ok);
    EXPECT_EQ(BoxPixels(before, ClockLight), 0u);
    EXPECT_GT(BoxPixels(shown, ClockLight), 30u);
    // 12 s from the timer: above 10 s the first 2 s (100 frames at 50 per second) are never red;
    // below, some frames red and some not.
    size_t redEarly = 0, redLate = 0, plainLate = 0;
    for (long f = timer + 14; f < timer + 95 && f < won; ++f) redEarly += BoxPixels(capframe::Read(r.Frames, unsigned(f)), ClockRed) > 200;
    for (long f = timer + 105; f < won - 2; ++f) {
        const bool red = BoxPixels(capframe::Read(r.Frames, unsigned(f)), ClockRed) > 200;
        redLate += red, plainLate += !red;
    }
    EXPECT_EQ(redEarly, 0u);
    EXPECT_GT(redLate, 10u);
    EXPECT_GT(plainLate, 10u);
    // Gone once the slide is won (faded out).
    const capframe::Picture after = capframe::Read(r.Frames, unsigned(won + 25));
    ASSERT_TRUE(after.Ok);
    EXPECT_EQ(BoxPixels(after, ClockRed), 0u);
    EXPECT_EQ(BoxPixels(after, ClockLight), 0u);
}

TEST(HudTimerPagesRun, TheTimedRunShowsItsStopwatchAndSpeedAtTheTopRight) {
    const std::string startUp =
        "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
        "AddMISSION DEMO_WORLD MISSION_TIMECOUNT1\nUnlockNeed MISSION DEMO_WORLD MISSION_TIMECOUNT1 ALWAYS\nSouRCe PLAYDEMO.VSC\n";
    const unsigned frames = kClockIdle + 22 + 60 + 4 + 120;
    const ClockRun r = PlayClock("hud-clock-timed", startUp,
                                 std::to_string(kClockIdle) + "*.\n22*stick=1,0\n60*stick=0,1\n4*A stick=0,1\n120*stick=0,1\n", frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = ClockEvent(r.Trace, "STARTED", "TIMECOUNT");
    ASSERT_GT(started, 0) << "the timed run did not start";
    const capframe::Picture before = capframe::Read(r.Frames, unsigned(started - 3));
    const capframe::Picture shown = capframe::Read(r.Frames, unsigned(started + 30));
    const capframe::Picture later = capframe::Read(r.Frames, unsigned(started + 80));
    ASSERT_TRUE(before.Ok && shown.Ok && later.Ok);
    EXPECT_EQ(BoxPixels(before, ClockLight), 0u);
    EXPECT_GT(BoxPixels(shown, ClockLight), 30u);
    // The stopwatch runs: its digits differ a second later.
    size_t changed = 0;
    const uint32_t x0 = shown.W * 3 / 4, y1 = shown.H * 15 / 100;
    for (uint32_t y = 0; y < y1; ++y)
        for (uint32_t x = x0; x < shown.W; ++x) changed += ClockLight(shown.At(x, y)) != ClockLight(later.At(x, y));
    EXPECT_GT(changed, 10u);
}
