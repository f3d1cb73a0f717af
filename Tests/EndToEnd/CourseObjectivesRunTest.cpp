// The course's objective missions in the running program (Data/levels/course/objectives.scene),
// headless, read from the trace, on the disc's own declarations (COURSEOBJ.VSC, sourced in blocking
// mode as COURSE.VSC does). Each run starts at its line's plot and plays its input:
// - along x = 6: the colony mission won at its third collectable, then the trigger-collect
//   mission won at its third, then the mini-game volume starting its mission;
// - along x = -2.5: the container starting its first sub-mission, the second one opened and
//   started only once the first is won, the container won with the second;
// - beyond the container: the tutorial's four collectables (by turns left and right of the hero's
//   line) shown two at a time in the captured frames, the next appearing as one is taken, the end
//   volume winning once all are taken;
// - beyond the mini-game: the course's timed run, its split gate held, won at its finish;
// - at the box station: the switch mission won when the hero carries the box into its end volume,
//   the box let go there.
// "StartMission <id> FALSE" the frame after a volume is entered (ADDED, then STARTED); each win opens
// the end-of-mission menu of its kind, answered by the keys: the collect result (menu 23) of the
// colony, closed by A; the mission-won dialog (menu 3) of the others, whose Continue asks whether to
// go on without saving (left onto Yes, and A); only then "ContinueAfterMission <id>" (CONTINUED).
// The container's two sub-missions ask for no save (the container asks once, at its end), and the
// timed run's kind asks for none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
constexpr unsigned kObjectivesIdle = 90;
// Standing while a win's menu comes up and takes the keys, then its answer: A on the collect
// result (95 + 5 + 40 frames); A on the mission-won dialog's Continue, left onto the question's
// Yes, and A (95 + 3 + 20 + 3 + 15 + 3 + 80 frames).
const std::string kCollectAnswer = "95*.\n5*A\n40*.\n";
const std::string kWonAnswer = "95*.\n3*A\n20*.\n3*LEFT\n15*.\n3*A\n80*.\n";
constexpr unsigned kCollectAnswerFrames = 140, kWonAnswerFrames = 219;

std::string ObjectivesStartUp(const std::string& line) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\nAddMISSION COURSE_WORLD MISSION_GLISSADE1\nBSouRCe COURSEOBJ.VSC\n"
           "PlayLevel COURSE P_KAVO " + line + "\n";
}

struct ObjectivesRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

ObjectivesRun PlayObjectives(const std::string& line, const std::string& input, unsigned frames, const std::string& capture = "") {
    ObjectivesRun r;
    progrun::DiscCopy disc(("course_objectives_" + line).c_str(), ObjectivesStartUp(line));
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kObjectivesIdle) + "*.\n" + input));
    r.Run = progrun::Run("--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " +
                             script + " --trace " + trace + (capture.empty() ? std::string(" --no-raster") : " --capture " + capture + " --capture-frames"),
                         120);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

long ObjectiveEvent(const traceread::Trace& t, const std::string& event, const std::string& kind, int number = 1) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind && e.Number == number) return long(e.Frame);
    return -1;
}

// The collectables taken on the line x = 6 between two depths, in frame order.
std::vector<long> TakenBetween(const traceread::Trace& t, double fromZ, double toZ) {
    std::vector<long> out;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "COLLECTED" && e.X > 5.9 && e.X < 6.1 && e.Z > fromZ && e.Z < toZ) out.push_back(long(e.Frame));
    return out;
}

// Entered, "StartMission <id> FALSE" on the next frame, won, then continued once its menu closed.
void ExpectFlow(const traceread::Trace& t, const std::string& kind, int number = 1) {
    const long added = ObjectiveEvent(t, "ADDED", kind, number);
    ASSERT_GT(added, long(kObjectivesIdle)) << kind << number;
    EXPECT_EQ(ObjectiveEvent(t, "STARTED", kind, number), added + 1) << kind << number;
    const long won = ObjectiveEvent(t, "WON", kind, number);
    EXPECT_GT(won, added) << kind << number;
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", kind, number), won) << kind << number;
}
}  // namespace

