// Scripted runs on the course's objects (Data/levels/course/objects.scene), one per family of the
// hero's states that an object starts, headless, each read from the per-frame trace (--trace): the
// run passes through the states it aims for, in order, and ends where it should. Each run starts at
// one of the course's stations ("PlayLevel COURSE P_KAVO NAME": the hero on Plot1_NAME facing
// Start_Base_NAME), idles while the level comes up, then plays its input (the --input script is
// the string beside the run). Every run gives the same trace twice. The runs read only the trace,
// so they fill no pixel (--no-raster).
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Game/Services/ItemMgr_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// Frames the level takes to come up before the input starts.
constexpr unsigned kObjectIdle = 90;

// The start-up lines of a run: the disc's parameters, input map and hero, the course's enemy (its
// library, as the disc's start-up loads it), the levels, the course played from a station.
// seed: when not 0, the engine's random sequence restarts from it before the level is played.
std::string ObjectStartUp(const std::string& station, int seed = 0) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n" +
           (seed ? "InitRandomSeed " + std::to_string(seed) + "\n" : std::string()) +
           "AddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO " +
           station + "\n";
}

struct ObjectRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    std::string Text;  // the trace as written
};

// Plays the input (after kObjectIdle frames at rest) for frames in all from a station.
ObjectRun PlayObjectRun(const std::string& station, const std::string& input, unsigned frames, int seed = 0) {
    ObjectRun r;
    progrun::DiscCopy disc(("course_object_" + station + (seed ? "_" + std::to_string(seed) : std::string())).c_str(), ObjectStartUp(station, seed));
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kObjectIdle) + "*.\n" + input));
    r.Run = progrun::Run("--headless --no-raster --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " +
                             script + " --trace " + trace,
                         120);
    progrun::ReadText(trace, r.Text);
    r.Trace = traceread::ReadText(r.Text);
    return r;
}

// A tuning parameter of the hero from the disc's parameter file (entry 10000 + n); NaN when absent.
double ObjectRunParameter(int n) {
    std::string text;
    if (!progrun::ReadText(progrun::DemoDisc() + "/PARAM/PP000.VSC", text)) return NAN;
    const std::string key = "PutParameter " + std::to_string(10000 + n) + " ";
    const size_t at = text.find(key);
    return at == std::string::npos ? NAN : std::strtod(text.c_str() + at + key.size(), nullptr);
}

// The run exited cleanly, its trace reads, and the hero stands at his station before the input.
::testing::AssertionResult ObjectRunOk(const ObjectRun& r) {
    if (r.Run.status != 0) return ::testing::AssertionFailure() << "exit " << r.Run.status << "\n" << r.Run.err;
    if (!r.Trace.Ok()) return ::testing::AssertionFailure() << "trace: " << r.Trace.Error;
    if (r.Run.err.find("Error:") != std::string::npos) return ::testing::AssertionFailure() << r.Run.err;
    const traceread::Line* start = r.Trace.At(kObjectIdle - 1);
    if (!start || !start->HasCreature || start->State != "WAIT")
        return ::testing::AssertionFailure() << "no hero waiting by frame " << kObjectIdle - 1;
    return ::testing::AssertionSuccess();
}

// The frames of a state from a frame on, -1 when it never comes.
long LastOf(const traceread::Trace& t, const std::string& state, unsigned from = 0) {
    long last = -1;
    for (const traceread::Line& l : t.Lines)
        if (l.Frame >= from && l.HasCreature && l.State == state) last = long(l.Frame);
    return last;
}

// The rope and the beam (0.6 m over the floor, along +z from z = -6 to -1) are reached the same
// way: the run from the station (2.5 m before their start), a jump, and the grab (Z held) in the
// jump's descent; the stick stays forward.
const char* const kLandOnInput = "40*stick=0,1\n2*A stick=0,1\n20*stick=0,1\n30*stick=0,1 Z\n";
constexpr double kRopeTop = 0.6;

// The rope (ROPE, x = 13): the jump lands on it (LANDROPEJUMP), the stick walks along it at the
// rope's walking speed (parameter 184) keeping the balance, and once the stick rests he waits on
// the rope, still on it, further along.
constexpr unsigned kRopeWalk = 130, kRopeFrames = kObjectIdle + 92 + kRopeWalk + 40;
const std::string kRopeInput = std::string(kLandOnInput) + std::to_string(kRopeWalk) + "*stick=0,1\n";

