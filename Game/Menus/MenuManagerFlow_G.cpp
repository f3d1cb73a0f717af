// The menu manager's sequencing: its 14 states around the 3D scenery, the first dialog of each menu
// type, the four dialog changes, the book-case swap and the closing of a menu.
#include "Game/Menus/MenuManager_G.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"
#include "Game/Menus/Dialog_G.h"

namespace {
// The first dialog of each menu type, whether it opens at once (no start animation) and whether
// the menu stands in the case.
struct MenuFirstDialog_G {
    // Dialog id, the index in the table of dialog creators; -1 opens none.
    s32 Dialog;
    bool Running;
    bool InCase;
};
// Rows are indexed directly by menu type, so they must follow the order of the MENU_ values. The
// array size refuses a row too many but not one too few: a forgotten last row would be zeros and
// open dialog 0.
constexpr MenuFirstDialog_G kMenuFirstDialogs[MenuManager_G::NB_MENU_TYPES] = {
    {3, true, false},    // MENU_BOOT: STARTLANG
    {7, false, false},   // MENU_MAIN: MAINMENUFIRST
    {36, false, false},  // MENU_PAUSE: PAUSEMAIN
    {38, false, false},  // MENU_MISSIONSUCCESS
    {40, true, false},   // MENU_MINIGAMESUCCESS (37 SUCCESSMULTI for a multiplayer mission)
    {41, false, false},  // MENU_MISSIONFAILED
    {44, true, false},   // MENU_GAMEOVER
    {46, true, false},   // MENU_TEXTBOX
    {-1, false, false},  // MENU_EMPTY: the scenery alone
    {61, false, false},  // MENU_CHANGELEVEL: CHANGELEVELYESNO
    {47, true, false},   // MENU_TUTORIAL
    {55, false, false},  // MENU_SAVE (56 SAVEINGAME, at once, with the autosave on)
    {43, false, false},  // MENU_OBJECTIVES
    {63, false, false},  // MENU_LEVELSUCCESS: LEVELSTATUS
    {11, false, true},   // MENU_MINIGAMESOLO: MINIGAMESOLOMENU
    {18, false, true},   // MENU_MINIGAMEMULTI
    {32, true, false},   // MENU_CHAMPNEXTPLAYER: RESULT
    {34, true, false},   // MENU_CHAMPRESULT: NEXTROUND
    {15, false, true},   // MENU_CHAMPIONSHIP
    {33, true, false},   // MENU_STARTCHAMPIONSHIP: NEXTPLAYER
    {67, true, false},   // MENU_SPLASHSCREEN
    {68, true, false},   // MENU_GAMEWON: CREDITS
    {57, true, false},   // MENU_ESCTOMAIN
    {39, false, false},  // MENU_MISSIONCOLLECT
};
// Ids used in place of a row's dialog, or as the two ends of the book-case swap.
constexpr s32 kDialogSuccessMulti = 37;
constexpr s32 kDialogSaveInGame = 56;
constexpr s32 kDialogMainMenu = 7;
constexpr s32 kDialogExtras = 10;
// Seconds of the menus' fades and of a page turn.
constexpr f32 kMenuFadeTime = 0.2f;
// At 60 frames a second this is about 22 frames.
constexpr f32 kPageTurnTime = 0.366f;
// The cinema strips the menus remove at once.
constexpr f32 kStripSize = 0.175f;
// Renderer effects around the scenery.
constexpr u32 kEffectRadialBlur = 0x8000;
constexpr u32 kEffectDepthOfField = 0x10;
constexpr f32 kMenuDOFDepth = 10.0f;

// A null dialog counts as hidden, so the waiting states go on at once when there was no old
// dialog.
bool MenuDialogShown(const Dialog_G* d) { return d && d->IsToBeDrawn(); }
}  // namespace

// Gives the plain row, without the replacements ActiveWhenDialogLoaded makes: for MENU_SAVE it is
// 55 even with the autosave on. The answer -1 means either an unknown type or a menu without a
// dialog.
s32 MenuManager_G::FirstDialogOf(s32 menuType) {
    return menuType >= 0 && menuType < NB_MENU_TYPES ? kMenuFirstDialogs[menuType].Dialog : -1;
}

