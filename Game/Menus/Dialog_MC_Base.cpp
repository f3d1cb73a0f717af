// Dialog_MC_Base: the fields, Dialog_G's slots, the message boxes and progress boxes every chain
// opens, and the continuations shared by the save kinds.
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/MenuManager_G.h"

u8 Dialog_MC_Base::Saved = 0;

namespace {
// Takes the pointer by reference to null it, so Remove, InitDialog and the destructor can each
// free the same array without a double free.
void FreeIds(s32*& ids) {
    if (ids) Z_Free(ids);
    ids = nullptr;
}

// Copies exactly three ids, so a non-null source must hold at least three. A null source or a
// refused allocation gives null, which readers of the arrays must expect.
s32* CopyIds(const s32* from) {
    if (!from) return nullptr;
    s32* ids = static_cast<s32*>(Z_ALLOC(3 * sizeof(s32), "Dialog_MC_Base"));
    if (ids) std::memcpy(ids, from, 3 * sizeof(s32));
    return ids;
}
}  // namespace

Dialog_MC_Base::~Dialog_MC_Base() {
    FreeIds(TimeButtons);
    FreeIds(MoneyButtons);
    FreeIds(CompletionButtons);
}

void Dialog_MC_Base::Remove() {
    FreeIds(TimeButtons);
    FreeIds(MoneyButtons);
    FreeIds(CompletionButtons);
    Dialog_G::Remove();
}

void Dialog_MC_Base::DispatchMessages() {
    if (GetIdFirstSlot() == -1) return;
    // With a first slot id of 100, selecting button 102 gives slot 2. A button outside the slot
    // range gives a number that SlotInfo answers with null, and with nothing selected the previous
    // slot is kept.
    if (Button_G* b = GetSelectedButton()) SelectedSlot = b->GetId() - GetIdFirstSlot();
    UpdateButtons();
}

void Dialog_MC_Base::InitDialog() {
    Dialog_G::InitDialog();
    CurrentOperation = MC_OP_IDLE;
    TitleButtonId = 0;
    FreeIds(TimeButtons);
    FreeIds(MoneyButtons);
    FreeIds(CompletionButtons);
    LastMCStatus = -1;
}

void Dialog_MC_Base::BeforeDialog() {
    Dialog_G::BeforeDialog();
    // A manager bound earlier through SetSlotManager stays when the game has none to offer.
    if (MemoryCardManager_C* found = FindSlotManager()) McMgr = found;
    ProgressTimer = 0.0f;
    LastMCStatus = -1;
    SelectedSlot = -1;
}

void Dialog_MC_Base::SetButtonsIds(s32 titleId, const s32* timeIds, const s32* moneyIds, const s32* completionIds) {
    TitleButtonId = titleId;
    // The old arrays are freed before the copies are made, so the ids passed in must not be this
    // dialog's own arrays.
    FreeIds(TimeButtons);
    FreeIds(MoneyButtons);
    FreeIds(CompletionButtons);
    TimeButtons = CopyIds(timeIds);
    MoneyButtons = CopyIds(moneyIds);
    CompletionButtons = CopyIds(completionIds);
}

HVBGameMgr_G* Dialog_MC_Base::GameMgr() { return HVBGameMgr_G::GetCurrent(); }

bool Dialog_MC_Base::AutosaveOn() const {
    const HVBGameMgr_G* game = GameMgr();
    return game && game->AutoSave;
}

const FILEINFOS* Dialog_MC_Base::SlotInfo(s32 slot) const {
    // Callers must test for null: it stands for no manager as well as for a slot outside 0 to
    // NbSlots - 1, including the -1 of no selection.
    if (!McMgr || slot < 0 || slot >= MemoryCardManager_C::NbSlots) return nullptr;
    return &McMgr->GetSlotInfo(slot);
}

s32 Dialog_MC_Base::Rescan() {
    // Without a manager the callers see the same status as for a missing medium.
    if (!McMgr) return MC_STATUS_NOCARD;
    McMgr->ForceInfoDirectory();
    return McMgr->GetInfoDirectory();
}

// ---- boxes ----