TEST(CourseObjectRun, TheJumpLandsOnTheRopeAndTheHeroWalksAlongIt) {
    const double ropeSpeed = ObjectRunParameter(184);
    ASSERT_GT(ropeSpeed, 0.0);
    const ObjectRun r = PlayObjectRun("ROPE", kRopeInput, kRopeFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDROPEJUMP", "WALKROPE", "WAITROPE"}, kObjectIdle, kRopeFrames - 1))
        << t.StatesBetween(kObjectIdle, kRopeFrames);
    // Never off it once on: no fall, no lost balance.
    const long landed = t.FirstIn("LANDROPEJUMP", kObjectIdle);
    ASSERT_GE(landed, 0);
    EXPECT_EQ(t.FirstIn("FALL FALLAGGRIPROPE JUMPROPE WAIT RUN", unsigned(landed)), -1)
        << t.StatesBetween(unsigned(landed), kRopeFrames);
    // Along the rope at its walking speed, on its line.
    const long walk = t.FirstIn("WALKROPE"), walked = LastOf(t, "WALKROPE");
    ASSERT_GT(walked, walk + 60);
    EXPECT_NEAR(t.GroundSpeed(unsigned(walk) + 10, unsigned(walked)), ropeSpeed, 0.1 * ropeSpeed);
    const traceread::Line* last = t.At(kRopeFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAITROPE");
    EXPECT_NEAR(last->X, 13.0, 0.01);
    EXPECT_NEAR(last->Y, kRopeTop, 0.1);
    EXPECT_GT(last->Z, -5.0);
    EXPECT_LT(last->Z, -1.0);
    // The rope is soft and slack (objects.scene: its pieces from (0.6, -6) to (0.55, -3.5) and on
    // to (0.6, -1) hang 0.08, a handle-lowered curve whose middle lies 4 x 0.08 x u(1 - u) below its
    // chord): waiting on it, the hero stands lower than its rest line, raised by its radius 0.03,
    // the sag under him.
    const double z = last->Z;
    const bool first = z < -3.5;
    const double u = first ? (z + 6.0) / 2.5 : (z + 3.5) / 2.5;
    const double chord = first ? 0.6 + (0.55 - 0.6) * u : 0.55 + (0.6 - 0.55) * u;
    const double rest = chord - 4.0 * 0.08 * u * (1.0 - u) + 0.03;
    EXPECT_LT(last->Y, rest - 0.005) << "z " << z;
}

// The beam (BEAM, x = 17): the jump lands on it (LANDBEAMRUNJUMP), the stick runs along it at the
// beam's speed (parameter 180) to its far end (z = -1), off it and down to the floor, where he
// stops once the stick rests.
constexpr unsigned kBeamFrames = kObjectIdle + 92 + 220 + 50;
const std::string kBeamInput = std::string(kLandOnInput) + "220*stick=0,1\n";

TEST(CourseObjectRun, TheJumpLandsOnTheBeamAndTheHeroRunsAlongItAndOffItsEnd) {
    const double beamSpeed = ObjectRunParameter(180);
    ASSERT_GT(beamSpeed, 0.0);
    const ObjectRun r = PlayObjectRun("BEAM", kBeamInput, kBeamFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDBEAMRUNJUMP", "WALKBEAMRUN", "FALL", "WAIT"}, kObjectIdle, kBeamFrames - 1))
        << t.StatesBetween(kObjectIdle, kBeamFrames);
    // On the beam from the landing to its end: no fall, no jump off it before.
    const long landed = t.FirstIn("LANDBEAMRUNJUMP", kObjectIdle), off = t.FirstIn("FALL", kObjectIdle);
    ASSERT_GE(landed, 0);
    ASSERT_GT(off, landed);
    EXPECT_EQ(t.StatesBetween(unsigned(landed), unsigned(off) - 1), "LANDBEAMRUNJUMP WALKBEAMRUN");
    EXPECT_NEAR(t.At(unsigned(off) - 1)->Y, kRopeTop, 0.1);
    EXPECT_NEAR(t.At(unsigned(off) - 1)->Z, -1.0, 0.15);
    const long run = t.FirstIn("WALKBEAMRUN");
    ASSERT_GT(off, run + 60);
    EXPECT_NEAR(t.GroundSpeed(unsigned(run) + 10, unsigned(off) - 1), beamSpeed, 0.1 * beamSpeed);
    // Down on the floor past the beam's end, standing.
    const traceread::Line* last = t.At(kBeamFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 17.0, 0.01);
    EXPECT_NEAR(last->Y, 0.0, 0.01);
    EXPECT_GT(last->Z, -1.0);
}

// The pole (POLE, x = -10, z = 11, 4 m high): the run from the station 2.5 m before it, a jump and
// Z pressed in the air: the hands catch it (POLEGRAB) and he swings round it (POLELOOP), hanging on
// it, with his node on the pole's line, until the run ends.
constexpr unsigned kPoleFrames = kObjectIdle + 88 + 120;
const char* const kPoleInput = "60*stick=0,1\n2*A stick=0,1\n6*stick=0,1\n20*stick=0,1 Z\n120*.\n";

TEST(CourseObjectRun, AJumpWithTheGrabCatchesThePoleAndTheHeroSwingsOnIt) {
    const ObjectRun r = PlayObjectRun("POLE", kPoleInput, kPoleFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "POLEGRAB", "POLELOOP"}, kObjectIdle, kPoleFrames - 1))
        << t.StatesBetween(kObjectIdle, kPoleFrames);
    // Caught in the air, above the floor, before the pole.
    const long grab = t.FirstIn("POLEGRAB", kObjectIdle);
    ASSERT_GE(grab, 0);
    EXPECT_GT(t.At(unsigned(grab))->Y, 0.3);
    EXPECT_LT(t.At(unsigned(grab))->Z, 11.0);
    EXPECT_EQ(t.StatesBetween(unsigned(grab), kPoleFrames - 1), "POLEGRAB POLELOOP");
    const traceread::Line* last = t.At(kPoleFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "POLELOOP");
    EXPECT_NEAR(last->X, -10.0, 0.01);
    EXPECT_NEAR(last->Z, 11.0, 0.01);
    EXPECT_NEAR(last->Y, t.At(unsigned(grab))->Y, 0.01);
}

// The climbable wall (WALL, its face at x = -16.75, z 12..16, 4 m high): a jump at it with Z held
// puts him on it (WALLCLIMBLAND, WALLCLIMBWAIT), the stick forward climbs (WALLCLIMBMOVE) up it, on
// the wall's face; the stick back climbs him down to the floor, where he gets off the wall
// (WALLCLIMBGETDOWN) and stands (WAIT), never falling or jumping off it on the way.
constexpr unsigned kWallUp = 100, kWallDown = 150, kWallFrames = kObjectIdle + 62 + kWallUp + kWallDown + 40;
const std::string kWallInput = "30*stick=0,1\n2*A stick=0,1\n30*stick=0,1 Z\n" + std::to_string(kWallUp) + "*stick=0,1\n" +
                               std::to_string(kWallDown) + "*stick=0,-1\n";

TEST(CourseObjectRun, AJumpAtTheClimbableWallHoldsOnItAndTheStickClimbsUpAndDown) {
    const ObjectRun r = PlayObjectRun("WALL", kWallInput, kWallFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "WALLCLIMBLAND", "WALLCLIMBWAIT", "WALLCLIMBMOVE", "WALLCLIMBGETDOWN", "WAIT"},
                                kObjectIdle, kWallFrames - 1))
        << t.StatesBetween(kObjectIdle, kWallFrames);
    const long land = t.FirstIn("WALLCLIMBLAND", kObjectIdle);
    ASSERT_GE(land, 0);
    const long off = t.FirstIn("WALLCLIMBGETDOWN", unsigned(land));
    ASSERT_GT(off, land);
    EXPECT_EQ(t.StatesBetween(unsigned(land), unsigned(off)).find("FALL"), std::string::npos)
        << t.StatesBetween(unsigned(land), unsigned(off));
    EXPECT_EQ(t.StatesBetween(unsigned(land), unsigned(off)).find("JUMP"), std::string::npos)
        << t.StatesBetween(unsigned(land), unsigned(off));
    // Up while the stick pushes forward, on the wall's face; then down to the floor.
    const unsigned upEnd = kObjectIdle + 62 + kWallUp;
    const traceread::Line *start = t.At(unsigned(land) + 10), *top = t.At(upEnd);
    ASSERT_TRUE(start && top && top->HasCreature);
    EXPECT_GT(top->Y, start->Y + 1.0);
    EXPECT_NEAR(top->X, -16.7, 0.05);
    EXPECT_NEAR(top->Z, 14.0, 0.01);
    const long stand = t.FirstIn("WAIT", unsigned(off));
    ASSERT_GT(stand, off);
    EXPECT_NEAR(t.At(unsigned(stand))->Y, 0.0, 0.02);
}

