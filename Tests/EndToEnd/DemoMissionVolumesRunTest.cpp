// The demo level's trigger volumes in the running program: the hero runs right of his plot through
// the checkpoint and the instant check mission, jumps into the timed run's volume (which waits for
// him to come down low enough), is put on its START point when the mission starts, and runs on
// through its split gate and its end volume (the run won) into the save point; the mission's marker goes when it starts. Headless,
// trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The demo start-up with the timed run's mission declared and opened.
const std::string kMissionStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "AddMISSION DEMO_WORLD MISSION_TIMECOUNT1\nUnlockNeed MISSION DEMO_WORLD MISSION_TIMECOUNT1 ALWAYS\nSouRCe PLAYDEMO.VSC\n";

// Standing while the level comes up, turning right, running, a jump, running on.
constexpr unsigned kVolumesIdle = 90, kVolumesJump = kVolumesIdle + 22 + 60, kVolumesFrames = kVolumesJump + 4 + 200 + 20;

long VolumeFrame(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == event && e.Node == traceread::NodeId(node)) return long(e.Frame);
    return -1;
}

long MissionFrame(const traceread::Trace& t, const std::string& event, const std::string& kind, int number) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == number) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(DemoMissionVolumesRun, TheHeroTakesTheCheckpointWinsTheCheckAndStartsTheTimedRunOnceLowInHisJump) {
    progrun::DiscCopy disc("mission_volumes", kMissionStartUp);
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(input, std::to_string(kVolumesIdle) + "*.\n22*stick=1,0\n60*stick=0,1\n4*A stick=0,1\n200*stick=0,1\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kVolumesFrames) + " --disc " +
                                                     disc.root.string() + " --input " + input + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // In the row's order: the checkpoint, the check mission won at once, the timed run, the save.
    const long checkpoint = VolumeFrame(t, "CHECKPOINT", "CP_DEMO");
    const long won = VolumeFrame(t, "WON", "MISSION_CHECK1");
    const long added = MissionFrame(t, "ADDED", "TIMECOUNT", 1);
    const long started = MissionFrame(t, "STARTED", "TIMECOUNT", 1);
    const long save = VolumeFrame(t, "SAVE", "SAVE_DEMO");
    ASSERT_GT(checkpoint, long(kVolumesIdle));
    EXPECT_GT(won, checkpoint);
    ASSERT_GT(added, won);
    EXPECT_EQ(started, added + 1);  // "StartMission <id> FALSE" runs on the next frame
    EXPECT_GT(save, started);
    // Each once.
    size_t reactions = 0;
    for (const traceread::VolumeEvent& e : t.Volumes) reactions += e.Event == "CHECKPOINT" || e.Event == "WON" || e.Event == "SAVE";
    EXPECT_EQ(reactions, 3u);
    // The timed run's marker showed over its volume once the level was up, while the mission
    // waited, and went when it started (the always-running mission's step of that frame or the next).
    const long markerOn = VolumeFrame(t, "MARKERON", "MISSION_TIMECOUNT1");
    const long markerOff = VolumeFrame(t, "MARKEROFF", "MISSION_TIMECOUNT1");
    EXPECT_GT(markerOn, 0);
    EXPECT_LT(markerOn, long(kVolumesIdle));
    EXPECT_GE(markerOff, started);
    EXPECT_LE(markerOff, started + 1);

    // The hero came into the timed run's volume (x 3.4 to 5.0) high in his jump, and the mission
    // was added only once he was low again: the entry waited.
    long entered = -1;
    for (const traceread::Line& l : t.Lines)
        if (entered < 0 && l.HasCreature && l.Frame > kVolumesJump && l.X >= 3.4) entered = long(l.Frame);
    ASSERT_GT(entered, 0);
    const traceread::Line* in = t.At(unsigned(entered));
    const traceread::Line* served = t.At(unsigned(added));
    ASSERT_TRUE(in && served);
    EXPECT_EQ(in->State, "JUMP");
    EXPECT_GT(in->Y, 0.3);
    EXPECT_GT(added, entered);
    EXPECT_LT(served->Y, in->Y);

    // On through the split gate (the shown time held) to the finish: won, and with no save asked
    // the flow goes on ("ContinueAfterMission") before the save point.
    const long split = MissionFrame(t, "SPLIT", "TIMECOUNT", 1);
    const long finished = MissionFrame(t, "WON", "TIMECOUNT", 1);
    const long continued = MissionFrame(t, "CONTINUED", "TIMECOUNT", 1);
    EXPECT_GT(split, started);
    EXPECT_GT(finished, split);
    EXPECT_GT(continued, finished);
    EXPECT_GT(save, finished);

    // Started: the hero stands on the START point (4.2, 0, -3).
    const traceread::Line* onStart = t.At(unsigned(started + 1));
    ASSERT_TRUE(onStart && onStart->HasCreature);
    EXPECT_NEAR(onStart->X, 4.2, 0.01);
    EXPECT_NEAR(onStart->Z, -3.0, 0.01);
}
