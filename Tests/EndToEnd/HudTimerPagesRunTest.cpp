// The HUD's clocks in the running program, headless with every frame captured and the trace: on the
// course, a won slide can be played again and shows its timer on the slope; taking it starts the
// countdown box at the top right (opaque: a falling countdown), which goes when the slide is won; on
// the demo level the timed run's stopwatch box (half transparent) shows there from its start to its
// finish. The disc has no font for the HUD's texts: the boxes are what the frames show.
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
bool ClockWhite(const uint8_t* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }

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

// The top-right box of the clocks, inside the screen's border strip: 0.7 to 0.95 across, 0.05 to
// 0.2 down.
size_t BoxPixels(const capframe::Picture& f, bool (*kind)(const uint8_t*)) {
    return f.Count(f.W * 71 / 100, f.H * 6 / 100, f.W * 94 / 100, f.H * 19 / 100, kind);
}
// The rows of the box's height where its translucent quad lightens the picture just inside its left
// edge against just outside it (a half-white quad over anything but white).
size_t BoxEdgeRows(const capframe::Picture& f) {
    const uint32_t x = f.W * 70 / 100;
    size_t n = 0;
    for (uint32_t y = f.H * 7 / 100; y < f.H * 18 / 100; ++y) {
        const uint8_t* in = f.At(x + 3, y);
        const uint8_t* out = f.At(x - 3, y);
        n += in[0] > out[0] + 15 && in[1] > out[1] + 15 && in[2] > out[2] + 15;
    }
    return n;
}
size_t BoxHeightRows(const capframe::Picture& f) { return f.H * 18 / 100 - f.H * 7 / 100; }

}  // namespace

TEST(HudTimerPagesRun, AWonSlidesTimerStartsTheCountdownBoxWhichGoesWhenTheSlideIsWon) {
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
    EXPECT_LT(BoxEdgeRows(before), BoxHeightRows(before) / 4);
    EXPECT_GT(BoxEdgeRows(shown), BoxHeightRows(shown) * 3 / 4);
    // The countdown falls from 32 s (the slide's 10 s at the default difficulty): the box stays plain
    // (opaque white, no red) the whole way down the slide, its last ten seconds being out of reach
    // of a slide this short.
    for (long f = timer + 14; f < won; f += 2) {
        const capframe::Picture p = capframe::Read(r.Frames, unsigned(f));
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_GT(BoxPixels(p, ClockWhite), 8000u) << f;
        EXPECT_EQ(BoxPixels(p, ClockRed), 0u) << f;
    }
    // Gone once the slide is won (faded out).
    const capframe::Picture after = capframe::Read(r.Frames, unsigned(won + 25));
    ASSERT_TRUE(after.Ok);
    EXPECT_EQ(BoxPixels(after, ClockRed), 0u);
    EXPECT_LT(BoxEdgeRows(after), BoxHeightRows(after) / 4);
}

TEST(HudTimerPagesRun, TheTimedRunShowsItsStopwatchAndSpeedAtTheTopRight) {
    const std::string startUp =
        "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
        "AddMISSION DEMO_WORLD MISSION_TIMECOUNT1\nUnlockNeed MISSION DEMO_WORLD MISSION_TIMECOUNT1 ALWAYS\nSouRCe PLAYDEMO.VSC\n";
    const unsigned frames = kClockIdle + 22 + 60 + 4 + 140;
    const ClockRun r = PlayClock("hud-clock-timed", startUp,
                                 std::to_string(kClockIdle) + "*.\n22*stick=1,0\n60*stick=0,1\n4*A stick=0,1\n140*stick=0,1\n", frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = ClockEvent(r.Trace, "STARTED", "TIMECOUNT");
    ASSERT_GT(started, 0) << "the timed run did not start";
    const long won = ClockEvent(r.Trace, "WON", "TIMECOUNT");
    ASSERT_GT(won, started + 25) << "the timed run was not won";
    // The box from the start (faded in) to the finish, not before, and gone once the run is removed.
    for (long f = started + 14; f < won; f += 3) {
        const capframe::Picture shown = capframe::Read(r.Frames, unsigned(f));
        ASSERT_TRUE(shown.Ok) << f;
        EXPECT_GT(BoxEdgeRows(shown), BoxHeightRows(shown) * 3 / 4) << f;
    }
    const capframe::Picture before = capframe::Read(r.Frames, unsigned(started - 3));
    const capframe::Picture after = capframe::Read(r.Frames, unsigned(won + 20));
    ASSERT_TRUE(before.Ok && after.Ok);
    EXPECT_LT(BoxEdgeRows(before), BoxHeightRows(before) / 4);
    EXPECT_LT(BoxEdgeRows(after), BoxHeightRows(after) / 4);
}
