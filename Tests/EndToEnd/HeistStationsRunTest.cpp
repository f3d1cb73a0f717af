// The heist level's wire-connect board in the running program, in this process (ReactiveRun.h):
// the hero walks left from his plot into the board's volume (HEIST.VSC opens it from the start);
// once a path is revealed the test reads the button to press next, projects it through the player's
// camera, moves the remote's pointer ("pt=") onto it and, once the page finds the button under the
// pointer, presses the action its prompt shows (A for the first, B for the second). Nine paths win
// the board (the trace's "WON WIRECONNECT"). The picture on screen while the prompts show holds
// the prompts' white text beside the buttons. A second run gives the same outcome.
// The semaphore beside it (walking right): the hero signals each pair the page shows, arm A on the
// nunchuk stick and arm B on the cross; its eight step cutscenes play in course order and the last
// one's end wins it; the page shows the wanted pair's arm icons. The target stands (walking back):
// the first wave as the player meets it (set 1, nine targets, three of them wanted and pulsing, the
// cursor held at its limits), then each standing wanted target is pointed at and shot at until five
// waves fall and the stands are won.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageWireConnect.h"
#include "Game/Items/IT_Break.h"
#include "Game/Interface/PageSemaphore.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/Mission_Semaphore.h"
#include "Game/MiniGames/Mission_ShootTarget.h"
#include "Game/MiniGames/Mission_WireConnect.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"

namespace {

// The frames the whole second heist is given (its three stations and the walks between them).
constexpr uint32_t HEIST_TWO_FRAMES = 6000;

// The mission events of the trace ("WON WIRECONNECT 1" and the like), with their frame.
std::vector<std::string> gStationEvents;
void StationsTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gStationEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
bool StationsEvent(const char* prefix) {
    for (const std::string& e : gStationEvents)
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string StationsStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/HEIST.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The disc's start-up with one station of the second heist opened from the start, to be played
// alone (the heist opens its stations only in order).
std::string StationAloneStartUp(const char* mission) {
    std::string s = StationsStartUp();
    const std::string at = "SouRCe PLAYHEIST.VSC";
    const size_t i = s.find(at);
    if (i != std::string::npos) s.insert(i, std::string("UnlockNeed MISSION HEIST_WORLD ") + mission + " ALWAYS\n");
    return s;
}

// The second heist while it runs (the first heist never starts in these runs).
Mission_Heist* HeistTwoRunning() { return Mission_Heist::Active(); }

// The place of event (its first occurrence) in the trace's mission events, -1 when absent.
long StationsEventIndex(const char* prefix) {
    for (size_t i = 0; i < gStationEvents.size(); ++i)
        if (gStationEvents[i].rfind(prefix, 0) == 0) return long(i);
    return -1;
}

Mission_WireConnect* BoardRunning() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_WIRECONNECT, &m) ? static_cast<Mission_WireConnect*>(m) : nullptr;
}

InGamePlayer_G* StationsHud() {
    Player_G* hero = Player_G::GetIndAgent(0);
    return hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
}

// The remote's pointer line for a point in viewport fractions (the pointer reads 0.5 (1 + p)).
std::string StationsPointer(f32 x, f32 y) {
    std::ostringstream s;
    s << "pt=" << (2.0f * x - 1.0f) << "," << (2.0f * y - 1.0f);
    return s.str();
}

// The picture on screen now, as the frame capture writes it.
capframe::Picture StationsScreen() {
    capframe::Picture p;
    const VIHostFrame f = VIHostGetFrame();
    if (!f.xfb) return p;
    HostFrameToRGB(f, p.Rgb);
    p.W = f.width, p.H = f.height;
    p.Ok = p.Rgb.size() == size_t(p.W) * p.H * 3;
    return p;
}

struct BoardPlay {
    long Started = -1, Won = -1, TurnedBack = -1;
    s32 Presses = 0, Wrong = 0, MostPaths = 0;
    // Where the prompts stood on the captured picture (screen fractions) and the white text found
    // in the 64-pixel window round each, the window of a button without a prompt for comparison.
    bool Captured = false;
    size_t PromptWhite = 0, EmptyWhite = 0;
    s32 PromptsDrawn = 0, PromptFrames = 0;
    double MeanOfPicture = 0;
    // The second heist as the board runs under it: its stations, whether the semaphore and the
    // stands were opened while the board ran, and after its win.
    s32 HeistStations = 0;
    bool SemaphoreOpenedBefore = false, StandsOpenedBefore = false, SemaphoreOpenedAfter = false, StandsOpenedAfter = false;
};