// The jump points (JUMP: POINT_JUMP0 at z = 7 and POINT_JUMP1 at z = 8.5, both 0.6 m over the
// floor at x = 8): the run from the station 2.5 m before the first, a jump with Z held lands on it
// (LANDPOINTJUMPJUMP) and he waits on it (WAITPOINTJUMP) on the point itself; from there a jump
// with Z held lands on the second point and he waits on that one.
constexpr unsigned kPointFrames = kObjectIdle + 92 + 60 + 42 + 30;
const char* const kPointInput = "40*stick=0,1\n2*A stick=0,1\n20*stick=0,1\n30*stick=0,1 Z\n60*.\n"
                                "2*A stick=0,1\n10*stick=0,1\n30*stick=0,1 Z\n30*.\n";

TEST(CourseObjectRun, AJumpLandsOnAJumpPointAndTheNextJumpOnTheOther) {
    const ObjectRun r = PlayObjectRun("JUMP", kPointInput, kPointFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDPOINTJUMPJUMP", "WAITPOINTJUMP", "JUMP", "LANDPOINTJUMPJUMP", "WAITPOINTJUMP"},
                                kObjectIdle, kPointFrames - 1))
        << t.StatesBetween(kObjectIdle, kPointFrames);
    EXPECT_EQ(t.FirstIn("FALL WAIT RUN", unsigned(t.FirstIn("LANDPOINTJUMPJUMP", kObjectIdle))), -1)
        << t.StatesBetween(kObjectIdle, kPointFrames);
    // On the first point between the jumps, on the second at the end.
    const traceread::Line* first = t.At(kObjectIdle + 92 + 50);
    ASSERT_TRUE(first && first->HasCreature);
    EXPECT_EQ(first->State, "WAITPOINTJUMP");
    EXPECT_NEAR(first->X, 8.0, 0.01);
    EXPECT_NEAR(first->Y, 0.6, 0.01);
    EXPECT_NEAR(first->Z, 7.0, 0.01);
    const traceread::Line* last = t.At(kPointFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAITPOINTJUMP");
    EXPECT_NEAR(last->X, 8.0, 0.01);
    EXPECT_NEAR(last->Y, 0.6, 0.01);
    EXPECT_NEAR(last->Z, 8.5, 0.01);
}

