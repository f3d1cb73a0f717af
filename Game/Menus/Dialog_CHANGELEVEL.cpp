// The level chooser used for testing: one button per entry of the level menu list, laid out in
// rows of four after the menu script's own buttons; a choice restarts the story on that entry.
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/UnLockEvents_G.h"

namespace {
// Builds the chooser's buttons once from the level list and stores each entry's index in its
// button's user value, which is how a click finds its entry again. A valid choice resets the
// progress, unlocks the entry's mission, leaves a command to run after the menu, starts the fade
// and closes the menu. Back returns to the previous dialog and does none of this.
constexpr f32 kChooserButtonW = 0.245f, kChooserButtonH = 0.06f, kChooserStepX = 0.25f, kChooserStepY = 0.07f;
constexpr f32 kChooserFirstY = 0.05f;
constexpr f32 kChooserFadeTime = 0.2f;
}  // namespace

void Dialog_CHANGELEVEL::InitDialog() {
    Dialog_PAUSE::InitDialog();
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_changelevel")) : -1;
    const s32 boxStyle = Manager ? Manager->GetStyleBoxIdByName(Name_Z("box_changelevel")) : -1;
    f32 x = 0.0f, y = kChooserFirstY;
    const s32 n = PauseServices::NbLevelMenus();
    for (s32 i = 0; i < n; ++i) {
        Button_G* b = PushButton();
        if (!b) break;
        // PushButton picks the id, so the first entry's id is known only here; MenuActivated
        // selects it later.
        if (i == 0) SetDefaultButtonId(b->GetId());
        b->SetTextStyle(textStyle);
        b->SetBoxStyle(boxStyle);
        b->SetAddText(PauseServices::LevelMenuLabel(i));
        b->SetSelectable(true);
        b->SetPosAndSize(x, y, kChooserButtonW, kChooserButtonH);
        b->SetUserValue1(i);
        // The count includes the script's buttons and the one just added. With three from the
        // script it runs 4, 5, 6, 7, and 7 % 4 == 3 ends the row after x = 0, 0.25, 0.5 and 0.75.
        // Another number of script buttons changes the length of the first row.
        if (GetNbButtons() % 4 == 3) {
            y += kChooserStepY;
            x = 0.0f;
        } else {
            x += kChooserStepX;
        }
    }
}

void Dialog_CHANGELEVEL::MenuActivated() {
    if (DefaultButtonId != -1) SelectButton(DefaultButtonId);
}

void Dialog_CHANGELEVEL::DispatchMessages() {
    if (InPauseMenu() && GetKey(PAUSE_KEY_START, false)) {
        CallBack_BACKGAME();
        return;
    }
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_CHANGELEVEL::CallBack_ValidOn(Button_G* button) {
    // FinishPauseDialog is called before the user value is tested, and a false result from it
    // drops the choice.
    if (!button || !FinishPauseDialog() || button->GetUserValue1() < 0) return;
    const s32 entry = button->GetUserValue1();
    if (entry >= PauseServices::NbLevelMenus()) return;
    PauseServices::ResetAdvancement();
    if (MissionDef_G* mission = PauseServices::LevelMenuMission(entry))
        if (UnLockEvents_G* unlocks = PauseServices::Unlocks()) unlocks->ForceUnlock(mission);
    PauseServices::CheckUnlock(true);
    char line[256] = {};
    // The command is stored only when the entry supplies one; the fade and the closing of the menu
    // follow either way.
    if (PauseServices::LevelMenuCommand(entry, line, sizeof line)) PauseServices::SetAfterMenuCommand(0, line);
    if (GlobalInGameDatas_G* hud = Manager ? Manager->GetSharedHud() : nullptr)
        hud->StartFadeToBlack(kChooserFadeTime, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    FinishMenu();
}

void Dialog_CHANGELEVEL::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
