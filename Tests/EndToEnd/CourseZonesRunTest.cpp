// The course's zone volumes in the running program (Data/levels/course/zones.scene): walking back
// from the hub's start, the hero falls into the pit of its fall volume (the trace's "VOLUME FALL"),
// goes through the fall states (TELEPORTFALL, CHECKPOINT) and is put back out of the pit, where he
// stays; from the PLATE station he walks onto the hot plate, whose hurting area hits him (IMPACT)
// and throws him off it. Headless, trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
std::string CourseZonesStartUp(const std::string& station) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\n" +
           (station.empty() ? std::string("PlayLevel COURSE\n") : "PlayLevel COURSE P_KAVO " + station + "\n");
}
constexpr unsigned kCourseZonesFrames = 320;

}  // namespace

TEST(CourseZonesRun, WalkingBackFromTheHubIntoThePitFallsAndPutsTheHeroBackOutOfIt) {
    progrun::DiscCopy disc("course_zones_pit", CourseZonesStartUp(""));
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n70*stick=0,-1\n160*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kCourseZonesFrames) + " --disc " +
                                                     disc.root.string() + " --input " + in + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::Line* start = t.At(89);
    ASSERT_TRUE(start && start->HasCreature);
    EXPECT_NEAR(start->Z, -6.0, 0.05);
    long fell = -1;
    unsigned falls = 0;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == "FALL") {
            ++falls;
            EXPECT_EQ(e.Node, traceread::NodeId("COURSE_PIT"));
            if (fell < 0) fell = long(e.Frame);
        }
    ASSERT_GT(fell, 90);
    // Into the pit walking back (its volume spans z -8.9 to -7.9), then the fall states, then out.
    const traceread::Line* before = t.At(unsigned(fell) - 1);
    ASSERT_TRUE(before && before->HasCreature);
    EXPECT_LT(before->Z, -7.5);
    EXPECT_NEAR(before->X, 0.0, 0.1);
    unsigned teleport = 0, checkpoint = 0;
    for (unsigned f = unsigned(fell); f < kCourseZonesFrames && !checkpoint; ++f) {
        const traceread::Line* l = t.At(f);
        if (!l || !l->HasCreature) continue;
        if (!teleport && l->State == "TELEPORTFALL") teleport = f;
        if (teleport && l->State == "CHECKPOINT") checkpoint = f;
    }
    EXPECT_GT(teleport, 0u);
    ASSERT_GT(checkpoint, teleport);
    const traceread::Line* last = t.At(kCourseZonesFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_GT(last->Z, -7.0);
    EXPECT_NE(last->State, "TELEPORTFALL");
    // Once only: he is not in the pit any more.
    EXPECT_EQ(falls, 1u);
}

TEST(CourseZonesRun, WalkingOntoTheHotPlateHitsTheHeroAndThrowsHimOff) {
    progrun::DiscCopy disc("course_zones_plate", CourseZonesStartUp("PLATE"));
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n60*stick=0,1\n150*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames 300 --disc " + disc.root.string() + " --input " + in +
                                                     " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::Line* start = t.At(89);
    ASSERT_TRUE(start && start->HasCreature);
    EXPECT_NEAR(start->X, 2.5, 0.05);
    EXPECT_NEAR(start->Z, -6.2, 0.05);
    EXPECT_EQ(start->State, "WAIT");
    // Hit once he is over the plate (z -9.4 to -7.8), not before.
    const long hit = t.FirstIn("IMPACT", 90);
    ASSERT_GT(hit, 90) << t.StatesBetween(90, 300);
    const traceread::Line* at = t.At(unsigned(hit) - 1);
    ASSERT_TRUE(at && at->HasCreature);
    EXPECT_LT(at->Z, -7.6);
    EXPECT_GT(at->Z, -9.5);
    EXPECT_NEAR(at->X, 2.5, 0.9);
    // Thrown off it and standing again, off the plate.
    const traceread::Line* last = t.At(299);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    const bool offPlate = last->X < 1.7 || last->X > 3.3 || last->Z < -9.4 || last->Z > -7.8;
    EXPECT_TRUE(offPlate) << last->X << " " << last->Z;
}
