// A mission whose win takes the hero to another level, in the running program: on the disc's own
// course start-up (COURSE.VSC) played from the crossing mission's plot on the slide's platform
// (Data/levels/course/crossing.scene), the hero walks into the go-to mission's volume and on into its
// end volume, which wins it; its kind asks for the save: the mission-won dialog (menu 3, dialog 38)
// opens, A on Continue asks whether to go on without saving, left onto Yes and A; the menu closes,
// "ContinueAfterMission" plays the level its volume names (DESTINATIONLEVEL DEMO P_KAVO FROMCOURSE):
// the demo level comes up with the hero on its start point Plot1_FROMCOURSE (3, 0, -6), and the won
// mission is removed. Headless, on the virtual clock, by the launcher's scripted input; played twice
// (the second time with every core busy), the same trace. A second test plays the same in this
// process and reads the screen in the dialog, in its question and in the demo level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/BusyCores.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The disc's course start-up, played from the crossing mission's plot.
std::string CrossingStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO TODEMO");
    return text;
}

// The course comes up by frame 243; the walk into both volumes; in the mission-won dialog A on
// Continue, left onto the question's Yes, and A; then the demo level.
const char* const kCrossingInput = "260*.\n60*stick=0,1\n100*.\n3*A\n20*.\n3*LEFT\n15*.\n3*A\n400*.\n";
constexpr unsigned kCrossingFrames = 1000;

long CrossingEvent(const traceread::Trace& t, const std::string& event) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == "GOTO" && e.Number == 3) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(LevelCrossingMissionRun, TheCrossingMissionsWinTakesTheHeroFromTheCourseToTheDemoLevelsStartPoint) {
    progrun::DiscCopy disc("level_crossing", CrossingStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, kCrossingInput));
    std::string traces[2];
    progrun::ProgramRun run;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        const std::string args = "--headless --no-raster --frames " + std::to_string(kCrossingFrames) + " --disc " +
                                 disc.root.string() + " --input " + input + " --trace " + trace;
        if (pass == 0) {
            run = progrun::Run(args, 180);
        } else {
            BusyCores busy;
            run = progrun::Run(args, 180);
        }
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(progrun::ReadText(trace, traces[pass]));
    }
    EXPECT_EQ(traces[0], traces[1]);
    const traceread::Trace t = traceread::ReadText(traces[0]);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // Entered and started on the next frame, won at the end volume, on the platform (y = 3).
    const long added = CrossingEvent(t, "ADDED"), won = CrossingEvent(t, "WON");
    ASSERT_GT(added, 243);
    EXPECT_EQ(CrossingEvent(t, "STARTED"), added + 1);
    ASSERT_GT(won, added);
    const traceread::Line* atWin = t.At(unsigned(won));
    ASSERT_TRUE(atWin && atWin->HasCreature);
    EXPECT_NEAR(atWin->X, -10.0, 0.1);
    EXPECT_NEAR(atWin->Y, 3.0, 0.05);
    // The mission-won dialog with its save offer; Continue asks to go on without saving (text
    // 457), Yes (768) by the keys, and the menu closes. Only the answer goes on: the last A came at
    // frames 455 to 457.
    EXPECT_EQ(progrun::Count(run.err, "Menu 3: 72 dialogs built, dialog 38 opens"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Dialog 38: message box 69, text 457"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Dialog 69: button 768 selected by the keys"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 3 closed: the game goes on"), 1u) << run.err;
    const long continued = CrossingEvent(t, "CONTINUED");
    EXPECT_GT(continued, 457);
    EXPECT_EQ(CrossingEvent(t, "REMOVED"), continued);
    // The demo level is loaded after the menu, once, and the hero stands on its FROMCOURSE point.
    const size_t menuClosed = run.err.find("Menu 3 closed");
    const size_t demoLoaded = run.err.find("BigFile WORLD\\DEMO.DRV: loaded");
    ASSERT_NE(demoLoaded, std::string::npos) << run.err;
    EXPECT_GT(demoLoaded, menuClosed);
    EXPECT_EQ(progrun::Count(run.err, "BigFile WORLD\\DEMO.DRV: loaded"), 1u);
    long arrived = -1;
    for (const traceread::Line& l : t.Lines)
        if (long(l.Frame) > continued && l.HasCreature && l.Y < 1.0) {
            arrived = long(l.Frame);
            break;
        }
    ASSERT_GT(arrived, continued);
    const traceread::Line* last = t.At(kCrossingFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->X, 3.0, 0.05);
    EXPECT_NEAR(last->Y, 0.0, 0.05);
    EXPECT_NEAR(last->Z, -6.0, 0.05);
}

namespace {
// The same crossing in this process, each step waiting on what the game shows; the screen read in
// the mission-won dialog, in its question and once the demo level is up.
struct CrossingSeen {
    long Up = -1, WonOpened = -1, QuestionOpened = -1, Closed = -1, InDemo = -1;
    s32 WonMenu = -1, QuestionText = -1;
    bool ListedAfter = true;
    std::string LevelAfter;
    Vec3f HeroAfter{0, 0, 0};
    capframe::Picture Won, Question, Demo;
};

MenuManager_G* CrossingMenus(ScriptManager_G* s) {
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}
bool CrossingFocused(const MenuManager_G* menus, s32 id) {
    const Dialog_G* d = menus ? menus->GetDialog(id) : nullptr;
    return d && d->GetState() == DIAL_FOCUSED;
}

CrossingSeen PlayTheCrossing(const std::filesystem::path& disc, std::string& error) {
    CrossingSeen seen;
    MissionDef_G* crossing = nullptr;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, 1400,
        [&](uint32_t frame) -> std::string {
            const long f = long(frame);
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = CrossingMenus(s);
            const bool menuUp = menus && menus->GetState() != MenuManager_G::MENUSTATE_KILLED &&
                                menus->GetState() != MenuManager_G::MENUSTATE_LOADING;
            GXHostSetRaster(menuUp);
            if (seen.Up < 0) {
                crossing = s ? s->GetMission("COURSE_WORLD", "MISSION_GOTO3") : nullptr;
                if (s && m && s->GetMainPlayer(0) && crossing && MissionVolumeAgent_G::GetVolumeForMissionDef(crossing)) {
                    seen.Up = f;
                    return "110*stick=0,1\n.\n";
                }
                return "";
            }
            if (seen.WonOpened < 0 && CrossingFocused(menus, 38)) {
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
            if (seen.QuestionOpened >= 0 && seen.Closed < 0 && !menuUp && f > seen.QuestionOpened + 25) {
                seen.Closed = f;
            }
            // The demo level up: its level data the current one and the hero placed; the screen once
            // its fade from black is over.
            const LevelData_G* level = s ? static_cast<const LevelData_G*>(s->GetCurrentLevelData().GetPtr()) : nullptr;
            Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
            if (seen.Closed >= 0 && seen.InDemo < 0 && level && std::string(level->LevelName.Get()) == "DEMO_WORLD" && hero &&
                hero->GetNode().IsValid()) {
                seen.InDemo = f;
                seen.LevelAfter = level->LevelName.Get();
                seen.ListedAfter = m && crossing && m->GetMissionTemplate(crossing);
            }
            if (seen.InDemo >= 0 && f >= seen.InDemo + 110) GXHostSetRaster(true);
            if (seen.InDemo >= 0 && f == seen.InDemo + 120) {
                seen.HeroAfter = hero && hero->GetNode().IsValid() ? hero->GetNode()->GetWorldTranslation() : Vec3f(0, 0, 0);
                seen.Demo = capframe::OnScreen();
                OSHostPressPower();
            }
            return "";
        },
        error);
    GXHostSetRaster(true);
    return seen;
}

// The menus' yellow texts and selected (purple) button, the question's green box; the hero's
// magenta.
bool CrossingYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 120; }
bool CrossingSelected(const uint8_t* c) { return c[0] > 90 && c[0] < 160 && c[1] > 50 && c[1] < 110 && c[2] > 140; }
bool CrossingPanel(const uint8_t* c) { return c[1] > 120 && c[1] > c[0] + 40 && c[1] > c[2] + 20; }
bool CrossingHero(uint8_t r, uint8_t g, uint8_t b) { return r > 150 && b > 120 && g < 80; }
}  // namespace

