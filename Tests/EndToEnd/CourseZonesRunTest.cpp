// The course's zone volumes in the running program (Data/levels/course/zones.scene): walking back
// from the hub's start, the hero falls into the pit of its fall volume (the trace's "VOLUME FALL"),
// loses health (its "HEALTH" line), goes through the fall states (TELEPORTFALL, CHECKPOINT) and is
// put back out of the pit, where he stays; from the PLATE station he walks onto the hot plate, whose hurting area hits him (IMPACT)
// and throws him off it. From the ZONES station he walks down the zones lane, through shallow water
// whose effect volume splashes under him (captured frames), the camera zones, a detect and a
// human-seen volume, to a wake-up volume that wakes a pile of crates; from the GLIDE station he takes
// the glider and walks into the updraft, which lifts him; from the TUNNEL station he runs into the
// dark tunnel, whose light volume has him drawn darker (captured frames), and out again into the
// course's light volume, which lights him as before and lights the enemies the spawn points lend.
// Headless, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/CapturedFrame.h"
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
    // The fall cost health: one loss, on the fall's frame, of the default difficulty's points
    // (Normal, 2: the loss equals the difficulty).
    ASSERT_EQ(t.Healths.size(), 1u);
    EXPECT_EQ(long(t.Healths[0].Frame), fell);
    EXPECT_EQ(t.Healths[0].Health, t.Healths[0].Max - 2);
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
    // The hit cost one point (NRJLOST 1), once: thrown off, he is not hit again.
    ASSERT_EQ(t.Healths.size(), 1u);
    EXPECT_LE(long(t.Healths[0].Frame), hit);
    EXPECT_GE(long(t.Healths[0].Frame), hit - 2);
    EXPECT_EQ(t.Healths[0].Health, t.Healths[0].Max - 1);
    // Thrown off it and standing again, off the plate.
    const traceread::Line* last = t.At(299);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    const bool offPlate = last->X < 1.7 || last->X > 3.3 || last->Z < -9.4 || last->Z > -7.8;
    EXPECT_TRUE(offPlate) << last->X << " " << last->Z;
}

namespace {
// The zones lane (zones.scene): the hero starts at (-7, 0, -2.5) and walks along -z. Each zone's
// near and far faces along z; the hero (a sphere of about 0.15 m about his feet' point) enters a
// zone once his point is that far short of its near face and leaves it that far past its far one.
struct LaneZone {
    const char* In;
    const char* Out;  // null: the zone writes nothing on leaving (the wake-up volume)
    const char* Node;
    double Near, Far;
};
constexpr LaneZone kLaneZones[] = {
    {"FXON", "FXOFF", "SHALLOWS_FX", -3.5, -5.0},
    {"HEROIN", "HEROOUT", "ZONE_DETECT", -5.0, -7.0},
    {"CAMPLATFORMIN", "CAMPLATFORMOUT", "ZONE_CAM_PLATFORM", -5.0, -6.0},
    {"CAMBEHINDIN", "CAMBEHINDOUT", "ZONE_CAM_BEHIND", -6.0, -7.0},
    {"HEROIN", "HEROOUT", "ZONE_SEEN", -7.0, -9.0},
    {"WAKEUP", nullptr, "ZONE_CRATE_LOW", -8.2, 0},
    {"WAKEUP", nullptr, "ZONE_CRATE_HIGH", -8.2, 0},
};
constexpr double kHeroReach = 0.15;

std::string ZonesLaneStartUp() { return CourseZonesStartUp("ZONES"); }

// The frames of one event of one node (the node by its name's identifier).
std::vector<unsigned> EventFrames(const traceread::Trace& t, const char* event, const char* node) {
    std::vector<unsigned> frames;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == event && e.Node == traceread::NodeId(node)) frames.push_back(e.Frame);
    return frames;
}