TEST(CourseObjectivesRun, TheColonyAndTriggerCollectMissionsAreWonAtTheirLastCollectableAndTheMiniGameStarts) {
    // Up the line to the colony's third collectable (its win at frame 163), the collect result
    // answered (A at frames 260 to 264); on to the trigger-collect's third (its win at 400), the
    // mission-won dialog answered (the last A at frames 536 to 538); on into the mini-game volume.
    constexpr unsigned frames = kObjectivesIdle + 75 + kCollectAnswerFrames + 95 + kWonAnswerFrames + 60 + 30;
    const ObjectivesRun r =
        PlayObjectives("OBJA", "75*stick=0,1\n" + kCollectAnswer + "95*stick=0,1\n" + kWonAnswer + "60*stick=0,1\n30*.\n", frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    ExpectFlow(t, "COLONY");
    const std::vector<long> colony = TakenBetween(t, 0.3, 2.1);
    ASSERT_EQ(colony.size(), 3u);
    EXPECT_GT(colony.front(), ObjectiveEvent(t, "STARTED", "COLONY"));
    EXPECT_EQ(ObjectiveEvent(t, "WON", "COLONY"), colony.back());
    // Its collect result (menu 23, dialog 39) held the flow until A; a won colony mission stays
    // listed.
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 23: 72 dialogs built, dialog 39 opens"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 23 closed: the game goes on"), 1u) << r.Run.err;
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", "COLONY"), 264);
    EXPECT_EQ(ObjectiveEvent(t, "REMOVED", "COLONY"), -1);

    ExpectFlow(t, "COLLECTTRIGGER");
    EXPECT_GT(ObjectiveEvent(t, "ADDED", "COLLECTTRIGGER"), ObjectiveEvent(t, "CONTINUED", "COLONY"));
    const std::vector<long> trigger = TakenBetween(t, 3.3, 5.1);
    ASSERT_EQ(trigger.size(), 3u);
    EXPECT_GT(trigger.front(), ObjectiveEvent(t, "STARTED", "COLLECTTRIGGER"));
    EXPECT_EQ(ObjectiveEvent(t, "WON", "COLLECTTRIGGER"), trigger.back());
    // Its mission-won dialog (menu 3, dialog 38) and the question (text 457) answered Yes by the
    // keys; then the won mission is removed.
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3: 72 dialogs built, dialog 38 opens"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Dialog 38: message box 69, text 457"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Dialog 69: button 768 selected by the keys"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3 closed: the game goes on"), 1u) << r.Run.err;
    const long triggerContinued = ObjectiveEvent(t, "CONTINUED", "COLLECTTRIGGER");
    EXPECT_GT(triggerContinued, 538);
    EXPECT_EQ(ObjectiveEvent(t, "REMOVED", "COLLECTTRIGGER"), triggerContinued);

    // The mini-game volume starts its mission, which reaching nothing more leaves running.
    const long mini = ObjectiveEvent(t, "ADDED", "MINIGAME");
    ASSERT_GT(mini, ObjectiveEvent(t, "CONTINUED", "COLLECTTRIGGER"));
    EXPECT_EQ(ObjectiveEvent(t, "STARTED", "MINIGAME"), mini + 1);
    EXPECT_EQ(ObjectiveEvent(t, "WON", "MINIGAME"), -1);
    EXPECT_EQ(ObjectiveEvent(t, "FAILED", "MINIGAME"), -1);
}