TEST(LevelCrossingMissionRun, TheMissionWonDialogAndItsQuestionShowAndTheDemoLevelComesUpAfterThem) {
    progrun::DiscCopy disc("level_crossing_screen", CrossingStartUp());
    std::string error;
    const CrossingSeen seen = PlayTheCrossing(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(seen.Up, 0);
    // The mission-won dialog (menu 3): its title and Continue selected left of Save.
    ASSERT_GT(seen.WonOpened, seen.Up);
    EXPECT_EQ(seen.WonMenu, 3);
    ASSERT_TRUE(seen.Won.Ok && seen.Question.Ok && seen.Demo.Ok);
    EXPECT_GT(seen.Won.Count(170, 110, 470, 145, CrossingYellow), 500u);
    EXPECT_GT(seen.Won.Count(160, 295, 305, 338, CrossingSelected), 2000u);
    // The question (text 457) in its green box over the dialog.
    EXPECT_EQ(seen.QuestionText, 457);
    EXPECT_GT(seen.Question.Count(130, 145, 510, 335, CrossingPanel), 40000u);
    // Yes: the menu closes, the won mission is removed, and the demo level comes up with the hero on
    // its FROMCOURSE point, on screen in the middle, no menu left.
    ASSERT_GT(seen.Closed, seen.QuestionOpened);
    EXPECT_FALSE(seen.ListedAfter);
    ASSERT_GT(seen.InDemo, seen.Closed);
    EXPECT_EQ(seen.LevelAfter, "DEMO_WORLD");
    EXPECT_NEAR(seen.HeroAfter.x, 3.0f, 0.05f);
    EXPECT_NEAR(seen.HeroAfter.y, 0.0f, 0.05f);
    EXPECT_NEAR(seen.HeroAfter.z, -6.0f, 0.05f);
    const capframe::Blob hero = capframe::Find(seen.Demo, [](uint8_t r, uint8_t g, uint8_t b) { return CrossingHero(r, g, b); });
    EXPECT_GT(hero.Count, 1000u);
    EXPECT_NEAR(hero.X, 320.0, 60.0);
    EXPECT_EQ(seen.Demo.Count(170, 110, 470, 145, CrossingYellow), 0u);
}
