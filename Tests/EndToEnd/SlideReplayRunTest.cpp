// The course's slide played again and lost through its failure menu, in the running program (in this
// process, ReactiveRun.h), on the disc's own course start-up (COURSE.VSC) played from the slide's
// platform: the hero runs down the slide and wins it; its end puts him back on the platform
// (ORIGINSUCCESSLEVEL); the won slide is played again and now shows its timer on the slope, which he
// takes: the HUD's countdown box falls from 32 s while he stands at the slide's foot, short of the
// end volume, its last seconds in red; at 0 the race is lost and the failure menu (type 5, the
// mission-failed dialog 41) opens over the paused game. A on its Continue closes it and hands the
// mission back to the level ("ContinueAfterMission"): the lost slide stays listed, as its volume
// says no DONTASKFORSAVE, and its lose level (LOSELEVEL, this level) puts the hero back on the
// platform. He runs down once more and the listed slide is won at its end volume. Each step waits on
// what the game shows (the hero's place, the timer, a dialog with the keys, the menu gone); the
// screen is read while the countdown runs, in its last seconds and in the failure menu. Played twice,
// the same frames and the same steps. A second test plays the same by the launcher's scripted input,
// twice, and reads the trace: the slide's events in order with its number, the race's 32 s, the
// failure menu's lines and the hero put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_Glissade.h"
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
// The disc's course start-up, played from the slide's platform.
std::string SlideReplayStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO SLIDE");
    return text;
}

// What one play showed: the frame of each step, the mission's states and the pictures.
struct SlideReplaySeen {
    long Up = -1, FirstWin = -1, BackAfterWin = -1, TimerTaken = -1, AtFoot = -1, LastSeconds = -1, FailedOpened = -1,
         FailedClosed = -1, BackAfterLoss = -1, SecondWin = -1;
    s32 FailedMenu = -1;
    bool TimerShownOnReplay = false, ListedAfterFirstWin = true, ListedAfterLoss = false;
    float FootZ = 0, BackX = 0, BackY = 0, BackZ = 0;
    capframe::Picture Counting, Red, Failed;
};

// The countdown box at the top right (0.7 to 0.95 across, 0.05 to 0.2 down), its time in white:
// blue while the time falls, dark red in its last ten seconds.
bool SlideReplayBlue(const uint8_t* c) { return c[2] > 120 && c[0] < 90 && c[1] < 110; }
bool SlideReplayRed(const uint8_t* c) { return c[0] > 35 && c[0] < 120 && c[1] < 25 && c[2] < 25; }
bool SlideReplayWhite(const uint8_t* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }
size_t SlideReplayBox(const capframe::Picture& p, bool (*kind)(const uint8_t*)) {
    return p.Count(p.W * 71 / 100, p.H * 6 / 100, p.W * 94 / 100, p.H * 19 / 100, kind);
}
// The time's white figures in the box, as a mask.
std::vector<bool> SlideReplayFigures(const capframe::Picture& p) {
    std::vector<bool> mask;
    for (uint32_t y = p.H * 6 / 100; y < p.H * 19 / 100; ++y)
        for (uint32_t x = p.W * 71 / 100; x < p.W * 94 / 100; ++x) mask.push_back(SlideReplayWhite(p.At(x, y)));
    return mask;
}
// The mission-failed dialog (0.25 to 0.75 across, 0.3 to 0.7 down): its selected Continue (the
// menus' purple) in the middle of its lower half, its yellow title above.
bool SlideReplaySelected(const uint8_t* c) { return c[0] > 90 && c[0] < 160 && c[1] > 50 && c[1] < 110 && c[2] > 140; }
bool SlideReplayYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 120; }
MenuManager_G* SlideReplayMenus(ScriptManager_G* s) {
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}
bool SlideReplayOnPlatform(const Vec3f& p) { return p.y > 2.9f && p.z < -5.0f; }

