// The course's chase in the running program (Data/levels/course/chase.scene), headless, in this
// process (ReactiveRun.h): the hero starts at the chase's station and is steered along -x (the
// stick pointed, frame by frame, where the camera shows -x from him) into the chase's volume; the
// chase pre-loads the pursuers its gates start (CHASE2, CHASE3), then plays the volume's pursuer
// CHASE1 (Data/cutscenes/chase1: a red beast and the level's kill plane KILL running along -x
// behind him). Leaving each of the lane's two gates named INTER ends the pursuer running and starts
// the next one. A hero who runs on reaches the end volume and wins, the kill plane never reaching
// him; one who stops is overtaken by the kill plane and killed, comes back at the checkpoint of the
// last gate he entered, and a second try, run on, wins; one who turns back into the gate he has
// just left is killed there at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/BusyCores.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

// The course's start-up with the chase and its cutscene declared, played from the chase's station.
std::string ChaseStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\n"
           "AddMISSION COURSE_WORLD MISSION_CHASE1\nUnlockNeed MISSION COURSE_WORLD MISSION_CHASE1 ALWAYS\n"
           "AddRTC COURSE CHASE1 INGAMEACTIVPLAYER NO\nAddRTC COURSE CHASE2 INGAMEACTIVPLAYER NO\n"
           "AddRTC COURSE CHASE3 INGAMEACTIVPLAYER NO\n"
           "PlayLevel COURSE P_KAVO CHASE\n";
}

std::vector<std::string> gChaseEvents;
void ChaseTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gChaseEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
bool ChaseHad(const char* event) {
    for (const std::string& e : gChaseEvents)
        if (e.rfind(event, 0) == 0) return true;
    return false;
}

struct ChasePlay {
    float StopAt = -100.0f;  // the hero stops once past this x (-100: never)
    float TurnAt = -100.0f;  // the hero turns back (along +x) once past this x (-100: never)
    long Started = -1, Won = -1, Killed = -1, Cutscene = -1, TurnedBack = -1;
    float LeastX = 100.0f;
    float KnockedTo = -100.0f;  // the hero's greatest x after the kill
    float KilledAt = 0.0f;      // his x when he was killed
    float KillPlaneAtKill = 0.0f;  // the kill plane's x then
    long PursuerFrames = 0;     // frames the pursuer's cutscene CHASE1 played
    // Per pursuer CHASE1..3: the first frame it played, the hero's x then, the frames it played,
    // its first frame playing after the kill, and the last frame it played.
    long First[3] = {-1, -1, -1}, Frames[3] = {0, 0, 0}, AfterKill[3] = {-1, -1, -1}, Last[3] = {-1, -1, -1};
    float FirstX[3] = {0, 0, 0};
};

// The stick that moves the hero along -x (or back, along +x) as the camera shows it: the screen's
// direction from the hero to a point a metre along -x (the camera behind him shows no point
// further back), turned round to go back.
std::string ChaseStick(const Vec3f& at, bool back = false) {
    Player_G* hero = Player_G::GetIndAgent(0);
    auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!hud || !hud->HudProjectMain(at, x0, y0) || !hud->HudProjectMain(at + Vec3f(-1.0f, 0.0f, 0.0f), x1, y1)) return ".\n";
    const float turn = back ? -1.0f : 1.0f;
    float sx = turn * (x1 - x0), sy = turn * (y0 - y1);  // the screen's y runs down, the stick's up
    const float n = std::sqrt(sx * sx + sy * sy);
    if (n < 1e-6f) return ".\n";
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", double(sx / n), double(sy / n));
    return line;
}

// The kill plane's x (the level's node KILL), or 100 when there is none.
float KillPlaneX() {
    Node_Z* kill = nullptr;
    if (gData.ClassMgr) {
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z("KILL").ID));
        if (rec >= 0) kill = dynamic_cast<Node_Z*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
    }
    return kill ? kill->GetWorldTranslation().x : 100.0f;
}

