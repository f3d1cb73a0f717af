// Scripted runs on the course (Data/levels/course/course.scene), one per family of the hero's
// states, headless, each read from the per-frame trace (--trace): the run passes through the
// states it aims for, in order, and ends where it should. Each run starts at one of the course's
// stations ("PlayLevel COURSE P_KAVO NAME": the hero on Plot1_NAME facing Start_Base_NAME), idles
// while the level comes up, then plays its input. The walk and run speeds in the trace match the
// tuning parameters of the disc (PARAM/PP000.VSC). Every run gives the same trace twice. The runs
// read only the trace, so they fill no pixel (--no-raster).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// Frames the level takes to come up before the input starts.
constexpr unsigned kCourseIdle = 90;

// The start-up lines of a run: the disc's parameters, input map and hero, the levels, the course
// played from a station (empty: the hub).
std::string CourseStartUp(const std::string& station) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\n" +
           (station.empty() ? std::string("PlayLevel COURSE\n") : "PlayLevel COURSE P_KAVO " + station + "\n");
}

struct CourseRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    std::string Text;  // the trace as written
};

// Plays the input (after kCourseIdle frames at rest) for frames in all from a station.
CourseRun PlayCourse(const std::string& station, const std::string& input, unsigned frames) {
    CourseRun r;
    progrun::DiscCopy disc(("course_" + (station.empty() ? std::string("hub") : station)).c_str(), CourseStartUp(station));
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kCourseIdle) + "*.\n" + input));
    r.Run = progrun::Run("--headless --no-raster --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " +
                             script + " --trace " + trace,
                         120);
    progrun::ReadText(trace, r.Text);
    r.Trace = traceread::ReadText(r.Text);
    return r;
}

// A tuning parameter of the hero from the disc's parameter file (entry 10000 + n); NaN when absent.
double HeroParameter(int n) {
    std::string text;
    if (!progrun::ReadText(progrun::DemoDisc() + "/PARAM/PP000.VSC", text)) return NAN;
    std::istringstream in(text);
    std::string word;
    int entry = 0;
    double value = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        if (l >> word >> entry >> value && word == "PutParameter" && entry == 10000 + n) return value;
    }
    return NAN;
}

#define EXPECT_RUN_OK(r)                                              \
    do {                                                              \
        ASSERT_EQ((r).Run.status, 0) << (r).Run.err;                  \
        ASSERT_TRUE((r).Trace.Ok()) << (r).Trace.Error;               \
        EXPECT_EQ((r).Run.err.find("Error:"), std::string::npos) << (r).Run.err; \
        const traceread::Line* start = (r).Trace.At(kCourseIdle - 1);       \
        ASSERT_TRUE(start && start->HasCreature) << "no hero by frame " << kCourseIdle - 1; \
    } while (0)

// The floor's top is y = 0; the hero's node is at his feet, which stand on the ground he is on
// (his body spheres lie over his feet: the floor does not push him up).
constexpr double kStandHeight = 0.0;

// Standing, then the stick forward: a run along +z at the tuning's run speed, the stick back: the
// U-turn, then rest: he stops facing back, short of the furthest point he reached.
constexpr unsigned kRunEnd = kCourseIdle + 150, kTurnEnd = kRunEnd + 60, kHubFrames = kTurnEnd + 60;
const char* const kHubInput = "150*stick=0,1\n60*stick=0,-1\n";

