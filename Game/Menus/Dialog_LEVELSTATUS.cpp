// The level status: opening, the buttons made after the script's removed, the arrows' reopening,
// the keys in the pause menu and after a level. The logic levels' side is in
// Game/Framework/DialogsLevelStatusFramework_G.cpp.
#include "Game/Menus/DialogsLevelStatus_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/OS/OS.h"

namespace {
// Seconds of focus that must be exceeded before the automatic play-through leaves this dialog;
// OpenTime counts them in UpdateFocusedDialog.
constexpr f32 kLevelStatusAutoWait = 1.0f;
}  // namespace

bool Dialog_LEVELSTATUS::InLevelSuccess() const {
    const s32 menu = Manager ? Manager->GetCurrentMenu() : -1;
    return menu == MenuManager_G::MENU_LEVELSUCCESS || menu == MenuManager_G::MENU_GAMEWON;
}

f32 Dialog_LEVELSTATUS::FirstY(bool tutorial) const {
    if (tutorial) return InLevelSuccess() ? LEVELSTATUS_TUTO_Y_SUCCESS : LEVELSTATUS_TUTO_Y_PAUSE;
    return InLevelSuccess() ? LEVELSTATUS_Y_SUCCESS : LEVELSTATUS_Y_PAUSE;
}

void Dialog_LEVELSTATUS::Remove() {
    Dialog_G::Remove();
    LevelArrows.Remove();
}

void Dialog_LEVELSTATUS::BeforeDialog() {
    SetPauseMenuPads();
    Dialog_MC_Base::BeforeDialog();
    OpenTime = 0.0f;
    // The mission buttons of an earlier opening go first, since UpdateMissionButtons adds its own
    // after the script's and the list would otherwise grow at each opening.
    ResetButtons();
    UpdateMissionButtons();
    OSReport("Level status: logic level %d, %d missions listed\n", static_cast<int>(LevelIndex),
             static_cast<int>(GetNbButtons() - ScriptButtonCount));
}

void Dialog_LEVELSTATUS::ResetButtons() {
    // Runs from the end so that removing an entry does not shift the ones still to visit. With 7
    // script buttons and 10 in all, entries 9, 8 and 7 go and 0 to 6 stay.
    for (s32 i = Buttons.GetSize() - 1; i >= ScriptButtonCount && i >= 0; --i) {
        Buttons[i].Remove();
        Buttons.Remove(i);
    }
}

void Dialog_LEVELSTATUS::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    OpenTime += dt;
    if (!NoLevel && InPauseMenu() && LevelIndex != ShownLevelIndex && Manager) {
        // Stored before the reopening is requested, so the next frame compares equal and the
        // dialog is not reopened every frame.
        ShownLevelIndex = LevelIndex;
        Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_LEVELSTATUS, false);
    }
}

void Dialog_LEVELSTATUS::DispatchMessages() {
    if (NoLevel) return;
    if (InPauseMenu()) {
        if (GetKey(PAUSE_KEY_START, false)) {
            // Start ends the dispatch here, so the level arrows take no input in the frame that
            // returns to the game.
            CallBack_BACKGAME();
            return;
        }
        LevelArrows.AllowKeyControl();
        LevelArrows.SetControls();
    } else if (InLevelSuccess()) {
        if (IsAutoCompletion() && OpenTime > kLevelStatusAutoWait) {
            CallBack_LifeUpgrade();
            return;
        }
        if (GetKey(MENU_KEY_VALID, false)) CallBack_LifeUpgrade();
    }
}

void Dialog_LEVELSTATUS::CallBack_LifeUpgrade() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_LIFEUPGRADE, false);
    // Button pointers taken before this call are no longer valid after it, so the callers do
    // nothing more with the buttons.
    ResetButtons();
}

void Dialog_LEVELSTATUS::BackPressed() {
    if (InPauseMenu() && Manager) Manager->ChangeDialog(this, DIALOG_ID_STATUSINFOS, true);
}