std::string ChaseStep(ChasePlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &ChaseTrace;
    const FrameTraceSample_G s = FrameTraceSample();
    if (p.Started < 0 && ChaseHad("STARTED CHASE ")) p.Started = long(frame);
    if (p.Won < 0 && ChaseHad("WON CHASE ")) p.Won = long(frame);
    if (p.Killed < 0 && ChaseHad("CHASEKILL CHASE ")) p.Killed = long(frame), p.KilledAt = s.Pos.x, p.KillPlaneAtKill = KillPlaneX();
    if (p.Cutscene < 0 && RtcScriptAgent_G::IsPlayingRtc()) p.Cutscene = long(frame);
    static const char* const kPursuers[3] = {"CHASE1", "CHASE2", "CHASE3"};
    if (Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr)
        for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
            for (int k = 0; k < 3; ++k)
                if (RtcAgent_Z* a = game->RtcAgents[i]; a && a->IsPlayerActive() && a->GetRtcName() == Name_Z(kPursuers[k])) {
                    if (p.First[k] < 0) p.First[k] = long(frame), p.FirstX[k] = s.Pos.x;
                    if (p.Killed >= 0 && p.AfterKill[k] < 0 && long(frame) > p.Killed + 1) p.AfterKill[k] = long(frame);
                    ++p.Frames[k];
                    p.Last[k] = long(frame);
                    if (k == 0) ++p.PursuerFrames;
                }
    if (!s.HasCreature || frame < 90) return ".\n";
    p.LeastX = std::min(p.LeastX, s.Pos.x);
    if (p.Killed >= 0) p.KnockedTo = std::max(p.KnockedTo, s.Pos.x);
    if (p.Killed < 0 && p.TurnedBack < 0 && s.Pos.x < p.TurnAt) p.TurnedBack = long(frame);
    if (p.TurnedBack >= 0 && p.Killed < 0) return ChaseStick(s.Pos, true);
    // Stopped until some time after the kill (back at the checkpoint), then running on: a second try.
    const bool retry = p.Killed >= 0 && frame > uint32_t(p.Killed + 150);
    if (p.Started >= 0 && s.Pos.x < p.StopAt && !retry) return ".\n";
    if (p.TurnedBack >= 0) return ".\n";
    return ChaseStick(s.Pos);
}

ChasePlay PlayChase(const std::filesystem::path& disc, float stopAt, uint32_t frames, std::string& error, float turnAt = -100.0f) {
    ChasePlay p;
    p.StopAt = stopAt;
    p.TurnAt = turnAt;
    gChaseEvents.clear();
    reactiverun::Run(disc, frames, [&](uint32_t frame) { return ChaseStep(p, frame); }, error);
    gFrameTraceSink = nullptr;
    return p;
}

std::string Describe(const ChasePlay& p) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "started %ld won %ld killed %ld at x %.2f (plane %.2f) knocked to %.2f least x %.2f turned %ld; "
                  "CHASE1 %ld..%ld (%ld) x %.2f; CHASE2 %ld..%ld (%ld) x %.2f after kill %ld; CHASE3 %ld..%ld (%ld) x %.2f",
                  p.Started, p.Won, p.Killed, double(p.KilledAt), double(p.KillPlaneAtKill), double(p.KnockedTo), double(p.LeastX),
                  p.TurnedBack, p.First[0], p.Last[0], p.Frames[0], double(p.FirstX[0]), p.First[1], p.Last[1], p.Frames[1],
                  double(p.FirstX[1]), p.AfterKill[1], p.First[2], p.Last[2], p.Frames[2], double(p.FirstX[2]));
    return text;
}

