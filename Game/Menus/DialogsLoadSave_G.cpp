// The slot lists (load, save, delete, create, the autosave switch) and the in-game save.
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

// Lets the player pick one of four save slots and starts a load, save, creation or deletion, and
// also runs the in-game save, which needs no choice. InitDialog gives each dialog its operation
// kind, BeforeDialog prepares what is shown, and DispatchMessages then turns clicks into
// operations that the shared base carries out. When an operation ends or the memory changes, the
// retry and continue callbacks repeat it or leave the dialog. The game manager's file id ties the
// dialogs together: SAVE, CREATE and ENABLEAUTOSAVE write it, while the opening selection and the
// in-game save read it.
const SlotListIds_G kSlotListLoad = {597, 601, 602, {610, 607, 604}, {611, 608, 605}, {609, 606, 603}};
// Each table's ids are those of the table above plus 19, so the first id runs 597, 616, 635, 654,
// 673. An id changed in one table breaks that pattern, and it must still match the button in the
// menu script.
const SlotListIds_G kSlotListSave = {616, 620, 621, {629, 626, 623}, {630, 627, 624}, {628, 625, 622}};
const SlotListIds_G kSlotListDelete = {635, 639, 640, {648, 645, 642}, {649, 646, 643}, {647, 644, 641}};
const SlotListIds_G kSlotListCreate = {654, 658, 659, {667, 664, 661}, {668, 665, 662}, {666, 663, 660}};
const SlotListIds_G kSlotListEnableAutosave = {673, 677, 678, {686, 683, 680}, {687, 684, 681}, {685, 682, 679}};

namespace {

HVBGameMgr_G* SlotListGame() { return HVBGameMgr_G::GetCurrent(); }

// The operation kind and the base's button ids of one list.
void SetUpList(Dialog_MC_Base& d, s32 kind, const SlotListIds_G& ids) {
    d.SetSaveKind(kind);
    d.SetButtonsIds(ids.Title, ids.Time, ids.Points, ids.Completion);
}

// The slot of a validated button (0 to 3), -1 for any other button.
s32 SlotOf(const Button_G* button, s32 firstSlot) {
    if (!button) return -1;
    // Slot buttons must have consecutive ids, since the slot is only the distance from the first
    // one: first id + 2 gives slot 2, while first id + 4 or any lower id gives -1.
    const s32 slot = button->GetId() - firstSlot;
    return slot >= 0 && slot <= 3 ? slot : -1;
}

s32 SlotListStatus(const Dialog_MC_Base& d) {
    const MemoryCardManager_C* cards = d.GetSlotManager();
    return cards ? cards->GetMemoryCardStatus() : -1;
}

}  // namespace

// On opening, the slot of the current file id, else the most recent save, else slot 0.
static void SelectOpeningSlot(Dialog_MC_Base& d, s32 firstSlot) {
    const HVBGameMgr_G* game = SlotListGame();
    s32 slot = game ? game->GetFileIdToLoad() : -1;
    // Each source is used only when it lies in 0 to 3. With a file id of -1 and a last saved slot
    // of 2, slot 2 opens; if both are out of range slot 0 does, so the id selected below is always
    // that of a slot button.
    if (slot < 0 || slot > 3) slot = d.LastSavedSlot();
    if (slot < 0 || slot > 3) slot = 0;
    d.SelectButton(firstSlot + slot);
    d.SetSelectedSlot(slot);
    d.InitializeDisplay();
}

// ---- LOAD
void Dialog_LOAD::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetUpList(*this, MC_KIND_LOAD, kSlotListLoad);
}

void Dialog_LOAD::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    SeenStatus = SlotListStatus(*this);
    SelectOpeningSlot(*this, kSlotListLoad.FirstSlot);
}

