// The demo level's objective missions in the running program, on the disc's own start-up: the
// hero runs forward off his plot, turns left to the line along the left wall and runs up it into
// the collect mission's volume, takes its five collectables (the fifth wins it, and the flow asks
// for no save: "ContinueAfterMission" runs), then into the go-to mission's volume and its first
// end volume, whose info box holds the game until A closes the text box; on to the second end
// volume, whose info box opens too, and the mission is won. Headless, trace only, on the virtual
// clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// Standing while the level comes up, forward, a left turn, the run to the wall, a right turn, up the line.
// Then A closes the first info box, the run up to the second end volume, and A closes its box.
const char* const kObjectivesInput = "215*.\n60*stick=0,1\n22*stick=-1,0\n240*stick=0,1\n22*stick=1,0\n400*stick=0,1\n"
                                     "10*A\n10*.\n100*stick=0,1\n10*.\n10*A\n10*.\n";
// The frame the hero stands held in the first end volume, and the whole run.
constexpr unsigned kObjectivesHeld = 979;
constexpr unsigned kObjectivesFrames = 1130;

long ObjectivesMissionFrame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == 1) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(DemoObjectiveMissionsRun, TheCollectMissionIsWonAtItsFifthCollectableAndTheGotoMissionAtItsSecondEndVolume) {
    std::ifstream own(progrun::DemoLevelScriptPath());
    std::stringstream startUp;
    startUp << own.rdbuf();
    ASSERT_NE(startUp.str().find("UnlockNeed MISSION DEMO_WORLD MISSION_COLLECT1 ALWAYS"), std::string::npos);
    progrun::DiscCopy disc("demo_objectives", startUp.str());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(input, kObjectivesInput));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kObjectivesFrames) + " --disc " +
                                                     disc.root.string() + " --input " + input + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // The collect mission: entered, "StartMission <id> FALSE" on the next frame, its five
    // collectables, won at the fifth, then "ContinueAfterMission <id>" (no save asked).
    const long added = ObjectivesMissionFrame(t, "ADDED", "COLLECT");
    const long started = ObjectivesMissionFrame(t, "STARTED", "COLLECT");
    const long won = ObjectivesMissionFrame(t, "WON", "COLLECT");
    const long continued = ObjectivesMissionFrame(t, "CONTINUED", "COLLECT");
    ASSERT_GT(added, 0);
    EXPECT_EQ(started, added + 1);
    std::vector<long> taken;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "COLLECTED" && e.X < -7.5) taken.push_back(long(e.Frame));
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_GT(taken.front(), started);
    EXPECT_EQ(won, taken.back());
    EXPECT_GT(continued, won);
    // A won collect mission stays listed: no removal.
    EXPECT_EQ(ObjectivesMissionFrame(t, "REMOVED", "COLLECT"), -1);

    // The go-to mission starts after it; its first end volume's info box holds the hero there.
    const long gotoAdded = ObjectivesMissionFrame(t, "ADDED", "GOTO");
    EXPECT_GT(gotoAdded, continued);
    EXPECT_EQ(ObjectivesMissionFrame(t, "STARTED", "GOTO"), gotoAdded + 1);
    const traceread::Line* last = t.At(kObjectivesHeld);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->X, -7.8, 0.3);
    EXPECT_GT(last->Z, 1.3);   // in the go-to volume's first end volume (z 1.8 to 2.2) ...
    EXPECT_LT(last->Z, 2.2);   // ... and held there
    // Each end volume's info box is the text box menu (7), opened once and closed by A.
    size_t opened = 0, closed = 0;
    for (size_t at = run.err.find("Menu 7: "); at != std::string::npos; at = run.err.find("Menu 7: ", at + 1)) ++opened;
    for (size_t at = run.err.find("Menu 7 closed"); at != std::string::npos; at = run.err.find("Menu 7 closed", at + 1)) ++closed;
    EXPECT_EQ(opened, 2u) << run.err;
    EXPECT_EQ(closed, 2u) << run.err;
    // Won at the second end volume, after the first box closed; no save asked: it goes on and is removed.
    const long gotoWon = ObjectivesMissionFrame(t, "WON", "GOTO");
    EXPECT_GT(gotoWon, long(kObjectivesHeld));
    const traceread::Line* atWin = t.At(unsigned(gotoWon));
    ASSERT_TRUE(atWin && atWin->HasCreature);
    EXPECT_GT(atWin->Z, 2.4);  // the second end volume: z 2.8 to 3.2, the hero's sphere ahead of him
    EXPECT_GT(ObjectivesMissionFrame(t, "CONTINUED", "GOTO"), gotoWon);
    EXPECT_GT(ObjectivesMissionFrame(t, "REMOVED", "GOTO"), gotoWon);
}