TEST(CourseRun, StandingWalkRunAndUTurn) {
    const CourseRun r = PlayCourse("", kHubInput, kHubFrames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    // Standing: the hero waits on his plot until the stick moves.
    const traceread::Line* plot = t.At(kCourseIdle - 1);
    EXPECT_EQ(plot->State, "WAIT");
    EXPECT_NEAR(plot->X, 0.0, 1e-3);
    EXPECT_NEAR(plot->Y, kStandHeight, 0.01);
    EXPECT_NEAR(plot->Z, -6.0, 1e-3);
    EXPECT_EQ(t.StatesBetween(t.FirstIn("WAIT"), kCourseIdle - 1), "WAIT");
    // Through the run and the U-turn, in order, to rest.
    EXPECT_TRUE(t.PassesThrough({"WAIT", "RUN", "RUNUTURNSTART", "RUNUTURNEND", "WAIT"}, kCourseIdle - 1, kHubFrames - 1))
        << t.StatesBetween(kCourseIdle - 1, kHubFrames - 1);
    EXPECT_LT(t.FirstIn("RUNUTURNSTART", kRunEnd), long(kRunEnd + 10));
    // Straight along +z, on the floor.
    const traceread::Line* ran = t.At(kRunEnd);
    ASSERT_TRUE(ran && ran->HasCreature);
    EXPECT_NEAR(ran->X, 0.0, 0.05);
    EXPECT_NEAR(ran->Y, kStandHeight, 0.01);
    EXPECT_GT(ran->Z, -6.0 + 3.0);
    // At rest after the U-turn: back from the furthest point, standing.
    const traceread::Line* last = t.At(kHubFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_LT(last->Z, ran->Z + 0.5);
    EXPECT_GT(last->Z, -6.0);
}

// The run's speed in the trace is the run speed of the tuning (parameter 107) once the run force
// has grown (parameter 101 a second), over the game time the frames stepped.
TEST(CourseRun, TheRunSpeedIsTheTunings) {
    const double run = HeroParameter(107), accel = HeroParameter(101);
    ASSERT_GT(run, 0.0);
    ASSERT_GT(accel, 0.0);
    const CourseRun r = PlayCourse("", kHubInput, kHubFrames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    // The run force reaches its full length within 1 / accel seconds (at 50 frames a second and
    // more): from then to the stick's release the speed holds.
    const long first = t.FirstIn("WALK RUN", kCourseIdle);
    ASSERT_GE(first, 0);
    const unsigned steady = unsigned(first) + unsigned(std::ceil(60.0 / accel)) + 10;
    ASSERT_LT(steady + 30, kRunEnd);
    EXPECT_NEAR(t.GroundSpeed(steady, kRunEnd - 1), run, 0.02 * run);
    EXPECT_EQ(t.At(kRunEnd - 1)->State, "RUN");
}

// The walk: a stick pushed 0.6 of the way walks and never runs. The input map scales a stick
// direction from 0.2 to 0.9 (0.6 reads as 4/7 of the way, below 0.2 as nothing), so the run force
// settles at 4/7 and the hero walks at 4/7 of the run speed, below WALK's 0.71 (a stick of 0.4 reads
// as 2/7, inside the third of the run speed that gives no speed at all: he stays in WAIT).
// His ground contact comes on every frame (his body spheres lie over his feet): the run force
// follows the stick at the ground's response, so the walk settles before the run could start.
TEST(CourseRun, AStickPushedPartWayWalksAtItsShareOfTheRunSpeed) {
    const double run = HeroParameter(107);
    ASSERT_GT(run, 0.0);
    const double share = (0.6 - 0.2) / (0.9 - 0.2);
    const unsigned frames = kCourseIdle + 120;
    const CourseRun r = PlayCourse("", "120*stick=0,0.6\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_EQ(t.FirstIn("RUN NEARFALL FALL", kCourseIdle), -1) << t.StatesBetween(kCourseIdle, frames);
    EXPECT_EQ(t.At(frames - 1)->State, "WALK");
    EXPECT_NEAR(t.GroundSpeed(frames - 40, frames - 1), share * run, 0.05 * run);
}

// A full stick: WAIT, then WALK while the run force grows past 0.71 of the run speed, then RUN, and
// no state but RUN once it runs.
TEST(CourseRun, AFullStickWalksOffThenRunsWithoutFlicker) {
    const unsigned frames = kCourseIdle + 100;
    const CourseRun r = PlayCourse("", "100*stick=0,1\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_EQ(t.StatesBetween(kCourseIdle - 1, frames - 1), "WAIT WALK RUN");
}

// The dash: the stick full forward with the dash button held, on open floor: WAIT, the run's start,
// then DASH to the release, and WAIT again on the spot where the stick lets go, never falling nor
// near a fall: DASH would leave for FALL on any frame without ground contact.
TEST(CourseRun, HoldingTheDashOnOpenFloorDashesWithoutFalling) {
    const unsigned frames = kCourseIdle + 100;
    const CourseRun r = PlayCourse("", "60*Z stick=0,1\n40*.\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"WAIT", "DASH", "WAIT"}, kCourseIdle - 1, frames - 1)) << t.StatesBetween(kCourseIdle, frames);
    EXPECT_EQ(t.FirstIn("FALL NEARFALL DASHFALL", kCourseIdle), -1) << t.StatesBetween(kCourseIdle, frames);
    const traceread::Line* last = t.At(frames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->Y, kStandHeight, 0.01);
}

// A jump on the spot: up to the height of the tuning (parameter 1) and down where it left.
TEST(CourseRun, AJumpRisesTheTuningsHeightAndLandsWhereItLeft) {
    const double height = HeroParameter(1);
    ASSERT_GT(height, 0.0);
    const unsigned frames = kCourseIdle + 100;
    const CourseRun r = PlayCourse("", "3*A\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"WAIT", "JUMP", "WAIT"}, kCourseIdle - 1, frames - 1)) << t.StatesBetween(0, frames);
    double top = -1e9;
    for (const traceread::Line& l : t.Lines)
        if (l.HasCreature && l.State == "JUMP") top = std::max(top, l.Y);
    EXPECT_NEAR(top - kStandHeight, height, 0.1 * height);
    const traceread::Line* last = t.At(frames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->Y, kStandHeight, 0.01);
    EXPECT_NEAR(last->Z, -6.0, 0.01);
}

// Off the low platform (1.2 m): a fall that does not hurt, the run goes on on the floor below.
TEST(CourseRun, AFallFromTheLowPlatformLandsWithoutHurt) {
    const unsigned frames = kCourseIdle + 230;
    const CourseRun r = PlayCourse("LOW", "200*stick=0,1\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_NEAR(t.At(kCourseIdle - 1)->Y, 1.2 + kStandHeight, 0.01);
    EXPECT_TRUE(t.PassesThrough({"RUN", "FALL", "RUN"}, kCourseIdle, frames - 1)) << t.StatesBetween(kCourseIdle, frames);
    EXPECT_EQ(t.FirstIn("IMPACTFALL IMPACT CHECKPOINT DEATHBLUR DEATHEND"), -1) << t.StatesBetween(kCourseIdle, frames);
    const traceread::Line* last = t.At(frames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->Y, kStandHeight, 0.01);
    EXPECT_GT(last->Z, -1.5);  // past the platform's edge
}

// A jump off the tower (5 m): a fall of more than 3 m hurts; the hurt hero is put back at the
// level's checkpoint (the origin while the course has no checkpoint object) and stands there.
TEST(CourseRun, AFallFromTheTowerHurtsAndPutsTheHeroBackAtTheCheckpoint) {
    const unsigned frames = kCourseIdle + 360;
    const CourseRun r = PlayCourse("FALL", "140*stick=0,1\n3*A stick=0,1\n100*stick=0,1\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_NEAR(t.At(kCourseIdle - 1)->Y, 5.0 + kStandHeight, 0.01);
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "IMPACTFALL", "CHECKPOINT", "WAIT"}, kCourseIdle, frames - 1))
        << t.StatesBetween(kCourseIdle, frames);
    // The hurt comes on the floor, below the tower's edge (z = -2).
    const long hurt = t.FirstIn("IMPACTFALL");
    ASSERT_GE(hurt, 0);
    EXPECT_NEAR(t.At(unsigned(hurt))->Y, kStandHeight, 0.05);
    EXPECT_GT(t.At(unsigned(hurt))->Z, -2.0);
    const traceread::Line* last = t.At(frames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 0.0, 0.01);
    EXPECT_NEAR(last->Z, 0.0, 0.01);
}

// From the slide's platform onto the slide (surface kind 1): the slide states carry him down it.
TEST(CourseRun, TheSlideCarriesTheHeroDownInTheSlideStates) {
    const unsigned frames = kCourseIdle + 270;
    const CourseRun r = PlayCourse("SLIDE", "250*stick=0,1\n", frames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_NEAR(t.At(kCourseIdle - 1)->Y, 3.0 + kStandHeight, 0.01);
    const long slide = t.FirstIn("GLISMOVE GLISJUMP GLISMOVEIMPACT", kCourseIdle);
    ASSERT_GE(slide, 0) << t.StatesBetween(kCourseIdle, frames);
    EXPECT_TRUE(t.PassesThrough({"RUN", t.At(unsigned(slide))->State}, kCourseIdle, frames - 1));
    // Down the slope along +z: lower and further on 60 frames later, still sliding.
    const traceread::Line *a = t.At(unsigned(slide) + 20), *b = t.At(unsigned(slide) + 80);
    ASSERT_TRUE(a && b && a->HasCreature && b->HasCreature);
    EXPECT_EQ(b->State.rfind("GLIS", 0), 0u) << b->State;
    EXPECT_LT(b->Y, a->Y - 0.2);
    EXPECT_GT(b->Z, a->Z + 1.0);
    // On the slide's face (20 degrees down from z = -2 at y = 3), not falling beside it.
    const double face = 3.0 - (b->Z + 2.0) * std::tan(20.0 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(b->Y - kStandHeight, face, 0.5);
}

// Into the pool (deep water over a floor 3 m down, x 14..20 from z = 4, its surface level with the
// bank): running over its edge or jumping in, the hero does not stand on the water nor sink to the
// pool's floor: at the surface the water impact takes him and throws him up out of it. Running, his
// feet meet the water at the edge (no fall first); jumping, he comes down into it.
TEST(CourseRun, RunningOrJumpingIntoThePoolEndsInTheWaterImpact) {
    const struct {
        const char* input;
        const char* through;  // the state that takes him off the bank
    } runs[] = {
        {"150*stick=0,1\n", "RUN"},
        {"60*stick=0,1\n3*A stick=0,1\n60*stick=0,1\n", "JUMP"},
    };
    const unsigned frames = kCourseIdle + 170;
    for (const auto& run : runs) {
        const CourseRun r = PlayCourse("WATER", run.input, frames);
        EXPECT_RUN_OK(r);
        const traceread::Trace& t = r.Trace;
        EXPECT_NEAR(t.At(kCourseIdle - 1)->Z, 1.0, 1e-3) << run.through;
        EXPECT_TRUE(t.PassesThrough({"RUN", run.through, "IMPACTWATER"}, kCourseIdle, frames - 1))
            << t.StatesBetween(kCourseIdle, frames);
        const long impact = t.FirstIn("IMPACTWATER", kCourseIdle);
        ASSERT_GE(impact, 0) << t.StatesBetween(kCourseIdle, frames);
        // At the surface, over the pool.
        const traceread::Line* in = t.At(unsigned(impact));
        EXPECT_GT(in->Z, 4.0) << run.through;
        EXPECT_NEAR(in->X, 17.0, 0.05) << run.through;
        EXPECT_NEAR(in->Y, 0.0, 0.25) << run.through;
        // Thrown up out of the water, never down to the pool's floor.
        double top = -1e9, bottom = 1e9;
        for (const traceread::Line& l : t.Lines)
            if (l.HasCreature && l.Frame >= unsigned(impact)) top = std::max(top, l.Y), bottom = std::min(bottom, l.Y);
        EXPECT_GT(top, 0.3) << run.through;
        EXPECT_GT(bottom, -0.5) << run.through;
    }
}

// The low wall of the LEDGE station (x -8..-5 from z = 1, 1.1 m high, its top a ledge 5 mm over the
// box): the hero runs at its face from Plot1_LEDGE (z = -1) and jumps; his jump (1 m) cannot take
// him onto it, but on the way down his hands catch the ledge along its top: he hangs (GRAB, the
// hang animation 51) below the edge, pulls himself up (CLIMB, 52) and ends standing on the top,
// past the edge.
constexpr double kLedgeTop = 1.1 + 0.005, kLedgeFace = 1.0;
const char* const kLedgeInput = "40*stick=0,1\n3*A stick=0,1\n20*stick=0,1\n";
constexpr unsigned kLedgeFrames = kCourseIdle + 200;

TEST(CourseRun, AJumpAtTheLowWallGrabsItsLedgeAndClimbsOntoIt) {
    const CourseRun r = PlayCourse("LEDGE", kLedgeInput, kLedgeFrames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_NEAR(t.At(kCourseIdle - 1)->Z, -1.0, 1e-3);
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "GRAB", "CLIMB", "WAIT"}, kCourseIdle, kLedgeFrames - 1))
        << t.StatesBetween(kCourseIdle, kLedgeFrames);
    // The jump alone stays below the top.
    double top = -1e9;
    for (const traceread::Line& l : t.Lines)
        if (l.HasCreature && l.State == "JUMP") top = std::max(top, l.Y);
    EXPECT_LT(top, kLedgeTop - 0.1);
    // Hanging on the face side, below the edge, in the hang animation, for the length of it.
    const long grab = t.FirstIn("GRAB", kCourseIdle), climb = t.FirstIn("CLIMB", kCourseIdle);
    ASSERT_GE(grab, 0) << t.StatesBetween(kCourseIdle, kLedgeFrames);
    ASSERT_GT(climb, grab);
    for (long f = grab; f < climb; ++f) {
        const traceread::Line* l = t.At(unsigned(f));
        ASSERT_TRUE(l && l->HasCreature);
        EXPECT_EQ(l->State, "GRAB");
        EXPECT_EQ(l->Anim, 51);
        EXPECT_LT(l->Z, kLedgeFace);
        EXPECT_LT(l->Y, kLedgeTop - 0.1);
        EXPECT_NEAR(l->X, -6.5, 0.01);
    }
    EXPECT_EQ(t.At(unsigned(climb))->Anim, 52);
    // Standing on the top, past the edge.
    const traceread::Line* last = t.At(kLedgeFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->Y, kLedgeTop, 0.01);
    EXPECT_GT(last->Z, kLedgeFace);
    EXPECT_NEAR(last->X, -6.5, 0.01);
}

// The disc's own way to the course: --start COURSE.VSC reads the course's start-up script in place
// of User.vsc, which declares the game as User.vsc does (the hero, the course's enemy library) and
// plays the course, not the demo level.
TEST(CourseRun, StartCourseScriptPlaysTheCourseFromTheDisc) {
    TempDir dir;
    const std::string trace = dir.Path() + "/trace.txt";
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 300 --disc " + progrun::DemoDisc() + " --start COURSE.VSC --trace " + trace, 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile WORLD\\COURSE.DRV: loaded"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile WORLD\\DEMO.DRV: loaded"), 0u) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::Line* last = t.At(299);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->Z, -6.0, 1e-3);
}

// The raft (objects.scene: RAFT, a floating body on the strip of water): from the boarding station
// the hero runs at the strip, jumps and lands on the raft's deck, which boards it (the RAFT state);
// the stick still forward paddles the raft along +z. The raft sleeps until the hero's weight
// reaches it, floats at the water's surface (y = 0) with him aboard and moves with him.
constexpr unsigned kRaftJump = kCourseIdle + 82, kRaftFrames = kRaftJump + 8 + 300;
const char* const kRaftInput = "82*stick=0,1\n8*stick=0,1 A\n300*stick=0,1\n";

TEST(CourseRun, AJumpOntoTheRaftBoardsItAndThePaddledRaftFloatsTheHeroAlong) {
    const CourseRun r = PlayCourse("RAFTBOARD", kRaftInput, kRaftFrames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"WAIT", "RUN", "JUMP", "RAFT"}, kCourseIdle - 1, kRaftFrames - 1))
        << t.StatesBetween(kCourseIdle - 1, kRaftFrames - 1);
    const long boarded = t.FirstIn("RAFT", kRaftJump);
    ASSERT_GE(boarded, long(kRaftJump));
    // Boarded on the deck (0.92 m square about z = 25.3), over the water beyond the edge (z = 24).
    const traceread::Line* on = t.At(unsigned(boarded));
    ASSERT_TRUE(on && on->HasCreature);
    EXPECT_GT(on->Z, 24.8);
    EXPECT_LT(on->Z, 25.8);
    EXPECT_NEAR(on->X, 0.0, 0.3);
    // Aboard to the end: never in the water, carried at the surface, and paddled forward.
    EXPECT_EQ(t.FirstIn("IMPACTWATER DROWN", kRaftJump), -1L);
    double lowest = 1e9, highest = -1e9;
    for (unsigned f = unsigned(boarded); f < kRaftFrames; ++f) {
        const traceread::Line* l = t.At(f);
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_TRUE(l->State.rfind("RAFT", 0) == 0) << f << " " << l->State;
        lowest = std::min(lowest, l->Y);
        highest = std::max(highest, l->Y);
    }
    EXPECT_GT(lowest, -0.1);
    EXPECT_LT(highest, 0.15);
    const traceread::Line* last = t.At(kRaftFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_GT(last->Z, on->Z + 0.5);
    // The raft's body: asleep at the start, woken by the hero's weight before he boards, then it
    // moves (a MOVED line each 0.2 m) with him, afloat, and never sleeps while he rides.
    const std::string raft = traceread::NodeId("RAFT");
    long woken = -1, moved = 0, asleepAboard = 0;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node != raft) continue;
        if (e.Event == "WOKEN" && woken < 0) woken = long(e.Frame);
        if (e.Event == "ASLEEP" && long(e.Frame) > boarded) ++asleepAboard;
        if (e.Event == "MOVED" && long(e.Frame) > boarded) {
            ++moved;
            EXPECT_NEAR(e.Y, 0.0, 0.1) << e.Frame;
            EXPECT_NEAR(e.Z, t.At(e.Frame)->Z, 0.3) << e.Frame;
        }
    }
    EXPECT_GE(woken, 0L);
    EXPECT_LE(woken, boarded);
    EXPECT_GE(moved, 2);
    EXPECT_EQ(asleepAboard, 0);
}

// The strip's other bodies in the same run (objects.scene): the loose wooden crate ahead of the raft
// floats at the surface, asleep until the paddled raft reaches it, then pushed along +z afloat; the
// linked object beside the raft sinks (no buoyancy), steadily, straight down.
TEST(CourseRun, TheStripsLooseCrateFloatsAheadOfTheRaftAndItsLinkedObjectSinks) {
    const CourseRun r = PlayCourse("RAFTBOARD", kRaftInput, kRaftFrames);
    EXPECT_RUN_OK(r);
    const std::string crate = traceread::NodeId("CRATE_FLOAT"), link = traceread::NodeId("LINK_SINK");
    std::vector<traceread::ItemEvent> crateMoved, linkMoved;
    long crateAsleep = -1, crateWoken = -1;
    for (const traceread::ItemEvent& e : r.Trace.Items) {
        if (e.Node == crate && e.Event == "MOVED") crateMoved.push_back(e);
        if (e.Node == crate && e.Event == "ASLEEP" && crateAsleep < 0) crateAsleep = long(e.Frame);
        if (e.Node == crate && e.Event == "WOKEN" && crateAsleep >= 0 && crateWoken < 0) crateWoken = long(e.Frame);
        if (e.Node == link && e.Event == "MOVED") linkMoved.push_back(e);
    }
    // Afloat: asleep at the surface, woken by the raft after the boarding, pushed on at the surface.
    ASSERT_GE(crateAsleep, 0);
    EXPECT_GT(crateWoken, long(kRaftJump));
    ASSERT_GE(crateMoved.size(), 2u);
    for (const traceread::ItemEvent& e : crateMoved) EXPECT_NEAR(e.Y, 0.0, 0.1) << e.Frame;
    EXPECT_GT(crateMoved.back().Z, 27.3);
    // Sinking: each MOVED line lower than the one before, ending well under the surface, in place.
    ASSERT_GE(linkMoved.size(), 4u);
    for (size_t i = 1; i < linkMoved.size(); ++i) EXPECT_LT(linkMoved[i].Y, linkMoved[i - 1].Y - 0.15) << linkMoved[i].Frame;
    EXPECT_LT(linkMoved.back().Y, -1.0);
    EXPECT_NEAR(linkMoved.back().X, -3.0, 0.05);
    EXPECT_NEAR(linkMoved.back().Z, 25.6, 0.05);
}

// The raft's wake (course.effects' FX_RAFT, white foam thrown up from its water line while the
// surface cuts its body) in the captured frames of the boarding run: none while the raft sleeps
// before the hero lands, plenty all along once he paddles; the foam is told from the
// floor, the water, the hero and the deck by its colour over the deck (light, warm, blue above 90).
size_t RaftFoamPixels(const std::string& png) {
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    if (!pngread::ReadFile(png, rgb, w, h)) return size_t(-1);
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r > 140 && b > 90 && r - b >= 30 && r - b <= 75 && b < g && g < r) ++n;
    }
    return n;
}

TEST(CourseRun, TheRaftLeavesItsWakeOnceTheHeroRidesItAndTheSameRunShowsTheSameFrames) {
    progrun::DiscCopy disc("course_raftwake", CourseStartUp("RAFTBOARD"));
    TempDir a, b;
    const std::string script = a.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(script, std::to_string(kCourseIdle) + "*.\n" + kRaftInput));
    for (const TempDir* dir : {&a, &b}) {
        const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kRaftFrames) + " --disc " +
                                                         disc.root.string() + " --input " + script + " --capture " +
                                                         dir->Path() + " --capture-frames --trace " + dir->Path() + "/trace.txt",
                                                     120);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // The frame he boards, from the first run's trace: the foam is looked for from there on (the
    // level's loading time moves it a few frames as the level grows).
    const traceread::Trace t = traceread::ReadFile(a.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    const long boarded = t.FirstIn("RAFT", kRaftJump);
    ASSERT_GT(boarded, long(kRaftJump));
    auto frame = [](const TempDir& d, unsigned n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", n);
        return d.Path() + name;
    };
    for (unsigned n : {kRaftJump - 20, kRaftJump, kRaftJump + 20}) EXPECT_LT(RaftFoamPixels(frame(a, n)), 10u) << n;
    // Once he paddles: plenty in every half second to the end, and on at least three frames in four
    // (the foam's sizes and paths draw from the engine's random sequence, which every object of the
    // level shifts, and the light foam over the deck is what is counted: a single frame may hold
    // little of it while the wake goes on).
    size_t frames = 0, plenty = 0;
    for (unsigned from = unsigned(boarded) + 20; from <= kRaftFrames; from += 25) {
        size_t most = 0;
        for (unsigned n = from; n < from + 25 && n <= kRaftFrames; ++n) {
            const size_t foam = RaftFoamPixels(frame(a, n));
            ASSERT_NE(foam, size_t(-1)) << n;
            most = std::max(most, foam);
            ++frames, plenty += foam > 1000;
        }
        EXPECT_GT(most, 1000u) << from;
    }
    EXPECT_GE(plenty * 4, frames * 3) << plenty << " of " << frames;
    for (unsigned n : {kRaftJump, kRaftJump + 60, kRaftFrames}) {
        std::string x, y;
        ASSERT_TRUE(progrun::ReadText(frame(a, n), x) && progrun::ReadText(frame(b, n), y)) << n;
        EXPECT_EQ(x, y) << n;
    }
}

