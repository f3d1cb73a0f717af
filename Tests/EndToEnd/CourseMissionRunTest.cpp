// The course's missions in the running program (Data/levels/course/missions.scene), headless,
// read from the trace: the dream course shows the wrong-way page to a hero who faces backward
// along it for more than 4 s, and the raft ride fails when the hero idles on the raft and the
// ghost catches up and draws away, and is won when he paddles the raft ahead of it to the end; the slide's guide runs ahead of the sliding hero in the captured frames; JUMP
// pressed fast enough at the push-lift station takes its three stages and wins it; a rider who
// jumps off the raft is sent back onto it by the ride's leash. Each
// run starts at the mission's station, walks into its volume and plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
constexpr unsigned kMissionIdle = 90;

// The course's start-up with its missions declared and opened, played from a station.
std::string MissionStartUp(const std::string& station) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\n"
           "AddMISSION COURSE_WORLD MISSION_RAFT1\nUnlockNeed MISSION COURSE_WORLD MISSION_RAFT1 ALWAYS\n"
           "AddMISSION COURSE_WORLD MISSION_DREAM1\nUnlockNeed MISSION COURSE_WORLD MISSION_DREAM1 ALWAYS\n"
           "AddMISSION COURSE_WORLD MISSION_GLISSADE1\nUnlockNeed MISSION COURSE_WORLD MISSION_GLISSADE1 ALWAYS\n"
           "PlayLevel COURSE P_KAVO " + station + "\n";
}

struct MissionRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

MissionRun PlayMission(const std::string& station, const std::string& input, unsigned frames, const std::string& capture = "",
                       const std::string& startUp = "") {
    MissionRun r;
    progrun::DiscCopy disc(("course_mission_" + station).c_str(), startUp.empty() ? MissionStartUp(station) : startUp);
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kMissionIdle) + "*.\n" + input));
    r.Run = progrun::Run("--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " + script +
                             " --trace " + trace + (capture.empty() ? std::string(" --no-raster") : " --capture " + capture + " --capture-frames"),
                         180);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

long EventFrame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == 1) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(CourseMissionRun, FacingBackwardAlongTheDreamCourseShowsTheWrongWayPageAfterFourSeconds) {
    // A step into the volume (+z), then standing still, still facing +z: the course runs -z.
    const MissionRun r = PlayMission("DREAM", "30*stick=0,1\n330*.\n", kMissionIdle + 360);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = EventFrame(r.Trace, "STARTED", "DREAM");
    ASSERT_GE(started, 0) << "the dream course did not start";
    const long wrong = EventFrame(r.Trace, "WRONGWAY", "DREAM");
    ASSERT_GE(wrong, 0) << "no wrong-way page";
    // More than 4 s of game time after the start (the steps of the frames between), and not much later.
    double seconds = 0;
    for (const traceread::Line& l : r.Trace.Lines)
        if (long(l.Frame) > started && long(l.Frame) <= wrong) seconds += l.Step;
    EXPECT_GT(seconds, 3.99);
    EXPECT_LT(seconds, 4.1);
    EXPECT_EQ(EventFrame(r.Trace, "WON", "DREAM"), -1);
}

TEST(CourseMissionRun, LeftIdleOnTheRaftTheGhostDrawsAwayAndTheRideFails) {
    const MissionRun r = PlayMission("RAFT", "30*stick=0,1\n600*.\n", kMissionIdle + 630);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = EventFrame(r.Trace, "STARTED", "RAFT");
    ASSERT_GE(started, 0) << "the raft ride did not start";
    const long away = EventFrame(r.Trace, "GHOSTAWAY", "RAFT");
    ASSERT_GT(away, started) << "the ghost did not draw away";
    const long failed = EventFrame(r.Trace, "FAILED", "RAFT");
    EXPECT_GE(failed, away);
    EXPECT_EQ(EventFrame(r.Trace, "WON", "RAFT"), -1);
    // Raised once, and the failed ride is removed.
    int aways = 0;
    for (const traceread::MissionEvent& e : r.Trace.Missions) aways += e.Event == "GHOSTAWAY";
    EXPECT_EQ(aways, 1);
    // The failure hands the ride back to the level ("ContinueAfterMission": CONTINUED, no failure
    // menu on this ride's volume), then the failed ride, never won, is removed.
    const long continued = EventFrame(r.Trace, "CONTINUED", "RAFT");
    EXPECT_GE(continued, failed);
    EXPECT_GE(EventFrame(r.Trace, "REMOVED", "RAFT"), continued);
    EXPECT_GT(EventFrame(r.Trace, "REMOVED", "RAFT"), failed);
    EXPECT_EQ(r.Run.err.find("dialog 41 opens"), std::string::npos);
}

