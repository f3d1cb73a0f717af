// The per-frame trace (--trace FILE): the demo level played with the hero from an input script,
// headless. The trace has one line for each frame the game ran, numbered by the session's frame
// (the input script's line), "none" until the hero is in the level; while the stick is pushed the
// hero's position advances and his state is a walk or a run; at rest it holds; the same run
// writes the same trace. Mission events add a line each, as do the objects lit from their light
// volume at the game's start.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// Idle while the level comes up, the stick forward, then rest.
constexpr unsigned kTraceIdle = 90, kTracePushEnd = kTraceIdle + 60, kTraceFrames = kTracePushEnd + 30;

progrun::ProgramRun PlayTraced(const std::string& disc, const std::string& dir, const std::string& trace,
                               const std::string& more = "") {
    const std::string input = dir + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(kTraceIdle) + "*.\n60*stick=0,1\n"));
    return progrun::Run("--headless --frames " + std::to_string(kTraceFrames) + " --disc " + disc + " --input " + input +
                            " --trace " + trace + more,
                        120);
}

TEST(FrameTraceRun, OneLineAFrameAndTheHeroAdvancesWithTheStick) {
    progrun::DiscCopy disc("trace_hero", progrun::kDemoHeroStartUp);
    TempDir dir;
    const progrun::ProgramRun run = PlayTraced(disc.root.string(), dir.Path(), dir.Path() + "/trace.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(dir.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;

    // One line a frame, numbered on from the first, up to the run's last frame.
    for (size_t i = 1; i < t.Lines.size(); ++i) ASSERT_EQ(t.Lines[i].Frame, t.Lines[i - 1].Frame + 1) << i;
    EXPECT_LE(t.Lines.front().Frame, 2u);
    EXPECT_GE(t.Lines.back().Frame + 1, kTraceFrames);
    EXPECT_LE(t.Lines.back().Frame, kTraceFrames);

    // The hero is in the level before the stick is pushed, standing still.
    const traceread::Line* before = t.At(kTraceIdle - 1);
    ASSERT_TRUE(before && before->HasCreature) << "no hero by frame " << kTraceIdle - 1;
    EXPECT_FALSE(before->State.empty());
    // Every frame with the hero says how far the game's time moved on.
    for (const traceread::Line& l : t.Lines)
        if (l.HasCreature) { ASSERT_GT(l.Step, 0.0) << l.Frame; }
    // Pushed: he moves (along the camera's front, +z in the demo level), walking or running.
    const traceread::Line* pushed = t.At(kTracePushEnd);
    ASSERT_TRUE(pushed && pushed->HasCreature);
    EXPECT_GT(pushed->Z - before->Z, 1.0) << before->Z << " then " << pushed->Z;
    EXPECT_GE(t.FirstIn("WALK RUN", kTraceIdle), long(kTraceIdle)) << t.StatesBetween(kTraceIdle, kTracePushEnd);
    // At rest again: he stops.
    const traceread::Line *late = t.At(kTraceFrames - 5), *last = t.At(kTraceFrames - 1);
    ASSERT_TRUE(late && last && late->HasCreature && last->HasCreature);
    EXPECT_NEAR(last->Z, late->Z, 0.01);
}

// The mission events have their own lines: the level's always-running mission is added and
// started once, when the game starts, and nothing else happens to missions in the demo level. The
// level's lamp marked "VOLUMELIGHT" is lit from its light volume once, when the game starts.
TEST(FrameTraceRun, TheAlwaysRunningMissionIsAddedAndStartedOnceAndTheMarkedLampLitOnce) {
    progrun::DiscCopy disc("trace_missions", progrun::kDemoHeroStartUp);
    TempDir dir;
    const progrun::ProgramRun run = PlayTraced(disc.root.string(), dir.Path(), dir.Path() + "/trace.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(dir.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    std::string events;
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event != "REMOVED") events += e.Event + " " + e.Kind + " " + std::to_string(e.Number) + ";";
    EXPECT_EQ(events, "ADDED GLOBAL 0;STARTED GLOBAL 0;");
    ASSERT_GE(t.Missions.size(), 2u);
    EXPECT_LE(t.Missions[1].Frame, t.Lines.front().Frame);
    // The lamp (at 3.5, 0, -4), once, before the hero is in the level.
    ASSERT_EQ(t.VolumeLights.size(), 1u);
    EXPECT_NEAR(t.VolumeLights[0].X, 3.5, 1e-3);
    EXPECT_NEAR(t.VolumeLights[0].Y, 0.0, 1e-3);
    EXPECT_NEAR(t.VolumeLights[0].Z, -4.0, 1e-3);
    const traceread::Line* in = nullptr;
    for (const traceread::Line& l : t.Lines)
        if (l.HasCreature && !in) in = &l;
    ASSERT_TRUE(in);
    EXPECT_LE(t.VolumeLights[0].Frame, in->Frame);
}

// Also with the pixels off (--no-raster, which the trace-only runs use): the game does not depend
// on what is drawn.
TEST(FrameTraceRun, TheSameRunWritesTheSameTrace) {
    progrun::DiscCopy disc("trace_hero_twice", progrun::kDemoHeroStartUp);
    TempDir dir;
    std::string a, b;
    ASSERT_EQ(PlayTraced(disc.root.string(), dir.Path(), dir.Path() + "/a.txt").status, 0);
    ASSERT_EQ(PlayTraced(disc.root.string(), dir.Path(), dir.Path() + "/b.txt", " --no-raster").status, 0);
    ASSERT_TRUE(progrun::ReadText(dir.Path() + "/a.txt", a));
    ASSERT_TRUE(progrun::ReadText(dir.Path() + "/b.txt", b));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// The trace's reader refuses a line that is not one of the two forms.
TEST(FrameTraceRun, TheReaderTakesBothFormsAndNamesABadLine) {
    traceread::Trace t = traceread::ReadText("0 none\n1 0.5000 0.0000 -6.0000 WAIT 322 0.0167 0.02000\n");
    ASSERT_TRUE(t.Ok()) << t.Error;
    ASSERT_EQ(t.Lines.size(), 2u);
    EXPECT_FALSE(t.Lines[0].HasCreature);
    EXPECT_EQ(t.Lines[1].State, "WAIT");
    EXPECT_DOUBLE_EQ(t.Lines[1].Z, -6.0);
    EXPECT_DOUBLE_EQ(t.Lines[1].Step, 0.02);
    t = traceread::ReadText("0 none\n1 nonsense\n");
    EXPECT_NE(t.Error.find("line 2"), std::string::npos) << t.Error;
    // The ground's and the light volume's lines between them.
    t = traceread::ReadText("0 none\n0 VOLUMELIGHT 3.5000 0.0000 -4.0000\n1 GROUND 4 3.3046\n1 none\n");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_EQ(t.Lines.size(), 2u);
    ASSERT_EQ(t.Grounds.size(), 1u);
    EXPECT_EQ(t.Grounds[0].Placed, 4);
    EXPECT_DOUBLE_EQ(t.Grounds[0].Farthest, 3.3046);
    ASSERT_EQ(t.VolumeLights.size(), 1u);
    EXPECT_DOUBLE_EQ(t.VolumeLights[0].Z, -4.0);
    // The play-through's choices and its end; an end line with more after it is not one.
    t = traceread::ReadText("248 AUTOPLAY CHOICE GOTO 1 1 0 3\n248 none\n2937 AUTOPLAY END\n");
    ASSERT_TRUE(t.Ok()) << t.Error;
    ASSERT_EQ(t.Choices.size(), 2u);
    EXPECT_EQ(t.Choices[0].Frame, 248u);
    EXPECT_EQ(t.Choices[0].Kind, "GOTO");
    EXPECT_EQ(t.Choices[0].Level, 1);
    EXPECT_EQ(t.Choices[0].Count, 3);
    EXPECT_EQ(t.Choices[1].Frame, 2937u);
    EXPECT_EQ(t.Choices[1].Kind, "END");
    t = traceread::ReadText("0 none\n9 AUTOPLAY END 1\n");
    EXPECT_NE(t.Error.find("line 2"), std::string::npos) << t.Error;
    // A health loss and a zone's line among the player's.
    t = traceread::ReadText("7 none\n7 VOLUME FXON #4A3C16C7\n7 HEALTH 1 3\n8 none\n");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_EQ(t.Lines.size(), 2u);
    ASSERT_EQ(t.Healths.size(), 1u);
    EXPECT_EQ(t.Healths[0].Frame, 7u);
    EXPECT_EQ(t.Healths[0].Health, 1);
    EXPECT_EQ(t.Healths[0].Max, 3);
    ASSERT_EQ(t.Volumes.size(), 1u);
    EXPECT_EQ(t.Volumes[0].Event, "FXON");
    // An enemy's lines beside the player's.
    t = traceread::ReadText("5 0.5000 0.0000 -6.0000 WAIT 322 0.0167 0.02000\n5 ENEMY 0 -12.0000 0.0000 18.0000 NOTICE 0 15 UNSEEN\n"
                            "6 ENEMY 0 -12.0000 0.0000 17.9000 ATTACKCHARGE 117 15 DRAWN\n");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_EQ(t.Lines.size(), 1u);
    ASSERT_EQ(t.Enemies.size(), 2u);
    EXPECT_EQ(t.Enemies[1].State, "ATTACKCHARGE");
    EXPECT_EQ(t.Enemies[1].Anim, 117);
    EXPECT_EQ(t.Enemies[1].Command, 15);
    EXPECT_DOUBLE_EQ(t.Enemies[1].Z, 17.9);
    EXPECT_FALSE(t.Enemies[0].Drawn);
    EXPECT_TRUE(t.Enemies[1].Drawn);
    EXPECT_EQ(t.EnemyFirstIn(0, "ATTACKCHARGE"), 6);
    EXPECT_EQ(t.EnemyStatesBetween(0, 0, 9), "NOTICE ATTACKCHARGE");
    ASSERT_NE(t.EnemyAt(0, 5), nullptr);
    EXPECT_EQ(t.EnemyAt(1, 5), nullptr);
    // A group zone's lines; a wrong word is a bad line.
    t = traceread::ReadText("7 GROUP 0 HIDDEN FROZEN 4 -16.0737 1.0000 -5.8954 0\n8 GROUP 0 SHOWN ACTIVE 4 -16.0700 1.0000 -5.8950 3\n");
    ASSERT_TRUE(t.Groups.size() == 2u) << t.Error;
    EXPECT_TRUE(t.Groups[0].Hidden && t.Groups[0].Frozen);
    EXPECT_FALSE(t.Groups[1].Hidden || t.Groups[1].Frozen);
    EXPECT_DOUBLE_EQ(t.Groups[1].X, -16.07);
    EXPECT_EQ(t.Groups[1].Members, 4);
    EXPECT_EQ(t.Groups[1].Drawn, 3);
    EXPECT_EQ(t.GroupFirst(0, false, false), 8);
    t = traceread::ReadText("0 none\n7 GROUP 0 HIDDEN ASLEEP 1 0 0 0 0\n");
    EXPECT_NE(t.Error.find("line 2"), std::string::npos) << t.Error;
}

}  // namespace