// The strip's painted bodies in the captured frames of the boarding run (objects.scene): the crate
// is red and the linked object yellow, colours no other thing near the strip wears. Drawn
// above the water they keep their own colour; seen through the water's surface (blue, alpha 0.6)
// they take on its blue. Counted per picture: the pixels of each body above and below the surface.
struct StripBodyPixels {
    size_t CrateAbove = 0, CrateBelow = 0, LinkAbove = 0, LinkBelow = 0;
    bool Ok = false;
};

StripBodyPixels CountStripBodies(const std::string& png) {
    StripBodyPixels c;
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    if (!pngread::ReadFile(png, rgb, w, h)) return c;
    c.Ok = true;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // (The hero's light-green life gauge in the lower left corner is not looked at.)
            if (x < w / 4 && y > h * 7 / 10) continue;
            const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            const int r = p[0], g = p[1], b = p[2];
            if (r > 60 && r > 6 * g && r > 6 * b) ++c.CrateAbove;
            else if (r > 40 && 4 * g > r && 3 * g < 2 * r && 20 * b > 19 * r && 10 * b < 14 * r) ++c.CrateBelow;
            if (r > 80 && g * 20 > r * 17 && g * 20 < r * 23 && b * 4 < r) ++c.LinkAbove;
            else if (r > 40 && g * 10 > r * 11 && g * 20 < r * 29 && std::abs(r - b) * 7 < r) ++c.LinkBelow;
        }
    return c;
}

