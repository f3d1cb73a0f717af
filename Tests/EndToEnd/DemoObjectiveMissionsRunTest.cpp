// The demo level's objective missions in the running program, on the disc's own start-up, through
// their end-of-mission menus: the hero runs forward off his plot, turns left to the line along the
// left wall and runs up it into the collect mission's volume, takes its five collectables (the fifth
// wins it and the collect result opens; A closes it: "ContinueAfterMission" runs, the mission stays
// listed), then into the go-to mission's volume and its first end volume, whose info box holds the
// game until A closes the text box; on to the second end volume, and the mission is won: the
// mission-won dialog with its save offer opens, A on Continue asks whether to go on without saving,
// left onto Yes and A, and the flow goes on (the go-to mission is removed). Headless, trace only,
// on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// Standing while the level comes up, forward, a left turn, the run to the wall, a right turn, up the
// line to the fifth collectable. Then A closes the collect result once it has opened, up the line
// again into the go-to mission, A closes the first info box, the run up to the second end volume;
// in the mission-won dialog A on Continue, left onto the question's Yes, and A.
const char* const kObjectivesInput = "215*.\n60*stick=0,1\n22*stick=-1,0\n240*stick=0,1\n22*stick=1,0\n91*stick=0,1\n"
                                     "95*.\n5*A\n40*.\n313*stick=0,1\n"
                                     "10*A\n10*.\n100*stick=0,1\n10*.\n10*A\n10*.\n"
                                     "60*.\n3*A\n20*.\n3*LEFT\n15*.\n3*A\n80*.\n";
// The frame the hero stands held in the first end volume, and the whole run.
constexpr unsigned kObjectivesHeld = 1123;
constexpr unsigned kObjectivesFrames = 1500;

size_t ObjectivesCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

long ObjectivesMissionFrame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == 1) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(DemoObjectiveMissionsRun, TheCollectAndGotoMissionsAreWonThroughTheirEndOfMissionMenus) {
    std::ifstream own(std::filesystem::path(progrun::DemoDisc()) / "User.vsc");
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
    // collectables, won at the fifth; its result menu (23, the collect dialog 39) opens, A closes
    // it, then "ContinueAfterMission <id>".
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
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 23: 72 dialogs built, dialog 39 opens"), 1u) << run.err;
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 23 closed: the game goes on"), 1u) << run.err;
    // The menu held the flow: the continuation came only with A, after its 5 frames from 745.
    EXPECT_GT(continued, 745);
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
    // The first end volume's info box is the text box menu (7), opened once and closed by A; at the
    // second end volume the win's mission-won menu comes in its place.
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 7: "), 1u) << run.err;
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 7 closed"), 1u) << run.err;
    const long gotoWon = ObjectivesMissionFrame(t, "WON", "GOTO");
    EXPECT_GT(gotoWon, long(kObjectivesHeld));
    const traceread::Line* atWin = t.At(unsigned(gotoWon));
    ASSERT_TRUE(atWin && atWin->HasCreature);
    EXPECT_GT(atWin->Z, 2.4);  // the second end volume: z 2.8 to 3.2, the hero's sphere ahead of him
    // The mission-won dialog (menu 3, dialog 38) with its save offer; Continue asks to go on without
    // saving (the question box 69), its Yes (768) chosen by the keys, and the menu closes.
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 3: 72 dialogs built, dialog 38 opens"), 1u) << run.err;
    EXPECT_EQ(ObjectivesCount(run.err, "Dialog 69: button 768 selected by the keys"), 1u) << run.err;
    EXPECT_EQ(ObjectivesCount(run.err, "Menu 3 closed: the game goes on"), 1u) << run.err;
    // Only the answer goes on: the last A came at frames 1354 to 1356.
    const long gotoContinued = ObjectivesMissionFrame(t, "CONTINUED", "GOTO");
    EXPECT_GT(gotoContinued, 1356);
    EXPECT_GE(ObjectivesMissionFrame(t, "REMOVED", "GOTO"), gotoContinued);
}