void Dialog_LOAD::DispatchMessages() {
    Dialog_MC_Base::DispatchMessages();
    // The status is compared every frame with the one last handled, so the directory is read again
    // on a change and not continuously.
    if (McMgr && SlotListStatus(*this) != SeenStatus) {
        // A removed or changed memory: its directory read again at once.
        McMgr->ForceInfoDirectory();
        McMgr->GetInfoDirectory();
        // Sampled after the read, so that a status altered by the read itself is not taken for
        // another change on the next frame.
        SeenStatus = SlotListStatus(*this);
        UpdateButtons();
    }
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_LOAD::CallBack_ValidOn(Button_G* button) {
    const s32 slot = SlotOf(button, kSlotListLoad.FirstSlot);
    // Buttons that are not slots end here, after their key sound has already played in
    // DispatchMessages.
    if (slot < 0) return;
    SelectedSlot = slot;
    CallBack_LoadGame();
}

void Dialog_LOAD::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

// The retry goes by the button selected now, not by the slot stored earlier; with no slot button
// selected it does nothing.
void Dialog_LOAD::CallBack_RetryAfterMCChanged() { CallBack_ValidOn(GetSelectedButton()); }

void Dialog_LOAD::CallBack_ContinueWithoutSaving() {
    // The comma keeps both assignments under the one condition. Automatic saving is turned off
    // together with the choice to play without saving, and the game then goes on as it would after
    // a load.
    if (HVBGameMgr_G* game = SlotListGame()) game->PlayWithoutSaving = true, game->AutoSave = false;
    CallBack_AfterLoading();
}

// ---- SAVE
bool Dialog_SAVE::IsWholeSaveMenu(s32 menuType) {
    // These are the menus where validating a slot writes the whole game; in any other menu
    // CallBack_ValidOn updates only the extras.
    return menuType == MenuManager_G::MENU_MISSIONSUCCESS || menuType == MenuManager_G::MENU_LEVELSUCCESS ||
           menuType == MenuManager_G::MENU_SAVE || menuType == MenuManager_G::MENU_GAMEWON;
}

void Dialog_SAVE::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetUpList(*this, MC_KIND_SAVE, kSlotListSave);
}

void Dialog_SAVE::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    SeenStatus = SlotListStatus(*this);
    // ENABLEAUTOSAVE runs this same opening, so the first slot is asked for through GetIdFirstSlot
    // and not read from the SAVE table.
    SelectOpeningSlot(*this, GetIdFirstSlot());
}

void Dialog_SAVE::DispatchMessages() {
    Dialog_MC_Base::DispatchMessages();
    if (McMgr && SlotListStatus(*this) != SeenStatus) {
        UpdateAccording2MCStatus();
        SeenStatus = SlotListStatus(*this);
    }
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_SAVE::CallBack_ValidOn(Button_G* button) {
    const s32 slot = SlotOf(button, kSlotListSave.FirstSlot);
    if (slot < 0) return;
    SelectedSlot = slot;
    // Stored before the operation starts: the next LOAD or SAVE list opens on this slot, and
    // SAVEINGAME later saves to it without asking.
    if (HVBGameMgr_G* game = SlotListGame()) game->SetFileIdToLoad(slot);
    if (Manager && IsWholeSaveMenu(Manager->GetCurrentMenu())) {
        CallBack_SaveGame();
    } else {
        // The front end's profile menu: the extras and shop part only.
        SaveKind = MC_KIND_EXTRAS;
        CallBack_UpdateExtras();
    }
}

void Dialog_SAVE::BackPressed() {
    if (!Manager) return;
    // The save menu holds nothing to go back to, so leaving the list closes it; in the other menus
    // the previous dialog returns.
    if (Manager->GetCurrentMenu() == MenuManager_G::MENU_SAVE)
        FinishMenu();
    else
        Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_SAVE::CallBack_RetryAfterMCChanged() { CallBack_ValidOn(GetSelectedButton()); }

void Dialog_SAVE::CallBack_ContinueAfterSave() {
    CurrentOperation = MC_OP_IDLE;
    // The qualified call runs SAVE's own BackPressed even on an object of a derived class, whose
    // override could lead elsewhere.
    Dialog_SAVE::BackPressed();
}

// ---- ENABLEAUTOSAVE
void Dialog_ENABLEAUTOSAVE::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetUpList(*this, MC_KIND_SAVE, kSlotListEnableAutosave);
}

void Dialog_ENABLEAUTOSAVE::BeforeDialog() { Dialog_SAVE::BeforeDialog(); }

void Dialog_ENABLEAUTOSAVE::CallBack_ValidOn(Button_G* button) {
    const s32 slot = SlotOf(button, kSlotListEnableAutosave.FirstSlot);
    if (slot < 0) return;
    SelectedSlot = slot;
    if (HVBGameMgr_G* game = SlotListGame()) game->SetFileIdToLoad(slot);
    // Unlike SAVE, this writes the extras part whichever menu is open.
    SaveKind = MC_KIND_EXTRAS;
    CallBack_UpdateExtras();
}

void Dialog_ENABLEAUTOSAVE::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_ENABLEAUTOSAVE::CallBack_RetryAfterMCChanged() { CallBack_ValidOn(GetSelectedButton()); }

void Dialog_ENABLEAUTOSAVE::CallBack_ContinueAfterSave() {
    CurrentOperation = MC_OP_IDLE;
    // A finished save leads to the profiles page, whereas the back key returns to whichever dialog
    // came before.
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_PROFILES, true);
}