// The splashes' cyan (FX_SHALLOWS, course.effects): strong green and blue, little red; the film of
// water under them is a darker blue, the floor's white has red.
capframe::Blob SplashesOf(const capframe::Picture& p) {
    return capframe::Find(p, [](int r, int g, int b) { return r < 150 && g > 180 && b > 180; });
}
}  // namespace

TEST(CourseZonesRun, DownTheZonesLaneEachZoneTakesTheHeroInAndLetsHimOutWhereItsFacesAre) {
    progrun::DiscCopy disc("course_zones_lane", ZonesLaneStartUp());
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n240*stick=0,1\n60*.\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 390 --disc " + disc.root.string() + " --input " + in + " --trace " + trace, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::Line* start = t.At(89);
    ASSERT_TRUE(start && start->HasCreature);
    EXPECT_NEAR(start->X, -7.0, 0.05);
    EXPECT_NEAR(start->Z, -2.5, 0.05);
    for (const LaneZone& zone : kLaneZones) {
        SCOPED_TRACE(zone.Node);
        // Once in and once out: each zone writes its flag when the hero crosses its faces, not on
        // every frame he stays.
        const std::vector<unsigned> in = EventFrames(t, zone.In, zone.Node);
        ASSERT_EQ(in.size(), 1u);
        const traceread::Line* at = t.At(in[0]);
        ASSERT_TRUE(at && at->HasCreature);
        EXPECT_NEAR(at->X, -7.0, 0.05);
        EXPECT_NEAR(at->Z, zone.Near + kHeroReach, 0.12) << in[0];
        if (!zone.Out) continue;
        const std::vector<unsigned> out = EventFrames(t, zone.Out, zone.Node);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_GT(out[0], in[0]);
        const traceread::Line* left = t.At(out[0]);
        ASSERT_TRUE(left && left->HasCreature);
        EXPECT_NEAR(left->Z, zone.Far - kHeroReach, 0.12) << out[0];
    }
    // The hero stands at the back wall inside the wake-up volume: the crates it woke are the two of
    // its node list, the same frame; the camera-effect volume, the detect volumes and the camera
    // zones wrote nothing else.
    EXPECT_EQ(EventFrames(t, "WAKEUP", "ZONE_CRATE_LOW"), EventFrames(t, "WAKEUP", "ZONE_CRATE_HIGH"));
    const traceread::Line* last = t.At(389);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_LT(last->Z, -9.5);
    EXPECT_EQ(last->State, "WAIT");
}

TEST(CourseZonesRun, RunningThroughTheShallowsSplashesAtTheHerosFeetAndOnlyThere) {
    progrun::DiscCopy disc("course_zones_splash", ZonesLaneStartUp());
    TempDir dir, capture;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n240*stick=0,1\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 200 --disc " + disc.root.string() + " --input " + in +
                                                     " --trace " + trace + " --capture " + capture.Path() + " --capture-frames",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const std::vector<unsigned> on = EventFrames(t, "FXON", "SHALLOWS_FX"), off = EventFrames(t, "FXOFF", "SHALLOWS_FX");
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    ASSERT_GT(off[0], on[0] + 30);
    // Before he reaches the water: no splash anywhere.
    for (unsigned f = 80; f < on[0]; f += 4) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(capture.Path(), f);
        ASSERT_TRUE(p.Ok);
        EXPECT_EQ(SplashesOf(p).Count, 0u);
    }
    // Running in it: splashes in nearly every frame once they are under way, about the hero's line
    // in the picture and below his middle, at his feet.
    unsigned splashing = 0, checked = 0;
    for (unsigned f = on[0] + 8; f <= off[0]; ++f, ++checked) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(capture.Path(), f);
        ASSERT_TRUE(p.Ok);
        const capframe::Blob hero = capframe::Find(p, capframe::IsHeroColour), splash = SplashesOf(p);
        ASSERT_GT(hero.Count, 500u);
        if (splash.Count < 100) continue;
        ++splashing;
        EXPECT_NEAR(splash.X, hero.X, p.W * 0.15);
        EXPECT_GT(splash.Y, hero.Y);
    }
    EXPECT_GE(splashing * 10, checked * 8) << splashing << " of " << checked;
    // Out of the water, once the last drops have fallen: none.
    for (unsigned f = off[0] + 12; f <= 200; f += 2) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(capture.Path(), f);
        ASSERT_TRUE(p.Ok);
        EXPECT_EQ(SplashesOf(p).Count, 0u);
    }
}