SlideReplaySeen PlayTheSlideThreeTimes(const std::filesystem::path& disc, std::string& error) {
    SlideReplaySeen seen;
    MissionDef_G* slide = nullptr;
    bool wasWon = false, shownRead = false;
    long waitFrom = -1;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, 5200,
        [&](uint32_t frame) -> std::string {
            const long f = long(frame);
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = SlideReplayMenus(s);
            const bool menuUp = menus && menus->GetState() != MenuManager_G::MENUSTATE_KILLED &&
                                menus->GetState() != MenuManager_G::MENUSTATE_LOADING;
            Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
            const Vec3f at = hero && hero->GetNode().IsValid() ? hero->GetNode()->GetWorldTranslation() : Vec3f(0, 0, 0);
            auto* listed = slide && m ? static_cast<Mission_Glissade*>(m->GetMissionTemplate(slide)) : nullptr;
            // The raster runs only for the frames read.
            GXHostSetRaster(false);
            if (seen.Up < 0) {
                slide = s ? s->GetMission("COURSE_WORLD", "MISSION_GLISSADE1") : nullptr;
                if (hero && m && slide && MissionVolumeAgent_G::GetVolumeForMissionDef(slide)) {
                    seen.Up = f;
                    return "600*stick=0,1\n.\n";  // into the volume and down the slide
                }
                return "";
            }
            const bool won = listed && listed->Won;
            if (!wasWon && won) {
                if (seen.FirstWin < 0) {
                    seen.FirstWin = f;
                    wasWon = true;
                    return "2000*.\n";
                }
                if (seen.SecondWin < 0 && seen.BackAfterLoss >= 0) seen.SecondWin = f;
            }
            wasWon = won;
            if (seen.FirstWin >= 0 && seen.BackAfterWin < 0 && f > seen.FirstWin + 2) {
                if (!listed) seen.ListedAfterFirstWin = false;
                if (hero && SlideReplayOnPlatform(at)) {
                    if (waitFrom < 0) waitFrom = f;
                    if (f == waitFrom + 30) {
                        seen.BackAfterWin = f;
                        return "600*stick=0,1\n.\n";  // the won slide again
                    }
                }
                return "";
            }
            if (seen.BackAfterWin >= 0 && seen.TimerTaken < 0 && listed) {
                // Once set up (running), the won slide shows its timer on the slope.
                if (listed->Running && !shownRead && listed->TimerNode.GetPtr()) {
                    shownRead = true;
                    seen.TimerShownOnReplay = !(static_cast<Node_Z*>(listed->TimerNode.GetPtr())->GetFlag() & NODE_HIDDEN);
                }
                if (listed->TimerRunning) seen.TimerTaken = f, GXHostSetRaster(true);
                return "";
            }
            // At the foot: let the stick go; the hero stops short of the end volume and waits.
            if (seen.TimerTaken >= 0 && seen.AtFoot < 0) {
                if (hero && at.y < 0.05f && at.z > 6.2f) {
                    seen.AtFoot = f;
                    return "2600*.\n";
                }
                return "";
            }
            if (seen.AtFoot >= 0 && seen.FailedOpened < 0) {
                if (listed && listed->TimerRunning) {
                    seen.FootZ = at.z;
                    const f32 remaining = listed->GetEditedTotalTime() - listed->TimerElapsed;
                    // Drawn from the timer's taking to the frame read, and over the last six seconds
                    // (the box's fades run as it is drawn); of the frames between 4 s and 3 s left,
                    // the reddest is kept.
                    if (f <= seen.TimerTaken + 120 || remaining < 6.0f) GXHostSetRaster(true);
                    if (f == seen.TimerTaken + 120) seen.Counting = capframe::OnScreen();
                    if (remaining < 4.0f && remaining > 3.0f) {
                        if (seen.LastSeconds < 0) seen.LastSeconds = f;
                        const capframe::Picture now = capframe::OnScreen();
                        if (!seen.Red.Ok || SlideReplayBox(now, SlideReplayRed) > SlideReplayBox(seen.Red, SlideReplayRed)) seen.Red = now;
                    }
                }
                const Dialog_G* failed = menus ? menus->GetDialog(41) : nullptr;
                if (failed && failed->GetState() == DIAL_FOCUSED) {
                    seen.FailedOpened = f;
                    seen.FailedMenu = menus->GetCurrentMenu();
                    GXHostSetRaster(true);
                    return ".\n";
                }
                return "";
            }
            if (seen.FailedOpened >= 0 && seen.FailedClosed < 0) {
                if (f < seen.FailedOpened + 10) GXHostSetRaster(true);
                if (f == seen.FailedOpened + 10) {
                    GXHostSetRaster(true);
                    seen.Failed = capframe::OnScreen();
                    return "3*A\n.\n";
                }
                if (f > seen.FailedOpened + 10 && !menuUp) {
                    seen.FailedClosed = f;
                    waitFrom = -1;
                }
                return "";
            }
            if (seen.FailedClosed >= 0 && seen.BackAfterLoss < 0) {
                if (hero && SlideReplayOnPlatform(at)) {
                    if (waitFrom < 0) waitFrom = f;
                    if (f == waitFrom + 30) {
                        seen.BackAfterLoss = f;
                        seen.ListedAfterLoss = listed != nullptr;
                        seen.BackX = at.x, seen.BackY = at.y, seen.BackZ = at.z;
                        return "600*stick=0,1\n.\n";  // down once more
                    }
                }
                return "";
            }
            if (seen.SecondWin >= 0 && f == seen.SecondWin + 10) OSHostPressPower();
            return "";
        },
        error);
    GXHostSetRaster(true);
    return seen;
}

}  // namespace