// Enters a state: restarts its clock and frame count, resets the keys so that one still held must
// be released first, then runs the entry action. What the entry action reads must be set before
// the call: NextDialog for RUNNING, PageTurnAnim for PAGETURN.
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
        if (Dialog_G* next = GetDialog(NextDialog)) {
            // Said for whoever follows the player through the menus in the log.
            OSReport("Dialog %d: opening\n", static_cast<int>(NextDialog));
            next->ChangeState(DIAL_OPENING);
        }
        break;
    case MENUSTATE_PAGETURN:
        PlayMenuSound(MENU_SOUND_TURNPAGE);
        if (Scenery) {
            Scenery->PlayAnim(PageTurnAnim);
            // A backward turn serves once; later turns go forward unless ChangeDialog asks
            // otherwise.
            PageTurnAnim = Scenery->GetForwardPageTurn();
        }
        break;
    // Only prepares the end animation; UpdateStates then plays it through EndAnim. CLOSING ends by
    // killing the menu, SCENERYCLOSE by opening the next dialog.
    case MENUSTATE_CLOSING:
    case MENUSTATE_SCENERYCLOSE:
        if (Scenery) Scenery->SetToEnd();
        break;
    default:
        break;
    }
}

// Does the work of the current state and moves on when its condition is met. A page change goes
// WAITCLOSE, PAGETURN, RUNNING. A swap goes SWAPWAIT, SWAPCLOSE, SWAPFADE, SWAP and then OPENING
// with the new scenery.
void MenuManager_G::UpdateStates() {
    const f32 t = StateTime;
    switch (State) {
    case MENUSTATE_LOADING:
        // The dialogs are built when the frame count is 1, not on entry. The test below follows in
        // the same call, so the menu can start at once if the resources are already parsed.
        if (StateFrames == 1) {
            RunLine("DeltaTime", true);
            InitAllDialogs();
        }
        if (RessourcesParsed) {
            RunLine("DeltaTime", true);
            // The console gets its pause back only if it was paused before.
            if (ConsoleWasPaused)
                if (Console_Z* cons = gData.Cons) cons->EnableFlag(CONSOLE_PAUSED);
            LoadingFlag = 0;
            ActiveWhenDialogLoaded();
        } else if (StateFrames >= 1) {
            WatchScriptPass();
        }
        break;
    case MENUSTATE_OPENING:
        SetRendererEffect(kEffectRadialBlur, false);
        if (Scenery) {
            SceneryStarted = 1;
            SetRendererEffect(kEffectDepthOfField, true);
            SetDOFDepth(kMenuDOFDepth);
            // Last: a finished start animation changes the state.
            Scenery->StartAnim(t);
        }
        break;
    case MENUSTATE_WAITCLOSE:
        // The old dialog is polled here, because DialogHidden acts only while the menu is
        // finishing.
        if (!MenuDialogShown(OldDialog)) ChangeState(MENUSTATE_PAGETURN);
        break;
    case MENUSTATE_PAGETURN:
        if (t > kPageTurnTime) {
            if (Scenery) Scenery->PlayAnim(Scenery->GetIdleAnim());
            ChangeState(MENUSTATE_RUNNING);
        }
        break;
    case MENUSTATE_CLOSING:
        if (Scenery) Scenery->EndAnim(t);
        SetRendererEffect(kEffectDepthOfField, false);
        // Animation state 2 is taken as the end of the closing animation. Without scenery there is
        // nothing to wait for.
        if (!Scenery || Scenery->GetAnimState() == 2) KillMenu();
        break;
    case MENUSTATE_SWAPWAIT:
        if (!MenuDialogShown(OldDialog)) {
            // Called by hand, since ChangeState prepares the end animation only for CLOSING and
            // SCENERYCLOSE.
            if (Scenery) Scenery->SetToEnd();
            ChangeState(MENUSTATE_SWAPCLOSE);
        }
        break;
    case MENUSTATE_SWAPCLOSE:
        if (Scenery) Scenery->EndAnim(t);
        if (!Scenery || Scenery->GetAnimState() == 2) {
            if (GlobalInGameDatas_G* hud = GetSharedHud())
                hud->StartFadeToBlack(kMenuFadeTime, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
            ChangeState(MENUSTATE_SWAPFADE);
        }
        break;
    case MENUSTATE_SWAPFADE: {
        // Without a shared HUD no fade runs: the swap goes on as if the screen were black.
        const GlobalInGameDatas_G* hud = GetSharedHud();
        if (!hud || hud->IsBlackScreen()) ChangeState(MENUSTATE_SWAP);
        break;
    }
    case MENUSTATE_SWAP:
        SwapScenery();
        break;
    case MENUSTATE_SPLASHWAIT:
        if (!MenuDialogShown(OldDialog)) {
            if (Scenery) Scenery->SetToEnd();
            ChangeState(MENUSTATE_SPLASHCLOSE);
        }
        break;
    case MENUSTATE_SPLASHCLOSE:
        if (Scenery) {
            Scenery->EndAnim(t);
            SetRendererEffect(kEffectDepthOfField, false);
        }
        // The scenery has closed by now, and the splash screen opens as a menu of its own.
        if (!Scenery || Scenery->GetAnimState() == 2) ActiveInGameMenu(MENU_VIEWPORT, MENU_SPLASHSCREEN, nullptr);
        break;
    case MENUSTATE_SCENERYCLOSE:
        if (Scenery) Scenery->EndAnim(t);
        SetRendererEffect(kEffectDepthOfField, false);
        if (!Scenery || Scenery->GetAnimState() == 2) ChangeState(MENUSTATE_RUNNING);
        break;
    default:
        break;
    }
}

// Deletes the scenery's 3D object while the scenery can still give it, then hands the new Book or
// Case to SetMenu3DScenery, which deletes the old one. Ends with a fade from black, the
// counterpart of the fade begun in SWAPCLOSE.
void MenuManager_G::ReplaceScenery(bool toCase) {
    if (Scenery) Scenery->GetObject().DeleteObject();
    if (toCase) SetMenu3DScenery(NEW_Z("Case") Case(this));
    else SetMenu3DScenery(NEW_Z("Book") Book(this));
    // Set before StartCamera, whose debug output names the book or the case from it.
    SceneryIsCase = toCase ? 1 : 0;
    StartCamera();
    CollectAfterSceneryChange();
    if (GlobalInGameDatas_G* hud = GetSharedHud())
        hud->StartFadeFromBlack(kMenuFadeTime, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}

// From the book it goes to the case with the extras dialog, from the case back to the book with
// the main menu. ChangeDialog serves here for its bookkeeping; the WAITCLOSE state it sets is
// replaced below before any update sees it.
void MenuManager_G::SwapScenery() {
    const bool wasCase = SceneryIsCase != 0;
    if (!wasCase) {
        ReplaceScenery(true);
        ChangeDialog(GetDialog(kDialogMainMenu), kDialogExtras, false);
    } else {
        ReplaceScenery(false);
        ChangeDialog(GetDialog(kDialogExtras), kDialogMainMenu, false);
    }
    // The change set the old and next dialogs; the new scenery opens before the next dialog.
    ChangeState(MENUSTATE_OPENING);
}

// Starts the menu once its dialogs are loaded. The type's row gives the first dialog and the first
// state, the switch adjusts them for some types, and the state is entered last, when everything it
// reads is set.
void MenuManager_G::ActiveWhenDialogLoaded() {
    IdleCountdown = 30.0f;
    NextDialog = -1;
    SceneryStarted = 0;
    RunLine("stf 1", true);
    StopAllVibrations();
    // Player slot 0 alone drives the menu, unless the pause case below gives it to slot 1.
    PlayerPadUsed[0] = 1;
    PlayerPadUsed[1] = PlayerPadUsed[2] = PlayerPadUsed[3] = 0;
    AlertOnly = 0;
    SetMustCkeckPad(true);
    Background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    OldDialog = nullptr;
    s32 next = MENUSTATE_OPENING;
    if (MenuType >= 0 && MenuType < NB_MENU_TYPES) {
        const MenuFirstDialog_G& row = kMenuFirstDialogs[MenuType];
        NextDialog = row.Dialog;
        if (row.Running) next = MENUSTATE_RUNNING;
        switch (MenuType) {
        case MENU_BOOT:
            Background = Color(0.0f, 0.0f, 0.0f, 1.0f);
            AskAffectationPlayerPad(0);
            SetMustCkeckPad(false);
            StartCamera();
            RunLine("StartFadeFromBlack", false);
            break;
        case MENU_MAIN:
            StartCamera();
            RunLine("StartFadeFromBlack", false);
            break;
        case MENU_PAUSE:
            // The pointer follows too: ReadPointer takes slot 1 when slot 0 is not in use.
            if (Params.Words[3] == 1) PlayerPadUsed[0] = 0, PlayerPadUsed[1] = 1;
            break;
        case MENU_MINIGAMESUCCESS:
            if (IsMultiPlayerMissionParam(Params.Words[0])) NextDialog = kDialogSuccessMulti;
            break;
        case MENU_SAVE:
            // Both assignments belong to the test: with the autosave on, dialog 56 opens at once
            // instead of 55 after the start animation.
            if (IsAutoSaveOn()) NextDialog = kDialogSaveInGame, next = MENUSTATE_RUNNING;
            break;
        case MENU_OBJECTIVES:
            LoadBriefingIfMissing();
            break;
        case MENU_GAMEWON:
            Background = Color(0.0f, 0.0f, 0.0f, 1.0f);
            break;
        default:
            break;
        }
        // ReplaceScenery also starts the camera and a fade from black.
        if (row.InCase) ReplaceScenery(true);
    }
    // The boot and main menus have already asked for their fade by a script line.
    if (MenuType != MENU_BOOT && MenuType != MENU_MAIN) {
        if (GlobalInGameDatas_G* hud = GetSharedHud()) {
            hud->StartFadeFromBlack(kMenuFadeTime, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
            hud->StartStripOff(0.0f, kStripSize, BaseObject_ZHdl(), 0, 0u);
        }
    }
    s32 built = 0;
    // Each dialog is told of the activation before the state change below, which may open one of
    // them at once.
    for (Dialog_G* d : Dialogs)
        if (d) d->MenuActivated(), ++built;
    OSReport("Menu %d: %d dialogs built, dialog %d opens\n", static_cast<int>(MenuType), static_cast<int>(built),
             static_cast<int>(NextDialog));
    ChangeState(next);
}

namespace {
// Going back stores nothing, so a dialog keeps the one it was reached from: going from 7 to 10
// stores 7 in dialog 10, and returning with back set leaves dialog 7's own entry alone.
void RememberPrevious(MenuManager_G& menus, Dialog_G* from, s32 toId, bool back) {
    if (back) return;
    if (Dialog_G* to = menus.GetDialog(toId)) to->SetPreviousDialog(menus.GetDialogId(from));
}
}  // namespace

// The change with a page turn: the old dialog closes, the page turns, then the next dialog opens.
// The direction is chosen now and played on entry to PAGETURN. NextDialog may be set after
// ChangeState here, because WAITCLOSE has no entry action.
void MenuManager_G::ChangeDialog(Dialog_G* from, s32 toId, bool back) {
    if (Scenery) PageTurnAnim = back ? Scenery->GetBackwardPageTurn() : Scenery->GetForwardPageTurn();
    ChangeState(MENUSTATE_WAITCLOSE);
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    RememberPrevious(*this, from, toId, back);
}

// Opens the next dialog in this very call, without waiting for the old one to hide. NextDialog
// must therefore be set before ChangeState, while the previous dialog is recorded only after the
// opening has begun.
void MenuManager_G::ChangeDialogWithoutTransition(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_RUNNING);
    RememberPrevious(*this, from, toId, back);
}

// Plays the scenery's start animation first; the next dialog opens when RUNNING is entered. The
// old dialog closes meanwhile and is not waited for.
void MenuManager_G::ChangeDialogAndStartAnim(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_OPENING);
    RememberPrevious(*this, from, toId, back);
}

// Closes the scenery but keeps the menu: SCENERYCLOSE plays the end animation, then RUNNING opens
// the next dialog.
void MenuManager_G::ChangeDialogAndEndAnim(Dialog_G* from, s32 toId, bool back) {
    OldDialog = from;
    if (from) from->ChangeState(DIAL_CLOSING);
    NextDialog = toId;
    ChangeState(MENUSTATE_SCENERYCLOSE);
    RememberPrevious(*this, from, toId, back);
}

// Closes the shown dialogs and raises the flag. The scenery starts closing only when a dialog
// reports through DialogHidden, and KillMenu follows at the end of CLOSING.
void MenuManager_G::FinishMenu() {
    SetMustCkeckPad(false);
    for (Dialog_G* d : Dialogs)
        if (d && d->IsToBeDrawn()) d->ChangeState(DIAL_CLOSING);
    Finishing = 1;
}

void MenuManager_G::DialogHidden(Dialog_G* dialog) {
    (void)dialog;
    // Outside a finish the report changes nothing, since dialog changes watch OldDialog
    // themselves.
    if (Finishing) ChangeState(MENUSTATE_CLOSING);
}

// ---- scenery ----

void MenuManager_G::SetMenu3DScenery(Menu3DScenery* scenery) {
    // The manager owns its scenery and deletes the one it replaces. Without this test, setting the
    // current scenery again would delete it and keep a dangling pointer. Null just removes it.
    if (Scenery == scenery) return;
    delete Scenery;
    Scenery = scenery;
}
