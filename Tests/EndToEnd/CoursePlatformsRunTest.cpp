// The course's crumbling platform (Data/levels/course/platforms.scene: IT_TIMED_PLATFORM_G, a
// skinned slab whose top is 0.6 m over the floor, standing on it through its skeleton's box). A
// scripted run from its station ("PlayLevel COURSE P_KAVO CRUMBLE": 1.7 m before its near edge,
// facing it): the run and a jump land the hero on it; 1 s after he stands on it, it gives way and
// he falls through to the floor; he walks back out, waits, and more than 5 s after the first
// landing his second jump finds it solid again, and it gives way once more 1 s later. Headless,
// read from the per-frame trace (--trace) only (--no-raster).
//
// The two platforms moving in step (platforms.scene: two platform groups showing the yellow plate
// of Data/characters/stepper, which rises and sinks every 2 s): a drawn run from their station
// ("PlayLevel COURSE P_KAVO STEPS"). The hero waits with the near group before him (the far one
// beyond the clipping's reach, stopped), walks up to the far one (which starts in step, the near
// one behind him stopping), and walks back to face the near one again (which starts in step
// again). The phase of each plate's rise and fall, read from the captured frames over a whole
// period while it moves and he stands, is the same for both and for both visits of the near one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kCrumbleIdle = 90;
constexpr double kSlabTop = 0.6, kSlabX = -3.0, kSlabNear = 5.4, kSlabFar = 6.6;
const char* const kCrumbleInput =
    "40*stick=0,1\n2*A stick=0,1\n34*stick=0,1\n74*.\n70*stick=0,-1\n100*.\n40*stick=0,1\n2*A stick=0,1\n34*stick=0,1\n100*.\n";
constexpr unsigned kCrumbleFrames = kCrumbleIdle + 40 + 2 + 34 + 74 + 70 + 100 + 40 + 2 + 34 + 100;

// The first frame from `from` on where the hero stands (not in the air) on the slab's top.
long StandsOnSlab(const traceread::Trace& t, unsigned from) {
    for (const traceread::Line& l : t.Lines)
        if (l.Frame >= from && l.HasCreature && (l.State == "WALK" || l.State == "WAIT") && l.Y > kSlabTop - 0.02 &&
            l.Z > kSlabNear && l.Z < kSlabFar)
            return long(l.Frame);
    return -1;
}

TEST(CoursePlatformsRun, TheCrumblingPlatformGivesWayASecondAfterTheHeroStandsOnItAndIsSolidAgainFiveSecondsLater) {
    progrun::DiscCopy disc("course_crumble", "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                                             "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO CRUMBLE\n");
    TempDir dir;
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", std::to_string(kCrumbleIdle) + "*.\n" + kCrumbleInput));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kCrumbleFrames) + " --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt --trace " + dir.Path() +
                                                     "/trace.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(dir.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "WAIT", "FALL", "WAIT", "RUN", "WAIT", "RUN", "JUMP", "WAIT", "FALL", "WAIT"}, kCrumbleIdle,
                                kCrumbleFrames - 1))
        << t.StatesBetween(kCrumbleIdle, kCrumbleFrames);
    const traceread::Line* first = t.At(kCrumbleIdle);
    ASSERT_TRUE(first && first->HasCreature);
    const double step = first->Step;
    ASSERT_GT(step, 0.0);

    // On it, then through it 1 s later, down on the floor under it.
    const long landed = StandsOnSlab(t, kCrumbleIdle);
    ASSERT_GT(landed, 0) << t.StatesBetween(kCrumbleIdle, kCrumbleFrames);
    EXPECT_NEAR(t.At(unsigned(landed))->X, kSlabX, 0.01);
    const long fell = t.FirstIn("FALL", unsigned(landed));
    ASSERT_GT(fell, landed);
    EXPECT_NEAR(double(fell - landed) * step, 1.0, 0.15);
    // Until then on its top, riding it as it shakes and sinks its 10 cm while it gives way.
    for (long f = landed; f < fell; ++f) {
        EXPECT_LT(t.At(unsigned(f))->Y, kSlabTop + 0.02) << f;
        EXPECT_GT(t.At(unsigned(f))->Y, kSlabTop - 0.12) << f;
    }
    const long down = t.FirstIn("WAIT", unsigned(fell));
    ASSERT_GT(down, fell);
    EXPECT_NEAR(t.At(unsigned(down))->Y, 0.0, 0.02);
    EXPECT_GT(t.At(unsigned(down))->Z, kSlabNear);

    // Back on it after more than 5 s: solid again, and giving way again a second later.
    const long again = StandsOnSlab(t, unsigned(down));
    ASSERT_GT(again, down) << t.StatesBetween(unsigned(down), kCrumbleFrames);
    EXPECT_GT(double(again - landed) * step, 5.0);
    const long fellAgain = t.FirstIn("FALL", unsigned(again));
    ASSERT_GT(fellAgain, again);
    EXPECT_NEAR(double(fellAgain - again) * step, 1.0, 0.15);
    const traceread::Line* last = t.At(kCrumbleFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->Y, 0.0, 0.02);
}