bool IsPromptWhite(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// Counts the white pixels of the 64-pixel windows round the buttons on the picture on screen, once
// the page has drawn every prompt of a revealed path.
void StationsLook(BoardPlay& p, Mission_WireConnect& m, PageWireConnect& page, InGamePlayer_G& hud) {
    if (p.Captured || m.Step != WIRE_STEP_INPUT || m.PathsDone < 1) return;
    s32 drawn = 0;
    for (s32 d : page.DrawnPrompt) drawn += d >= 0 ? 1 : 0;
    // A few frames into the prompts' showing, so that the picture on screen is one they are drawn in.
    p.PromptFrames = drawn >= 2 ? p.PromptFrames + 1 : 0;
    if (p.PromptFrames < 4) return;
    const capframe::Picture pic = StationsScreen();
    if (!pic.Ok) return;
    p.Captured = true;
    p.PromptsDrawn = drawn;
    p.MeanOfPicture = pic.Mean();
    if (const char* dump = std::getenv("HEIST_STATIONS_DUMP")) {
        std::ofstream out(std::string(dump) + ".ppm", std::ios::binary);
        out << "P6\n" << pic.W << " " << pic.H << "\n255\n";
        out.write(reinterpret_cast<const char*>(pic.Rgb.data()), std::streamsize(pic.Rgb.size()));
        for (s32 i = 0; i < WIRECONNECT_NB_KEYS; ++i) {
            f32 sx = 0.0f, sy = 0.0f;
            const bool on = hud.HudProjectMain(page.PromptPos[i], sx, sy);
            std::printf("prompt %d drawn %d on %d at %.3f %.3f\n", i, page.DrawnPrompt[i], on ? 1 : 0, sx, sy);
        }
    }
    for (s32 i = 0; i < WIRECONNECT_NB_KEYS; ++i) {
        f32 sx = 0.0f, sy = 0.0f;
        if (!hud.HudProjectMain(page.PromptPos[i], sx, sy)) continue;
        const uint32_t cx = uint32_t(sx * pic.W), cy = uint32_t(sy * pic.H);
        const size_t white = pic.Count(cx > 32 ? cx - 32 : 0, cy > 32 ? cy - 32 : 0, cx + 32, cy + 32,
                                       [](const uint8_t* c) { return IsPromptWhite(c); });
        (page.DrawnPrompt[i] >= 0 ? p.PromptWhite : p.EmptyWhite) += white;
    }
}

// Standing while the level comes up, a quarter turn to the left, along the plot until in front of
// the board, a quarter turn back to the right, and on into the board's volume facing it.
std::string StationsWalk(BoardPlay& p, uint32_t frame) {
    const uint32_t quarter = 25;
    if (frame <= 300) return ".\n";
    if (frame <= 300 + quarter) return "stick=-1,0\n";
    Player_G* hero = Player_G::GetIndAgent(0);
    const Node_Z* node = hero ? static_cast<const Node_Z*>(hero->GetNode().GetPtr()) : nullptr;
    if (p.TurnedBack < 0 && node && node->GetWorldTranslation().x <= -5.0f) p.TurnedBack = long(frame);
    if (p.TurnedBack < 0) return "stick=0,1\n";
    return long(frame) <= p.TurnedBack + long(quarter) ? "stick=1,0\n" : "stick=0,1\n";
}

std::string BoardChoose(BoardPlay& p, uint32_t frame, bool& pressed) {
    if (!gFrameTraceSink) gFrameTraceSink = &StationsTrace;
    Mission_WireConnect* m = BoardRunning();
    InGamePlayer_G* hud = StationsHud();
    if (std::getenv("HEIST_STATIONS_DUMP") && frame % 50 == 0)
        if (Player_G* hero = Player_G::GetIndAgent(0))
            if (const Node_Z* node = static_cast<const Node_Z*>(hero->GetNode().GetPtr())) {
                const Vec3f at = node->GetWorldTranslation();
                std::printf("%u hero %.2f %.2f %.2f board %d\n", frame, at.x, at.y, at.z, m ? 1 : 0);
            }
    // Standing while the level comes up, then left along the plot into the board's volume.
    if (!m || !hud) return p.Started < 0 ? StationsWalk(p, frame) : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    if (m->Won && p.Won < 0) p.Won = long(frame);
    if (Mission_Heist* heist = HeistTwoRunning(); heist && heist->StationCount >= 3) {
        p.HeistStations = heist->StationCount;
        const bool won = StationsEvent("WON WIRECONNECT");
        (won ? p.SemaphoreOpenedAfter : p.SemaphoreOpenedBefore) |= heist->Stations[1]->IsOpened(false);
        (won ? p.StandsOpenedAfter : p.StandsOpenedBefore) |= heist->Stations[2]->IsOpened(false);
    }
    p.MostPaths = m->PathsDone > p.MostPaths ? m->PathsDone : p.MostPaths;
    if (m->LastSound == 109) ++p.Wrong, m->LastSound = 0;
    PageWireConnect& page = *hud->GetPageWireConnect();
    StationsLook(p, *m, page, *hud);
    if (m->Won || m->Step != WIRE_STEP_INPUT || m->ExpectedButton < 0) return "pt=0.95,0.95\n";
    f32 x = 0.0f, y = 0.0f;
    if (!hud->HudProjectMain(page.KeyPos[m->ExpectedButton], x, y)) return ".\n";
    const std::string at = StationsPointer(x, y);
    const s32 wanted = m->GetWantedAction(m->ExpectedButton);
    // Point first; press once the page has found the button under the pointer, then let go.
    if (m->HoveredButton == m->ExpectedButton && (wanted == 0 || wanted == 1) && !pressed) {
        pressed = true;
        ++p.Presses;
        return at + (wanted == 0 ? " A\n" : " B\n");
    }
    pressed = false;
    return at + "\n";
}

BoardPlay PlayBoard(const std::filesystem::path& disc, std::string& error) {
    BoardPlay p;
    bool pressed = false;
    gStationEvents.clear();
    reactiverun::Run(disc, 1500, [&](uint32_t frame) { return BoardChoose(p, frame, pressed); }, error);
    gFrameTraceSink = nullptr;
    return p;
}

Mission_Semaphore* SemaphoreRunning() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_SEMAPHORE, &m) ? static_cast<Mission_Semaphore*>(m) : nullptr;
}

// The arm icons' colours (Data/levels/heist/semaphore.scene's flat textures): arm A's five, then arm B's.
constexpr float kArmColours[10][3] = {{0.95f, 0.20f, 0.20f}, {0.95f, 0.45f, 0.20f}, {0.95f, 0.70f, 0.20f}, {0.95f, 0.95f, 0.20f},
                                      {0.70f, 0.95f, 0.20f}, {0.20f, 0.95f, 0.40f}, {0.20f, 0.95f, 0.70f}, {0.20f, 0.80f, 0.95f},
                                      {0.20f, 0.50f, 0.95f}, {0.40f, 0.20f, 0.95f}};

// The pixels of the rectangle (screen fractions) within 40 of the colour.
size_t ColourCount(const capframe::Picture& pic, float x0, float y0, float w, float h, const float* rgb) {
    return pic.Count(uint32_t(x0 * pic.W), uint32_t(y0 * pic.H), uint32_t((x0 + w) * pic.W), uint32_t((y0 + h) * pic.H), [&](const uint8_t* c) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(c[k]) - int(rgb[k] * 255.0f)) > 40) return false;
        return true;
    });
}

struct SemaphorePlay {
    long Started = -1, Ready = -1, TurnedBack = -1, WonFrame = -1;
    // At each cutscene's start: its course and step, whether it is the last cutscene, and the
    // cutscene agent's name.
    struct Start {
        s32 Course, Step;
        bool Last;
    };
    std::vector<Start> Starts;
    s32 SeenStarted = 0;
    long CutsceneFrames = 0;
    // The page's arm icons on the picture: the wanted icons' colours in items 1 and 2, and the
    // other arm icons' colours there (none).
    bool Captured = false;
    size_t WantedA = 0, WantedB = 0, Others = 0;
    // Dog mode: the guard's coat on the picture between two cutscenes and while one plays (hidden),
    // and the guard node's hidden flag then.
    size_t GuardBetween = 0, GuardDuring = 0;
    bool CapturedDuring = false, GuardHiddenDuring = false, GuardHiddenBetween = true;
    // The guard's look, once after the first cutscene (the hero standing still meanwhile): the frame
    // the cutscene ended, the look's first and last frames, whether the guard's figure played its
    // look (animation 109), the cutscenes started while it looked (the wanted pair signalled then).
    long FirstShut = -1, LookStarted = -1, LookEnded = -1;
    bool SawAlarm = false;
    s32 StartsDuringLook = 0;
    // The carrier (RTC_PERSO): standing at the anchor holding the flag before the first cutscene,
    // gone once it has played.
    bool CarrierBefore = false, FlagShownBefore = false, CarrierAfter = true;
    f32 FlagToCarrier = 99.0f, CarrierToAnchor = 99.0f;
    // SEMRTC2's rat (object RTC_SEM2, skeleton RAT_01): the frames it played, those it carried the
    // flag, the flag's largest distance to its link bone of the frame before then, where the flag
    // was taken and left, the bone's last place.
    long RatFrames = 0, RatCarryFrames = 0;
    f32 FlagToRatBone = 0.0f;
    bool FlagHiddenWithRat = false;
    Vec3f FlagAtPickUp{0.0f, 0.0f, 0.0f}, FlagLast{0.0f, 0.0f, 0.0f}, RatBone{0.0f, 0.0f, 0.0f};
};

// The guard's figure plays the animation on its first layer.
bool GuardPlays(Mission_Semaphore& m, s32 anim) {
    const Node_Z* guard = static_cast<const Node_Z*>(m.Guards[0].GetPtr());
    auto* agent = guard ? dynamic_cast<AnimatedAgent_Z*>(guard->GetAgent().GetPtr()) : nullptr;
    PlayAnim_Z* player = agent ? agent->GetAnimPlayer() : nullptr;
    return player && agent->GetAnimation(anim).GetPtr() && player->GetLayer(0).Anim.GetPtr() == agent->GetAnimation(anim).GetPtr();
}

