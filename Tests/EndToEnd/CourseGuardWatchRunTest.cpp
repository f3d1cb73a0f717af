// The course's guard and its watched area (objects.scene's GUARD, whose node links to
// GUARD_WATCH, a human-seen volume along its look, x 0.6 to 6.4): the guard sees the hero only
// while he is inside it. From the GUARD station (x = 10, facing the guard) the hero runs 1.8 s and
// stops at x = 7, within the guard's 8 m and outside the area: he stands there 6 s unseen (without
// the link the guard sees him there some 4 s after he stopped). Then he walks on into the area
// ("VOLUME HEROIN" of GUARD_WATCH) and the guard sees him there (SEENBYHUMAN) and catches him.
// Headless, trace only, waiting on the volume's and the states' lines.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kWatchIdle = 90, kWatchFirstRun = 90, kWatchStand = 300, kWatchSecondRun = 40;
constexpr unsigned kWatchFrames = kWatchIdle + kWatchFirstRun + kWatchStand + kWatchSecondRun + 250;

TEST(CourseGuardWatchRun, TheGuardSeesTheHeroOnlyInsideItsWatchedArea) {
    progrun::DiscCopy disc("course_guard_watch",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\n"
                           "CloseBF\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO GUARD\n");
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, std::to_string(kWatchIdle) + "*.\n" + std::to_string(kWatchFirstRun) + "*stick=0,1\n" +
                                           std::to_string(kWatchStand) + "*.\n" + std::to_string(kWatchSecondRun) + "*stick=0,1\n250*.\n"));
    const progrun::ProgramRun run = progrun::Run(
        "--headless --no-raster --frames " + std::to_string(kWatchFrames) + " --disc " + disc.root.string() + " --input " + in + " --trace " + trace,
        180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // Where he stood: in the guard's 8 m, short of the area.
    const unsigned standEnd = kWatchIdle + kWatchFirstRun + kWatchStand;
    const traceread::Line* stood = t.At(standEnd - 1);
    ASSERT_TRUE(stood && stood->HasCreature);
    EXPECT_LT(stood->X, 8.0);
    EXPECT_GT(stood->X, 6.4 + 0.3);
    EXPECT_NEAR(stood->Z, 20.0, 0.05);

    // He comes into the area only on his second walk, and is seen only after.
    long entered = -1;
    for (const traceread::VolumeEvent& v : t.Volumes)
        if (v.Event == "HEROIN" && v.Node == traceread::NodeId("GUARD_WATCH") && entered < 0) entered = long(v.Frame);
    ASSERT_GE(entered, long(standEnd)) << t.StatesBetween(kWatchIdle, kWatchFrames);
    const long seen = t.FirstIn("SEENBYHUMAN", 0);
    ASSERT_GT(seen, entered) << t.StatesBetween(standEnd, kWatchFrames);
    const traceread::Line* at = t.At(unsigned(seen));
    ASSERT_TRUE(at && at->HasCreature);
    EXPECT_GT(at->X, 0.6);
    EXPECT_LT(at->X, 6.4);
    // And caught.
    EXPECT_GT(t.FirstIn("CAUGHTBYHUMAN", unsigned(seen)), seen);
}

}  // namespace