void Dialog_MC_Base::OpenBox(MSBBOX_TYPE type, s32 textId, DialogCallback yes, DialogCallback no,
                             DialogUpdateCallback update, DialogCallback autoAction) {
    MsgBoxParam param;
    param.MessageTextId = textId;
    param.SetType(type);
    param.Yes = yes, param.No = no, param.Update = update;
    StartMsgBox(param);
    // The play-through closes every box but a progress box at once and takes its default.
    if (type != MSGBOX_WAIT && IsAutoCompletion()) {
        // Closed before the default action runs, because that action may open the next box of the
        // chain, which a later stop would close instead. A null action just closes the box.
        StopMsgBox();
        if (autoAction) (this->*autoAction)();
    }
}

void Dialog_MC_Base::OpenTextBox(MSBBOX_TYPE type, const char* text, DialogCallback yes, DialogCallback no,
                                 DialogUpdateCallback update, DialogCallback autoAction) {
    MsgBoxParam param;
    param.SetType(type);
    // A null text becomes an empty message.
    param.Text.StrCpy(text ? text : "");
    param.Yes = yes, param.No = no, param.Update = update;
    StartMsgBox(param);
    // The play-through closes every box but a progress box at once and takes its default.
    if (type != MSGBOX_WAIT && IsAutoCompletion()) {
        StopMsgBox();
        if (autoAction) (this->*autoAction)();
    }
}

void Dialog_MC_Base::OpenProgress(s32 textId, DialogUpdateCallback update) {
    ProgressTimer = 0.0f;
    // OperationEnded sets this flag again, so each chain that opens a progress box has to reach it
    // when the operation ends.
    if (Manager) Manager->SetMemoryOperationFinished(false);
    // The wait type is exempt from the play-through's immediate closing, so the update handler
    // always gets to run the operation to its end.
    OpenBox(MSGBOX_WAIT, textId, nullptr, nullptr, update, nullptr);
}

void Dialog_MC_Base::OpenProgressText(const char* text, DialogUpdateCallback update) {
    ProgressTimer = 0.0f;
    if (Manager) Manager->SetMemoryOperationFinished(false);
    OpenTextBox(MSGBOX_WAIT, text, nullptr, nullptr, update, nullptr);
}

bool Dialog_MC_Base::ProgressDue(f32 dt, f32 minTime) {
    // The call that reaches the minimum still answers false: with a minimum of 2.0, a timer at
    // 1.99 and a dt of 0.02, the timer becomes 2.01 and only the next call answers true.
    if (ProgressTimer < minTime) {
        ProgressTimer += dt;
        return false;
    }
    return true;
}

void Dialog_MC_Base::OperationEnded() {
    if (Manager) Manager->SetMemoryOperationFinished(true);
}

void Dialog_MC_Base::OpenStorageFull() {
    // No manager gives -1, which like any result other than 24, 25 and 26 selects the general text
    // 308.
    const s32 fit = McMgr ? McMgr->CanSaveResult : -1;
    const s32 text = fit == MC_FIT_25 ? 318 : fit == MC_FIT_24 ? 319 : fit == MC_FIT_26 ? 320 : 308;
    // Yes leads to the reset and No goes on without saving; the play-through takes the Yes branch.
    OpenBox(MSGBOX_YESNO_4, text, McCallback(&Dialog_MC_Base::CallBack_ConfirmReset),
            McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving), nullptr,
            McCallback(&Dialog_MC_Base::CallBack_ConfirmReset));
}

// ---- continuations ----

void Dialog_MC_Base::CallBack_ContinueWithoutSaving() {
    CurrentOperation = MC_OP_IDLE;
    // Both flags are set before the two virtual calls below, so overrides of them already see the
    // game playing without saves.
    if (HVBGameMgr_G* game = GameMgr()) game->PlayWithoutSaving = true, game->AutoSave = false;
    CallBack_FakeSave();
    CallBack_ContinueAfterSave();
}

void Dialog_MC_Base::CallBack_ContinueWithoutAutosave() {
    if (HVBGameMgr_G* game = GameMgr()) game->AutoSave = false;
    // Tests the operation still under way, so it must not be set to idle before this point;
    // CallBack_ContinueAfterSave does that itself. During any other operation only the autosave
    // flag changes.
    if (CurrentOperation == MC_OP_SAVE || CurrentOperation == MC_OP_CREATEPROFILE) CallBack_ContinueAfterSave();
}