// Arm A on the nunchuk stick, arm B on the cross: the position's directions (0 left, 1 up-left,
// 2 up, 3 up-right, 4 right).
std::string ArmInput(s32 a, s32 b) {
    static const char* stick[5] = {"stick=-1,0", "stick=-0.8,0.8", "stick=0,1", "stick=0.8,0.8", "stick=1,0"};
    static const char* cross[5] = {"LEFT", "LEFT+UP", "UP", "RIGHT+UP", "RIGHT"};
    return std::string(stick[a < 0 || a > 4 ? 2 : a]) + " " + cross[b < 0 || b > 4 ? 2 : b];
}

// Standing while the level comes up, a quarter turn to the right, along the plot until in front of
// the yard, a quarter turn back to the left, and on into the semaphore's volume.
std::string SemaphoreWalk(SemaphorePlay& p, uint32_t frame) {
    const uint32_t quarter = 25;
    if (frame <= 300) return ".\n";
    if (frame <= 300 + quarter) return "stick=1,0\n";
    Player_G* hero = Player_G::GetIndAgent(0);
    const Node_Z* node = hero ? static_cast<const Node_Z*>(hero->GetNode().GetPtr()) : nullptr;
    if (p.TurnedBack < 0 && node && node->GetWorldTranslation().x >= 5.0f) p.TurnedBack = long(frame);
    if (p.TurnedBack < 0) return "stick=0,1\n";
    return long(frame) <= p.TurnedBack + long(quarter) ? "stick=-1,0\n" : "stick=0,1\n";
}

// The guard's orange shell (the beetle figure, lit) in the window round its place on the picture.
size_t GuardCoat(const capframe::Picture& pic, Mission_Semaphore& m) {
    const Node_Z* guard = static_cast<const Node_Z*>(m.Guards[0].GetPtr());
    InGamePlayer_G* hud = StationsHud();
    f32 x = 0.0f, y = 0.0f;
    if (!guard || !hud || !hud->HudProjectMain(guard->GetWorldTranslation(), x, y)) return 0;
    const uint32_t cx = uint32_t(x * pic.W), cy = uint32_t(y * pic.H);
    return pic.Count(cx > 40 ? cx - 40 : 0, cy > 60 ? cy - 60 : 0, cx + 40, cy + 60,
                     [](const uint8_t* c) { return c[0] > 120 && c[0] > c[1] + 50 && c[1] > c[2] + 20; });
}

void SemaphoreLook(SemaphorePlay& p, Mission_Semaphore& m) {
    // Some frames into the second cutscene: the guard hidden (dog mode).
    const Node_Z* guard = static_cast<const Node_Z*>(m.Guards[0].GetPtr());
    if (!p.CapturedDuring && m.CutscenesStarted == 2 && RtcScriptAgent_G::IsPlayingRtc() && p.CutsceneFrames % 50 > 10 && guard) {
        const capframe::Picture pic = StationsScreen();
        if (pic.Ok) {
            p.CapturedDuring = true;
            p.GuardDuring = GuardCoat(pic, m);
            p.GuardHiddenDuring = (guard->GetFlag() & NODE_HIDDEN) != 0;
        }
    }
    if (p.Captured || m.PreloadWait != -1 || m.CutsceneRunning || m.CutscenesStarted < 1 || p.Ready < 0) return;
    const capframe::Picture pic = StationsScreen();
    if (!pic.Ok) return;
    p.Captured = true;
    p.GuardBetween = GuardCoat(pic, m);
    p.GuardHiddenBetween = guard && (guard->GetFlag() & NODE_HIDDEN) != 0;
    // Items 1 and 2 of the page: (0.75, 0.075) and (0.85, 0.075), 0.1 x 0.15 of the screen.
    p.WantedA = ColourCount(pic, 0.75f, 0.075f, 0.1f, 0.15f, kArmColours[m.WantedA]);
    p.WantedB = ColourCount(pic, 0.85f, 0.075f, 0.1f, 0.15f, kArmColours[5 + m.WantedB]);
    for (int i = 0; i < 10; ++i)
        if (i != m.WantedA && i != 5 + m.WantedB) p.Others += ColourCount(pic, 0.75f, 0.075f, 0.2f, 0.15f, kArmColours[i]);
}

// While SEMRTC2 plays: its character's node (object RTC_SEM2, a player posing the skeleton RAT_01)
// and, once the flag has passed to it, the flag's distance to the rat's link bone (bone 17).
void SemaphoreRat(SemaphorePlay& p, Mission_Semaphore& m) {
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    const Node_Z* flag = static_cast<const Node_Z*>(m.FlagObjects[0].GetPtr());
    for (s32 i = 0; game && flag && i < game->RtcAgents.GetSize(); ++i) {
        auto* rtc = static_cast<RtcAgent_Z*>(game->RtcAgents[i].GetPtr());
        if (!rtc || rtc->GetRtcName() != Name_Z("SEMRTC2") || !rtc->IsPlayerActive()) continue;
        const RtcPlayer_Z* player = rtc->GetPlayer();
        Skel_Z* skel = player && player->GetNbPlayers() == 1 && player->GetPlayer(0) ? player->GetPlayer(0)->GetSkel() : nullptr;
        const BoneNode_Z* link = skel && skel->GetName() == Name_Z("RAT_01") ? skel->GetBoneNode(17) : nullptr;
        for (s32 k = 0; link && k < rtc->GetNbNode(); ++k) {
            const Node_Z* n = static_cast<const Node_Z*>(rtc->GetNode(k).GetPtr());
            const Object_Z* o = n ? n->GetObject() : nullptr;
            if (!o || o->GetType() != 5 || o->GetName() != Name_Z("RTC_SEM2")) continue;
            ++p.RatFrames;
            const Vec3f bone = n->GetWorldMatrix() * link->GetWorldTranslation();
            const Vec3f prev = p.RatBone;
            p.RatBone = bone;
            if (!m.FlagFollowsRat) continue;
            // The station places the flag before the cutscene poses its rat, and the flag's world
            // place follows at the node update: the flag stands where the bone stood a frame ago
            // (from the frame after the pick-up on).
            if (p.RatCarryFrames++ == 0) {
                p.FlagAtPickUp = flag->GetWorldTranslation();
                continue;
            }
            p.FlagLast = flag->GetWorldTranslation();
            p.FlagToRatBone = std::max(p.FlagToRatBone, (flag->GetWorldTranslation() - prev).GetNorm());
            p.FlagHiddenWithRat |= (flag->GetFlag() & NODE_HIDDEN) != 0;
        }
    }
}

