// PageGlissade: the slide's time page.
#include "Game/Interface/PageGlissade.h"

#include <cstdio>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"

namespace {
// Finds the mission whose time is shown and keeps the page's text and position in step with it. A
// running slide comes first, whatever it was launched from; otherwise the first running mission
// that is not the global one is taken, and only in the championship or the mini-game menu.
// NeedToBeDrawn uses just the slide flag, while UpdatePage needs the mission itself and does
// nothing when this returns null.
MissionTemplate_G* GlissadeShownMission(bool& slideRunning) {
    slideRunning = false;
    MissionManager_G* m = MissionTemplate_G::Manager();
    if (!m) return nullptr;
    MissionTemplate_G* slide = nullptr;
    if (m->IsMissionActive(MISSION_TYPE_GLISSADE, &slide) && slide) {
        slideRunning = true;
        return slide;
    }
    const LAUNCHER from = MissionManager_G::IsMissionLaunchedFrom();
    if (from != LAUNCHER_CHAMPIONSHIP && from != LAUNCHER_MINIGAME_MENU) return nullptr;
    for (s32 i = 0; i < m->GetNbMissions(); ++i)
        if (MissionTemplate_G* t = m->GetMission(i); t && t->Running && t->Type != MISSION_TYPE_GLOBAL) return t;
    return nullptr;
}
// Counts as one player when there is no game manager or no game, so a missing game does not hide
// the page.
s32 GlissadePlayers() {
    const Game_Z* game = gGlobals.GameMgr ? gGlobals.GameMgr->GetGame(0) : nullptr;
    return game ? game->PlayerNb : 1;
}
}  // namespace

bool PageGlissade::Visible(LAUNCHER origin, s32 players, bool slideRunning) {
    // Tested before slideRunning, so a running slide cannot bring the page up in the story or with
    // two players.
    if (origin == LAUNCHER_STORY || players > 1) return false;
    // Lets a slide show from any other origin, not just the two below.
    if (slideRunning) return true;
    return origin == LAUNCHER_CHAMPIONSHIP || origin == LAUNCHER_MINIGAME_MENU;
}

void PageGlissade::InitPage(BaseInGameDatas_G* owner) {
    Text[0] = 0;
    InterfacePage::InitPage(owner);
    X = 0.75f, Y = 0.0f, Width = 0.25f, Height = 0.15f;
    AppearTime = DisappearTime = 0.25f;
    AddItem(0);
    if (InterfaceItem* box = GetItem(0)) {
        box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
        box->BoxStyle = 15;
        box->BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
    AddItem(1);
    if (InterfaceItem* text = GetItem(1)) {
        text->X = 0.175f, text->Y = 0.2f, text->Width = 0.7f, text->Height = 0.6f;
        text->Text = Text;
        text->TextScale = 0.9f;
    }
    // Done once the page's and both items' rectangles are set, so the pixel rectangles come from
    // the final numbers.
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].UpdatePixelRect();
}

void PageGlissade::ResetPage() {
    InterfacePage::ResetPage();
    // Clears the last mission's time so that it does not show when the page comes up again.
    Text[0] = 0;
}

bool PageGlissade::NeedToBeDrawn() {
    bool slide = false;
    // Called only for the flag; the mission it returns is not needed here.
    GlissadeShownMission(slide);
    return Visible(MissionManager_G::IsMissionLaunchedFrom(), GlissadePlayers(), slide);
}

void PageGlissade::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    bool slide = false;
    MissionTemplate_G* shown = GlissadeShownMission(slide);
    // With no mission to show, the text and position stay as they were.
    if (!shown) return;
    const f32 time = shown->GetMissionRunningTime();
    // A negative running time keeps the previous text, but the page is still moved below.
    if (time >= 0.0f) {
        char formatted[32];
        BaseInGameDatas_G::GetTimeFromFloat(formatted, sizeof formatted, time, false, true, true);
        std::snprintf(Text, sizeof Text, "%s", formatted);
    }
    // The mission's timer position replaces the corner set in InitPage on each update, and the
    // bounds are refreshed after each coordinate changes.
    X = shown->GetXTimerPos();
    UpdateMinAndMax();
    Y = shown->GetYTimerPos();
    UpdateMinAndMax();
}