TEST(CourseRun, TheFramesShowTheStripsCrateAfloatAndItsLinkedObjectSinkingBelowTheSurface) {
    progrun::DiscCopy disc("course_stripbodies", CourseStartUp("RAFTBOARD"));
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(script, std::to_string(kCourseIdle) + "*.\n" + kRaftInput));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kRaftFrames) + " --disc " + disc.root.string() +
                                                     " --input " + script + " --capture " + dir.Path() + " --capture-frames --trace " +
                                                     dir.Path() + "/trace.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<StripBodyPixels> seen(kRaftFrames + 1);
    for (unsigned n = 0; n <= kRaftFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", n);
        seen[n] = CountStripBodies(dir.Path() + name);
    }
    const traceread::Trace t = traceread::ReadFile(dir.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    const long boarded = t.FirstIn("RAFT", kRaftJump);
    ASSERT_GT(boarded, long(kRaftJump));
    // The first picture of the level: the crate shows over the water from there on.
    unsigned first = 0;
    while (first < kCourseIdle && !(seen[first].Ok && seen[first].CrateAbove > 0)) ++first;
    ASSERT_LT(first + 20, kCourseIdle);
    // While the hero stands (the camera still): the crate afloat keeps the same pixels, and the
    // linked object, half out of the water at first, shows less and less above the surface.
    const StripBodyPixels& shown = seen[first];
    EXPECT_GT(shown.LinkAbove, 200u);
    for (unsigned n = first + 1; n < kCourseIdle; ++n) {
        ASSERT_TRUE(seen[n].Ok) << n;
        EXPECT_NEAR(double(seen[n].CrateAbove), double(shown.CrateAbove), shown.CrateAbove * 0.1) << n;
        EXPECT_LE(seen[n].LinkAbove, seen[n - 1].LinkAbove + 20) << n;
    }
    EXPECT_LT(seen[kCourseIdle - 1].LinkAbove * 4, shown.LinkAbove);
    // Sunk: never above the surface again, while still seen through it until the walk takes it
    // out of the picture.
    size_t below = 0;
    for (unsigned n = kCourseIdle + 10; n <= kRaftFrames; ++n) {
        ASSERT_TRUE(seen[n].Ok) << n;
        EXPECT_EQ(seen[n].LinkAbove, 0u) << n;
        below += n < kCourseIdle + 40 && seen[n].LinkBelow >= 5;
    }
    EXPECT_GE(below, 15u);
    // The crate pushed on by the raft: in the surface, part over it and part seen through it, in
    // nearly every picture to the end.
    size_t frames = 0, afloat = 0;
    for (unsigned n = unsigned(boarded) + 20; n <= kRaftFrames; ++n, ++frames)
        afloat += seen[n].CrateAbove > 100 && seen[n].CrateBelow > 50;
    EXPECT_GE(afloat * 10, frames * 9) << afloat << " of " << frames;
}