TEST(CourseChaseRun, AHeroWhoRunsOnReachesTheEndAheadOfThePursuer) {
    progrun::DiscCopy disc("course_chase", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -100.0f, 520, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string d = Describe(p);
    ASSERT_GT(p.Started, 90) << "the hero walked into the chase's volume; " << d;
    EXPECT_GE(p.Cutscene, p.Started) << d;
    EXPECT_GT(p.PursuerFrames, 20) << "the cutscene CHASE1 plays, found by its name; " << d;
    // Each gate, as he leaves it, ends the pursuer running and starts the next one.
    EXPECT_LT(p.FirstX[1], -3.25f) << "CHASE2 starts as he leaves the first gate; " << d;
    EXPECT_GT(p.FirstX[1], -3.9f) << d;
    EXPECT_LE(p.Last[0], p.First[1]) << "CHASE1 ends as CHASE2 starts; " << d;
    EXPECT_LT(p.FirstX[2], -5.55f) << "CHASE3 starts as he leaves the second gate; " << d;
    EXPECT_GT(p.FirstX[2], -6.2f) << d;
    EXPECT_LE(p.Last[1], p.First[2]) << "CHASE2 ends as CHASE3 starts; " << d;
    EXPECT_GT(p.Frames[1], 20) << d;
    ASSERT_GT(p.Won, p.First[2]) << "the end volume wins the chase; " << d;
    EXPECT_EQ(p.Killed, -1) << "the kill plane never reached him; " << d;
    EXPECT_LT(p.LeastX, -8.0f) << d;
    // Played again in this process: the same outcome on the same frames.
    const ChasePlay q = PlayChase(disc.root, -100.0f, 520, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(q.Started, p.Started);
    EXPECT_EQ(q.First[1], p.First[1]);
    EXPECT_EQ(q.First[2], p.First[2]);
    EXPECT_EQ(q.Won, p.Won);
    EXPECT_EQ(q.Killed, -1);
}

TEST(CourseChaseRun, AHeroWhoStopsIsKilledByThePlaneAndASecondTryFromTheCheckpointWins) {
    progrun::DiscCopy disc("course_chase_stop", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -2.5f, 800, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string d = Describe(p);
    ASSERT_GT(p.Started, 90) << d;
    EXPECT_GE(p.Cutscene, p.Started) << d;
    ASSERT_GT(p.Killed, p.Started) << "the kill plane passed the standing hero; " << d;
    EXPECT_LT(p.KilledAt, -2.4f) << "where he stood; " << d;
    EXPECT_GT(p.First[1], p.Killed) << "no gate left before the kill, no second pursuer; " << d;
    // Killed, he comes back at the lane's checkpoint (x = -0.9), behind where he stopped; the
    // chase plays its pursuer again from the start, and a second try, run on, reaches the end.
    EXPECT_GT(p.KnockedTo, -1.3f) << "back at the checkpoint; " << d;
    ASSERT_GT(p.Won, p.Killed + 50) << "the second try wins; " << d;
}

// Stopped between the gates: the pursuer the first gate started overtakes him; he comes back at
// that gate's checkpoint (x = -3.8), not at the lane's start, the same pursuer starts again from
// its own start, and a second try runs through the second gate to the end.
TEST(CourseChaseRun, AHeroWhoStopsPastAGateComesBackAtItsCheckpointAndASecondTryWins) {
    progrun::DiscCopy disc("course_chase_gate", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -4.4f, 900, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string d = Describe(p);
    ASSERT_GT(p.First[1], p.Started) << "he left the first gate; " << d;
    ASSERT_GT(p.Killed, p.First[1]) << "the second pursuer's plane passed the standing hero; " << d;
    EXPECT_LT(p.KilledAt, -4.3f) << "where he stood; " << d;
    EXPECT_GT(p.KnockedTo, -4.0f) << "back at the first gate's checkpoint; " << d;
    EXPECT_LT(p.KnockedTo, -3.5f) << "not at the lane's start; " << d;
    EXPECT_GT(p.AfterKill[1], p.Killed) << "CHASE2 plays again; " << d;
    ASSERT_GT(p.First[2], p.Killed) << "the second try leaves the second gate; " << d;
    ASSERT_GT(p.Won, p.First[2]) << "and wins; " << d;
}

// Past the first gate he turns back into it: the gate just left kills him at once, the kill plane
// still far behind him.
TEST(CourseChaseRun, TurningBackIntoTheGateJustLeftKillsAtOnce) {
    progrun::DiscCopy disc("course_chase_back", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -100.0f, 420, error, -3.55f);
    ASSERT_TRUE(error.empty()) << error;
    const std::string d = Describe(p);
    ASSERT_GE(p.TurnedBack, p.Last[0]) << "he left the first gate (which ended CHASE1), then turned; " << d;
    ASSERT_GT(p.First[1], 0) << d;
    ASSERT_GT(p.Killed, p.TurnedBack) << d;
    EXPECT_LT(p.Killed, p.TurnedBack + 60) << "at once; " << d;
    EXPECT_GT(p.KilledAt, -3.4f) << "inside the gate; " << d;
    EXPECT_LT(p.KilledAt, -2.8f) << d;
    EXPECT_GT(p.KillPlaneAtKill, p.KilledAt + 0.5f) << "the plane far behind him (at larger x); " << d;
}

// ---- the chase won from the mini-game menu, restarted from its result dialog and won again
//
// The disc's own course start-up (COURSE.VSC: the interface, its font and the pursuers declared),
// played from the chase's station, launched from the mini-game menu (the origin set before the
// level loads, as the extras' solo start sets it): the chase's volume then puts the hero on its
// STARTFORREPLAY point, the lane's start. The hero runs on and wins: the manager asks for the solo
// result dialog (40), which names the chase as the mission to restart (GetMissionToRestart); while
// it is open the won chase kills nobody, and its first exit, restart (A on the selected RESTART),
// closes the menu without a kill and starts the chase again. The win's clean-up shut the pursuers'
// cutscenes: the restarted chase loads them again, puts the hero back at the lane's start and the
// kill plane back behind him, and plays its first pursuer from its start; the hero runs the lane a
// second time: standing before the first gate he is caught and comes back at the lane's checkpoint,
// the pursuer starting over; running on, each gate starts its pursuer again, and he wins again, the
// dialog opening again. The raster runs only for the dialog's picture; a second play, with every
// core busy, gives the same frames for every step, the same events and the same picture.
std::string ChaseRestartStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO CHASE");
    return "SetLanguage 1\n" + text;
}

// The result dialog's colours: its time line's yellow, the selected button's violet.
bool ChaseTitleYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 120; }
bool ChaseSelected(const uint8_t* c) { return c[0] > 90 && c[0] < 160 && c[1] > 50 && c[1] < 110 && c[2] > 140; }

// Whether the pursuer cutscene CHASE<k+1> plays now.
bool PursuerPlays(int k) {
    static const char* const kPursuers[3] = {"CHASE1", "CHASE2", "CHASE3"};
    if (Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr)
        for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
            if (RtcAgent_Z* a = game->RtcAgents[i]; a && a->IsPlayerActive() && a->GetRtcName() == Name_Z(kPursuers[k])) return true;
    return false;
}

size_t ChaseEvents(const char* event) {
    size_t n = 0;
    for (const std::string& e : gChaseEvents)
        if (e.rfind(event, 0) == 0) ++n;
    return n;
}

// The second run, from the restart on.
struct ChaseSecondRun {
    long PlacedFrame = -1;       // the first frame the hero stands at the lane's start after the restart
    float PlacedX = 100.0f;
    long First[3] = {-1, -1, -1};  // the first frame each pursuer plays again
    float FirstX[3] = {0, 0, 0};   // the hero's x then
    long PursuerFrames[3] = {0, 0, 0};
    float KillPlaneAtFirst = 100.0f;  // the kill plane's x as the first pursuer plays again
    long Won = -1, Reopened = -1, Kills = 0;
    float LeastX = 100.0f;
    long Killed = -1, AfterKill = -1;  // the catch, and the first pursuer's first frame playing after it
    long LastKill = -1;                // the last frame a kill was traced (each frame he is behind the plane)
    float KilledAt = 0.0f, KnockedTo = -100.0f;  // his x when caught, his greatest x after it
};

struct ChaseRestartSeen {
    ChasePlay First;
    long Opened = -1, Closed = -1, Restarted = -1, KillsBeforeRestart = -1;
    float StartX = 100.0f;  // the hero's x the first frame he stands in the chase after its set-up
    s32 MenuType = -1;
    bool ToRestartIsTheChase = false, RunningAfter = false;
    ChaseSecondRun Second;
    capframe::Picture Dialog;         // the screen with the result dialog open
    std::vector<std::string> Events;  // the mission events but the kills, in order
    bool WonAtEnd = false;            // the record's state at the end
};

ChaseRestartSeen PlayChaseToItsRestart(const std::filesystem::path& disc, uint32_t frames, std::string& error) {
    ChaseRestartSeen seen;
    MissionDef_G* def = nullptr;
    long read = -1, kills = 0;
    gChaseEvents.clear();
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, frames,
        [&](uint32_t frame) -> std::string {
            MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
            // The raster runs only for the frames read.
            GXHostSetRaster(read >= 0 && long(frame) + 3 >= read && long(frame) < read);
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
            MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
            if (!def && s) def = s->GetMission("COURSE_WORLD", "MISSION_CHASE1");
            // Won as played from the mini-game menu (the record keeps a win per launch mode).
            seen.WonAtEnd = def && def->IsWon(false);
            auto* dialog = menus ? dynamic_cast<Dialog_MINIGAMESUCCESS*>(menus->GetDialog(DIALOG_ID_MINIGAMESUCCESS)) : nullptr;
            const bool dialogShown = dialog && dialog->IsToBeDrawn();
            // Before the dialog: the first run.
            if (seen.Opened < 0) {
                const std::string next = ChaseStep(seen.First, frame);
                if (seen.First.Started >= 0 && seen.StartX > 99.0f && long(frame) > seen.First.Started + 1)
                    seen.StartX = FrameTraceSample().Pos.x;
                if (dialogShown) {
                    seen.Opened = long(frame), read = long(frame) + 50;
                    return ".\n";
                }
                return seen.First.Won >= 0 ? ".\n" : next;
            }
            if (long(frame) == read) {
                seen.Dialog = capframe::OnScreen();
                seen.MenuType = menus ? menus->GetCurrentMenu() : -1;
                seen.ToRestartIsTheChase = m && def && m->GetMissionToRestart() == def;
            }
            if (long(frame) == read + 10) return "3*A\n.\n";
            if (long(frame) <= read + 10) return ".\n";
            if (seen.Closed < 0) {
                if (menus && menus->GetState() == MenuManager_G::MENUSTATE_KILLED) {
                    seen.Closed = long(frame);
                    seen.RunningAfter = m && def && m->GetMissionTemplate(def);
                }
                return ".\n";
            }
            // Up to the restart: no kill since the win.
            if (seen.Restarted < 0) {
                if (ChaseEvents("STARTED CHASE ") >= 2)
                    seen.Restarted = long(frame), seen.KillsBeforeRestart = long(ChaseEvents("CHASEKILL CHASE "));
                return ".\n";
            }
            // The second run: the hero placed at the lane's start, then run on along the lane.
            ChaseSecondRun& r = seen.Second;
            const FrameTraceSample_G at = FrameTraceSample();
            r.Kills = long(ChaseEvents("CHASEKILL CHASE ")) - seen.KillsBeforeRestart;
            if (r.Killed < 0 && r.Kills > 0) r.Killed = long(frame), r.KilledAt = at.Pos.x;
            if (r.Kills > 0 && r.Kills != kills) r.LastKill = long(frame);
            kills = r.Kills;
            if (r.Killed >= 0 && at.HasCreature) r.KnockedTo = std::max(r.KnockedTo, at.Pos.x);
            if (r.Killed >= 0 && r.AfterKill < 0 && long(frame) > r.Killed + 1 && PursuerPlays(0)) r.AfterKill = long(frame);
            if (r.PlacedFrame < 0 && at.HasCreature && at.Pos.x > -2.0f) r.PlacedFrame = long(frame), r.PlacedX = at.Pos.x;
            for (int k = 0; k < 3; ++k)
                if (PursuerPlays(k)) {
                    if (r.First[k] < 0) {
                        r.First[k] = long(frame), r.FirstX[k] = at.Pos.x;
                        if (k == 0) r.KillPlaneAtFirst = KillPlaneX();
                    }
                    ++r.PursuerFrames[k];
                }
            if (r.Won < 0 && ChaseEvents("WON CHASE ") >= 2) r.Won = long(frame);
            if (r.Won >= 0 && r.Reopened < 0 && dialogShown) r.Reopened = long(frame);
            if (r.PlacedFrame < 0 || r.Won >= 0) return ".\n";
            r.LeastX = std::min(r.LeastX, at.Pos.x);
            // He stops before the first gate until the plane catches him, then, back at the lane's
            // checkpoint, runs on.
            if (r.Killed < 0 && at.Pos.x < -2.5f) return ".\n";
            if (r.Killed >= 0 && long(frame) <= r.Killed + 150) return ".\n";
            return ChaseStick(at.Pos);
        },
        error);
    gFrameTraceSink = nullptr;
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    GXHostSetRaster(true);
    for (const std::string& e : gChaseEvents)
        if (e.rfind("CHASEKILL ", 0) != 0) seen.Events.push_back(e);
    return seen;
}

std::string Describe(const ChaseSecondRun& r) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "second run: placed %ld at x %.2f; CHASE1 %ld (x %.2f, plane %.2f, %ld frames); caught %ld at x %.2f, knocked to "
                  "%.2f, CHASE1 again %ld; CHASE2 %ld (x %.2f, %ld); CHASE3 %ld (x %.2f, %ld); won %ld, dialog again %ld, kills %ld, "
                  "least x %.2f",
                  r.PlacedFrame, double(r.PlacedX), r.First[0], double(r.FirstX[0]), double(r.KillPlaneAtFirst), r.PursuerFrames[0],
                  r.Killed, double(r.KilledAt), double(r.KnockedTo), r.AfterKill, r.First[1], double(r.FirstX[1]), r.PursuerFrames[1],
                  r.First[2], double(r.FirstX[2]), r.PursuerFrames[2], r.Won, r.Reopened, r.Kills, double(r.LeastX));
    return text;
}

