// The demo level's objective missions in the running program, on the disc's own start-up, through
// their end-of-mission menus: the hero runs forward off his plot, turns left to the line along the
// left wall and runs up it into the collect mission's volume, takes its five collectables (the fifth
// wins it and the collect result opens; A closes it: "ContinueAfterMission" runs, the mission stays
// listed), then into the go-to mission's volume and its first end volume, whose info box holds the
// game until A closes the text box; on to the second end volume, and the mission is won: the
// mission-won dialog with its save offer opens, A on Continue asks whether to go on without saving,
// left onto Yes and A, and the flow goes on (the go-to mission is removed). Headless, trace only,
// on the virtual clock. A second run plays the same route in this process, each step waiting on what
// the game shows (a dialog with the keys, a menu gone), and reads the screen: the HUD's collect
// counter, the collect result, the mission-won dialog and its question box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_Collect.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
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
    std::ifstream own(progrun::DemoLevelScriptPath());
    std::stringstream startUp;
    startUp << own.rdbuf();
    // The collect mission's unlock rule, in the file the script's last declarations line runs.
    std::string declarations;
    ASSERT_NE(startUp.str().find("BSouRCe KDLEVEL.VSC"), std::string::npos);
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/KDLEVEL.VSC", declarations));
    ASSERT_NE(declarations.find("UnlockNeed MISSION DEMO_WORLD MISSION_COLLECT1 ALWAYS"), std::string::npos);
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