std::string SemaphoreChoose(SemaphorePlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &StationsTrace;
    Mission_Semaphore* m = SemaphoreRunning();
    if (!m) return p.Started < 0 ? SemaphoreWalk(p, frame) : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    if (p.WonFrame < 0 && StationsEvent("WON SEMAPHORE")) p.WonFrame = long(frame);
    if (p.Ready < 0 && m->PreloadWait == -1) p.Ready = long(frame);
    if (RtcScriptAgent_G::IsPlayingRtc()) ++p.CutsceneFrames;
    if (m->CutscenesStarted > p.SeenStarted) {
        if (m->GuardLooking) ++p.StartsDuringLook;
        p.SeenStarted = m->CutscenesStarted;
        p.Starts.push_back({m->Courses, m->CurrentStep, m->LastCutsceneStarted});
    }
    SemaphoreLook(p, *m);
    SemaphoreRat(p, *m);
    if (p.FirstShut < 0 && m->CutscenesStarted >= 1 && !m->CutsceneRunning) {
        p.FirstShut = long(frame);
        p.CarrierAfter = m->Carrier != nullptr;
    }
    if (m->PreloadWait == -1 && m->CutscenesStarted == 0 && m->Carrier && m->Carrier->FastNode) {
        p.CarrierBefore = true;
        const Vec3f body = m->Carrier->FastNode->GetWorldTranslation();
        if (const Node_Z* anchor = static_cast<const Node_Z*>(m->AnchorNode.GetPtr())) p.CarrierToAnchor = (body - anchor->GetWorldTranslation()).GetNorm();
        if (const Node_Z* flag = static_cast<const Node_Z*>(m->FlagObjects[0].GetPtr())) {
            p.FlagShownBefore = !(flag->GetFlag() & NODE_HIDDEN);
            p.FlagToCarrier = (flag->GetWorldTranslation() - body).GetNorm();
        }
    }
    // Once, after the first cutscene: standing still until the guard looks, then the wanted pair
    // while it looks (ignored).
    if (m->GuardLooking && m->State == 0) {
        if (p.LookStarted < 0) p.LookStarted = long(frame);
        p.SawAlarm |= GuardPlays(*m, 109);
        return ArmInput(m->WantedA, m->WantedB) + "\n";
    }
    if (p.LookStarted >= 0 && p.LookEnded < 0) p.LookEnded = long(frame);
    if (p.LookStarted < 0 && p.FirstShut >= 0) return ".\n";
    if (m->PreloadWait != -1 || m->CutsceneRunning || m->GuardLooking || m->State != 0) return ".\n";
    // A frame at rest between two signals, then the wanted pair.
    return frame % 8 < 2 ? ".\n" : ArmInput(m->WantedA, m->WantedB) + "\n";
}

SemaphorePlay PlaySemaphore(const std::filesystem::path& disc, std::string& error) {
    SemaphorePlay p;
    gStationEvents.clear();
    reactiverun::Run(disc, 1500, [&](uint32_t frame) { return SemaphoreChoose(p, frame); }, error);
    gFrameTraceSink = nullptr;
    return p;
}

Mission_ShootTarget* StandsRunning() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_SHOOTTARGET, &m) ? static_cast<Mission_ShootTarget*>(m) : nullptr;
}

struct StandsPlay {
    long Started = -1, WonFrame = -1;
    s32 Shots = 0, MostWaves = 0, FallsSeen = 0, Decoys = 0;
    bool WasFalling[SHOOT_NB_PLACES] = {};
    // The places whose target has fallen in this wave (aimed at no more), and the wave they count for.
    bool Down[SHOOT_NB_PLACES] = {};
    s32 DownWave = 0;
    // The first wave as set up: the set shown, the hero's place, the waves' kinds, the targets
    // placed, those of the wanted kind, those pulsing, the decoys of the next wave's kind, and the
    // placed targets projecting inside the screen; the cursor with the pointer in a corner.
    s32 FirstSet = -1, Placed = 0, Wanted = 0, Pulsing = 0, NextKindDecoys = 0, OnScreen = 0;
    s32 WaveTypes[SHOOT_NB_WAVES] = {-1, -1, -1, -1, -1};
    Vec3f HeroAt{0.0f, 0.0f, 0.0f};
    Vec2f CornerCursor{0.0f, 0.0f};
    // The frames at which a shot left (the fire button pressed every fourth frame).
    std::vector<long> ShotFrames;
    // The sets the stands showed, in order.
    std::vector<s32> SetsVisited;
    // The first target to fall: the picture and its place (world, screen fractions) on the frame
    // its fall begins and 20 frames later.
    long FallFrame = -1;
    const Node_Z* FallNode = nullptr;
    capframe::Picture FallA, FallB;
    Vec3f FallAtA{0.0f, 0.0f, 0.0f}, FallAtB{0.0f, 0.0f, 0.0f};
    f32 FallAx = 0, FallAy = 0, FallBx = 0, FallBy = 0;
    bool FallOnA = false, FallOnB = false;
};

// The first falling target seen on the picture 6 frames into its fall (the cursor parked in a
// corner by then) and 24 frames into it.
void StandsFallLook(StandsPlay& p, const Node_Z* node, uint32_t frame, InGamePlayer_G& hud) {
    if (p.FallFrame < 0 && node) {
        p.FallFrame = long(frame);
        p.FallNode = node;
    } else if (p.FallFrame >= 0 && long(frame) == p.FallFrame + 6 && p.FallNode) {
        p.FallA = StationsScreen();
        p.FallAtA = p.FallNode->GetWorldTranslation();
        p.FallOnA = hud.HudProjectMain(p.FallAtA, p.FallAx, p.FallAy);
    } else if (p.FallFrame >= 0 && long(frame) == p.FallFrame + 24 && p.FallNode) {
        p.FallB = StationsScreen();
        p.FallAtB = p.FallNode->GetWorldTranslation();
        p.FallOnB = hud.HudProjectMain(p.FallAtB, p.FallBx, p.FallBy);
    }
}

// The pixels that differ between two pictures in the window of half size h round (x, y) (fractions).
size_t StandsChanged(const capframe::Picture& a, const capframe::Picture& b, f32 x, f32 y, uint32_t h) {
    if (!a.Ok || !b.Ok || a.W != b.W || a.H != b.H) return 0;
    const uint32_t cx = uint32_t(x * a.W), cy = uint32_t(y * a.H);
    size_t n = 0;
    for (uint32_t py = cy > h ? cy - h : 0; py < cy + h && py < a.H; ++py)
        for (uint32_t px = cx > h ? cx - h : 0; px < cx + h && px < a.W; ++px) n += std::memcmp(a.At(px, py), b.At(px, py), 3) != 0;
    return n;
}

// The first wave of the stands as set up, read once the hero has reached the set's place.
void StandsFirstWave(StandsPlay& p, Mission_ShootTarget& m, InGamePlayer_G& hud) {
    p.FirstSet = m.NbSetsVisited > 0 ? m.SetsVisited[0] : -1;
    if (Player_G* hero = Player_G::GetIndAgent(0))
        if (const Node_Z* node = static_cast<const Node_Z*>(hero->GetNode().GetPtr())) p.HeroAt = node->GetWorldTranslation();
    for (int i = 0; i < SHOOT_NB_WAVES; ++i) p.WaveTypes[i] = m.WaveTypes[i];
    for (s32 k = 0; k < SHOOT_NB_PLACES; ++k) {
        const Node_Z* n = static_cast<const Node_Z*>(m.PlaceTargets[k].GetPtr());
        if (!n) continue;
        ++p.Placed;
        p.Wanted += m.PlaceTypes[k] == m.WantedTypes[0] ? 1 : 0;
        p.NextKindDecoys += m.PlaceTypes[k] == m.WaveTypes[1] ? 1 : 0;
        const auto* item = dynamic_cast<const IT_Break*>(n->GetAgent().GetPtr());
        const auto* flash = item ? static_cast<const IT_BreakMove*>(item->Flash.GetPtr()) : nullptr;
        p.Pulsing += flash && flash->Enabled ? 1 : 0;
        f32 x = 0.0f, y = 0.0f;
        p.OnScreen += hud.HudProjectMain(n->GetWorldTranslation(), x, y) && x > 0.0f && x < 1.0f && y > 0.0f && y < 1.0f ? 1 : 0;
    }
}

// Standing while the level comes up, then back from the plot into the stands' volume.
std::string StandsWalk(uint32_t frame) { return frame <= 300 ? ".\n" : "stick=0,-1\n"; }