// The guard (at (0, 0, 20), looking along +x, 8 m far): from the station 10 m ahead of it the hero
// runs 3 s towards it and stops inside its sight. The guard sees him: the catcher reaches for him
// (SEENBYHUMAN), holds him (CAUGHTBYHUMAN) until the squeezes end the catch, and he is put back at
// the level's checkpoint (the origin) where he stands.
constexpr unsigned kGuardRun = 150, kGuardFrames = kObjectIdle + kGuardRun + 560;
const std::string kGuardInput = std::to_string(kGuardRun) + "*stick=0,1\n";

TEST(CourseObjectRun, TheGuardSeesTheHeroInItsSightCatchesHimAndHeIsPutBackAtTheCheckpoint) {
    const ObjectRun r = PlayObjectRun("GUARD", kGuardInput, kGuardFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "WAIT", "SEENBYHUMAN", "CAUGHTBYHUMAN", "CHECKPOINT", "WAIT"}, kObjectIdle, kGuardFrames - 1))
        << t.StatesBetween(kObjectIdle, kGuardFrames);
    // Seen where he stopped: on the guard's line of sight, inside its 8 m, after the run.
    const long seen = t.FirstIn("SEENBYHUMAN", kObjectIdle);
    ASSERT_GT(seen, long(kObjectIdle + kGuardRun));
    const traceread::Line* at = t.At(unsigned(seen));
    EXPECT_GT(at->X, 0.5);
    EXPECT_LT(at->X, 8.0);
    EXPECT_NEAR(at->Z, 20.0, 0.01);
    // Nothing of the catch before.
    EXPECT_EQ(t.FirstIn("SEENBYHUMAN CAUGHTBYHUMAN", 0), seen);
    const traceread::Line* last = t.At(kGuardFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 0.0, 0.01);
    EXPECT_NEAR(last->Z, 0.0, 0.01);
}