namespace {
// The same route played in this process (ReactiveRun.h), each step waiting on what the game shows:
// the walk starts once the level is up, A closes each menu once its dialog has the keys, and the
// screen is read at the collect counter's 4/5 and in each menu.
struct ObjectiveMenusSeen {
    long Up = -1, Four = -1, CollectOpened = -1, CollectClosed = -1, BoxOpened = -1, WonOpened = -1, QuestionOpened = -1,
         WonClosed = -1;
    s32 CollectMenu = -1, WonMenu = -1, QuestionText = -1;
    u32 CollectWins = 0, GotoWins = 0;
    bool CollectListed = false, GotoListed = true;
    capframe::Picture Hud, Collect, Won, Question;
};

MenuManager_G* ObjectiveMenus(ScriptManager_G* s) {
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}
bool ObjectiveFocused(const MenuManager_G* menus, s32 id) {
    const Dialog_G* d = menus ? menus->GetDialog(id) : nullptr;
    return d && d->GetState() == DIAL_FOCUSED;
}
// The collect counter's purple discs, its white text; the menus' selected button (purple), their
// yellow texts, the question box's green panel.
bool ObjectivePurple(const uint8_t* c) { return c[0] > 80 && c[2] > 120 && c[1] < 90; }
bool ObjectiveWhite(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool ObjectiveSelected(const uint8_t* c) { return c[0] > 90 && c[0] < 160 && c[1] > 50 && c[1] < 110 && c[2] > 140; }
bool ObjectiveYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 120; }
bool ObjectivePanel(const uint8_t* c) { return c[1] > 120 && c[1] > c[0] + 40 && c[1] > c[2] + 20; }
// Where they stand on the 640 x 480 screen: the counter, the collect result's Continue (centred),
// the mission-won dialog's Continue (left of Save), its title, the question's box.
struct ObjectiveBox {
    uint32_t X0, Y0, X1, Y1;
};
constexpr ObjectiveBox kCounterBox{30, 15, 130, 105}, kCollectContinue{240, 295, 400, 338}, kWonContinue{160, 295, 305, 338},
                       kWonTitle{170, 110, 470, 145}, kQuestionBox{130, 145, 510, 335};
template <class Is> size_t ObjectiveIn(const capframe::Picture& p, const ObjectiveBox& b, Is is) {
    return p.Count(b.X0, b.Y0, b.X1, b.Y1, is);
}

ObjectiveMenusSeen PlayObjectivesThroughTheMenus(const std::filesystem::path& disc, std::string& error) {
    ObjectiveMenusSeen seen;
    MissionDef_G *collect = nullptr, *go = nullptr;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, 1700,
        [&](uint32_t frame) -> std::string {
            const long f = long(frame);
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = ObjectiveMenus(s);
            const bool menuUp = menus && menus->GetState() != MenuManager_G::MENUSTATE_KILLED &&
                                menus->GetState() != MenuManager_G::MENUSTATE_LOADING;
            MissionTemplate_G* running = nullptr;
            const Mission_Collect* counting = m && m->IsMissionActive(MISSION_TYPE_COLLECT, &running)
                                                  ? static_cast<const Mission_Collect*>(running)
                                                  : nullptr;
            if (counting && counting->Collected == 4 && seen.Four < 0) seen.Four = f;
            // Drawn only around the counter's 4/5 and while a menu is up.
            GXHostSetRaster(menuUp || (seen.Four >= 0 && f <= seen.Four + 8));
            if (seen.Up < 0 && s && m && s->GetMainPlayer(0)) {
                collect = s->GetMission("DEMO_WORLD", "MISSION_COLLECT1");
                go = s->GetMission("DEMO_WORLD", "MISSION_GOTO1");
                if (collect && go && MissionVolumeAgent_G::GetVolumeForMissionDef(collect)) {
                    seen.Up = f;
                    // Forward, a left turn, the run to the wall, a right turn, up the line (this
                    // process steps the game at 60 frames a second: the route's frames are the
                    // launcher's 50 a second ones times 1.2).
                    return "7*.\n72*stick=0,1\n26*stick=-1,0\n288*stick=0,1\n26*stick=1,0\n240*stick=0,1\n.\n";
                }
            }
            if (seen.Four >= 0 && f == seen.Four + 6) seen.Hud = capframe::OnScreen();
            // The collect result: A once it has the keys; then up the line to the go-to mission.
            if (seen.CollectOpened < 0 && ObjectiveFocused(menus, 39)) {
                seen.CollectOpened = f, seen.CollectMenu = menus->GetCurrentMenu();
                return ".\n";
            }
            if (seen.CollectOpened >= 0 && f == seen.CollectOpened + 10) {
                seen.Collect = capframe::OnScreen();
                return "3*A\n.\n";
            }
            if (seen.CollectOpened >= 0 && seen.CollectClosed < 0 && !menuUp && f > seen.CollectOpened + 10) {
                seen.CollectClosed = f;
                seen.CollectWins = collect ? collect->GetNbTimesWon() : 0;
                seen.CollectListed = m && m->GetMissionTemplate(collect);
                return "400*stick=0,1\n.\n";
            }
            // The first end volume's info box: A, then on to the second end volume.
            if (seen.CollectClosed >= 0 && seen.BoxOpened < 0 && ObjectiveFocused(menus, 46)) seen.BoxOpened = f;
            if (seen.BoxOpened >= 0 && f == seen.BoxOpened + 10) return "3*A\n10*.\n150*stick=0,1\n.\n";
            // The mission-won dialog: Continue, then Yes to going on without saving.
            if (seen.WonOpened < 0 && ObjectiveFocused(menus, 38)) {
                seen.WonOpened = f, seen.WonMenu = menus->GetCurrentMenu();
                return ".\n";
            }
            if (seen.WonOpened >= 0 && f == seen.WonOpened + 30) {
                seen.Won = capframe::OnScreen();
                return "3*A\n.\n";
            }
            const auto* box = menus ? dynamic_cast<const Dialog_MSGBOX*>(menus->GetDialog(DIALOG_ID_MSGBOX)) : nullptr;
            if (seen.WonOpened >= 0 && seen.QuestionOpened < 0 && box && box->GetState() == DIAL_FOCUSED)
                seen.QuestionOpened = f, seen.QuestionText = box->GetParam().MessageTextId;
            if (seen.QuestionOpened >= 0 && f == seen.QuestionOpened + 10) {
                seen.Question = capframe::OnScreen();
                return "3*LEFT\n.\n";
            }
            if (seen.QuestionOpened >= 0 && f == seen.QuestionOpened + 25) return "3*A\n.\n";
            if (seen.QuestionOpened >= 0 && seen.WonClosed < 0 && !menuUp && f > seen.QuestionOpened + 25) seen.WonClosed = f;
            if (seen.WonClosed >= 0 && f == seen.WonClosed + 10) {
                seen.GotoWins = go ? go->GetNbTimesWon() : 0;
                seen.GotoListed = m && m->GetMissionTemplate(go);
                OSHostPressPower();
            }
            return "";
        },
        error);
    GXHostSetRaster(true);
    return seen;
}
}  // namespace

