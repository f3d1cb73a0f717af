// The main menu and the two debug lists it reaches: the video chooser and the demo-level chooser.
#include <cstdio>

#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/DialogsFrontEnd_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

// ---- MAINMENUFIRST
void Dialog_MAINMENUFIRST::InitDialog() { Dialog_MC_Base::InitDialog(); }

void Dialog_MAINMENUFIRST::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    FrontEnd().PlayerNotWanted(1);
    // Puts the launch origin back to the story each time the menu opens, since a tutorial replay
    // sets it to another value.
    FrontEnd().SetMissionLaunchedFrom(FRONTEND_LAUNCH_STORY);
    // Asked again at each opening, so the replay entry becomes available once the tutorial has
    // been won.
    if (Button_G* replay = GetButton(REPLAYTUTO)) replay->SetAvailable(FrontEnd().IsTutorialWon());
}

void Dialog_MAINMENUFIRST::MenuActivated() { SelectButton(CONTINUE); }

void Dialog_MAINMENUFIRST::DispatchMessages() {
    if (IsAutoCompletion()) CallBack_Start();
    struct Entry {
        s32 Id;
        void (Dialog_MAINMENUFIRST::*Action)();
    };
    // One row per button: an entry added to the menu does nothing until it has a row here. When
    // several are clicked in one frame, the first row wins.
    static const Entry kEntries[] = {
        {START, &Dialog_MAINMENUFIRST::CallBack_Start},       {QUITPS2DEMO, &Dialog_MAINMENUFIRST::CallBack_QuitPs2Demo},
        {QUIT, &Dialog_MAINMENUFIRST::CallBack_Quit},         {OPTIONS, &Dialog_MAINMENUFIRST::CallBack_Options},
        {REPLAYTUTO, &Dialog_MAINMENUFIRST::CallBack_ReplayTutorial},
        {EXTRAS, &Dialog_MAINMENUFIRST::CallBack_Extras},     {CONTINUE, &Dialog_MAINMENUFIRST::CallBack_Continue},
        {INFOS, &Dialog_MAINMENUFIRST::CallBack_Commands},
    };
    for (const Entry& e : kEntries)
        if (ClickedOn(e.Id)) {
            SoundKey(MENU_KEY_VALID);
            (this->*e.Action)();
            // Leaves after one action, so neither a second entry nor a debug sequence is handled
            // in a frame where the action may already have changed the dialog.
            return;
        }
    if (!Manager) return;
    // The debug sequences (they answer only with the debug tools on).
    if (Manager->KeysForCheatMode(1, 4, 4, -1)) Manager->ChangeDialog(this, DIALOG_ID_CHANGELEVEL, false);
    // The key lists differ in length and each is closed by -1; a new sequence needs that end mark
    // too.
    if (Manager->KeysForCheatMode(0, 2, 1, 3, -1)) Manager->RunLine("SetAutoCompletion", true);
    if (Manager->KeysForCheatMode(0, 1, 0, 2, -1)) Manager->RunLine("displayfps", true);
}

void Dialog_MAINMENUFIRST::CallBack_Options() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_OPTIONSMAIN, false);
}

void Dialog_MAINMENUFIRST::CallBack_Commands() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_COMMANDS, false);
}

void Dialog_MAINMENUFIRST::CallBack_Extras() {
    if (!Manager) return;
    ChangeState(DIAL_CLOSING);
    Manager->SetOldDialog(this);
    // No target dialog is named here: this one closes, stays known to the manager as the old
    // dialog, and the manager's waiting state takes over the change.
    Manager->ChangeState(MenuManager_G::MENUSTATE_SWAPWAIT);
}

void Dialog_MAINMENUFIRST::CallBack_QuitPs2Demo() {
    if (!Manager) return;
    Manager->SetOldDialog(this);
    ChangeState(DIAL_CLOSING);
    // The same hand-over as for the extras, but with the manager left in its splash wait state.
    Manager->ChangeState(MenuManager_G::MENUSTATE_SPLASHWAIT);
}

void Dialog_MAINMENUFIRST::CallBack_Quit() {
    MsgBoxParam box;
    box.SetType(MSGBOX_YESNO);
    box.TTYes = TEXT_YES;
    box.TTNo = TEXT_NO;
    box.TTContinue = -1;
    box.MessageTextId = TEXT_QUIT_QUESTION;
    box.Text.Empty();
    // The box opens on No, so validating it by reflex keeps the game running.
    box.DefaultOnYes = false;
    // The cast turns a member of this class into the general dialog callback type. It may only be
    // called on a Dialog_MAINMENUFIRST, which holds because this dialog opens the box itself.
    box.Yes = static_cast<DialogCallback>(&Dialog_MAINMENUFIRST::Quit);
    StartMsgBox(box);
}

void Dialog_MAINMENUFIRST::Quit() {
    if (Manager) Manager->RunLine("exit", false);
}

void Dialog_MAINMENUFIRST::CallBack_Continue() {
    if (Manager) Manager->StopCurrentVoice();
    // The last save must be in place before CallBack_LaunchGame, which starts from the loaded
    // state. Without a game manager the launch still goes ahead.
    if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) game->LoadLastSavedBuffer();
    FrontEnd().SetMissionLaunchedFrom(FRONTEND_LAUNCH_STORY);
    CallBack_LaunchGame();
}

