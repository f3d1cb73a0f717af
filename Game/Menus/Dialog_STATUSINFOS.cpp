// The pause menu's status page (the level status, the objectives, the controls) and the controls
// page itself.
#include "Game/Items/IT_Condition.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Platform/OS/OS.h"

// Runs the status page, which opens the level status, the objectives or the controls, and offers
// only what the current game can show. HasObjectiveToShow asks the same kinds of source as the
// objectives page but needs only a yes or no, so it drops the brief's text and picture.
// MenuActivated turns the answers into available buttons and a first selection, and the callbacks
// change dialog through the manager.
bool Dialog_STATUSINFOS::HasObjectiveToShow() {
    const MissionManager_G* missions = PauseServices::Missions();
    if (missions && missions->GetMissionWithObjectif()) return true;
    if (IT_Condition* conditions = IT_Condition::Get())
        if (conditions->GetFirstUnhidedConditionName(Name_Z("BRIEFING"))) return true;
    s32 textId = -1;
    Name_Z picture;
    return PauseServices::FirstValidBrief(textId, picture);
}

void Dialog_STATUSINFOS::MenuActivated() {
    Button_G* status = GetButton(STATUS_LEVELSTATUS);
    Button_G* objectives = GetButton(STATUS_OBJECTIVES);
    Button_G* commands = GetButton(STATUS_COMMANDS);
    const s32 launcher = PauseServices::Launcher();
    bool statusOn = false, objectivesOn = false;
    // Launchers 1 and 2 get neither the level status nor the objectives, which leaves the controls
    // as the only possible entry.
    if (launcher == 1 || launcher == 2) {
        if (objectives) objectives->SetAvailable(false);
        if (status) status->SetAvailable(false);
    } else {
        statusOn = true;
        if (status) status->SetAvailable(true);
        SelectButton(STATUS_LEVELSTATUS);
        // An advancement of 1 or more turns the objectives off, even if a source still has one.
        // The comparison comes first, so the search is skipped then.
        objectivesOn = PauseServices::LogicAdvancement() < 1.0f && HasObjectiveToShow();
        if (objectives) objectives->SetAvailable(objectivesOn);
        if (objectivesOn && !statusOn) SelectButton(STATUS_OBJECTIVES);
    }
    const bool commandsOn = PadsRequired() < 2;
    if (commands) commands->SetAvailable(commandsOn);
    // The controls are selected only when nothing above them is available and fewer than two pads
    // are required.
    if (!objectivesOn && !statusOn && commandsOn) SelectButton(STATUS_COMMANDS);
}

void Dialog_STATUSINFOS::BeforeDialog() {
    // The selection is read after the base setup, so the report names the button chosen by then.
    Dialog_PAUSE::BeforeDialog();
    const Button_G* selected = GetSelectedButton();
    OSReport("Pause menu: status page, button %d selected\n", static_cast<int>(selected ? selected->GetId() : -1));
}

void Dialog_STATUSINFOS::DispatchMessages() {
    // Start is handled first and ends the call, so a click in the same frame cannot also change
    // the page.
    if (InPauseMenu() && GetKey(PAUSE_KEY_START, false)) {
        CallBack_BACKGAME();
        return;
    }
    if (ClickedOn(STATUS_LEVELSTATUS)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_LEVELSTATUS();
    } else if (ClickedOn(STATUS_OBJECTIVES)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_OBJECTIVES();
    } else if (ClickedOn(STATUS_COMMANDS)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_COMMANDS();
    }
}

void Dialog_STATUSINFOS::CallBack_LEVELSTATUS() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_LEVELSTATUS, false);
}

void Dialog_STATUSINFOS::CallBack_OBJECTIVES() {
    // The objectives read the briefing: they open only once it has loaded.
    LevelData_G* level = PauseServices::CurrentLevelData();
    if (level && !level->IsMissionBriefingLoaded()) return;
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_OBJECTIVES, false);
}

void Dialog_STATUSINFOS::CallBack_COMMANDS() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_COMMANDS, false);
}

void Dialog_STATUSINFOS::BackPressed() {
    // Goes back to the dialog this page was opened from, without touching the briefing, since the
    // pause menu stays open.
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

// Like the status page, it only changes dialog; the briefing is released when the pause itself
// ends.
void Dialog_COMMANDS::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
