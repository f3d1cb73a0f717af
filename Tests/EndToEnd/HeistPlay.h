// The heist level played to win in process (ReactiveRun.h): the player's choice each frame from what
// the stations show, and what the play saw. Shared by the heist runs.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/Mission_PushButton.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TraceRead.h"


namespace {
std::string HeistStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/HEIST.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Standing while the level comes up, then walking through the heist's volume into the panel's.
const char* const kHeistWalk = "360*.\n130*stick=0,1\n";

long HeistMissionFrame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind) return long(e.Frame);
    return -1;
}

template <class M> M* HeistRunning(MISSION_TYPE type) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(type, &m) ? static_cast<M*>(m) : nullptr;
}

// One captured frame of the dial: the needle's angle the page drew, and where the needle's white
// sector lies on the screen (the angle of its pixels' mean about the dial's centre, their count).
struct DialShot {
    uint32_t Frame = 0;
    f32 Drawn = -1.0f;
    double Seen = -10.0;
    size_t White = 0;
    bool Black = false;
};

// The picture now on screen, read for the white pixels of the ring the needle's sector is drawn in.
DialShot HeistDialShot(PagePushButton& page, uint32_t frame) {
    DialShot shot;
    shot.Frame = frame;
    shot.Drawn = page.DrawnNeedleAngle;
    InterfaceItem* dial = page.GetItem(0);
    const VIHostFrame screen = VIHostGetFrame();
    shot.Black = screen.black || !screen.xfb;
    if (!dial || shot.Black) return shot;
    std::vector<uint8_t> rgb;
    HostFrameToRGB(screen, rgb);
    f32 x1, x2, y1, y2;
    dial->GetItemMinAndMax(x1, x2, y1, y2, false);
    // The page's units to the frame's pixels.
    const double sx = double(screen.width) / page.OwnerWidth(), sy = double(screen.height) / page.OwnerHeight();
    const double cx = 0.5 * (x1 + x2) * sx, cy = 0.5 * (y1 + y2) * sy;
    const double outer = 1.05 * 0.5 * (x2 - x1) * sx;
    double mx = 0, my = 0;
    for (uint32_t y = 0; y < screen.height; ++y)
        for (uint32_t x = 0; x < screen.width; ++x) {
            const double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * sx / sy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.5 * outer || r > outer) continue;
            const uint8_t* c = &rgb[(size_t(y) * screen.width + x) * 3];
            if (c[0] < 235 || c[1] < 235 || c[2] < 235) continue;
            mx += dx, my += dy, ++shot.White;
        }
    // The sector's angles run from 0.84 to 5.45 radians.
    if (shot.White) shot.Seen = std::fmod(std::atan2(my, mx) + 2.0 * M_PI, 2.0 * M_PI);
    return shot;
}

// What the in-process run saw, frame by frame (compared between two runs) and in its bands.
struct HeistPlay {
    std::vector<std::string> Frames;
    long Up = -1, PanelStarted = -1, PanelWon = -1, ButtonStarted = -1, ButtonWon = -1, HeistWon = -1;
    s32 Throws = 0, Strafes = 0, Presses = 0, MaxScore = 0;
    bool SawWhite = false, SawYellow = false, SawRed = false;
    std::vector<f32> Needles;
    // The dial as the captured frames show it, a few times while the needle moves.
    std::vector<DialShot> Dial;
    // The music playing before the heist began and while it ran (the level's second).
    std::string MusicBefore, MusicDuring;
};