// Aims at the first wanted target standing on its place and fires at it, the fire button let go
// between two shots.
std::string StandsChoose(StandsPlay& p, uint32_t frame, bool& pressed) {
    if (!gFrameTraceSink) gFrameTraceSink = &StationsTrace;
    Mission_ShootTarget* m = StandsRunning();
    InGamePlayer_G* hud = StationsHud();
    if (!m || !hud) return p.Started < 0 ? StandsWalk(frame) : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    if (p.WonFrame < 0 && StationsEvent("WON SHOOTTARGET")) p.WonFrame = long(frame);
    // Two seconds in: the first wave read, then the pointer put in the screen's top right corner.
    if (long(frame) == p.Started + 100) StandsFirstWave(p, *m, *hud);
    if (long(frame) >= p.Started + 100 && long(frame) < p.Started + 110) return "pt=0.98,-0.98\n";
    if (long(frame) == p.Started + 110) p.CornerCursor = m->Cursor;
    p.MostWaves = m->WavesDone > p.MostWaves ? m->WavesDone : p.MostWaves;
    p.SetsVisited.assign(m->SetsVisited, m->SetsVisited + m->NbSetsVisited);
    if (m->ShotsFired > p.Shots) p.ShotFrames.push_back(long(frame));
    p.Shots = m->ShotsFired;
    if (m->WavesDone != p.DownWave)
        for (bool& d : p.Down) d = false;
    p.DownWave = m->WavesDone;
    for (const ShootTargetFalling& f : m->Falls)
        if (f.Place >= 0 && !p.WasFalling[f.Place]) {
            p.WasFalling[f.Place] = true, p.Down[f.Place] = true, ++p.FallsSeen;
            if (p.FallFrame < 0) StandsFallLook(p, static_cast<const Node_Z*>(m->PlaceTargets[f.Place].GetPtr()), frame, *hud);
        }
    StandsFallLook(p, nullptr, frame, *hud);
    // While the first fall is looked at, the pointer rests in the screen's bottom left corner.
    if (p.FallFrame >= 0 && long(frame) <= p.FallFrame + 24) return "pt=-0.98,0.98\n";
    for (s32 k = 0; k < SHOOT_NB_PLACES; ++k) {
        bool falling = false;
        for (const ShootTargetFalling& f : m->Falls) falling |= f.Place == k;
        if (!falling) p.WasFalling[k] = false;
    }
    if (m->Won || m->WalkFrom != m->WalkTo) return ".\n";
    for (s32 k = 0; k < SHOOT_NB_PLACES; ++k) {
        const s32 type = m->PlaceTypes[k];
        const Node_Z* n = static_cast<const Node_Z*>(m->PlaceTargets[k].GetPtr());
        if (!n || type < 0 || (type != m->WantedTypes[0] && type != m->WantedTypes[1] && type != m->WantedTypes[2])) continue;
        bool falling = p.Down[k];
        for (const ShootTargetFalling& f : m->Falls) falling |= f.Place == k;
        if (falling) continue;
        f32 x = 0.0f, y = 0.0f;
        if (!hud->HudProjectMain(n->GetWorldTranslation(), x, y)) continue;
        const std::string at = StationsPointer(x, y);
        if (std::getenv("HEIST_STATIONS_DUMP") && frame % 25 == 0) std::printf("%u aim %d at %.3f %.3f cursor %.3f %.3f shots %d waves %d sound %d dir %.2f %.2f %.2f\n", frame, k, x, y, m->Cursor.x, m->Cursor.y, m->ShotsFired, m->WavesDone, m->LastSound, m->AimDir.x, m->AimDir.y, m->AimDir.z);
        if (!pressed && frame % 4 == 0) {
            pressed = true;
            return at + " A\n";
        }
        pressed = false;
        return at + "\n";
    }
    pressed = false;
    return ".\n";
}

StandsPlay PlayStands(const std::filesystem::path& disc, std::string& error) {
    StandsPlay p;
    bool pressed = false;
    gStationEvents.clear();
    reactiverun::Run(disc, 2400, [&](uint32_t frame) { return StandsChoose(p, frame, pressed); }, error);
    gFrameTraceSink = nullptr;
    return p;
}

}  // namespace