TEST(CourseMissionRun, SlidingDownTheSlideTheGuideRunsAndTheEndVolumeWins) {
    // From the platform (z = -5.5) on along +z: into the volume at its edge, down the slide, on
    // to the end volume at its foot.
    const MissionRun r = PlayMission("SLIDE", "300*stick=0,1\n", kMissionIdle + 300);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = EventFrame(r.Trace, "STARTED", "GLISSADE");
    ASSERT_GE(started, 0) << "the slide did not start";
    const long won = EventFrame(r.Trace, "WON", "GLISSADE");
    EXPECT_GT(won, started) << "the slide was not won";
}

// The guide's look (F_QIVPIPE_LOOK, a red block, the one red thing on the slide) against the hero's
// magenta in the captured frames: hidden before the slide starts, then ahead of the sliding hero
// (above him on the screen, over his line) in every frame of the ride down.
TEST(CourseMissionRun, TheSlidesGuideRunsAheadOfTheSlidingHeroInTheCapturedFrames) {
    TempDir shots;
    const std::string capture = shots.Path() + "/frames";
    const MissionRun r = PlayMission("SLIDE", "300*stick=0,1\n", kMissionIdle + 300, capture);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = EventFrame(r.Trace, "STARTED", "GLISSADE");
    const long won = EventFrame(r.Trace, "WON", "GLISSADE");
    ASSERT_GT(started, 0);
    ASSERT_GT(won, started + 100);
    auto red = [](uint8_t r8, uint8_t g8, uint8_t b8) { return r8 > 150 && g8 < 60 && b8 < 50; };
    auto hero = [](uint8_t r8, uint8_t g8, uint8_t b8) { return r8 > 150 && b8 > 120 && g8 < 80; };
    // Hidden before the slide is set up.
    const capframe::Picture before = capframe::Read(capture, unsigned(started - 5));
    ASSERT_TRUE(before.Ok);
    EXPECT_EQ(capframe::Find(before, red).Count, 0u);
    // Along the ride: the hero goes down the slide (+z, down), the guide stays ahead of him.
    const traceread::Line* from = r.Trace.At(unsigned(started + 30));
    const traceread::Line* to = r.Trace.At(unsigned(won - 40));
    ASSERT_TRUE(from && to && from->HasCreature && to->HasCreature);
    EXPECT_GT(to->Z - from->Z, 3.0);
    EXPECT_LT(to->Y, from->Y - 1.0);
    for (long f = started + 30; f <= won - 40; f += 20) {
        const capframe::Picture p = capframe::Read(capture, unsigned(f));
        ASSERT_TRUE(p.Ok) << f;
        const capframe::Blob g = capframe::Find(p, red), h = capframe::Find(p, hero);
        ASSERT_GT(g.Count, 100u) << "frame " << f;
        ASSERT_GT(h.Count, 1000u) << "frame " << f;
        // Above the hero on the screen (the camera behind him looks down the slide) and over his line.
        uint32_t guideBottom = 0, heroTop = p.H;
        for (uint32_t y = 0; y < p.H; ++y) {
            if (p.Count(0, y, p.W, y + 1, [&](const uint8_t* c) { return red(c[0], c[1], c[2]); })) guideBottom = y;
            if (heroTop == p.H && p.Count(0, y, p.W, y + 1, [&](const uint8_t* c) { return hero(c[0], c[1], c[2]); })) heroTop = y;
        }
        EXPECT_LT(guideBottom, heroTop) << "frame " << f;
        EXPECT_NEAR(g.X, h.X, 40.0) << "frame " << f;
    }
}