TEST(CourseZonesRun, WalkingIntoTheShallowsSlowlyPlaysNothingEvenWhenHeRunsOnInside) {
    progrun::DiscCopy disc("course_zones_slow", ZonesLaneStartUp());
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    // A walk (half the stick) into the water, then a run inside it and out of it.
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n120*stick=0,0.5\n90*stick=0,1\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 300 --disc " + disc.root.string() + " --input " + in + " --trace " + trace, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    // In the water (z below -3.35) at a walk, slower than its 4 km/h.
    const traceread::Line* walking = t.At(209);
    const traceread::Line* before = t.At(199);
    ASSERT_TRUE(walking && walking->HasCreature && before && before->HasCreature);
    EXPECT_LT(walking->Z, -3.5);
    EXPECT_LT((before->Z - walking->Z) / 0.2, 4.0 / 3.6);
    // Then faster than it inside, and out of the water by the end.
    const traceread::Line* running = t.At(235);
    const traceread::Line* earlier = t.At(225);
    ASSERT_TRUE(running && running->HasCreature && earlier && earlier->HasCreature);
    EXPECT_GT(running->Z, -5.0);
    EXPECT_GT((earlier->Z - running->Z) / 0.2, 4.0 / 3.6);
    const traceread::Line* last = t.At(299);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_LT(last->Z, -5.2);
    EXPECT_TRUE(EventFrames(t, "FXON", "SHALLOWS_FX").empty());
    EXPECT_TRUE(EventFrames(t, "FXOFF", "SHALLOWS_FX").empty());
}

// The updraft (zones.scene's UPDRAFT: a box 2 m wide and deep, 4 m high, about (-3, 2, 14), a lift of
// 8 at its bottom): the hero takes the glider (a "FLY" item) lying before him and walks on carrying
// it; the rising air lifts him off the floor once he is in it (the glide, FLY) and keeps lifting him
// while he is low in it; a second of no coming down ends the glide (FLYLAND lets the glider go) and
// he drops back to the floor.
TEST(CourseZonesRun, CarryingTheGliderIntoTheUpdraftLiftsTheHeroOffTheFloor) {
    progrun::DiscCopy disc("course_zones_updraft", CourseZonesStartUp("GLIDE"));
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n3*Z\n200*.\n200*stick=0,1\n150*.\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 650 --disc " + disc.root.string() + " --input " + in + " --trace " + trace, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    long taken = -1;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "TAKEN" && e.Node == traceread::NodeId("GLIDER") && taken < 0) taken = long(e.Frame);
    ASSERT_GT(taken, 90);
    // Walking with it on the floor up to the updraft's near face (z = 13, less his reach).
    const long flying = t.FirstIn("FLY", unsigned(taken));
    ASSERT_GT(flying, taken) << t.StatesBetween(unsigned(taken), 650);
    for (unsigned f = unsigned(taken); f < unsigned(flying); ++f) {
        const traceread::Line* l = t.At(f);
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_NEAR(l->Y, 0.0, 0.02) << f;
    }
    const traceread::Line* off = t.At(unsigned(flying));
    ASSERT_TRUE(off && off->HasCreature);
    EXPECT_NEAR(off->Z, 13.0, 0.25);
    EXPECT_LT(off->Y, 0.1);
    // Lifted: higher on every frame of the glide, well above the floor, below the box's top.
    double top = 0;
    unsigned rising = 0;
    for (unsigned f = unsigned(flying) + 1;; ++f) {
        const traceread::Line* l = t.At(f);
        const traceread::Line* before = t.At(f - 1);
        ASSERT_TRUE(l && l->HasCreature && before) << f;
        if (l->State != "FLY") break;
        EXPECT_GT(l->Y, before->Y) << f;
        ++rising;
        top = std::max(top, l->Y);
    }
    EXPECT_GT(rising, 30u);
    EXPECT_GT(top, 2.5);
    EXPECT_LT(top, 4.0);
    // The glide ends (the glider let go), he comes down and stands on the floor again.
    EXPECT_GE(t.FirstIn("FLYLAND", unsigned(flying)), flying);
    const traceread::Line* last = t.At(649);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->Y, 0.0, 0.02);
    EXPECT_EQ(last->State, "WAIT");
}