TEST(HeistStationsRun, TheWireConnectBoardIsWonByPressingThePromptedActionsOnThePointedButtons) {
    progrun::DiscCopy disc("heist_board", StationsStartUp());
    std::string error;
    const BoardPlay a = PlayBoard(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(a.Started, 300) << "the board starts once the hero walks into its volume";
    EXPECT_EQ(a.MostPaths, 9);
    ASSERT_GT(a.Won, a.Started) << "nine paths win the board";
    EXPECT_TRUE(StationsEvent("WON WIRECONNECT"));
    EXPECT_GE(a.Presses, 9) << "every path has at least one button";
    EXPECT_EQ(a.Wrong, 0) << "the prompted action on the pointed button is always right";
    // The picture while a path's prompts show: white text in the windows beside the revealed buttons.
    ASSERT_TRUE(a.Captured);
    EXPECT_GE(a.PromptsDrawn, 2);
    EXPECT_GT(a.PromptWhite, size_t(20 * a.PromptsDrawn)) << "each prompt's letters";
    EXPECT_GT(a.MeanOfPicture, 10.0) << "the level is drawn";
    // The board is the second heist's first station: the heist started first (the hero crosses its
    // volume on the way), its three stations found, the semaphore opened only once the board is won,
    // the stands not yet.
    const long heist = StationsEventIndex("STARTED HEIST"), board = StationsEventIndex("STARTED WIRECONNECT");
    ASSERT_GE(heist, 0);
    EXPECT_GT(board, heist);
    EXPECT_EQ(a.HeistStations, 3);
    EXPECT_FALSE(a.SemaphoreOpenedBefore);
    EXPECT_FALSE(a.StandsOpenedBefore);
    EXPECT_TRUE(a.SemaphoreOpenedAfter);
    EXPECT_FALSE(a.StandsOpenedAfter);
    // Played again in this process: the same outcome. (The picture on screen of a second in-process
    // run reads black here; the pictures of repeated runs are compared by process runs' captures.)
    const BoardPlay b = PlayBoard(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(b.MostPaths, 9);
    EXPECT_GT(b.Won, b.Started);
    EXPECT_EQ(b.Presses, a.Presses);
    EXPECT_EQ(b.Wrong, 0);
}

TEST(HeistStationsRun, TheSemaphoreIsWonThroughItsCutscenesByTheSignalledArmPairs) {
    progrun::DiscCopy disc("heist_semaphore", StationAloneStartUp("MISSION_SEMAPHORE1"));
    std::string error;
    const SemaphorePlay a = PlaySemaphore(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(a.Started, 300) << "the semaphore starts once the hero walks into its volume";
    ASSERT_GT(a.Ready, a.Started) << "its four cutscenes preloaded";
    // From step 1 (NB_VIZE 1) of three: steps 1 and 2, then 0 to 2 twice, the last one SEMLAST.
    ASSERT_EQ(a.Starts.size(), 8u);
    const s32 courses[8] = {0, 0, 1, 1, 1, 2, 2, 2}, steps[8] = {1, 2, 0, 1, 2, 0, 1, 2};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(a.Starts[i].Course, courses[i]) << i;
        EXPECT_EQ(a.Starts[i].Step, steps[i]) << i;
        EXPECT_EQ(a.Starts[i].Last, i == 7) << i;
    }
    EXPECT_GE(a.CutsceneFrames, 8 * 50) << "eight cutscenes of a second each";
    ASSERT_GT(a.WonFrame, a.Ready) << "the eighth cutscene's end wins";
    // The guard's look cycle: 1.5 s after the first cutscene's end with the hero still, the guard
    // looks (its figure's look), the pair signalled meanwhile starts nothing, and it goes back to idle
    // (the pair still held then starts the cutscene at once).
    ASSERT_GE(a.FirstShut, 0);
    ASSERT_GE(a.LookStarted, 0) << "the guard never looked";
    // (The station's time stands still for a few frames as the cutscene hands the picture back.)
    EXPECT_GE(a.LookStarted - a.FirstShut, 74);
    EXPECT_LE(a.LookStarted - a.FirstShut, 100);
    EXPECT_TRUE(a.SawAlarm);
    EXPECT_GT(a.LookEnded, a.LookStarted + 10);
    EXPECT_EQ(a.StartsDuringLook, 0);
    // The carrier, the course's enemy lent at the anchor, holds the flag until the first cutscene.
    EXPECT_TRUE(a.CarrierBefore);
    EXPECT_LT(a.CarrierToAnchor, 0.8f) << "at the anchor (beside the yard's post)";
    EXPECT_TRUE(a.FlagShownBefore);
    EXPECT_LT(a.FlagToCarrier, 0.6f);
    EXPECT_FALSE(a.CarrierAfter);
    // SEMRTC2's character, the rat (object RTC_SEM2, skeleton RAT_01), runs to the flag the carrier
    // left, takes it on its link bone and runs back with it: the flag follows the bone (a frame
    // behind: the station places it before the cutscene poses its rat; a cutscene's first frame
    // within the rat's run of a frame).
    EXPECT_GE(a.RatFrames, 3 * 40) << "the rat plays in the three SEMRTC2 of the courses";
    EXPECT_GT(a.RatCarryFrames, 40);
    EXPECT_LT(a.FlagToRatBone, 0.05f);
    EXPECT_FALSE(a.FlagHiddenWithRat);
    EXPECT_GT((a.FlagLast - a.FlagAtPickUp).GetNorm(), 0.5f) << "the flag went away with the rat";
    // The page's arm icons on the picture: the wanted pair's colours in its items 1 and 2.
    ASSERT_TRUE(a.Captured);
    EXPECT_GT(a.WantedA, 500u);
    EXPECT_GT(a.WantedB, 500u);
    EXPECT_LT(a.Others, 50u);
    // Dog mode (the station's SEMA_DOG): the guard stands by the yard between two cutscenes and is
    // gone while one plays.
    ASSERT_TRUE(a.CapturedDuring);
    EXPECT_FALSE(a.GuardHiddenBetween);
    EXPECT_GT(a.GuardBetween, 40u) << "the guard's shell on the picture";
    EXPECT_TRUE(a.GuardHiddenDuring);
    EXPECT_LT(a.GuardDuring, 20u) << "no guard while a cutscene plays";
    // Played again in this process: the same courses and the win (in-process runs may drift by a frame).
    const SemaphorePlay b = PlaySemaphore(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(b.Starts.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(b.Starts[i].Step, a.Starts[i].Step) << i;
    EXPECT_NEAR(double(b.WonFrame), double(a.WonFrame), 2.0);
}

TEST(HeistStationsRun, TheTargetStandsAreWonByShootingFiveWavesOfWantedTargets) {
    progrun::DiscCopy disc("heist_stands", StationAloneStartUp("MISSION_SHOOTTARGET1"));
    std::string error;
    const StandsPlay a = PlayStands(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(a.Started, 300) << "the stands start once the hero walks back into their volume";
    // The first set shown is set 1: the hero stands on its place, its camera looks at its targets.
    ASSERT_GE(a.FirstSet, 0);
    EXPECT_EQ(a.FirstSet, 1);
    EXPECT_NEAR(a.HeroAt.x, 5.0f, 0.3f);
    EXPECT_NEAR(a.HeroAt.z, 1.8f, 0.3f);
    // Five distinct wave kinds; nine targets on the set's places: the wave's three (pulsing), six
    // decoys, none of the next wave's kind.
    for (int i = 0; i < SHOOT_NB_WAVES; ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(a.WaveTypes[i], a.WaveTypes[j]);
    EXPECT_EQ(a.Placed, 9);
    EXPECT_EQ(a.Wanted, 3);
    EXPECT_EQ(a.Pulsing, 3);
    EXPECT_EQ(a.NextKindDecoys, 0);
    // Each placed target stands on its place of set 1, in front of its camera.
    EXPECT_EQ(a.OnScreen, 9);
    // The pointer in the screen's corner: the cursor held at the stands' limits.
    EXPECT_FLOAT_EQ(a.CornerCursor.x, 0.85f);
    EXPECT_FLOAT_EQ(a.CornerCursor.y, 0.1f);
    // Then aimed at each wanted target standing, the fire button pressed every fourth frame: the
    // pointer meets the target's board behind it and a shot leaves, the next ones at least 0.3 s apart.
    ASSERT_GE(a.ShotFrames.size(), 3u);
    const double rate = double(VIHostGetRate());
    for (size_t i = 1; i < a.ShotFrames.size(); ++i) {
        EXPECT_GE(double(a.ShotFrames[i] - a.ShotFrames[i - 1]) / rate, 0.3 - 1e-6) << i;
    }
    // Each hit wanted target falls once: three a wave, five waves; the stands shown 1, 2, 1, 0, 1
    // (and the walk on after the fifth landing); the fifth wave wins (the trace's "WON SHOOTTARGET").
    EXPECT_EQ(a.FallsSeen, 15);
    EXPECT_EQ(a.MostWaves, 5);
    ASSERT_GE(a.SetsVisited.size(), 5u);
    const s32 sets[5] = {1, 2, 1, 0, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a.SetsVisited[i], sets[i]) << i;
    ASSERT_GT(a.WonFrame, a.Started);
    EXPECT_TRUE(StationsEvent("WON SHOOTTARGET"));
    // The first hit target falls on the pictures: from 6 to 24 frames into its fall it goes lower in
    // the world and on the screen, and the picture where it stood changes (the cursor rests in a
    // corner meanwhile).
    ASSERT_GE(a.FallFrame, 0);
    ASSERT_TRUE(a.FallA.Ok && a.FallB.Ok);
    ASSERT_TRUE(a.FallOnA);
    EXPECT_LT(a.FallAtB.y, a.FallAtA.y - 0.1f);
    if (a.FallOnB) {
        EXPECT_GT(a.FallBy, a.FallAy + 0.01f) << "lower on the screen";
    }
    EXPECT_GT(StandsChanged(a.FallA, a.FallB, a.FallAx, a.FallAy, 12), 150u) << "the target's pixels left its place";
    EXPECT_GT(a.FallA.Mean(), 10.0) << "the stands are drawn";
    if (const char* dump = std::getenv("HEIST_STATIONS_DUMP")) {
        const std::pair<const char*, const capframe::Picture*> shots[] = {{"_fall_a", &a.FallA}, {"_fall_b", &a.FallB}};
        for (const auto& [name, pic] : shots) {
            std::ofstream out(std::string(dump) + name + ".ppm", std::ios::binary);
            out << "P6\n" << pic->W << " " << pic->H << "\n255\n";
            out.write(reinterpret_cast<const char*>(pic->Rgb.data()), std::streamsize(pic->Rgb.size()));
        }
        std::printf("fall at %.3f %.3f -> %.3f %.3f (y %.2f -> %.2f)\n", a.FallAx, a.FallAy, a.FallBx, a.FallBy, a.FallAtA.y, a.FallAtB.y);
    }
}



namespace {

// The stick that walks the hero towards a point of the floor: the direction to it in the frame the
// hero's moves are read in (the viewport camera's flattened front, and its right). Empty once he
// is within 0.3 m.
std::string StationsStickTowards(f32 x, f32 z) {
    Player_G* hero = Player_G::GetIndAgent(0);
    const Node_Z* node = hero ? static_cast<const Node_Z*>(hero->GetNode().GetPtr()) : nullptr;
    Viewport_Z* view = hero && gGlobals.MainRdr && hero->GetViewportId() >= 0 ? gGlobals.MainRdr->GetViewport(hero->GetViewportId()) : nullptr;
    const Node_Z* cam = view ? static_cast<const Node_Z*>(view->GetCamera().GetPtr()) : nullptr;
    if (!node || !cam) return ".\n";
    const Vec3f at = node->GetWorldTranslation();
    const f32 dx = x - at.x, dz = z - at.z;
    const f32 d = std::sqrt(dx * dx + dz * dz);
    if (d < 0.3f) return "";
    Vec3f front = cam->GetWorldForward();
    front.y = 0.0f;
    const f32 f = std::sqrt(front.x * front.x + front.z * front.z);
    if (f < 1e-6f) return ".\n";
    front = front * (1.0f / f);
    const Vec3f right(front.z, 0.0f, -front.x);
    const f32 sx = (dx * right.x + dz * right.z) / d, sy = (dx * front.x + dz * front.z) / d;
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", double(sx), double(sy));
    return line;
}

// The second heist played through: the board, the semaphore and the stands, walking from one to
// the next once it is won.
struct HeistTwoPlay {
    BoardPlay Board;
    SemaphorePlay Semaphore;
    StandsPlay Stands;
    bool Pressed = false;
    s32 Leg = 0;  // the walk's waypoint on the way to the next station
    long HeistStarted = -1, HeistWon = -1, SemaphoreStarted = -1, StandsStarted = -1;
    // The heist's countdown length as the stands start and once they are won.
    f32 TotalDuringStands = 0.0f, TotalAtEnd = 0.0f;
    // The stations the heist opened when each one started: (semaphore, stands) open at the board's
    // start, the stands at the semaphore's start.
    bool SemaphoreOpenAtBoard = true, StandsOpenAtBoard = true, StandsOpenAtSemaphore = true;
    // The semaphore's yard as the board starts: its volume's node shown, its guard and flag hidden.
    bool YardVolumeShown = false, YardGuardHidden = false, YardFlagHidden = false;
};

// The level's node of that name (the first), or null.
const Node_Z* StationsNamed(const char* name) {
    if (!gGlobals.ClassMgr) return nullptr;
    const s32 rec = gGlobals.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(name).ID));
    return rec >= 0 ? dynamic_cast<const Node_Z*>(gGlobals.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr) : nullptr;
}
bool StationsHidden(const char* name) {
    const Node_Z* n = StationsNamed(name);
    return n && (n->GetFlag() & NODE_HIDDEN);
}

std::string HeistTwoChoose(HeistTwoPlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &StationsTrace;
    Mission_Heist* heist = HeistTwoRunning();
    if (heist && p.HeistStarted < 0) p.HeistStarted = long(frame);
    if (heist && heist->AllWon && p.HeistWon < 0) p.HeistWon = long(frame);
    if (heist && heist->StationCount >= 3) {
        if (BoardRunning() && p.Board.Started < 0) {
            p.YardVolumeShown = StationsNamed("MISSION_SEMAPHORE1") && !StationsHidden("MISSION_SEMAPHORE1");
            p.YardGuardHidden = StationsHidden("SEM_GUARD0"), p.YardFlagHidden = StationsHidden("SEM_FLAG0");
            p.SemaphoreOpenAtBoard = heist->Stations[1]->IsOpened(false);
            p.StandsOpenAtBoard = heist->Stations[2]->IsOpened(false);
        }
        if (SemaphoreRunning() && p.SemaphoreStarted < 0) p.StandsOpenAtSemaphore = heist->Stations[2]->IsOpened(false);
        if (StandsRunning() && p.StandsStarted < 0) p.TotalDuringStands = heist->TotalTime;
        p.TotalAtEnd = heist->TotalTime;
    }
    if (std::getenv("HEIST_STATIONS_DUMP") && frame % 50 == 0)
        if (Player_G* hero = Player_G::GetIndAgent(0))
            if (const Node_Z* node = static_cast<const Node_Z*>(hero->GetNode().GetPtr())) {
                const Vec3f at = node->GetWorldTranslation();
                std::printf("%u heist two: hero %.2f %.2f state %d leg %d stick %s", frame, at.x, at.z,
                            hero->GetCreatureMove() ? int(hero->GetCreatureMove()->GetCurrentState()) : -1, p.Leg,
                            StationsStickTowards(0.0f, -6.0f).c_str());
            }
    if (!StationsEvent("WON WIRECONNECT")) return BoardChoose(p.Board, frame, p.Pressed);
    if (!StationsEvent("WON SEMAPHORE")) {
        if (SemaphoreRunning()) {
            if (p.SemaphoreStarted < 0) p.SemaphoreStarted = long(frame), p.Leg = 3;
            return SemaphoreChoose(p.Semaphore, frame);
        }
        if (p.SemaphoreStarted >= 0 || BoardRunning()) return ".\n";
        // From the board back to the plot's line, along it to the right and into the yard's volume.
        static const f32 legs[3][2] = {{-4.0f, -6.0f}, {5.0f, -6.0f}, {5.0f, -4.0f}};
        while (p.Leg < 3) {
            const std::string stick = StationsStickTowards(legs[p.Leg][0], legs[p.Leg][1]);
            if (!stick.empty()) return stick;
            ++p.Leg;
        }
        return "stick=0,1\n";
    }
    if (StandsRunning() || p.StandsStarted >= 0) {
        if (p.StandsStarted < 0) p.StandsStarted = long(frame);
        return StandsChoose(p.Stands, frame, p.Pressed);
    }
    if (SemaphoreRunning()) return ".\n";
    // From the yard back to the plot's line, along it to the plot and back into the stands' volume.
    static const f32 legs[3][2] = {{4.0f, -6.0f}, {0.0f, -6.0f}, {0.0f, -7.6f}};
    while (p.Leg >= 3 && p.Leg < 6) {
        const std::string stick = StationsStickTowards(legs[p.Leg - 3][0], legs[p.Leg - 3][1]);
        if (!stick.empty()) return stick;
        ++p.Leg;
    }
    return "stick=0,-1\n";
}

}  // namespace

TEST(HeistStationsRun, TheSecondHeistIsWonThroughTheBoardTheSemaphoreAndTheStandsInOrder) {
    progrun::DiscCopy disc("heist_two", StationsStartUp());
    std::string error;
    HeistTwoPlay p;
    gStationEvents.clear();
    // No picture is looked at: the graphics fill no pixel.
    const bool raster = GXHostGetRaster();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, HEIST_TWO_FRAMES, [&](uint32_t frame) { return HeistTwoChoose(p, frame); }, error);
    GXHostSetRaster(raster);
    gFrameTraceSink = nullptr;
    if (std::getenv("HEIST_STATIONS_DUMP"))
        for (const std::string& e : gStationEvents) std::printf("%s\n", e.c_str());
    ASSERT_TRUE(error.empty()) << error;
    // The trace's mission events in the heist's order: the heist, then each station started and won
    // after the one before it, then the heist won.
    const char* order[] = {"STARTED HEIST", "STARTED WIRECONNECT", "WON WIRECONNECT", "STARTED SEMAPHORE", "WON SEMAPHORE",
                           "STARTED SHOOTTARGET", "WON SHOOTTARGET"};
    long last = -1;
    for (const char* e : order) {
        const long at = StationsEventIndex(e);
        ASSERT_GE(at, 0) << e;
        EXPECT_GT(at, last) << e;
        last = at;
    }
    // The stands' success wins the heist within it (the heist's win traced just before the stands').
    EXPECT_EQ(StationsEventIndex("WON HEIST"), StationsEventIndex("WON SHOOTTARGET") - 1);
    EXPECT_EQ(StationsEventIndex("FAILED"), -1) << "nothing failed";
    EXPECT_EQ(StationsEventIndex("STARTED CONTROLPANEL"), -1) << "the first heist's stations stay closed";
    // Each station opened only once the one before it was won.
    EXPECT_FALSE(p.SemaphoreOpenAtBoard);
    EXPECT_FALSE(p.StandsOpenAtBoard);
    EXPECT_FALSE(p.StandsOpenAtSemaphore);
    // The heist hid the semaphore's yard below its volume's node at its set-up.
    EXPECT_TRUE(p.YardVolumeShown);
    EXPECT_TRUE(p.YardGuardHidden);
    EXPECT_TRUE(p.YardFlagHidden);
    EXPECT_EQ(p.Board.MostPaths, 9);
    ASSERT_EQ(p.Semaphore.Starts.size(), 8u);
    EXPECT_EQ(p.Stands.MostWaves, 5);
    // The stands' fifth wave added their 10 s to the heist's countdown, once.
    EXPECT_NEAR(p.TotalAtEnd - p.TotalDuringStands, 10.0f, 0.01f);
    EXPECT_GT(p.HeistWon, p.StandsStarted);
    // Played again in this process: the same mission events in the same order.
    const std::vector<std::string> first = gStationEvents;
    HeistTwoPlay again;
    gStationEvents.clear();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, HEIST_TWO_FRAMES, [&](uint32_t frame) { return HeistTwoChoose(again, frame); }, error);
    GXHostSetRaster(raster);
    gFrameTraceSink = nullptr;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(gStationEvents, first);
    EXPECT_GT(again.HeistWon, 0);
}

namespace {

// Both runs' traces the same, a hash line for each frame, frame for frame the same, and pictures
// that change over the run (drawn), also from the given frame on (the station played).
void ExpectHeistTwinFrames(const progrun::TwinRuns& r, unsigned frames, size_t lateFrom) {
    EXPECT_EQ(r.Trace[0], r.Trace[1]);
    const std::vector<std::string> a = progrun::Lines(r.Hashes[0]), b = progrun::Lines(r.Hashes[1]);
    ASSERT_EQ(a.size(), size_t(frames));
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0, first = 0;
    for (size_t f = 0; f < a.size(); ++f)
        if (a[f] != b[f] && !differing++) first = f + 1;
    EXPECT_EQ(differing, 0u) << "first at frame " << first;
    const std::set<std::string> distinct(a.begin(), a.end()), late(a.begin() + long(lateFrom), a.end());
    EXPECT_GT(distinct.size(), size_t(frames) / 10);
    EXPECT_GT(late.size(), size_t(60));
}

}  // namespace

// The second heist as a player's scripted input plays it in the program: standing while the level
// comes up, a quarter turn left, along the plot through the heist's volume (the heist starts), a
// quarter turn right into the board's volume (its first station starts), then the pointer over the
// board pressing A and B by turns while the paths are revealed and the spark runs. Played twice side
// by side: every frame's picture the same, the same trace.
TEST(HeistStationsRun, TheSecondHeistsBoardPlayedTwiceShowsTheSameFrames) {
    progrun::DiscCopy disc("heist_two_twice", StationsStartUp());
    TempDir dir;
    std::string script = "300*.\n25*stick=-1,0\n141*stick=0,1\n25*stick=1,0\n100*stick=0,1\n";
    for (int i = 0; i < 12; ++i) script += "30*pt=-0.3,0.1\n1*pt=-0.3,0.1 A\n30*pt=0.2,-0.1\n1*pt=0.2,-0.1 B\n";
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, script));
    constexpr unsigned frames = 1200;
    const progrun::TwinRuns r =
        progrun::RunTwice(dir.Path(), "--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " + input);
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const std::string& trace : r.Trace) {
        EXPECT_NE(trace.find(" MISSION STARTED HEIST 2"), std::string::npos);
        EXPECT_NE(trace.find(" MISSION STARTED WIRECONNECT 1"), std::string::npos);
    }
    ExpectHeistTwinFrames(r, frames, 600);
}