TEST(CourseObjectivesRun, TheContainerOpensItsSubMissionsOneAfterTheOther) {
    // Up the line through both end volumes (the container won at frame 187), then its mission-won
    // dialog answered (the last A at frames 323 to 325).
    constexpr unsigned frames = kObjectivesIdle + 97 + kWonAnswerFrames;
    const ObjectivesRun r = PlayObjectives("OBJB", "97*stick=0,1\n" + kWonAnswer, frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    // The container starts at its volume; its first sub-mission is started by it (no volume of its
    // own entered), the second only after the first is won.
    const long container = ObjectiveEvent(t, "STARTED", "CONTAINER");
    ASSERT_GT(container, long(kObjectivesIdle));
    EXPECT_EQ(ObjectiveEvent(t, "ADDED", "CONTAINER"), container - 1);
    const long first = ObjectiveEvent(t, "STARTED", "SWITCH", 1);
    ASSERT_GE(first, container);
    EXPECT_LE(first, container + 2);
    const long firstWon = ObjectiveEvent(t, "WON", "SWITCH", 1);
    ASSERT_GT(firstWon, first);
    EXPECT_GE(ObjectiveEvent(t, "ADDED", "SWITCH", 2), firstWon);
    const long second = ObjectiveEvent(t, "STARTED", "SWITCH", 2);
    ASSERT_GT(second, firstWon);
    EXPECT_LE(second, firstWon + 2);
    const long secondWon = ObjectiveEvent(t, "WON", "SWITCH", 2);
    ASSERT_GT(secondWon, second);
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", "SWITCH", 1), firstWon);
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", "SWITCH", 2), secondWon);
    // The container is won with its second sub-mission (it has no end volume), not before.
    const long containerWon = ObjectiveEvent(t, "WON", "CONTAINER");
    EXPECT_GE(containerWon, secondWon);
    EXPECT_LE(containerWon, secondWon + 2);
    // The sub-missions went on at once; the container's win alone opened the mission-won dialog,
    // and it went on once the question was answered: then removed.
    EXPECT_LE(ObjectiveEvent(t, "CONTINUED", "SWITCH", 1), firstWon + 3);
    EXPECT_LE(ObjectiveEvent(t, "CONTINUED", "SWITCH", 2), secondWon + 3);
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3: 72 dialogs built, dialog 38 opens"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Dialog 69: button 768 selected by the keys"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3 closed: the game goes on"), 1u) << r.Run.err;
    const long containerContinued = ObjectiveEvent(t, "CONTINUED", "CONTAINER");
    EXPECT_GT(containerContinued, 325);
    EXPECT_EQ(ObjectiveEvent(t, "REMOVED", "CONTAINER"), containerContinued);
}

TEST(CourseObjectivesRun, TheSwitchMissionIsWonWhenTheBoxIsCarriedIntoItsEndVolume) {
    // Z takes the box 0.5 m before the hero; up x = -2 with it, through the volume into the end volume.
    // The win at frame 304, then its mission-won dialog answered (the last A at frames 439 to 441).
    constexpr unsigned frames = kObjectivesIdle + 3 + 120 + 91 + kWonAnswerFrames;
    const ObjectivesRun r = PlayObjectives("CARRY", "3*Z\n120*.\n91*stick=0,1\n" + kWonAnswer, frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    // The switch mission: started at its volume, won in its end volume with the box carried in,
    // the box let go there on the win.
    ExpectFlow(t, "SWITCH", 3);
    const std::string box = traceread::NodeId("CARRY");
    long taken = -1, letGo = -1;
    double letGoZ = 0;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node != box) continue;
        if (e.Event == "TAKEN" && taken < 0) taken = long(e.Frame);
        if (e.Event == "LETGO" && letGo < 0) letGo = long(e.Frame), letGoZ = e.Z;
    }
    const long won = ObjectiveEvent(t, "WON", "SWITCH", 3);
    // Taken before the volume: the mission starts with the box in hand and wins at the end volume.
    ASSERT_GT(taken, long(kObjectivesIdle));
    EXPECT_GT(ObjectiveEvent(t, "STARTED", "SWITCH", 3), taken);
    EXPECT_GT(won, taken);
    EXPECT_EQ(letGo, won);
    EXPECT_GT(letGoZ, 0.1);  // at the end volume (z 0.4 to 0.8), the box ahead of the hero
    // The mission-won dialog held the flow until its question was answered.
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3 closed: the game goes on"), 1u) << r.Run.err;
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", "SWITCH", 3), 441);
}

// The collectables' gold (the course's collectable figure, 0.95 0.75 0.15 lit): pixels of the
// left and right halves of a captured frame.
struct GoldSides {
    size_t Left = 0, Right = 0;
    uint32_t LeftFrom = 0, LeftTo = 0;  // the columns the left half's gold spans
};
GoldSides GoldIn(const capframe::Picture& p) {
    GoldSides g;
    auto gold = [](const uint8_t* c) { return c[0] > 100 && c[1] > 70 && c[2] < 60 && c[0] > c[1] && c[1] > c[2] * 1.8; };
    g.Left = p.Count(0, 0, p.W / 2, p.H, gold);
    g.Right = p.Count(p.W / 2, 0, p.W, p.H, gold);
    bool any = false;
    for (uint32_t x = 0; x < p.W / 2; ++x)
        if (p.Count(x, 0, x + 1, p.H, gold)) {
            if (!any) g.LeftFrom = x;
            g.LeftTo = x, any = true;
        }
    return g;
}