// The same run writes the same trace: the hub's run and U-turn, the tower's jump, hurt and
// checkpoint, and the ledge's grab and climb.
TEST(CourseRun, TheSameRunWritesTheSameTrace) {
    const struct {
        const char* station;
        const char* input;
        unsigned frames;
    } runs[] = {
        {"", kHubInput, kHubFrames},
        {"FALL", "140*stick=0,1\n3*A stick=0,1\n100*stick=0,1\n", kCourseIdle + 360},
        {"LEDGE", kLedgeInput, kLedgeFrames},
        {"RAFTBOARD", kRaftInput, kRaftFrames},
    };
    for (const auto& run : runs) {
        const CourseRun a = PlayCourse(run.station, run.input, run.frames), b = PlayCourse(run.station, run.input, run.frames);
        EXPECT_RUN_OK(a);
        EXPECT_FALSE(a.Text.empty());
        EXPECT_EQ(a.Text, b.Text) << run.station;
    }
}

}  // namespace

// Turned about and paddled back at the strip's edge (z = 24), the raft meets the floor's ground
// patch and stays afloat at the shore with its rider, never dropping through the floor.
TEST(CourseRun, ARaftPaddledAtTheStripsEdgeStopsAtTheShore) {
    constexpr unsigned kFrames = kRaftFrames + 940;
    const CourseRun r = PlayCourse("RAFTBOARD", std::string(kRaftInput) + "440*stick=1,0\n500*stick=0,1\n", kFrames);
    EXPECT_RUN_OK(r);
    const traceread::Trace& t = r.Trace;
    const long boarded = t.FirstIn("RAFT", kRaftJump);
    ASSERT_GE(boarded, long(kRaftJump));
    double nearest = 1e9;
    for (unsigned f = unsigned(boarded); f < kFrames; ++f) {
        const traceread::Line* l = t.At(f);
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_TRUE(l->State.rfind("RAFT", 0) == 0) << f << " " << l->State;
        // (Pressed against the edge the deck tips a little; through the floor it drops for good.)
        EXPECT_GT(l->Y, -0.3) << f;
        nearest = std::min(nearest, l->Z);
    }
    // It reached the edge (the deck 0.46 m about its node) and was held there.
    EXPECT_LT(nearest, 24.7);
    EXPECT_GT(nearest, 24.2);
    const std::string raft = traceread::NodeId("RAFT");
    long moved = 0;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Node == raft && e.Event == "MOVED") {
            ++moved;
            EXPECT_GT(e.Y, -0.25) << e.Frame;
        }
    EXPECT_GE(moved, 10);
}