// ---- CREATE
void Dialog_CREATE::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetUpList(*this, MC_KIND_CREATE, kSlotListCreate);
}

void Dialog_CREATE::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    SeenStatus = SlotListStatus(*this);
    // CREATE opens on slot 0 every time, ignoring the file id and the last save. The selected
    // button and SelectedSlot are set as a pair and must name the same slot.
    SelectButton(kSlotListCreate.FirstSlot);
    SelectedSlot = 0;
    InitializeDisplay();
}

void Dialog_CREATE::DispatchMessages() {
    Dialog_MC_Base::DispatchMessages();
    if (McMgr && SlotListStatus(*this) != SeenStatus) {
        UpdateAccording2MCStatus();
        SeenStatus = SlotListStatus(*this);
    }
    // The automatic play-through creates in slot 0.
    if (IsAutoCompletion() && CurrentOperation == MC_OP_IDLE) {
        // Runs only while no operation is under way, so a creation in progress is not started
        // again each frame. The return keeps a click in the same frame from validating a second
        // time.
        CallBack_ValidOn(GetButton(kSlotListCreate.FirstSlot));
        return;
    }
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_CREATE::CallBack_ValidOn(Button_G* button) {
    const s32 slot = SlotOf(button, kSlotListCreate.FirstSlot);
    if (slot < 0) return;
    SelectedSlot = slot;
    // The new game's slot becomes the current file id before the creation starts, so later in-game
    // saves go to it.
    if (HVBGameMgr_G* game = SlotListGame()) game->SetFileIdToLoad(slot);
    CallBack_CreateGame();
}

void Dialog_CREATE::BackPressed() {
    if (Manager) Manager->ChangeDialogWithoutTransition(this, PreviousDialog, true);
}

void Dialog_CREATE::CallBack_RetryAfterMCChanged() { CallBack_ValidOn(GetSelectedButton()); }

void Dialog_CREATE::CallBack_ContinueWithoutSaving() {
    Dialog_MC_Base::CallBack_ContinueWithoutSaving();
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_MAINMENUFIRST, false);
}

void Dialog_CREATE::CallBack_ContinueAfterCreation() {
    Dialog_MC_Base::CallBack_ContinueAfterCreation();
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_MAINMENUFIRST, false);
}

void Dialog_CREATE::CallBack_ContinueAfterSave() {
    // A save made from here goes on to the autosave question, while a creation, or the choice to
    // play without saving, goes straight to the main menu.
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_AUTOSAVE, true);
}

void Dialog_CREATE::CallBack_CancelDatasCreation() { Dialog_MC_Base::CallBack_CancelDatasCreation(); }

// ---- DELETE
void Dialog_DELETE::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetUpList(*this, MC_KIND_DELETE, kSlotListDelete);
}

void Dialog_DELETE::MenuActivated() { SelectButton(kSlotListDelete.FirstSlot); }

void Dialog_DELETE::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    InitializeDisplay();
}

void Dialog_DELETE::DispatchMessages() {
    Dialog_MC_Base::DispatchMessages();
    if (GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        // The operation is set before the delete call, and the retry below repeats the same two
        // steps in the same order.
        CurrentOperation = MC_OP_DELETE;
        CallBack_OKDelete();
    }
}

void Dialog_DELETE::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_DELETE::CallBack_RetryAfterMCChanged() {
    CurrentOperation = MC_OP_DELETE;
    CallBack_OKDelete();
}

// ---- SAVEINGAME
void Dialog_SAVEINGAME::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SaveKind = MC_KIND_INGAME;
}

void Dialog_SAVEINGAME::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    FrontEnd().ReadSaveDirectory(false);
    if (McMgr) McMgr->GetInfoDirectory();
    // Cleared on each opening, which is what lets DispatchMessages save once more; without it a
    // second opening would do nothing.
    Started = 0;
}

void Dialog_SAVEINGAME::DispatchMessages() {
    // One save per opening (and one per retry).
    if (Started) return;
    // Set before the save starts, so the following frames return at once while the save runs.
    Started = 1;
    if (const HVBGameMgr_G* game = SlotListGame()) SelectedSlot = game->GetFileIdToLoad();
    CallBack_AutoSaveGame();
}

void Dialog_SAVEINGAME::CallBack_RetryAfterMCChanged() {
    // The retry starts the save again (the opening's own was spent).
    Started = 0;
    // Called directly, so the new save starts now and not on the next frame, with its slot read
    // again from the file id.
    DispatchMessages();
}

void Dialog_SAVEINGAME::CallBack_ContinueAfterSave() {
    CurrentOperation = MC_OP_IDLE;
    FinishMenu();
}