// The semaphore and the target stands played alone by a scripted input, each twice side by side:
// the semaphore walked to on the right, every arm pair signalled in turn (the right ones start its
// cutscenes; the guard looks meanwhile); the stands walked back into, the pointer put on nine
// places of the screen in turn, firing at each. Every frame's picture the same both times.
TEST(HeistStationsRun, TheSemaphoreAndTheStandsPlayedTwiceShowTheSameFrames) {
    std::string startUp = StationAloneStartUp("MISSION_SEMAPHORE1");
    const std::string at = "SouRCe PLAYHEIST.VSC";
    startUp.insert(startUp.find(at), "UnlockNeed MISSION HEIST_WORLD MISSION_SHOOTTARGET1 ALWAYS\n");
    progrun::DiscCopy disc("heist_alone_twice", startUp);
    static const char* stick[5] = {"stick=-1,0", "stick=-0.8,0.8", "stick=0,1", "stick=0.8,0.8", "stick=1,0"};
    static const char* cross[5] = {"LEFT", "LEFT+UP", "UP", "RIGHT+UP", "RIGHT"};
    std::string semaphore = "300*.\n25*stick=1,0\n141*stick=0,1\n25*stick=-1,0\n100*stick=0,1\n";
    for (int round = 0; round < 3; ++round)
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b) semaphore += "2*.\n6*" + std::string(stick[a]) + " " + cross[b] + "\n";
    std::string stands = "300*.\n40*stick=0,-1\n";
    for (int round = 0; round < 4; ++round)
        for (int k = 0; k < 9; ++k) {
            const std::string pt = StationsPointer(0.35f + 0.15f * float(k % 3), 0.3f + 0.15f * float(k / 3));
            stands += "12*" + pt + "\n1*" + pt + " A\n";
        }
    const struct {
        const char* Name;
        std::string Script;
        const char* Started;
    } plays[2] = {{"semaphore", semaphore, " MISSION STARTED SEMAPHORE 1"}, {"stands", stands, " MISSION STARTED SHOOTTARGET 1"}};
    for (const auto& play : plays) {
        TempDir dir;
        const std::string input = dir.Path() + "/input.txt";
        ASSERT_TRUE(progrun::WriteText(input, play.Script));
        constexpr unsigned frames = 1100;
        const progrun::TwinRuns r =
            progrun::RunTwice(dir.Path(), "--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " + input);
        ASSERT_EQ(r.Status, 0) << play.Name << ": " << r.Err;
        for (const std::string& trace : r.Trace) EXPECT_NE(trace.find(play.Started), std::string::npos) << play.Name;
        ExpectHeistTwinFrames(r, frames, 600);
    }
}