// ---- the platforms in step ----

constexpr unsigned kStepsIdle = 90;
// He waits before the near group, walks 4 s to the far one, waits, runs back 4 s and turns round.
const char* const kStepsInput = "145*.\n200*stick=0,1\n150*.\n200*stick=0,-1\n10*stick=0,1\n150*.\n";
constexpr unsigned kStepsFrames = kStepsIdle + 145 + 200 + 150 + 200 + 10 + 150;
// The plate's period, in frames of the fixed step (2 s at 50 frames a second).
constexpr unsigned kStepsPeriod = 100;

// The plate's yellow (its material STEPPER: 0.95 0.85 0.10, lit).
bool IsStepperYellow(const uint8_t* c) {
    return c[0] > 90 && c[1] > 80 && c[2] < 70 && c[0] > c[2] + 60 && c[1] > c[2] + 50 && std::abs(int(c[0]) - int(c[1])) < 60;
}

// The mean height on the screen (rows from the top) of the yellow in the picture's left half
// (left true) or right half; -1 when there is less than a little of it.
double PlateRow(const capframe::Picture& p, bool left) {
    double sy = 0;
    size_t n = 0;
    const uint32_t x0 = left ? 0 : p.W / 2, x1 = left ? p.W / 2 : p.W;
    for (uint32_t y = 0; y < p.H; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (IsStepperYellow(p.At(x, y))) sy += y, ++n;
    return n >= 30 ? sy / double(n) : -1.0;
}

// The phase of a plate's rise and fall over the one period of frames from `from` on, in frames
// (0..period): where the period's wave of its screen height peaks. Also how far it moved (the
// wave's amplitude in rows); ok false when a frame is missing or the plate is not seen in it.
struct PlatePhase {
    bool Ok = false;
    double Frames = 0, Rows = 0;
};
PlatePhase PhaseOf(const std::string& dir, unsigned from, bool left) {
    PlatePhase ph;
    const double pi = std::acos(-1.0);
    double c = 0, s = 0;
    for (unsigned k = 0; k < kStepsPeriod; ++k) {
        const capframe::Picture p = capframe::Read(dir, from + k);
        if (!p.Ok) return ph;
        const double row = PlateRow(p, left);
        if (row < 0) return ph;
        // Higher on the screen is a smaller row: the plate's height is its negation.
        const double a = 2 * pi * double(from + k) / kStepsPeriod;
        c += -row * std::cos(a);
        s += -row * std::sin(a);
    }
    ph.Ok = true;
    ph.Rows = 2 * std::sqrt(c * c + s * s) / kStepsPeriod;
    double f = std::atan2(s, c) / (2 * pi) * kStepsPeriod;
    if (f < 0) f += kStepsPeriod;
    ph.Frames = f;
    return ph;
}

// How far apart two phases are, in frames (0..period/2).
double PhaseGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), double(kStepsPeriod));
    return d > kStepsPeriod / 2.0 ? kStepsPeriod - d : d;
}