TEST(DemoObjectiveMissionsRun, TheMenusOfBothWinsShowOnScreenAndEachAnswerContinuesTheFlow) {
    // The disc's own demo start-up.
    std::ifstream own(progrun::DemoLevelScriptPath());
    std::stringstream startUp;
    startUp << own.rdbuf();
    progrun::DiscCopy disc("demo_objective_menus", startUp.str());
    std::string error;
    const ObjectiveMenusSeen seen = PlayObjectivesThroughTheMenus(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(seen.Up, 0);

    // The HUD's collect counter stands at the upper left while the fourth is taken.
    ASSERT_GT(seen.Four, seen.Up);
    ASSERT_TRUE(seen.Hud.Ok && seen.Hud.W == 640 && seen.Hud.H == 480);
    EXPECT_GT(ObjectiveIn(seen.Hud, kCounterBox, ObjectivePurple), 300u);
    EXPECT_GT(seen.Hud.Count(30, 70, 130, 100, ObjectiveWhite), 50u);  // its "4/5"
    EXPECT_EQ(ObjectiveIn(seen.Hud, kCollectContinue, ObjectiveYellow), 0u);

    // The fifth's win opens menu 23 and its collect result; A closes it, the record is won once and
    // the mission stays listed.
    ASSERT_GT(seen.CollectOpened, seen.Four);
    EXPECT_EQ(seen.CollectMenu, 23);
    // On screen: its selected Continue in the middle, no title (the mission pays no reward), the
    // HUD hidden by the pause.
    ASSERT_TRUE(seen.Collect.Ok);
    EXPECT_GT(ObjectiveIn(seen.Collect, kCollectContinue, ObjectiveSelected), 2000u);
    EXPECT_GT(ObjectiveIn(seen.Collect, kCollectContinue, ObjectiveYellow), 300u);
    EXPECT_EQ(ObjectiveIn(seen.Collect, kWonTitle, ObjectiveYellow), 0u);
    EXPECT_EQ(ObjectiveIn(seen.Collect, kCounterBox, ObjectivePurple), 0u);
    ASSERT_GT(seen.CollectClosed, seen.CollectOpened + 10);
    EXPECT_EQ(seen.CollectWins, 1u);
    EXPECT_TRUE(seen.CollectListed);

    // The go-to mission: its first end volume's info box, closed by A; the win's menu 3 and its
    // mission-won dialog; Continue asks the question 457 (going on without saving); Yes closes the
    // menu, the record is won once and the mission removed.
    EXPECT_GT(seen.BoxOpened, seen.CollectClosed);
    ASSERT_GT(seen.WonOpened, seen.BoxOpened);
    EXPECT_EQ(seen.WonMenu, 3);
    // On screen: the title ("Mission complete!") and Continue selected on the left of Save.
    ASSERT_TRUE(seen.Won.Ok && seen.Question.Ok);
    EXPECT_GT(ObjectiveIn(seen.Won, kWonTitle, ObjectiveYellow), 500u);
    EXPECT_GT(ObjectiveIn(seen.Won, kWonContinue, ObjectiveSelected), 2000u);
    EXPECT_GT(ObjectiveIn(seen.Won, kWonContinue, ObjectiveYellow), 300u);
    EXPECT_GT(seen.QuestionOpened, seen.WonOpened + 30);
    EXPECT_EQ(seen.QuestionText, 457);
    // The question's green box over the dialog, its Continue covered; the title stays above it.
    EXPECT_GT(ObjectiveIn(seen.Question, kQuestionBox, ObjectivePanel), 40000u);
    EXPECT_LT(ObjectiveIn(seen.Won, kQuestionBox, ObjectivePanel), 20000u);  // the green platform behind
    EXPECT_EQ(ObjectiveIn(seen.Question, kWonContinue, ObjectiveYellow), 0u);
    EXPECT_GT(ObjectiveIn(seen.Question, kWonTitle, ObjectiveYellow), 500u);
    ASSERT_GT(seen.WonClosed, seen.QuestionOpened + 25);
    EXPECT_EQ(seen.GotoWins, 1u);
    EXPECT_FALSE(seen.GotoListed);
}
