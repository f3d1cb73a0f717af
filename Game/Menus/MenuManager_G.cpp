// The menu manager's life cycle, its activation, the building and removal of its dialogs and its
// per-frame update.
#include "Game/Menus/MenuManager_G.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuScriptCommands.h"

MenuManager_G* currentMenuManager = nullptr;
u8 FirstTimeEnteringMManager = 1;

MenuManager_G::MenuManager_G() = default;

MenuManager_G::~MenuManager_G() {
    delete Scenery;
    Scenery = nullptr;
    if (currentMenuManager == this) currentMenuManager = nullptr;
    RemoveAllDialogs();
}

void MenuManager_G::Init() {
    BaseInGameDatas_G::Init();
    CursorHiddenForMovie = 0;
    if (!FirstTimeEnteringMManager) UnHideMouse();
    FirstTimeEnteringMManager = 0;
    SetGroup(MENU_GROUP);
    // A second Init must not lose dialogs it still owns.
    RemoveAllDialogs();
    Finishing = 0;
    NextDialog = -1;
    ResetKeys();
    Debug = 0;
    Background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    MouseMoved = 0;
    OldMousePos = Vec2f(-1.0f, -1.0f);
    SetMenu3DScenery(NEW_Z("Book") Book(this));
    SceneryIsCase = 0;
    SceneryStarted = 0;
    PageTurnAnim = Scenery ? Scenery->GetForwardPageTurn() : 0;
    SingleLanguage = 0;
    VoiceCountdown = -10.0f;
    CurrentVoice = -1;
    for (s32& c : PadActionContexts) c = -1;
    PlayerPadUsed[0] = 1;
    PlayerPadUsed[1] = PlayerPadUsed[2] = PlayerPadUsed[3] = 0;
    SelfRunning = 0;
    CursorFadeCounter = 0;
    CursorHidden = 1;
}

bool MenuManager_G::MarkHandles() {
    if (!BaseInGameDatas_G::MarkHandles()) return false;
    // The scenery's 3D object (its engine object, tree, light and animation player) lives through
    // every collection while the manager does: unmarked, a collection run by a packed file's
    // load left the book or the case without an object, never drawn again.
    if (Scenery) Scenery->GetObject().MarkHandles();
    return true;
}

void MenuManager_G::ActivateDatas(s32 viewport) {
    (void)viewport;
    BaseInGameDatas_G::ActivateDatas(MENU_VIEWPORT);
    Finishing = 0;
}

void MenuManager_G::ActiveInGameMenu(s32 viewport, s32 menuType, const MenuParams* params) {
    currentMenuManager = this;
    CursorHidden = 1;
    CursorFadeCounter = 0;
    RessourcesParsed = 0;
    LoadingFlag = 1;
    ScriptStarted = ScriptEndReported = 0;
    RemoveAllDialogs();
    MenuType = menuType;
    if (params) Params = *params;
    else Params.Reset();
    MenuViewport = viewport;
    ++MenusOpened;
    ActivateDatas(viewport);
    const Console_Z* cons = gData.Cons;
    ConsoleWasPaused = cons && cons->IsFlagEnable(CONSOLE_PAUSED) ? 1 : 0;
    ChangeState(MENUSTATE_LOADING);
}

s32 MenuManager_G::GetDialogId(const Dialog_G* dialog) const {
    if (!dialog) return -1;
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i)
        if (Dialogs[i] == dialog) return i;
    return -1;
}

Dialog_G* MenuManager_G::CreateDialog(s32 id) { return NewMenuDialog(id); }

void MenuManager_G::InitAllDialogs() {
    JustUpdate = 0;
    RemoveAllDialogs();
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) Dialogs[i] = CreateDialog(i);
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) {
        Dialog_G* d = Dialogs[i];
        if (!d) continue;  // the heap was full: that dialog is missing and every caller skips it
        d->Init();
        d->SetMenuManager(this);
        // Its id from the table, also for a dialog the menu script declares no block for (the
        // in-game save): its own checks and reports name it by its id.
        d->SetId(i);
    }
    currentMenuManager = this;
    if (Console_Z* cons = gData.Cons) cons->DisableFlag(CONSOLE_PAUSED);
    RunMenuScript();
}

void MenuManager_G::RemoveAllDialogs() {
    LoadingFlag = 1;
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) {
        Dialog_G* d = Dialogs[i];
        if (!d) continue;
        Dialogs[i] = nullptr;
        MenuScript::ForgetDialog(d);  // the script's current dialog, button and frame go with it
        d->Remove();
        delete d;
    }
    if (OldDialog) OldDialog = nullptr;
}

void MenuManager_G::Update(f32 dt) {
    BaseInGameDatas_G::Update(dt);
    if (PermanentDrawCurError != 0) return;
    UpdateKeys(dt);
    if (MenuType == MENU_BOOT || MenuType == MENU_MAIN) FollowCamera(dt);
    UpdateStates();
    StateTime += dt;
    ++StateFrames;
    TimeSinceVoice += dt;
    if (!RessourcesParsed || !Dialogs[0]) return;
    if (MustCheckPadFlag) CheckPad();
    if (AlertOnly == 1) {
        if (Dialog_G* alert = Dialogs[NB_MENU_DIALOGS - 1]) alert->Update(dt);
        return;
    }
    for (Dialog_G* d : Dialogs) {
        if (!d) continue;
        d->Update(dt);
        UpdateRandomVoice(d, dt);
    }
}