// The enemy (spawn point SPAWN_1 at (-12, 0, 18), the generator's first point: "ROUND 1", "SEE_DIST
// 6", "CHASE", "CHARGE_ATTACK"): the hero runs 1.2 s from the station 7 m before it and stops. The
// enemy is lent standing on the floor and patrols round its point (command 9) until it perceives him
// within 6 m, notices him (NOTICE), its command becomes the chase (15) and it charges; a charge that
// reaches him (ATTACKCHARGEIMPACT) knocks him into IMPACT and the enemy celebrates (ATTACKSUCCESS).
// Its choices (when to charge, where a charge ends) draw from the engine's random sequence, which
// the level's other users (the bodies' refresh timers among them) share: the run is checked with the
// disc's own sequence and with the sequence restarted from other seeds, and it allows the first
// charges to miss: a charge hits him within the run, whichever it is, and he stands again after it.
constexpr unsigned kEnemyRun = 60, kEnemyFrames = kObjectIdle + kEnemyRun + 750;
const std::string kEnemyInput = std::to_string(kEnemyRun) + "*stick=0,1\n";
constexpr int kGoRound = 9, kChase = 15;
// The frames an enemy remembers a sighting: a second at 50 frames a second.
constexpr long kPerceptionMemory = 50;

void CheckEnemyRun(int seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ObjectRun r = PlayObjectRun("ENEMY", kEnemyInput, kEnemyFrames, seed);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    ASSERT_FALSE(t.Enemies.empty());
    // Lent at its point, on the floor, patrolling; every line of it on the floor.
    const traceread::EnemyLine& lent = t.Enemies.front();
    EXPECT_EQ(lent.Point, 0);
    EXPECT_NEAR(lent.X, -12.0, 0.01);
    EXPECT_NEAR(lent.Z, 18.0, 0.01);
    EXPECT_EQ(lent.Command, kGoRound);
    for (const traceread::EnemyLine& e : t.Enemies) {
        // The thrower by the left wall (the third point) may come into view once the hero is
        // knocked about; it stays out of his way (he never comes within its 4 m sight).
        if (e.Point == 2) {
            EXPECT_NE(e.State, "ATTACKTHROW") << "frame " << e.Frame;
            continue;
        }
        ASSERT_EQ(e.Point, 0) << "frame " << e.Frame;  // the second point is out of view
        EXPECT_NEAR(e.Y, 0.0, 0.01) << "frame " << e.Frame;
    }
    const long notice = t.EnemyFirstIn(0, "NOTICE");
    ASSERT_GT(notice, long(kObjectIdle)) << t.EnemyStatesBetween(0, 0, kEnemyFrames);
    // Nothing but the patrol before, the hero within its sight when it notices.
    for (const traceread::EnemyLine& e : t.Enemies)
        if (e.Point == 0 && long(e.Frame) < notice) { EXPECT_EQ(e.Command, kGoRound) << "frame " << e.Frame; }
    const traceread::EnemyLine* noticing = t.EnemyAt(0, unsigned(notice));
    const traceread::Line* hero = t.At(unsigned(notice));
    ASSERT_TRUE(noticing && hero && hero->HasCreature);
    // A sighting is remembered for a second (its perception timer, counted down outside NOTICE) and
    // the switch to NOTICE follows it within that second: the hero was within the 6 m on a frame of
    // the second before, while by the notice itself he may be a little beyond (the enemy patrols on
    // meanwhile).
    double nearest = 1e9;
    for (long f = notice - kPerceptionMemory; f <= notice; ++f) {
        const traceread::EnemyLine* e = t.EnemyAt(0, unsigned(f));
        const traceread::Line* h = t.At(unsigned(f));
        if (e && h && h->HasCreature) nearest = std::min(nearest, std::hypot(h->X - e->X, h->Z - e->Z));
    }
    EXPECT_LT(nearest, 6.0);
    EXPECT_EQ(noticing->Command, kChase);
    // Its skinned figure's clips time the states (Data/characters/enemy): NOTICE lasts its clip's
    // 0.6 s, then the charge's wind-up (animation 117) its 0.4 s, at 50 frames a second.
    long noticeFrames = 0;
    for (long f = notice; f < long(kEnemyFrames); ++f) {
        const traceread::EnemyLine* e = t.EnemyAt(0, unsigned(f));
        if (!e || e->State != "NOTICE") break;
        ++noticeFrames;
    }
    EXPECT_NEAR(double(noticeFrames), 30.0, 1.0);
    const long charge = t.EnemyFirstIn(0, "ATTACKCHARGE", unsigned(notice));
    EXPECT_EQ(charge, notice + noticeFrames);
    long windUp = 0;
    for (long f = charge; f < long(kEnemyFrames); ++f) {
        const traceread::EnemyLine* e = t.EnemyAt(0, unsigned(f));
        if (!e || e->State != "ATTACKCHARGE" || e->Anim != 117) break;
        ++windUp;
    }
    EXPECT_NEAR(double(windUp), 20.0, 1.0);
    // Lent where the camera sees it, 6 m before the hero, it is drawn on every frame up to its
    // first charge (which may take it past him, out of the camera's view).
    for (const traceread::EnemyLine& e : t.Enemies)
        if (e.Point == 0 && long(e.Frame) < charge) { EXPECT_TRUE(e.Drawn) << "frame " << e.Frame; }
    // The charge that hits, the hero's knock-back right after it (none before), then the enemy's
    // celebration.
    const long hit = t.EnemyFirstIn(0, "ATTACKCHARGEIMPACT", unsigned(notice));
    ASSERT_GT(hit, notice) << t.EnemyStatesBetween(0, unsigned(notice), kEnemyFrames);
    const long knocked = t.FirstIn("IMPACT", unsigned(hit));
    EXPECT_EQ(t.FirstIn("IMPACT", kObjectIdle), knocked);
    ASSERT_GE(knocked, hit);
    EXPECT_LE(knocked, hit + 2);
    EXPECT_GT(t.EnemyFirstIn(0, "ATTACKSUCCESS", unsigned(hit)), hit);
    for (const traceread::EnemyLine& e : t.Enemies)
        if (e.Point == 0 && long(e.Frame) >= notice) { EXPECT_EQ(e.Command, kChase) << "frame " << e.Frame; }
    // The hero stands again after the knock.
    const long stands = t.FirstIn("WAIT", unsigned(knocked));
    EXPECT_GT(stands, knocked) << t.StatesBetween(unsigned(knocked), kEnemyFrames - 1);
}