// Whether the hero stands still from frame a to frame b.
bool StandsStill(const traceread::Trace& t, unsigned a, unsigned b) {
    const traceread::Line* first = t.At(a);
    if (!first || !first->HasCreature) return false;
    for (unsigned f = a; f <= b; ++f) {
        const traceread::Line* l = t.At(f);
        if (!l || !l->HasCreature || std::fabs(l->X - first->X) > 0.01 || std::fabs(l->Z - first->Z) > 0.01) return false;
    }
    return true;
}

TEST(CoursePlatformsRun, TheTwoMovingPlatformsRiseAndFallInStepAndStayInStepWhenTheHeroLeavesAndComesBack) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-steps-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_steps", "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO STEPS\n");
    TempDir tmp;
    ASSERT_TRUE(progrun::WriteText(tmp.Path() + "/input.txt", std::to_string(kStepsIdle) + "*.\n" + kStepsInput));
    const progrun::ProgramRun run = progrun::Run("--headless --capture " + dir + " --capture-frames --frames " + std::to_string(kStepsFrames) +
                                                     " --disc " + disc.root.string() + " --input " + tmp.Path() + "/input.txt --trace " +
                                                     tmp.Path() + "/trace.txt",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(tmp.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    // The groups' starts in step and their stops, from the trace.
    const std::string nearNode = traceread::NodeId("STEP_NEAR"), farNode = traceread::NodeId("STEP_FAR");
    long farStart = -1, nearStop = -1, nearBack = -1;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node == farNode && e.Event == "GROUPSYNC" && e.Frame > kStepsIdle && farStart < 0) farStart = long(e.Frame);
        if (e.Node == nearNode && e.Event == "GROUPSUSPEND" && farStart > 0 && nearStop < 0) nearStop = long(e.Frame);
        if (e.Node == nearNode && e.Event == "GROUPSYNC" && nearStop > 0 && nearBack < 0) nearBack = long(e.Frame);
    }
    // The far one starts once he is near it; the near one stops behind him and starts again when
    // he is back before it.
    ASSERT_GT(farStart, 0);
    ASSERT_GT(nearStop, farStart - 10);
    ASSERT_GT(nearBack, nearStop + 50);
    const long left = t.FirstIn("WALK", kStepsIdle + 100);
    ASSERT_GT(left, 0) << t.StatesBetween(kStepsIdle, kStepsFrames);

    // Three whole periods while he stands: the near one before he leaves, the far one after it
    // started, the near one again at the end.
    const unsigned aFrom = unsigned(left) - 5 - kStepsPeriod, bFrom = unsigned(farStart) + 70, cFrom = kStepsFrames - kStepsPeriod - 1;
    ASSERT_TRUE(StandsStill(t, aFrom, aFrom + kStepsPeriod));
    ASSERT_TRUE(StandsStill(t, bFrom, bFrom + kStepsPeriod));
    ASSERT_TRUE(StandsStill(t, cFrom, cFrom + kStepsPeriod));
    // The near one stands on the screen's left, the far one on its right.
    const PlatePhase a = PhaseOf(dir, aFrom, true), b = PhaseOf(dir, bFrom, false), c = PhaseOf(dir, cFrom, true);
    ASSERT_TRUE(a.Ok && b.Ok && c.Ok);
    // Each rises and falls (by more than a few rows over the period)...
    EXPECT_GT(a.Rows, 3.0);
    EXPECT_GT(b.Rows, 3.0);
    EXPECT_GT(c.Rows, 3.0);
    // ... at its highest on the same frames of the period: in step.
    EXPECT_LT(PhaseGap(a.Frames, b.Frames), 3.0) << a.Frames << " " << b.Frames;
    EXPECT_LT(PhaseGap(a.Frames, c.Frames), 3.0) << a.Frames << " " << c.Frames;
    // While it is stopped the far one holds still on the screen.
    const PlatePhase frozen = PhaseOf(dir, cFrom, false);
    ASSERT_TRUE(frozen.Ok);
    EXPECT_LT(frozen.Rows, 0.5);
}

}  // namespace