// The river's zones (zones.scene): the raft lies in its mooring, a still-water zone about its place
// (0, 0, 25.3, 1.6 m square), from the start; the hero boards it from RAFTBOARD and paddles it along
// +z: the raft leaves the mooring, and the hero riding it enters the raft-jump zone beyond (z 27 to
// 28.2), which only a player answers. The whirlpool and the hiding zone lie off the raft's way.
TEST(CourseZonesRun, ThePaddledRaftLeavesItsMooringAndItsRiderEntersTheRaftJumpZone) {
    progrun::DiscCopy disc("course_zones_river", CourseZonesStartUp("RAFTBOARD"));
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    // The raft is slow (a wooden body paddled through water, pushing the floating crate ahead of it)
    // and the frame he boards moves with the level's loading time: 9 s of paddling reach the zone
    // whenever he boards.
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n82*stick=0,1\n8*stick=0,1 A\n460*stick=0,1\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 640 --disc " + disc.root.string() + " --input " + in + " --trace " + trace, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    // Moored from the level's start, before anyone boards.
    const std::vector<unsigned> in_ = EventFrames(t, "STILLIN", "RIVER_MOORING"), out = EventFrames(t, "STILLOUT", "RIVER_MOORING");
    ASSERT_EQ(in_.size(), 1u);
    EXPECT_LT(in_[0], 90u);
    const long boarded = t.FirstIn("RAFT", 90);
    ASSERT_GT(boarded, 90);
    // Out of it once paddled beyond its far face (z = 26.1) with its body (0.46 m about its node, the
    // hero standing on the deck near it).
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GT(long(out[0]), boarded);
    const traceread::Line* left = t.At(out[0]);
    ASSERT_TRUE(left && left->HasCreature);
    EXPECT_GT(left->Z, 26.1 - 0.6);
    EXPECT_LT(left->Z, 26.1 + 0.6);
    // The rider in the raft-jump zone, once, as a player; the raft's body writes nothing there.
    const std::vector<unsigned> jump = EventFrames(t, "RAFTJUMPIN", "RIVER_JUMP");
    ASSERT_EQ(jump.size(), 1u);
    EXPECT_GT(jump[0], out[0]);
    const traceread::Line* at = t.At(jump[0]);
    ASSERT_TRUE(at && at->HasCreature);
    EXPECT_EQ(at->State.rfind("RAFT", 0), 0u) << at->State;
    EXPECT_NEAR(at->Z, 27.0 - kHeroReach, 0.2);
    // Nothing reached the whirlpool or the hiding zone.
    EXPECT_TRUE(EventFrames(t, "WHIRLIN", "RIVER_WHIRL").empty());
    EXPECT_TRUE(EventFrames(t, "RAFTHIDE", "RIVER_HIDE").empty());
}