TEST(CourseChaseRun, TheChaseWonFromTheMiniGameMenuIsRestartedFromItsResultDialogAndIsCaughtAndWonAgain) {
    progrun::DiscCopy disc("course_chase_restart", ChaseRestartStartUp());
    std::string error;
    const ChaseRestartSeen seen = PlayChaseToItsRestart(disc.root, 1385, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string d = Describe(seen.First);
    ASSERT_GT(seen.First.Started, 90) << d;
    EXPECT_NEAR(seen.StartX, -1.5f, 0.15f) << "outside the story the chase starts the hero at the lane's start; " << d;
    ASSERT_GT(seen.First.Won, seen.First.First[2]) << "the first run wins; " << d;
    EXPECT_EQ(seen.First.Killed, -1) << d;
    ASSERT_GT(seen.Opened, seen.First.Won) << "the result dialog opens; " << d;
    EXPECT_EQ(seen.MenuType, s32(MenuManager_G::MENU_MINIGAMESUCCESS));
    EXPECT_TRUE(seen.ToRestartIsTheChase) << "the dialog's mission to restart is the chase";
    ASSERT_GT(seen.Closed, seen.Opened) << d;
    EXPECT_TRUE(seen.RunningAfter) << "the chase is kept for its restart";
    ASSERT_GT(seen.Restarted, seen.Closed) << "the chase is started again; " << d;
    EXPECT_EQ(seen.KillsBeforeRestart, 0) << "the won chase killed nobody as the dialog closed; " << d;
    // The second run.
    const ChaseSecondRun& r = seen.Second;
    const std::string d2 = Describe(r);
    ASSERT_GE(r.PlacedFrame, seen.Restarted) << "the restart puts the hero back at the lane's start; " << d2;
    EXPECT_NEAR(r.PlacedX, -1.5f, 0.15f) << d2;
    ASSERT_GT(r.First[0], seen.Restarted) << "the first pursuer plays again; " << d2;
    EXPECT_GT(r.FirstX[0], -2.2f) << "while the hero is still at the lane's start; " << d2;
    EXPECT_GT(r.KillPlaneAtFirst, r.FirstX[0]) << "the kill plane behind him again (at larger x); " << d2;
    EXPECT_GT(r.PursuerFrames[0], 20) << d2;
    // Standing before the first gate he is caught by the plane, comes back at the lane's
    // checkpoint, and the first pursuer plays again from its start.
    ASSERT_GT(r.Killed, r.First[0]) << "the pursuer's plane catches him again; " << d2;
    EXPECT_LT(r.Killed, r.First[1]) << d2;
    EXPECT_LT(r.KilledAt, -2.4f) << "where he stood; " << d2;
    EXPECT_GT(r.KnockedTo, -1.3f) << "back at the lane's checkpoint; " << d2;
    EXPECT_GT(r.AfterKill, r.Killed) << "CHASE1 plays again; " << d2;
    ASSERT_GT(r.First[1], r.Killed) << "leaving the first gate starts the second pursuer again; " << d2;
    EXPECT_LT(r.FirstX[1], -3.25f) << d2;
    EXPECT_GT(r.FirstX[1], -3.9f) << d2;
    ASSERT_GT(r.First[2], r.First[1]) << "and the second gate the third; " << d2;
    EXPECT_LT(r.FirstX[2], -5.55f) << d2;
    EXPECT_GT(r.FirstX[2], -6.2f) << d2;
    ASSERT_GT(r.Won, r.First[2]) << "the end volume wins the chase a second time; " << d2;
    EXPECT_LT(r.LastKill, r.Killed + 150) << "the plane caught him once, not on the second try; " << d2;
    EXPECT_LT(r.LeastX, -7.4f) << "in the end volume; " << d2;
    EXPECT_GT(r.Reopened, r.Won) << "the result dialog opens again; " << d2;
    // The mission's events, each with the chase's id: added by its volume, started, won, started
    // again by the restart, won again; kept listed for a restart after each win (removed only when
    // the program closes), its record won.
    ASSERT_GE(seen.Events.size(), 7u);
    std::vector<std::string> chase;
    for (const std::string& e : seen.Events)
        if (e.find(" CHASE ") != std::string::npos) chase.push_back(e);
    ASSERT_EQ(chase.size(), 6u) << chase.size();
    const std::string id = chase[0].substr(chase[0].rfind(' '));
    const char* const want[] = {"ADDED CHASE", "STARTED CHASE", "WON CHASE", "STARTED CHASE", "WON CHASE", "REMOVED CHASE"};
    for (size_t i = 0; i < chase.size(); ++i) EXPECT_EQ(chase[i], want[i] + id) << i;
    EXPECT_TRUE(seen.WonAtEnd);
    // The dialog on screen: its time line in yellow across the top of its box, the selected
    // restart button ("Play again") in the selection's violet at its bottom left, nothing of that
    // violet left of the box.
    ASSERT_TRUE(seen.Dialog.Ok);
    EXPECT_GT(seen.Dialog.Count(128, 70, 512, 110, ChaseTitleYellow), 200u);
    EXPECT_GT(seen.Dialog.Count(147, 313, 256, 357, ChaseSelected), 1000u);
    EXPECT_LT(seen.Dialog.Count(0, 0, 120, 480, ChaseSelected), 50u);

    // Played again with every core busy: the same steps on the same frames, the same picture.
    ChaseRestartSeen again;
    {
        BusyCores busy;
        again = PlayChaseToItsRestart(disc.root, 1385, error);
    }
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(again.First.Won, seen.First.Won);
    EXPECT_EQ(again.Opened, seen.Opened);
    EXPECT_EQ(again.Restarted, seen.Restarted);
    EXPECT_EQ(again.Second.First[0], r.First[0]);
    EXPECT_EQ(again.Second.Killed, r.Killed);
    EXPECT_EQ(again.Second.Won, r.Won);
    EXPECT_EQ(again.Events, seen.Events);
    EXPECT_EQ(again.Dialog.Rgb, seen.Dialog.Rgb);
}

}  // namespace
