// The profile menu and the profile-name entry.
#include "Game/Menus/DialogsProfiles_G.h"

#include "Game/Menus/FrontEndServices_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {

// Can be null, so each user in these dialogs tests the result before touching the game.
HVBGameMgr_G* ProfileGame() { return HVBGameMgr_G::GetCurrent(); }

// Language 0 selects the Japanese name entry. Without a game the answer is false, which leads to
// the ordinary entry.
bool JapaneseLanguage() {
    const HVBGameMgr_G* game = ProfileGame();
    return game && game->GetCurrentLanguage() == 0;
}

}  // namespace

// ---- PROFILES
void Dialog_PROFILES::InitDialog() {
    Dialog_MC_Base::InitDialog();
    // A first back goes to the title screen.
    PreviousDialog = DIALOG_ID_PRESSSTART;
}

void Dialog_PROFILES::MenuActivated() { SaveKind = MC_KIND_CREATE; }

void Dialog_PROFILES::BeforeDialog() {
    // The base's BeforeDialog runs with the autosave kind; MenuActivated is what sets the create
    // kind.
    SaveKind = MC_KIND_AUTOSAVE;
    Dialog_MC_Base::BeforeDialog();
    SelectButton(LOAD);
    // No profile is loaded yet when the list comes from the title screen.
    if (Button_G* save = GetButton(SAVE)) save->SetHidden(PreviousDialog == DIALOG_ID_PRESSSTART);
}

void Dialog_PROFILES::DispatchMessages() {
    if (IsAutoCompletion()) CallBack_Create();
    struct Entry {
        s32 Id;
        void (Dialog_PROFILES::*Action)();
    };
    static const Entry kEntries[] = {{CREATE, &Dialog_PROFILES::CallBack_Create},
                                     {LOAD, &Dialog_PROFILES::CallBack_Load},
                                     {SAVE, &Dialog_PROFILES::CallBack_Save},
                                     {AUTOSAVE, &Dialog_PROFILES::CallBack_Autosave}};
    for (const Entry& e : kEntries)
        if (ClickedOn(e.Id)) {
            SoundKey(MENU_KEY_VALID);
            (this->*e.Action)();
            // One action per call: an action asks the manager for another dialog, so a second
            // entry must not run after it.
            return;
        }
}

void Dialog_PROFILES::BackPressed() {
    StopAlert();
    if (!Manager) return;
    if (PreviousDialog == DIALOG_ID_PRESSSTART)
        Manager->ChangeDialogAndEndAnim(this, PreviousDialog, true);
    else
        Manager->ChangeDialog(this, PreviousDialog, true);
}

// Both flags are set before the manager test, so the choice is kept even when no dialog can be
// opened. CallBack_Enter of the name entry reads PlayWithoutSaving later.
void Dialog_PROFILES::CallBack_ContinueWithoutSaving() {
    if (HVBGameMgr_G* game = ProfileGame()) game->AutoSave = false, game->PlayWithoutSaving = true;
    if (!Manager) return;
    if (JapaneseLanguage())
        Manager->ChangeDialog(this, DIALOG_ID_ENTERPROFILENAMEJPN, false);
    else
        Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_ENTERPROFILENAME, false);
}

void Dialog_PROFILES::CallBack_Create() {
    if (Manager)
        Manager->ChangeDialog(this, JapaneseLanguage() ? DIALOG_ID_ENTERPROFILENAMEJPN : DIALOG_ID_ENTERPROFILENAME, false);
}

void Dialog_PROFILES::CallBack_Load() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_LOAD, false);
}

void Dialog_PROFILES::CallBack_Save() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_SAVE, false);
}

void Dialog_PROFILES::CallBack_Autosave() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_AUTOSAVE, false);
}

void Dialog_PROFILES::CallBack_Delete() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_DELETE, false);
}

// ---- ENTERPROFILENAME
void Dialog_ENTERPROFILENAME::SetUpKeyboard(bool japanese) {
    SaveKind = MC_KIND_CREATE;
    Dialog_MC_Base::InitDialog();
    SetKeyPerLine(9);
    SetStyles("text_clavier", "box_opaque");
    ClearSlotButtons();
    if (japanese) {
        SetDimensions(0.605f, 0.25f, 0.05f, 0.05f, 0.005f, 0.005f);
        SetModeButton(0, Dialog_ENTERPROFILENAMEJPN::HIRAGANA);
        SetModeButton(1, Dialog_ENTERPROFILENAMEJPN::HIRAGANAVARIANT);
        for (s32 id : {26, 27, 28}) AddSlotButton(id);
        SetEraseButton(31);
        SetEnterButton(29);
        SetCaption(24, TEXT_NAME_INSTRUCTION);
    } else {
        SetDimensions(0.13f, 0.3f, 0.05f, 0.05f, 0.005f, 0.005f);
        for (s32 id : {11, 12, 13}) AddSlotButton(id);
        SetEraseButton(16);
        SetEnterButton(14);
        SetCaption(9, TEXT_NAME_INSTRUCTION);
    }
}