TEST(CourseObjectRun, TheEnemyNoticesTheHeroSwitchesToItsChaseAndItsChargeKnocksHimOver) {
    for (int seed : {0, 2, 3, 5, 8}) CheckEnemyRun(seed);
}

// The creature group (GROUP_ZONE, a swarm zone of four creatures whose node is at (-17, 1, -6):
// HIDE_DIST 8, DEACTIVATE_DIST 4): the hero runs 5.2 s from the station 10 m before it to the zone's edge and
// stops. The zone checks his distance (every 1 s while its creatures are hidden, every 0.3 s while
// shown): once he is known, they are hidden and frozen while he is beyond 8 m, shown but frozen once
// he comes within 8 m, and swarming (active) once within 4 m, where they stay while he stands.
constexpr unsigned kGroupRun = 260, kGroupFrames = kObjectIdle + kGroupRun + 60;
const std::string kGroupInput = std::to_string(kGroupRun) + "*stick=0,1\n";

TEST(CourseObjectRun, TheGroupHidesFreezesAndWakesAsTheHeroNearsItsZone) {
    const ObjectRun r = PlayObjectRun("GROUP", kGroupInput, kGroupFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    ASSERT_FALSE(t.Groups.empty());
    auto distance = [&](long frame) {
        const traceread::Line* h = t.At(unsigned(frame));
        return h && h->HasCreature ? std::sqrt((h->X + 17) * (h->X + 17) + (h->Y - 1) * (h->Y - 1) + (h->Z + 6) * (h->Z + 6)) : -1.0;
    };
    const long hidden = t.GroupFirst(0, true, true);
    ASSERT_GE(hidden, 0);
    EXPECT_GT(distance(hidden), 8.0);
    const long shown = t.GroupFirst(0, false, true, unsigned(hidden));
    ASSERT_GT(shown, hidden);
    // Within 8 m, at most a second's run (1.6 m) late.
    EXPECT_LT(distance(shown), 8.0);
    EXPECT_GT(distance(shown), 8.0 - 1.7);
    const long active = t.GroupFirst(0, false, false, unsigned(shown));
    ASSERT_GT(active, shown);
    EXPECT_LT(distance(active), 4.0);
    EXPECT_GT(distance(active), 4.0 - 0.6);
    // Nothing hides or freezes them again while he stands within 4 m. Four creatures, the template's
    // own and three copies from the level's library; the camera, behind the hero, sees them all
    // while they are shown and none while they are hidden (from the frame after each change: the
    // mark is the last frame drawn's).
    for (size_t i = 0; i < t.Groups.size(); ++i) {
        const traceread::GroupLine& g = t.Groups[i];
        EXPECT_EQ(g.Zone, 0);
        EXPECT_EQ(g.Members, 4);
        if (long(g.Frame) >= active) { EXPECT_FALSE(g.Hidden || g.Frozen) << "frame " << g.Frame; }
        if (i > 0 && t.Groups[i - 1].Hidden == g.Hidden && long(g.Frame) >= hidden) {
            EXPECT_EQ(g.Drawn, g.Hidden ? 0 : g.Members) << "frame " << g.Frame;
        }
    }
    const traceread::Line* last = t.At(kGroupFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_LT(distance(kGroupFrames - 1), 4.0);
}

// The thrower (spawn point SPAWN_3 at (-18.5, 0, 8), the generator's third point: "DONTMOVE",
// "SEE_DIST 4", "STAY_ATTACK", "THROW 2"): the hero walks 0.4 s from the station 4.5 m before it
// and stands within its sight. It notices him and throws (ATTACKTHROW, its "throw" clip 114, whose
// key at 0.45 s sends message 215): every 2 s a stone, an IT_PROJECTILE01 of the item pool, leaves
// its head towards him, flies until it lands on the lane's ground patch (or hits him) and goes back
// to the pool, from which the next throw takes it again. The trace's item lines give the pool's
// count of stones out: 1 with each throw, 0 once it is put away.
constexpr unsigned kThrowWalk = 20, kThrowFrames = kObjectIdle + kThrowWalk + 450;
const std::string kThrowInput = std::to_string(kThrowWalk) + "*stick=0,1\n";

TEST(CourseObjectRun, TheThrowerNoticesTheHeroAndItsStonesFlyLandAndGoBackToThePool) {
    const ObjectRun r = PlayObjectRun("THROWER", kThrowInput, kThrowFrames);
    ASSERT_TRUE(ObjectRunOk(r));
    const traceread::Trace& t = r.Trace;
    constexpr int kThrower = 2, kStayAttack = 14;
    const long notice = t.EnemyFirstIn(kThrower, "NOTICE");
    ASSERT_GT(notice, long(kObjectIdle)) << t.EnemyStatesBetween(kThrower, 0, kThrowFrames);
    // The frames its throw clip starts (each ATTACKTHROW entry, then one every 2 s).
    std::vector<unsigned> clipStarts;
    int lastAnim = -1;
    for (const traceread::EnemyLine& e : t.Enemies) {
        if (e.Point != kThrower) continue;
        EXPECT_NEAR(e.X, -18.5, 0.01) << "frame " << e.Frame;  // it stays where it stands
        if (long(e.Frame) > notice) { EXPECT_EQ(e.Command, kStayAttack) << "frame " << e.Frame; }
        const int anim = e.State == "ATTACKTHROW" ? e.Anim : -1;
        // (a clip whose key would come after the run's end left out)
        if (anim == 114 && lastAnim != 114 && e.Frame + 25 < kThrowFrames) clipStarts.push_back(e.Frame);
        lastAnim = anim;
    }
    ASSERT_GE(clipStarts.size(), 4u) << t.EnemyStatesBetween(kThrower, unsigned(notice), kThrowFrames);
    EXPECT_GT(long(clipStarts.front()), notice);
    const std::string stone = traceread::NodeId("IT_PROJECTILE01");
    std::vector<const traceread::ItemEvent*> thrown, putAway;
    for (const traceread::ItemEvent& i : t.Items) {
        if (i.Node != stone) continue;
        if (i.Event == "THROWN") thrown.push_back(&i);
        if (i.Event == "PUTAWAY") putAway.push_back(&i);
    }
    ASSERT_EQ(thrown.size(), clipStarts.size());
    ASSERT_EQ(putAway.size(), thrown.size());
    const traceread::Line* hero = t.At(kThrowFrames - 1);
    ASSERT_TRUE(hero && hero->HasCreature);
    for (size_t k = 0; k < thrown.size(); ++k) {
        SCOPED_TRACE("throw " + std::to_string(k));
        // Thrown at the clip's key from the enemy's head (its node raised by its height, 0.2 m),
        // the only stone out.
        EXPECT_NEAR(double(thrown[k]->Frame), double(clipStarts[k]) + 0.45 * 50, 1.5);
        EXPECT_NEAR(thrown[k]->X, -18.5, 0.01);
        EXPECT_NEAR(thrown[k]->Y, 0.21, 0.02);
        EXPECT_EQ(thrown[k]->Value, 1);
        // Back in the pool before the next throw, none out any more: landed on the lane (its top
        // at 0.005) by the hero, or on him (his knock-back then).
        ASSERT_GT(putAway[k]->Frame, thrown[k]->Frame);
        if (k + 1 < thrown.size()) { EXPECT_LT(putAway[k]->Frame, thrown[k + 1]->Frame); }
        EXPECT_EQ(putAway[k]->Value, 0);
        const bool onHim = t.FirstIn("IMPACT", putAway[k]->Frame) >= 0 && t.FirstIn("IMPACT", putAway[k]->Frame) <= long(putAway[k]->Frame) + 2;
        if (!onHim) {
            EXPECT_LT(putAway[k]->Y, 0.1);
            EXPECT_LT(std::fabs(putAway[k]->X - hero->X), 1.0);
            EXPECT_NEAR(putAway[k]->Z, 8.0, 0.1);
        }
        // About 0.9 s of flight over the 4 m.
        EXPECT_GT(putAway[k]->Frame, thrown[k]->Frame + 20);
        EXPECT_LT(putAway[k]->Frame, thrown[k]->Frame + 90);
    }
}

// The same walk played in this process, at the launcher's 50 frames a second, the item pool looked
// at every frame: the stones' record comes with the first throw, its stone out; each landing gives
// the stone back and each later throw takes it out again, one at a time, within its life of 6 s;
// at the end all of them are free.
TEST(CourseObjectRun, InThisProcessTheThrowersStonesLeaveTheItemPoolOneAtATimeAndComeBackToIt) {
    progrun::DiscCopy disc("course_object_thrower_here", ObjectStartUp("THROWER"));
    const Name_Z stone("IT_PROJECTILE01");
    std::vector<s32> free;
    std::string error;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc.root, kThrowFrames,
        [&](uint32_t frame) -> std::string {
            ItemMgr_G* items = ItemMgr_G::Get();
            free.push_back(items && items->FindRecord(stone) ? items->GetNbFree(stone) : -1);
            return frame == 0 ? std::to_string(kObjectIdle) + "*.\n" + kThrowInput : std::string();
        },
        error, true);
    GXHostSetRaster(true);
    ASSERT_TRUE(error.empty()) << error;
    const s32 all = *std::max_element(free.begin(), free.end());
    ASSERT_GE(all, 1);
    std::vector<size_t> taken, given;  // the frames a stone went out and came back
    for (size_t f = 1; f < free.size(); ++f) {
        if (free[f] >= 0) {
            ASSERT_GE(free[f], all - 1) << "frame " << f;  // one stone out at most
        }
        if (free[f] == all - 1 && free[f - 1] != all - 1) taken.push_back(f);
        if (free[f] == all && free[f - 1] == all - 1) given.push_back(f);
    }
    ASSERT_GE(taken.size(), 3u);
    ASSERT_EQ(given.size(), taken.size());
    for (size_t k = 0; k < taken.size(); ++k) {
        EXPECT_GT(given[k], taken[k]) << k;
        EXPECT_LE(given[k], taken[k] + 6 * 50 + 2) << k;
        if (k + 1 < taken.size()) { EXPECT_LT(given[k], taken[k + 1]) << k; }
    }
    EXPECT_EQ(free.back(), all);
}

// The same run writes the same trace: the rope's, the guard's catch, the enemy's charge, the
// group's wake and the thrower's stones.
TEST(CourseObjectRun, TheSameRunWritesTheSameTrace) {
    const struct {
        const char* station;
        std::string input;
        unsigned frames;
    } runs[] = {
        {"ROPE", kRopeInput, kRopeFrames},
        {"GUARD", kGuardInput, kGuardFrames},
        {"ENEMY", kEnemyInput, kEnemyFrames},
        {"GROUP", kGroupInput, kGroupFrames},
        {"THROWER", kThrowInput, kThrowFrames},
    };
    for (const auto& run : runs) {
        const ObjectRun a = PlayObjectRun(run.station, run.input, run.frames), b = PlayObjectRun(run.station, run.input, run.frames);
        ASSERT_TRUE(ObjectRunOk(a)) << run.station;
        EXPECT_FALSE(a.Text.empty());
        EXPECT_EQ(a.Text, b.Text) << run.station;
    }
}

}  // namespace
