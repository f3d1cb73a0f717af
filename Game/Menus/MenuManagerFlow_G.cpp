// The menu manager's sequencing: its states, the first dialog of each menu type, the dialog changes
// and the closing. (Least forms: the keys, the pad check, the scenery's camera and the voices.)
#include "Game/Menus/MenuManager_G.h"

#include <cmath>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"
#include "Game/Menus/Dialog_G.h"

namespace {
// The first dialog of each menu type and whether it opens at once (no start animation).
struct MenuFirstDialog_G {
    s32 Dialog;
    bool Running;
};
constexpr MenuFirstDialog_G kMenuFirstDialogs[MenuManager_G::NB_MENU_TYPES] = {
    {3, true},    // MENU_BOOT: STARTLANG
    {7, false},   // MENU_MAIN: MAINMENUFIRST
    {36, false},  // MENU_PAUSE: PAUSEMAIN
    {38, false},  // MENU_MISSIONSUCCESS
    {40, true},   // MENU_MINIGAMESUCCESS (SUCCESSMULTI for a multiplayer mission)
    {41, false},  // MENU_MISSIONFAILED
    {44, true},   // MENU_GAMEOVER
    {46, true},   // MENU_TEXTBOX
    {-1, false},  // MENU_EMPTY: the scenery alone
    {61, false},  // MENU_CHANGELEVEL: CHANGELEVELYESNO
    {47, true},   // MENU_TUTORIAL
    {55, false},  // MENU_SAVE (SAVEINGAME with the autosave on)
    {43, false},  // MENU_OBJECTIVES
    {63, false},  // MENU_LEVELSUCCESS: LEVELSTATUS
    {11, false},  // MENU_MINIGAMESOLO: MINIGAMESOLOMENU, in the case
    {18, false},  // MENU_MINIGAMEMULTI, in the case
    {32, true},   // MENU_CHAMPNEXTPLAYER: RESULT
    {34, true},   // MENU_CHAMPRESULT: NEXTROUND
    {15, false},  // MENU_CHAMPIONSHIP, in the case
    {33, true},   // MENU_STARTCHAMPIONSHIP: NEXTPLAYER
    {67, true},   // MENU_SPLASHSCREEN
    {68, true},   // MENU_GAMEWON: CREDITS
    {57, true},   // MENU_ESCTOMAIN
    {39, false},  // MENU_MISSIONCOLLECT
};

void RunMenuLineNow(const char* line) {
    if (Console_Z* cons = gData.Cons) cons->InterpCommand(line, CONSOLE_SOURCE_ENGINE);
}
}  // namespace

void MenuManager_G::ChangeState(s32 state) {
    State = state;
    StateTime = 0.0f;
    StateFrames = 0;
    ResetKeys();
    switch (state) {
    case MENUSTATE_OPENING:
        if (Scenery) Scenery->SetToStart();
        break;
    case MENUSTATE_RUNNING:
        if (Dialog_G* next = GetDialog(NextDialog)) next->ChangeState(DIAL_OPENING);
        break;
    case MENUSTATE_PAGETURN:
        if (Scenery) PageTurnAnim = Scenery->GetForwardPageTurn();
        break;
    case MENUSTATE_CLOSING:
    case MENUSTATE_SCENERYCLOSE:
        if (Scenery) Scenery->SetToEnd();
        break;
    default:
        break;
    }
}

void MenuManager_G::UpdateStates() {
    switch (State) {
    case MENUSTATE_LOADING:
        if (StateFrames == 1) {
            RunMenuLineNow("DeltaTime");
            InitAllDialogs();
        }
        if (RessourcesParsed) {
            RunMenuLineNow("DeltaTime");
            if (ConsoleWasPaused)
                if (Console_Z* cons = gData.Cons) cons->EnableFlag(CONSOLE_PAUSED);
            LoadingFlag = 0;
            ActiveWhenDialogLoaded();
        } else if (StateFrames >= 1) {
            WatchScriptPass();
        }
        break;
    case MENUSTATE_OPENING:
        if (Scenery) {
            SceneryStarted = 1;
            Scenery->StartAnim(StateTime);
        }
        break;
    case MENUSTATE_WAITCLOSE:
        if (!OldDialog || !OldDialog->IsToBeDrawn()) ChangeState(MENUSTATE_PAGETURN);
        break;
    case MENUSTATE_PAGETURN:
        if (StateTime > 0.366f) ChangeState(MENUSTATE_RUNNING);
        break;
    case MENUSTATE_CLOSING:
        if (Scenery) Scenery->EndAnim(StateTime);
        if (!Scenery || Scenery->GetAnimState() == 2) KillMenu();
        break;
    case MENUSTATE_SCENERYCLOSE:
        if (Scenery) Scenery->EndAnim(StateTime);
        if (!Scenery || Scenery->GetAnimState() == 2) ChangeState(MENUSTATE_RUNNING);
        break;
    default:
        break;
    }
}