TEST(SlideReplayRun, TheReplayedSlidesCountdownRunsOutIntoTheFailureMenuAndTheNextDescentWinsIt) {
    progrun::DiscCopy disc("slide_replay", SlideReplayStartUp());
    SlideReplaySeen runs[2];
    for (SlideReplaySeen& run : runs) {
        std::string error;
        run = PlayTheSlideThreeTimes(disc.root, error);
        ASSERT_TRUE(error.empty()) << error;
    }
    const SlideReplaySeen& seen = runs[0];
    ASSERT_GT(seen.Up, 0);
    // The first descent wins it; the won slide is removed and its end puts the hero on the platform.
    ASSERT_GT(seen.FirstWin, seen.Up);
    EXPECT_FALSE(seen.ListedAfterFirstWin);
    ASSERT_GT(seen.BackAfterWin, seen.FirstWin);
    // Played again: the timer shows on the slope and is taken on the way down.
    EXPECT_TRUE(seen.TimerShownOnReplay);
    ASSERT_GT(seen.TimerTaken, seen.BackAfterWin);
    ASSERT_GT(seen.AtFoot, seen.TimerTaken);
    // He waits at the foot, short of the end volume (z 7.5 to 8.5), for the 32 s of the race.
    EXPECT_LT(seen.FootZ, 7.3f);
    EXPECT_GT(seen.FootZ, 6.2f);
    // (This process steps the game at 60 frames a second; the dialog takes its keys after its opening.)
    ASSERT_GT(seen.FailedOpened, seen.TimerTaken + 60 * 32);
    EXPECT_LT(seen.FailedOpened, seen.TimerTaken + 60 * 35);
    // The countdown box: white while the time falls, red in its last seconds.
    ASSERT_TRUE(seen.Counting.Ok && seen.Red.Ok && seen.Failed.Ok);
    EXPECT_GT(SlideReplayBox(seen.Counting, SlideReplayBlue), 7000u);
    EXPECT_EQ(SlideReplayBox(seen.Counting, SlideReplayRed), 0u);
    EXPECT_GT(SlideReplayBox(seen.Red, SlideReplayRed), 7000u);
    EXPECT_EQ(SlideReplayBox(seen.Red, SlideReplayBlue), 0u);
    // Its figures: another time in each ("00:29", then "00:03").
    EXPECT_GT(SlideReplayBox(seen.Counting, SlideReplayWhite), 200u);
    EXPECT_GT(SlideReplayBox(seen.Red, SlideReplayWhite), 200u);
    EXPECT_NE(SlideReplayFigures(seen.Counting), SlideReplayFigures(seen.Red));
    // The failure menu (type 5) and its dialog: "Continue" selected under its title "Mission failed";
    // the HUD's box hidden by the pause.
    EXPECT_EQ(seen.FailedMenu, s32(MenuManager_G::MENU_MISSIONFAILED));
    const capframe::Picture& p = seen.Failed;
    EXPECT_GT(p.Count(240, 259, 400, 301, SlideReplaySelected), 2000u);
    EXPECT_GT(p.Count(160, 150, 480, 200, SlideReplayYellow), 200u);
    EXPECT_EQ(SlideReplayBox(p, SlideReplayRed), 0u);
    EXPECT_EQ(SlideReplayBox(p, SlideReplayBlue), 0u);
    // Continue: the menu closes, the lost slide stays listed and the hero is back on the platform
    // (Plot1_SLIDE).
    ASSERT_GT(seen.FailedClosed, seen.FailedOpened + 10);
    EXPECT_TRUE(seen.ListedAfterLoss);
    ASSERT_GT(seen.BackAfterLoss, seen.FailedClosed);
    EXPECT_NEAR(seen.BackX, -12.0f, 0.1f);
    EXPECT_NEAR(seen.BackY, 3.0f, 0.1f);
    EXPECT_NEAR(seen.BackZ, -5.5f, 0.2f);
    // The next descent wins the listed slide.
    EXPECT_GT(seen.SecondWin, seen.BackAfterLoss);

    // The second play: the same steps on the same frames, the same pictures.
    const SlideReplaySeen& again = runs[1];
    EXPECT_EQ(again.FirstWin, seen.FirstWin);
    EXPECT_EQ(again.TimerTaken, seen.TimerTaken);
    EXPECT_EQ(again.FailedOpened, seen.FailedOpened);
    EXPECT_EQ(again.SecondWin, seen.SecondWin);
    EXPECT_EQ(again.Counting.Rgb, seen.Counting.Rgb);
    EXPECT_EQ(again.Red.Rgb, seen.Red.Rgb);
    EXPECT_EQ(again.Failed.Rgb, seen.Failed.Rgb);
}