// The push-lift station (missions.scene, PUSHLIFT; its records and character declared by the disc's
// COURSEOBJ.VSC): a step into the volume swaps the hero for P_R_BUT at Plot1_lift, in PUSHLIFTCURRENT;
// JUMP (A) pressed about four times a second takes the first stage, then the second, then wins;
// the hero comes back after it.
TEST(CourseMissionRun, PressingJumpFastEnoughAtThePushLiftTakesItsStagesAndWinsIt) {
    const std::string startUp = "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                                "AddLevel COURSE_WORLD COURSE 0 2\nAddMISSION COURSE_WORLD MISSION_GLISSADE1\nBSouRCe COURSEOBJ.VSC\n"
                                "PlayLevel COURSE P_KAVO PUSHLIFT\n";
    std::string input = "30*stick=0,1\n60*.\n";
    for (int i = 0; i < 60; ++i) input += "1*A\n11*.\n";
    const unsigned frames = kMissionIdle + 90 + 60 * 12;
    const MissionRun r = PlayMission("PUSHLIFT", input, frames, "", startUp);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    const long started = EventFrame(t, "STARTED", "PUSHLIFT");
    ASSERT_GT(started, long(kMissionIdle));
    EXPECT_EQ(EventFrame(t, "ADDED", "PUSHLIFT"), started - 1);
    // Swapped: the button-masher stands at the lift's place pushing.
    const long pushing = t.FirstIn("PUSHLIFTCURRENT", unsigned(started));
    ASSERT_GT(pushing, started);
    const traceread::Line* at = t.At(unsigned(pushing));
    ASSERT_TRUE(at && at->HasCreature);
    EXPECT_NEAR(at->X, -6.0, 0.05);
    EXPECT_NEAR(at->Z, 13.0, 0.05);
    const long stage1 = EventFrame(t, "LIFTSTAGE1", "PUSHLIFT");
    const long stage2 = EventFrame(t, "LIFTSTAGE2", "PUSHLIFT");
    const long won = EventFrame(t, "WON", "PUSHLIFT");
    ASSERT_GT(stage1, pushing + 90);  // the first press comes 90 frames after the step in
    EXPECT_GT(stage2, stage1);
    EXPECT_GT(won, stage2);
    // Pushing all along until the win, then the hero back, out of the push-lift states.
    for (long f = pushing; f < won; f += 25) {
        const traceread::Line* l = t.At(unsigned(f));
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_EQ(l->State.rfind("PUSHLIFT", 0), 0u) << f << " " << l->State;
    }
    EXPECT_GT(EventFrame(t, "CONTINUED", "PUSHLIFT"), won);
    const traceread::Line* last = t.At(frames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NE(last->State.rfind("PUSHLIFT", 0), 0u) << last->State;
}

// Turned towards +x and paddled straight, the raft keeps ahead of the ghost that follows it (never
// caught within 3 m, never more than the draw-away distance ahead), passes the checkpoint halfway
// and reaches the end volume at x = 12: the ride is won, after its fade.
TEST(CourseMissionRun, ThePaddledRaftKeepsAheadOfTheGhostAndWinsTheRide) {
    const MissionRun r = PlayMission("RAFT", "30*stick=0,1\n220*stick=1,0\n1400*stick=0,1\n", kMissionIdle + 1650);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long started = EventFrame(r.Trace, "STARTED", "RAFT");
    ASSERT_GE(started, 0) << "the raft ride did not start";
    const long won = EventFrame(r.Trace, "WON", "RAFT");
    ASSERT_GT(won, started) << "the paddled ride was not won";
    EXPECT_EQ(EventFrame(r.Trace, "GHOSTAWAY", "RAFT"), -1);
    EXPECT_EQ(EventFrame(r.Trace, "FAILED", "RAFT"), -1);
    // Won aboard, at the end volume (x 11..13), having passed the checkpoint's volume (x 5..7).
    const traceread::Line* at = r.Trace.At(unsigned(won));
    ASSERT_TRUE(at && at->HasCreature);
    EXPECT_EQ(at->State.rfind("RAFT", 0), 0u) << at->State;
    EXPECT_GT(at->X, 10.0);
    EXPECT_LT(at->X, 13.5);
    EXPECT_GT(at->Y, -0.1);
    bool checkpoint = false;
    for (const traceread::VolumeEvent& e : r.Trace.Volumes) checkpoint = checkpoint || (e.Event == "CHECKPOINT" && long(e.Frame) < won &&
                                                                   (e.Node == "RAFT_CHECKPOINT" || e.Node == traceread::NodeId("RAFT_CHECKPOINT")));
    EXPECT_TRUE(checkpoint) << "the raft never passed the checkpoint";
    EXPECT_GT(EventFrame(r.Trace, "REMOVED", "RAFT"), won);
    // The ride's two start actions (the buoys at x = 0 and x = 6): both rewound at the set-up, then
    // started one after the other, each once, as the ghost following the raft passes them.
    std::vector<int> rewound, startedActions;
    std::vector<long> startFrames;
    for (const traceread::ItemEvent& e : r.Trace.Items) {
        if (e.Event == "STARTREWOUND") {
            rewound.push_back(e.Value);
            EXPECT_LE(long(e.Frame), started + 1);
        }
        if (e.Event == "STARTACTION") startedActions.push_back(e.Value), startFrames.push_back(long(e.Frame));
    }
    EXPECT_EQ(rewound, (std::vector<int>{0, 1}));
    ASSERT_EQ(startedActions, (std::vector<int>{0, 1}));
    EXPECT_GT(startFrames[0], started);
    EXPECT_GT(startFrames[1], startFrames[0] + 60) << "the ghost runs 6 m between them";
    EXPECT_LT(startFrames[1], won);
}

// The leash (the ride's line DISTANCEKILLEDFROMRAFT 2.5): the rider put on the moored raft stands in
// its raft-jump zone (RAFT_LEAP), so a jump off the deck goes where the stick points; jumped towards
// the shore (-z) he lands in the water short of it and is thrown back out, a rider no longer in the
// raft states more than 1.6 m from the raft: the leash sends him back, the ride set up again, and he
// stands on the raft's deck again, the ride still running.
TEST(CourseMissionRun, JumpedOffTheRaftTowardsTheShoreTheLeashPutsTheRiderBackOnTheRaft) {
    const MissionRun r = PlayMission("RAFT", "30*stick=0,1\n40*.\n20*stick=0,-1\n6*stick=0,-1 A\n100*stick=0,-1\n60*.\n", kMissionIdle + 256);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    const long started = EventFrame(t, "STARTED", "RAFT");
    ASSERT_GE(started, 0) << "the raft ride did not start";
    const long onRaft = t.FirstIn("RAFT", unsigned(started));
    ASSERT_GT(onRaft, started);
    const long jumped = t.FirstIn("RAFTEXITJUMP", unsigned(onRaft));
    ASSERT_GT(jumped, onRaft) << "no jump off the raft";
    // Off the raft towards the shore: out of the raft states, more than 1.2 m towards -z.
    const traceread::Line* deck = t.At(unsigned(jumped - 1));
    ASSERT_TRUE(deck && deck->HasCreature);
    const long leash = EventFrame(t, "LEASH", "RAFT");
    ASSERT_GT(leash, jumped) << "the leash never answered";
    const traceread::Line* off = t.At(unsigned(leash));
    ASSERT_TRUE(off && off->HasCreature);
    EXPECT_EQ(off->State.rfind("RAFT", 0), std::string::npos) << off->State;
    EXPECT_LT(off->Z, deck->Z - 1.2);
    // Once: back on the deck where the jump left it, in the raft states, and the ride goes on.
    int leashes = 0;
    for (const traceread::MissionEvent& e : t.Missions) leashes += e.Event == "LEASH";
    EXPECT_EQ(leashes, 1);
    const traceread::Line* back = t.At(unsigned(leash + 5));
    ASSERT_TRUE(back && back->HasCreature);
    EXPECT_EQ(back->State.rfind("RAFT", 0), 0u) << back->State;
    EXPECT_NEAR(back->Z, deck->Z, 0.3);
    EXPECT_NEAR(back->X, deck->X, 0.3);
    EXPECT_EQ(EventFrame(t, "FAILED", "RAFT"), -1);
    EXPECT_EQ(EventFrame(t, "REMOVED", "RAFT"), -1);
}