void Dialog_ENTERPROFILENAME::InitDialog() {
    SetUpKeyboard(false);
    // The direct base is the Japanese input string; its InitDialog is bypassed here and runs only
    // for the Japanese form.
    Dialog_INPUTSTRING::InitDialog();
}

void Dialog_ENTERPROFILENAMEJPN::InitDialog() {
    SetUpKeyboard(true);
    Dialog_INPUTSTRINGJPN::InitDialog();
}

void Dialog_ENTERPROFILENAME::BeforeDialog() {
    Dialog_INPUTSTRINGJPN::BeforeDialog();
    // Without a game SelectedSlot keeps its earlier value.
    if (const HVBGameMgr_G* game = ProfileGame()) SelectedSlot = game->GetFileIdToLoad();
}

void Dialog_ENTERPROFILENAME::BackPressed() {
    if (!Manager) return;
    if (PreviousDialog == DIALOG_ID_PRESSSTART)
        Manager->ChangeDialogAndEndAnim(this, PreviousDialog, true);
    else
        Manager->ChangeDialogWithoutTransition(this, PreviousDialog, true);
}

void Dialog_ENTERPROFILENAME::CallBack_ContinueAfterCreation() {
    // Set to idle before the manager test, so the operation ends even when no dialog change can
    // follow.
    CurrentOperation = MC_OP_IDLE;
    if (!Manager) return;
    if (PreviousDialog == DIALOG_ID_PRESSSTART)
        Manager->ChangeDialogAndStartAnim(this, DIALOG_ID_MAINMENUFIRST, false);
    else
        Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_MAINMENUFIRST, false);
}

// The result is the text id of the refusal, or 0 to accept. Only an empty name is refused; a
// single space has length 1 and passes.
s32 Dialog_ENTERPROFILENAME::IsWordNotAllowed() { return Text.StrLen() == 0 ? TEXT_NAME_EMPTY : 0; }

void Dialog_ENTERPROFILENAME::CopyNameToProfile() {
    HVBGameMgr_G* game = ProfileGame();
    if (!game) return;
    // Bounded by the profile's field and cut at a character boundary; the typed text is whole
    // characters of valid UTF-8 (SetText and AppendText refuse anything else).
    char name[Name::SIZE];
    // Text that fails the UTF-8 check is stored as an empty name.
    CopyBoundedUTF8(name, Name::SIZE, IsValidUTF8(Text.Get()) ? Text.Get() : "");
    game->GetHeader().ProfileName.Set(name);
}

void Dialog_ENTERPROFILENAME::CallBack_Enter() {
    // The automatic run needs a name that is not empty, or the test below would stop it here.
    if (IsAutoCompletion()) SetText("ZUT");
    const s32 refusal = IsWordNotAllowed();
    if (refusal != 0) {
        SetInfoText(refusal);
        // Leaving before the copy keeps the profile's earlier name when the typed one is refused.
        return;
    }
    CopyNameToProfile();
    const HVBGameMgr_G* game = ProfileGame();
    // The flag alone is not enough: from a previous dialog other than the title screen or the load
    // list, the name still leads to the slot list of CREATE.
    if (game && game->PlayWithoutSaving && (PreviousDialog == DIALOG_ID_PRESSSTART || PreviousDialog == DIALOG_ID_LOAD)) {
        // A profile that is never written.
        CallBack_FakeSave();
        // Called directly because no real creation runs: it sets the operation to idle and opens
        // the first main menu, skipping the slot list.
        CallBack_ContinueAfterCreation();
        return;
    }
    if (!Manager) return;
    if (PreviousDialog == DIALOG_ID_PRESSSTART)
        Manager->ChangeDialogAndStartAnim(this, DIALOG_ID_CREATE, false);
    else
        Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_CREATE, false);
}

// The two kana mode buttons are handled here and never reach the base; any other button, or null,
// is passed on.
void Dialog_ENTERPROFILENAMEJPN::CallBack_ValidOn(Button_G* button) {
    if (button && (button->GetId() == HIRAGANA || button->GetId() == HIRAGANAVARIANT)) {
        const s32 mode = button->GetId() == HIRAGANA ? 0 : 1;
        SelectKanaMode(mode);
        ChangeState(DIAL_CLOSING);
        // The keyboard's first value follows the mode: button 33 gives mode 0 and 0.605, the same
        // as in SetUpKeyboard, and button 34 gives mode 1 and 0.505. The other values stay equal.
        SetDimensions(mode == 0 ? 0.605f : 0.505f, 0.25f, 0.05f, 0.05f, 0.005f, 0.005f);
        return;
    }
    Dialog_INPUTSTRINGJPN::CallBack_ValidOn(button);
}