namespace {
// The same three descents by the launcher's scripted input (50 frames a second), read from the trace:
// the course comes up by frame 243; down the slide; standing while its end puts the hero back on the
// platform; down again, taking the timer, and the stick let go at the foot; standing through the
// race's 32 s; A on the failure menu's Continue; standing while he is put back; down once more.
const char* const kSlideReplayInput = "260*.\n300*stick=0,1\n200*.\n224*stick=0,1\n1720*.\n3*A\n100*.\n300*stick=0,1\n100*.\n";
constexpr unsigned kSlideReplayFrames = 3300;

std::vector<const traceread::MissionEvent*> SlideReplayEvents(const traceread::Trace& t) {
    std::vector<const traceread::MissionEvent*> out;
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Kind == "GLISSADE") out.push_back(&e);
    return out;
}
}  // namespace

TEST(SlideReplayRun, TheTraceShowsEachDescentTheRaceLostThroughTheFailureMenuAndTheListedSlideWonAgain) {
    progrun::DiscCopy disc("slide_replay_trace", SlideReplayStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, kSlideReplayInput));
    std::string traces[2];
    progrun::ProgramRun run;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        run = progrun::Run("--headless --no-raster --frames " + std::to_string(kSlideReplayFrames) + " --disc " + disc.root.string() +
                               " --input " + input + " --trace " + trace,
                           180);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(progrun::ReadText(trace, traces[pass]));
    }
    // The same trace twice.
    EXPECT_EQ(traces[0], traces[1]);
    const traceread::Trace t = traceread::ReadText(traces[0]);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // Every line of the slide names its record, number 1; in order: entered and started, won,
    // continued and removed; entered and started again, the timer taken, lost, continued (kept
    // listed); won, continued and removed.
    std::string order;
    for (const traceread::MissionEvent* e : SlideReplayEvents(t)) {
        EXPECT_EQ(e->Number, 1) << e->Event;
        order += e->Event + " ";
    }
    EXPECT_EQ(order, "ADDED STARTED WON CONTINUED REMOVED ADDED STARTED TIMERSTART FAILED CONTINUED WON CONTINUED REMOVED ");
    auto frameOf = [&](const std::string& event, int nth) -> long {
        int seen = 0;
        for (const traceread::MissionEvent* e : SlideReplayEvents(t))
            if (e->Event == event && seen++ == nth) return long(e->Frame);
        return -1;
    };
    // The race: 32 s of game time from the timer to the loss, the hero still at the slide's foot.
    const long timer = frameOf("TIMERSTART", 0), failed = frameOf("FAILED", 0);
    ASSERT_GT(timer, 0);
    double seconds = 0;
    for (const traceread::Line& l : t.Lines)
        if (long(l.Frame) > timer && long(l.Frame) <= failed) seconds += l.Step;
    EXPECT_NEAR(seconds, 32.0, 0.05);
    const traceread::Line* foot = t.At(unsigned(failed));
    ASSERT_TRUE(foot && foot->HasCreature);
    EXPECT_NEAR(foot->Y, 0.0, 0.05);
    EXPECT_GT(foot->Z, 6.2);
    EXPECT_LT(foot->Z, 7.3);
    // The failure menu opened once and held the game until A (frames 2704 to 2706); the hero is then
    // put back on the platform.
    EXPECT_EQ(progrun::Count(run.err, "Menu 5: 72 dialogs built, dialog 41 opens"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 5 closed: the game goes on"), 1u) << run.err;
    const long continued = frameOf("CONTINUED", 1);
    EXPECT_GT(continued, 2704);
    const traceread::Line* back = t.At(unsigned(continued + 20));
    ASSERT_TRUE(back && back->HasCreature);
    EXPECT_NEAR(back->X, -12.0, 0.05);
    EXPECT_NEAR(back->Y, 3.0, 0.05);
    EXPECT_NEAR(back->Z, -5.5, 0.05);
    EXPECT_GT(frameOf("WON", 1), continued);
}