void Dialog_MC_Base::CallBack_RetryDetectMC() { Rescan(); }

void Dialog_MC_Base::CallBack_ContinueAfterCreation() {
    CurrentOperation = MC_OP_IDLE;
    if (!Manager) return;
    // Only these two dialogs move on to the main menu; from any other one the operation just
    // becomes idle.
    if (Id == MC_DIALOG_PRESSSTART) Manager->ChangeDialogAndStartAnim(this, MC_DIALOG_MAINMENUFIRST, false);
    else if (Id == MC_DIALOG_CREATE) Manager->ChangeDialogWithoutTransition(this, MC_DIALOG_MAINMENUFIRST, false);
}

void Dialog_MC_Base::CallBack_FakeSave() {
    BuildImage(SaveKind);
    CurrentOperation = MC_OP_IDLE;
}

void Dialog_MC_Base::CallBack_ContinueAfterSave() {
    CurrentOperation = MC_OP_IDLE;
    const s32 menu = Manager ? Manager->GetCurrentMenu() : -1;
    // The two success menus stay open because their dialogs still have steps to show after the
    // save. Without a manager the menu value is -1 and FinishMenu is called.
    if (menu != MenuManager_G::MENU_MISSIONSUCCESS && menu != MenuManager_G::MENU_LEVELSUCCESS) FinishMenu();
}

void Dialog_MC_Base::CallBack_ConfirmAutosave() {
    // The ENABLEAUTOSAVE dialog switches autosave on whatever the medium's status. Elsewhere it is
    // switched on only when it is off and the medium is ready; otherwise the chain continues with
    // the setting unchanged.
    if (Id == MC_DIALOG_ENABLEAUTOSAVE) CallBack_EnableAutosave();
    else if (!AutosaveOn() && MediumStatus() == MC_STATUS_READY) CallBack_EnableAutosave();
    else CallBack_ContinueAfter();
}

void Dialog_MC_Base::CallBack_EnableAutosave() {
    if (HVBGameMgr_G* game = GameMgr()) game->AutoSave = true;
    OpenBox(MSGBOX_CONTINUE, 459, McCallback(&Dialog_MC_Base::CallBack_ContinueAfter), nullptr, nullptr,
            McCallback(&Dialog_MC_Base::CallBack_ContinueAfter));
}

void Dialog_MC_Base::CallBack_DisableAutosave() {
    // With autosave already off, no box opens and no continuation runs.
    if (!AutosaveOn()) return;
    if (HVBGameMgr_G* game = GameMgr()) game->AutoSave = false;
    // The player's answer goes through the overridable autosave-failure continuation, while the
    // play-through goes straight to the one chosen by the save kind.
    OpenBox(MSGBOX_CONTINUE, 455, McCallback(&Dialog_MC_Base::CallBack_ContinueAfterAutosaveFailure), nullptr,
            nullptr, McCallback(&Dialog_MC_Base::CallBack_ContinueAfter));
}

void Dialog_MC_Base::CallBack_ContinueAfter() {
    // The delete and autosave kinds reach the default case, which leaves even CurrentOperation
    // untouched; a new save kind needs its own case here to continue after an autosave notice.
    switch (SaveKind) {
    case MC_KIND_SAVE:
    case MC_KIND_EXTRAS: CurrentOperation = MC_OP_IDLE; break;
    case MC_KIND_CREATE: CallBack_ContinueAfterCreation(); break;
    case MC_KIND_SCORES:
    case MC_KIND_SHOP:
    case MC_KIND_OPTIONS:
    case MC_KIND_INGAME: CallBack_ContinueAfterSave(); break;
    case MC_KIND_LOAD: CallBack_AfterLoading(); break;
    default: break;
    }
}

void Dialog_MC_Base::CallBack_AfterLoading() {
    // Set to idle before the dialog change, and also when there is no manager to change dialogs.
    CurrentOperation = MC_OP_IDLE;
    if (Manager) Manager->ChangeDialog(this, MC_DIALOG_MAINMENUFIRST, false);
}