// The airlock (zones.scene's AIRLOCK, 0.8 m square about (-11, 1, 18)) on the round of the first
// spawn point's enemy (a circle of 1 m about (-12, 0, 18)), which opens airlocks (OPEN_SAS): from the
// ENEMY station the hero stands and watches; each time the enemy runs in the airlock opens, and once
// it has run out it closes, open and closed in turn.
TEST(CourseZonesRun, TheAirlockOpensForTheEnemyRunningInAndClosesOnceItHasGoneThrough) {
    progrun::DiscCopy disc("course_zones_airlock", CourseZonesStartUp("ENEMY"));
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "600*.\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 600 --disc " + disc.root.string() + " --input " + in + " --trace " + trace, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    std::vector<traceread::VolumeEvent> door;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Node == traceread::NodeId("AIRLOCK")) door.push_back(e);
    ASSERT_GE(door.size(), 4u);
    for (size_t i = 0; i < door.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(door[i].Event, i % 2 == 0 ? "SASOPEN" : "SASCLOSE");
        // The enemy where the airlock's faces are: in reach of its near face on coming in (its
        // sphere of 0.2 m), past its far one on going out.
        const traceread::EnemyLine* enemy = nullptr;
        for (const traceread::EnemyLine& l : t.Enemies)
            if (l.Frame == door[i].Frame && l.Point == 0) enemy = &l;
        ASSERT_NE(enemy, nullptr);
        EXPECT_GT(enemy->X, -11.4 - 0.25);
        EXPECT_LT(enemy->X, -10.6 + 0.25);
        if (i % 2 == 0) {
            EXPECT_NEAR(enemy->Z, 17.6 - 0.2, 0.12) << enemy->Z;
        } else {
            EXPECT_NEAR(enemy->Z, 18.4 + 0.2, 0.12) << enemy->Z;
        }
        if (i) {
            EXPECT_GT(door[i].Frame, door[i - 1].Frame + 20);
        }
    }
    // The hero only watched: still at his station.
    const traceread::Line* last = t.At(599);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->Z, 11.0, 0.05);
}

namespace {
// The hero's magenta in any light: red and blue well over green, however dim (the tunnel's grey
// walls and the floor's white and black have as much green as red).
bool IsHeroInAnyLight(int r, int g, int b) { return r > 20 && r > 2 * g && b * 10 > g * 13 && b * 10 > r * 4; }

// The count of the hero's pixels and their mean red.
struct HeroShade {
    size_t Count = 0;
    double Red = 0, Green = 0;
};
HeroShade HeroShadeOf(const capframe::Picture& p) {
    HeroShade s;
    for (uint32_t y = 0; y < p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x) {
            const uint8_t* c = p.At(x, y);
            if (!IsHeroInAnyLight(c[0], c[1], c[2])) continue;
            ++s.Count;
            s.Red += c[0];
            s.Green += c[1];
        }
    if (s.Count) s.Red /= double(s.Count), s.Green /= double(s.Count);
    return s;
}

// Whether the hero's x stayed on one side of a line for the frames [from, to] of the trace.
bool StayedBeyond(const traceread::Trace& t, unsigned from, unsigned to, double x, bool below) {
    for (unsigned f = from; f <= to; ++f) {
        const traceread::Line* l = t.At(f);
        if (!l || !l->HasCreature || (below ? l->X >= x : l->X <= x)) return false;
    }
    return true;
}
}  // namespace

