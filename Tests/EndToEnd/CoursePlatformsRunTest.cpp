// The course's crumbling platform (Data/levels/course/platforms.scene: IT_TIMED_PLATFORM_G, a
// skinned slab whose top is 0.6 m over the floor, standing on it through its skeleton's box). A
// scripted run from its station ("PlayLevel COURSE P_KAVO CRUMBLE": 1.7 m before its near edge,
// facing it): the run and a jump land the hero on it; 1 s after he stands on it, it gives way and
// he falls through to the floor; he walks back out, waits, and more than 5 s after the first
// landing his second jump finds it solid again, and it gives way once more 1 s later. Headless,
// read from the per-frame trace (--trace) only (--no-raster).
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