void MenuManager_G::ActiveWhenDialogLoaded() {
    IdleCountdown = 30.0f;
    NextDialog = -1;
    SceneryStarted = 0;
    RunMenuLineNow("stf 1");
    PlayerPadUsed[0] = 1;
    PlayerPadUsed[1] = PlayerPadUsed[2] = PlayerPadUsed[3] = 0;
    AlertOnly = 0;
    SetMustCkeckPad(true);
    Background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    OldDialog = nullptr;
    s32 next = MENUSTATE_OPENING;
    if (MenuType >= 0 && MenuType < NB_MENU_TYPES) {
        NextDialog = kMenuFirstDialogs[MenuType].Dialog;
        if (kMenuFirstDialogs[MenuType].Running) next = MENUSTATE_RUNNING;
        if (MenuType == MENU_BOOT) {
            Background = Color(0.0f, 0.0f, 0.0f, 1.0f);
            SetMustCkeckPad(false);
            StartCamera();
        } else if (MenuType == MENU_MAIN) {
            StartCamera();
        } else if (MenuType == MENU_PAUSE && Params.Words[3] == 1) {
            PlayerPadUsed[0] = 0;
            PlayerPadUsed[1] = 1;
        } else if (MenuType == MENU_GAMEWON) {
            Background = Color(0.0f, 0.0f, 0.0f, 1.0f);
        } else if (MenuType == MENU_MINIGAMESOLO || MenuType == MENU_MINIGAMEMULTI || MenuType == MENU_CHAMPIONSHIP) {
            SetMenu3DScenery(NEW_Z("Case") Case(this));
            SceneryIsCase = 1;
            StartCamera();
        }
    }
    s32 built = 0;
    for (Dialog_G* d : Dialogs)
        if (d) d->MenuActivated(), ++built;
    OSReport("Menu %d: %d dialogs built, dialog %d opens\n", static_cast<int>(MenuType), static_cast<int>(built),
             static_cast<int>(NextDialog));
    ChangeState(next);
}

namespace {
void RememberPrevious(MenuManager_G& menus, Dialog_G* from, s32 toId, bool back) {
    if (back) return;
    if (Dialog_G* to = menus.GetDialog(toId)) to->SetPreviousDialog(menus.GetDialogId(from));
}
}  // namespace

void MenuManager_G::ChangeDialog(Dialog_G* from, s32 toId, bool back) {
    if (Scenery) PageTurnAnim = back ? Scenery->GetBackwardPageTurn() : Scenery->GetForwardPageTurn();
    ChangeState(MENUSTATE_WAITCLOSE);
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    RememberPrevious(*this, from, toId, back);
}

void MenuManager_G::ChangeDialogWithoutTransition(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_RUNNING);
    RememberPrevious(*this, from, toId, back);
}

void MenuManager_G::ChangeDialogAndStartAnim(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_OPENING);
    RememberPrevious(*this, from, toId, back);
}

void MenuManager_G::ChangeDialogAndEndAnim(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_SCENERYCLOSE);
    RememberPrevious(*this, from, toId, back);
}

void MenuManager_G::FinishMenu() {
    SetMustCkeckPad(false);
    for (Dialog_G* d : Dialogs)
        if (d && d->IsToBeDrawn()) d->ChangeState(DIAL_CLOSING);
    Finishing = 1;
}

void MenuManager_G::DialogHidden(Dialog_G* dialog) {
    (void)dialog;
    if (Finishing) ChangeState(MENUSTATE_CLOSING);
}

// ---- keys (their reading comes with the menu keys) ----

void MenuManager_G::ResetKeys() {
    OneKeyPressed = 0;
    for (s32& k : KeyHistory) k = -1;
}

namespace {
// The menu sound of each key: valid, second valid, cancel, back and select have one.
constexpr s32 kMenuKeySounds[14] = {-1, -1, -1, -1, -1, -1, 1, 1, 2, 3, -1, 3, -1, -1};
// Below this on both axes the pointer has not moved.
constexpr f32 kPointerStill = 1e-6f;
}  // namespace

s32 MenuManager_G::GetSoundIDForKey(s32 key) { return key >= 0 && key < 14 ? kMenuKeySounds[key] : -1; }

bool MenuManager_G::GetMouseInDialogPos(const Dialog_G* dialog, Vec2f& pos) {
    s32 pad = -1;
    Vec2f p(-1000.0f, -1000.0f);
    if (!dialog || !ReadPointer(pad, p)) return false;
    p.x = (p.x - 0.5f) * GetDrawRatio(nullptr) + 0.5f;
    f32 x0, y0, w, h;
    dialog->GetPosAndSize(x0, y0, w, h);
    if (p.x < x0 || p.y < y0 || p.x > x0 + w || p.y > y0 + h || w <= 0.0f || h <= 0.0f) return false;
    pos = Vec2f((p.x - x0) / w, (p.y - y0) / h);
    return true;
}

void MenuManager_G::UpdateKeys(f32 dt) {
    (void)dt;
    MouseMoved = 0;
    // The pointer (the key reading comes with the menu keys).
    s32 pad = -1;
    Vec2f p(-1000.0f, -1000.0f);
    if (ReadPointer(pad, p)) p.x = (p.x - 0.5f) * GetDrawRatio(nullptr) + 0.5f;
    else p = Vec2f(-1000.0f, -1000.0f);
    if (std::fabs(p.x - OldMousePos.x) >= kPointerStill || std::fabs(p.y - OldMousePos.y) >= kPointerStill) {
        OldMousePos = p;
        MouseMoved = 1;
    }
    OneKeyPressed = 0;
}

bool MenuManager_G::GetKey(s32 key, bool held) const {
    if (key < 0 || key >= 14) return false;
    return (held ? KeyHeld[key] : KeyPressed[key]) != 0;
}

void MenuManager_G::CheckPad() {}

// ---- scenery ----

void MenuManager_G::SetMenu3DScenery(Menu3DScenery* scenery) {
    if (Scenery == scenery) return;
    delete Scenery;
    Scenery = scenery;
}

void MenuManager_G::StartCamera() { FollowCamera(0.0f); }

void MenuManager_G::FollowCamera(f32 dt) { (void)dt; }

f32 MenuManager_G::GetCameraNearClip() { return -1.0f; }

// ---- voices and movies ----

void MenuManager_G::InitVoices() {
    TimeSinceVoice = 0.0f;
    CurrentVoice = -1;
}

void MenuManager_G::MovieStarted() {}

void MenuManager_G::MovieEnded() { ResetKeys(); }