TEST(CourseObjectivesRun, TheTutorialShowsItsCollectablesTwoAtATimeAndWinsAtItsEndVolume) {
    // The win at frame 228, then its mission-won dialog answered (the last A at frames 364 to 366).
    constexpr unsigned frames = kObjectivesIdle + 138 + kWonAnswerFrames;
    TempDir shots;
    const std::string capture = shots.Path() + "/frames";
    const ObjectivesRun r = PlayObjectives("TUTO", "138*stick=0,1\n" + kWonAnswer, frames, capture);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    ExpectFlow(t, "TUTORIAL");
    std::vector<long> taken;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "COLLECTED" && e.Z > 6.5 && e.Z < 9.9 && e.X < -2 && e.X > -3) taken.push_back(long(e.Frame));
    ASSERT_EQ(taken.size(), 4u);
    const long started = ObjectiveEvent(t, "STARTED", "TUTORIAL");
    // Won at the end volume, after the fourth (NEEDALLCOLLECT).
    EXPECT_GT(ObjectiveEvent(t, "WON", "TUTORIAL"), taken.back());
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 3 closed: the game goes on"), 1u) << r.Run.err;
    EXPECT_GT(ObjectiveEvent(t, "CONTINUED", "TUTORIAL"), 366);

    // Before the tutorial starts its collectables are hidden.
    const capframe::Picture before = capframe::Read(capture, unsigned(started - 2));
    ASSERT_TRUE(before.Ok);
    const GoldSides none = GoldIn(before);
    EXPECT_EQ(none.Left + none.Right, 0u);
    // Set up, it shows the first two: one on each side of the hero.
    const capframe::Picture first = capframe::Read(capture, unsigned(taken[0] - 3));
    ASSERT_TRUE(first.Ok);
    const GoldSides two = GoldIn(first);
    EXPECT_GT(two.Left, 300u);
    EXPECT_GT(two.Right, 300u);
    // The first (left, near) taken, the third (left, farther) appears beside the second: the left
    // gold again, narrower.
    const capframe::Picture next = capframe::Read(capture, unsigned(taken[0] + 14));
    ASSERT_TRUE(next.Ok);
    const GoldSides window = GoldIn(next);
    EXPECT_GT(window.Left, 150u);
    EXPECT_GT(window.Right, 300u);
    EXPECT_LT(window.LeftTo - window.LeftFrom, two.LeftTo - two.LeftFrom);
    // The third taken, only the fourth (right) is left; once it is taken none.
    const capframe::Picture last = capframe::Read(capture, unsigned(taken[2] + 10));
    ASSERT_TRUE(last.Ok);
    const GoldSides one = GoldIn(last);
    EXPECT_EQ(one.Left, 0u);
    EXPECT_GT(one.Right, 300u);
    const capframe::Picture end = capframe::Read(capture, unsigned(taken[3] + 5));
    ASSERT_TRUE(end.Ok);
    const GoldSides gone = GoldIn(end);
    EXPECT_EQ(gone.Left + gone.Right, 0u);
}

TEST(CourseObjectivesRun, TheTimedRunPassesItsSplitGateAndIsWonAtItsFinish) {
    constexpr unsigned frames = kObjectivesIdle + 100 + 30;
    const ObjectivesRun r = PlayObjectives("TIME", "100*stick=0,1\n30*.\n", frames);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    ExpectFlow(t, "TIMECOUNT", 2);
    // Started once (the hero is put on its START, beyond the volume), the gate between the start and the win.
    int starts = 0;
    for (const traceread::MissionEvent& e : t.Missions) starts += e.Event == "STARTED" && e.Kind == "TIMECOUNT";
    EXPECT_EQ(starts, 1);
    const long split = ObjectiveEvent(t, "SPLIT", "TIMECOUNT", 2);
    EXPECT_GT(split, ObjectiveEvent(t, "STARTED", "TIMECOUNT", 2));
    EXPECT_LT(split, ObjectiveEvent(t, "WON", "TIMECOUNT", 2));
    const traceread::Line* atWin = t.At(unsigned(ObjectiveEvent(t, "WON", "TIMECOUNT", 2)));
    ASSERT_TRUE(atWin && atWin->HasCreature);
    EXPECT_GT(atWin->Z, 9.3);  // at the finish (z 9.8 to 10.2), the hero's sphere ahead of him
}