void Dialog_MAINMENUFIRST::CallBack_ReplayTutorial() {
    FrontEndServices_G& fe = FrontEnd();
    fe.SetMissionLaunchedFrom(FRONTEND_LAUNCH_TUTORIAL_REPLAY);
    // When the missions cannot be reset, nothing further happens: the voice goes on, no command is
    // stored and the menu stays open.
    if (!fe.ResetTutorialMissions()) return;
    if (Manager) Manager->StopCurrentVoice();
    fe.RefillPlayerHealth();
    // Only stored here; it runs once the menu has closed, so FinishMenu below is what sets the
    // level change going.
    fe.SetAfterMenuCommand(0, "PlayLevel VQ P_KAVO");
    // Without a shared HUD the fade does nothing.
    if (GlobalInGameDatas_G* hud = Manager ? Manager->GetSharedHud() : nullptr)
        hud->StartFadeToBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    FinishMenu();
}

// ---- CHOOSEMPEG
void Dialog_CHOOSEMPEG::InitDialog() {
    FrontEndServices_G& fe = FrontEnd();
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_changelevel")) : -1;
    const s32 boxStyle = Manager ? Manager->GetStyleBoxIdByName(Name_Z("box_changelevel")) : -1;
    f32 x = 0.15f, y = 0.25f;
    for (s32 i = 0; i < fe.GetNbVideos(); ++i) {
        Button_G* b = AddButton(FIRST_BUTTON + i);
        // The first button that cannot be added ends the list, and the videos after it get none.
        if (!b) break;
        const char* name = fe.GetVideoName(i);
        b->SetAddText(name ? name : "");
        b->SetSelectable(true);
        b->SetTextStyle(textStyle);
        b->SetBoxStyle(boxStyle);
        b->SetPosAndSize(x, y, 0.245f, 0.06f);
        // Keeps the video's index on the button, from which CallBack_ValidOn finds the name again.
        b->SetUserValue1(i);
        x += 0.25f;
        // Three columns at x 0.15, 0.40 and 0.65, then a new row 0.08 lower. Video 4 thus stands
        // in the middle of the second row, at x 0.40 and y 0.33.
        if (i % 3 == 2) {
            x = 0.15f;
            y += 0.08f;
        }
    }
}

void Dialog_CHOOSEMPEG::MenuActivated() { SelectButton(FIRST_BUTTON); }

void Dialog_CHOOSEMPEG::DispatchMessages() {
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_CHOOSEMPEG::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_MAINMENUFIRST, true);
}

void Dialog_CHOOSEMPEG::CallBack_ValidOn(Button_G* button) {
    if (!button || button->GetUserValue1() < 0 || !Manager) return;
    const char* name = FrontEnd().GetVideoName(button->GetUserValue1());
    // A video without a name still has a button, with empty text, but validating it does nothing.
    if (!name) return;
    char line[64];
    // The buffer holds 63 characters and the fixed words take 22, so names of up to 41 characters
    // fit; the end of the line is cut off beyond that.
    std::snprintf(line, sizeof line, "ChoosePlayMovie %s FALSE", name);
    Manager->RunLine(line, true);
}

// ---- CHANGELEVELDEMO
void Dialog_CHANGELEVELDEMO::InitDialog() {
    FrontEndServices_G& fe = FrontEnd();
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_medium")) : -1;
    for (s32 i = 0; i < fe.GetNbDemoLevels(); ++i) {
        Button_G* b = AddButton(FIRST_BUTTON + i);
        if (!b) break;
        const char* text = fe.GetDemoLevelText(i);
        b->SetAddText(text ? text : "");
        b->SetSelectable(true);
        b->SetTextStyle(textStyle);
        // A single column with 0.01 between buttons: the third level, index 2, stands at y 0.6 and
        // ends at 0.69.
        b->SetPosAndSize(0.0f, 0.4f + 0.1f * static_cast<f32>(i), 0.5f, 0.09f);
        b->SetUserValue1(i);
    }
}

void Dialog_CHANGELEVELDEMO::MenuActivated() { SelectButton(FIRST_BUTTON); }

void Dialog_CHANGELEVELDEMO::DispatchMessages() {
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_CHANGELEVELDEMO::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_MAINMENUFIRST, true);
}

void Dialog_CHANGELEVELDEMO::CallBack_ValidOn(Button_G* button) {
    if (!button || button->GetUserValue1() < 0) return;
    const s32 i = button->GetUserValue1();
    FrontEndServices_G& fe = FrontEnd();
    char line[96];
    // The command is formed before any progress is touched, so a level without a usable command
    // leaves the player's advancement as it was.
    if (!fe.GetDemoLevelCommand(i, line, sizeof line)) return;
    // The order matters: the reset comes first because it would undo the forced unlock, and the
    // unlock rules are then checked against the final state.
    fe.ResetAdvancement();
    fe.ForceUnlockDemoLevel(i);
    fe.CheckUnlock(true);
    fe.SetAfterMenuCommand(0, line);
    if (GlobalInGameDatas_G* hud = Manager ? Manager->GetSharedHud() : nullptr)
        hud->StartFadeToBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    // Goes into the second buffer, so it does not replace the level's own command in buffer 0.
    fe.SetAfterMenuCommand(1, "ChoosePlayMovie\tRCONPS");
    fe.SetMissionLaunchedFrom(FRONTEND_LAUNCH_STORY);
    // Comes last, since closing the menu is what releases the stored commands.
    FinishMenu();
}