// The player's choice for the next frame, from what the stations show.
std::string HeistChoose(HeistPlay& p, uint32_t frame, std::string& last) {
    Player_G* hero = Player_G::GetIndAgent(0);
    CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
    auto* heist = HeistRunning<Mission_Heist>(MISSION_TYPE_HEIST);
    auto* panel = HeistRunning<Mission_ControlPanel>(MISSION_TYPE_CONTROLPANEL);
    auto* button = HeistRunning<Mission_PushButton>(MISSION_TYPE_PUSHBUTTON);
    if (heist && heist->TimerPage) {
        const Color c = heist->TimerPage->CountColor;
        p.SawWhite |= c.g == 1.0f && c.b == 1.0f;
        p.SawYellow |= c.g == 1.0f && c.b == 0.0f;
        p.SawRed |= c.g == 0.0f;
    }
    if (heist && heist->AllWon && p.HeistWon < 0) p.HeistWon = long(frame);
    if (ScriptManager_G* scripts = ScriptManager_G::Get())
        if (MusicManager_G* music = scripts->GetMusicManager()) {
            const std::string name = music->GetMusicName(music->MusicZone);
            if (heist && !heist->AllWon) p.MusicDuring = name;
            else if (!heist && move) p.MusicBefore = name;
        }
    if (heist && heist->StationCount > 0 && heist->Stations[0]->IsWon(false) && p.PanelWon < 0) p.PanelWon = long(frame);
    std::ostringstream line;
    line << frame;
    if (move && p.Up < 0) p.Up = long(frame);
    if (move) {
        const Node_Z* node = static_cast<const Node_Z*>(hero->GetNode().GetPtr());
        line << " " << move->GetCurrentState();
        if (node) line << " z" << node->GetWorldTranslation().z;
    }
    if (heist) {
        line << " H" << int(heist->RunningTime) << "/" << int(heist->TotalTime) << " ";
        for (s32 i = 0; i < heist->StationCount; ++i) line << (heist->Stations[i]->IsOpened(false) ? 'o' : 'c') << (heist->Stations[i]->IsWon(false) ? 'W' : '-');
    }
    std::string next = ".";
    if (panel && panel->State == 0) {
        if (p.PanelStarted < 0) p.PanelStarted = long(frame);
        line << " P" << int(panel->Score) << "/" << int(panel->CurrentPanelIndex);
        for (s32 i = 0; i < panel->LeverCount(); ++i) line << int(panel->LeverPos(i)) << int(panel->WantedPos[i]);
        if (panel->Score > p.MaxScore) p.MaxScore = panel->Score;
        const bool ready = move && move->GetCurrentState() == CONTROLPANEL_WAIT && panel->State == 0 && !panel->Shuffling &&
                           panel->Score < panel->ScoreNeeded;
        if (ready && last == ".") {
            for (s32 i = 0; i < panel->LeverCount(); ++i) {
                if (panel->LeverPos(i) == panel->WantedPos[i]) continue;
                const s32 at = i / 2;
                if (at > panel->CurrentPanelIndex) next = "stick=1,0", ++p.Strafes;
                else if (at < panel->CurrentPanelIndex) next = "stick=-1,0", ++p.Strafes;
                else next = i % 2 ? "shake" : "nshake", ++p.Throws;
                break;
            }
        }
    } else if (button) {
        if (p.ButtonStarted < 0) p.ButtonStarted = long(frame);
        line << " B" << button->ButtonState << " " << button->Needle << " " << button->Progress;
        if (auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr) {
            line << " d" << hud->PushButton.DrawnNeedleAngle;
            // While the needle rises towards the second press (no pressed marker, no flash over the ring).
            if (frame % 3 == 0 && p.Dial.size() < 24 && button->ButtonState == BUTTON_RISING && hud->PushButton.PressedMarker <= 0.0f &&
                hud->PushButton.DrawnNeedleAngle >= 0.0f)
                p.Dial.push_back(HeistDialShot(hud->PushButton, frame));
        }
        p.Needles.push_back(button->Needle);
        if (button->WonFlag && p.ButtonWon < 0) p.ButtonWon = long(frame);
        const f32 step = button->NeedleSpeed * 0.02f;
        bool press = false;
        switch (button->ButtonState) {
            case BUTTON_READY: press = button->StateTime >= button->FirstPressDelay; break;
            case BUTTON_RISING: press = button->Needle + button->NeedleSpeed * 0.02f >= 0.85f; break;
            case BUTTON_FALLING: press = button->Needle - step <= PUSHBUTTON_ZONE_CENTRE + 0.5f * step; break;
            default: break;
        }
        if (press && last == ".") next = "A", ++p.Presses;
    } else if (p.Up >= 0 && long(frame) >= p.Up + 150 && p.PanelStarted < 0) {
        next = "stick=0,1";
    }
    p.Frames.push_back(line.str());
    last = next;
    return next + "\n";
}

HeistPlay PlayHeist(const std::filesystem::path& disc, uint32_t frames, std::string& error) {
    HeistPlay p;
    std::string last = ".";
    reactiverun::Run(disc, frames, [&](uint32_t frame) { return HeistChoose(p, frame, last); }, error);
    return p;
}
}  // namespace