// The dark tunnel (zones.scene: behind the tower, x 8 to 11, lit by its own dim light, its light
// volume filling it; the course's light volume around everything else): from the TUNNEL station
// (12.6, 0, -9) the hero runs into it along -x, stands, turns and runs out again. Once he is in (his
// lighting blends over a fifth of a second) he is drawn far darker than before its mouth, his
// colour's hue kept; once out, the course's volume lights him again as brightly as the course's
// light does.
TEST(CourseZonesRun, InTheDarkTunnelTheHeroIsDrawnDarkerAndOutOfItLitAgain) {
    progrun::DiscCopy disc("course_zones_tunnel", CourseZonesStartUp("TUNNEL"));
    TempDir dir, capture;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n100*stick=0,1\n40*.\n110*stick=0,-1\n50*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 390 --disc " + disc.root.string() + " --input " + in +
                                                     " --trace " + trace + " --capture " + capture.Path() + " --capture-frames",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::Line* start = t.At(89);
    ASSERT_TRUE(start && start->HasCreature);
    EXPECT_NEAR(start->X, 12.6, 0.05);
    EXPECT_NEAR(start->Z, -9.0, 0.05);
    // The tunnel's light volume ends at x = 11; the hero reaches 0.15 m before his point.
    constexpr double kMouth = 11.0 + 0.15, kWell = 10.8, kOut = 11.5;
    constexpr unsigned kSettle = 15;  // frames: the blend's 0.2 s and some
    std::vector<double> before, inside, after;
    bool wasIn = false;
    for (unsigned f = 85; f < 390; ++f) {
        const traceread::Line* l = t.At(f);
        ASSERT_TRUE(l && l->HasCreature) << f;
        if (l->X < kMouth) wasIn = true;
        const bool lit = !wasIn && l->X > kOut;
        const bool dark = f > kSettle && StayedBeyond(t, f - kSettle, f, kWell, true);
        const bool relit = wasIn && f > kSettle && StayedBeyond(t, f - kSettle, f, kOut, false);
        if (!lit && !dark && !relit) continue;
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(capture.Path(), f);
        ASSERT_TRUE(p.Ok);
        const HeroShade s = HeroShadeOf(p);
        ASSERT_GT(s.Count, 2000u);
        // His own colour in every light: red far over green.
        EXPECT_GT(s.Red, 4 * s.Green);
        (lit ? before : dark ? inside : after).push_back(s.Red);
    }
    ASSERT_GE(before.size(), 30u);
    ASSERT_GE(inside.size(), 60u);
    ASSERT_GE(after.size(), 20u);
    const double litRed = *std::min_element(before.begin(), before.end());
    const double darkRed = *std::max_element(inside.begin(), inside.end());
    EXPECT_GT(litRed, 100.0);
    // In the tunnel: under half as red on every frame.
    EXPECT_LT(darkRed * 2, litRed) << darkRed << " against " << litRed;
    // Out of it: lit again, whichever side of him the camera sees.
    for (double r : after) {
        EXPECT_GT(r, darkRed * 1.8) << r;
        EXPECT_GT(r, litRed * 0.7) << r;
    }
}

// The course's light volume lights the enemies its spawn points lend too (the enemy library's
// copies come without the level's light, and were drawn black): from the ENEMY station the hero
// walks on towards the first spawn point's enemy, which notices him and charges; once it is close,
// its orange fills a good part of the picture.
TEST(CourseZonesRun, TheCoursesLightVolumeLightsTheLentEnemyInItsOwnColour) {
    progrun::DiscCopy disc("course_zones_enemy_lit", CourseZonesStartUp("ENEMY"));
    TempDir dir, capture;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "60*.\n120*stick=0,1\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 300 --disc " + disc.root.string() + " --input " + in +
                                                     " --trace " + trace + " --capture " + capture.Path() + " --capture-frames",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    // The enemy's orange, in light and in the shade of its own faces: red well over green, little blue.
    auto orange = [](int r, int g, int b) { return r > 90 && g * 4 > r && g * 4 < r * 3 && b * 10 < r * 4; };
    unsigned close = 0;
    for (const traceread::EnemyLine& e : t.Enemies) {
        if (e.Point != 0 || !e.Drawn || e.Frame < 240) continue;
        const traceread::Line* hero = t.At(e.Frame);
        ASSERT_TRUE(hero && hero->HasCreature);
        const double dx = e.X - hero->X, dz = e.Z - hero->Z;
        if (dx * dx + dz * dz > 1.5 * 1.5) continue;
        SCOPED_TRACE(e.Frame);
        const capframe::Picture p = capframe::Read(capture.Path(), e.Frame);
        ASSERT_TRUE(p.Ok);
        EXPECT_GT(capframe::Find(p, orange).Count, 500u);
        ++close;
    }
    EXPECT_GE(close, 20u);
}
