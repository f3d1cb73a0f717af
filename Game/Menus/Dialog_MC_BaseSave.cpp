// Dialog_MC_Base: the writing chains — save, autosave, the partial updates of the shop, scores and
// options, the overwrite question and profile creation — each a question, a progress box polled
// once a frame after its minimum time, and a result box.
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/Dialog_MC_Base.h"

namespace {
// The slot manager's save has ended: state 2, with its result.
bool SaveEnded(MemoryCardManager_C* mc, s32& result) {
    // Starts at a value other than 2, and a missing manager also answers "not ended", so the
    // polling callbacks simply keep waiting.
    s32 state = 0;
    result = 0;
    if (!mc) return false;
    mc->GetSaveSync(state, result);
    return state == 2;
}
}  // namespace

// Overwrite comes first because it may open a box that takes over; the write is then started by
// CallBack_ConfirmOverwrite. Otherwise the medium is checked and the save starts here.
void Dialog_MC_Base::CallBack_SaveGame() {
    CurrentOperation = MC_OP_SAVE;
    if (Overwrite()) return;
    // False for a null McMgr as well, which is why the manager can be used below without another
    // test.
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    OpenProgress(311, McUpdate(&Dialog_MC_Base::CallBack_SaveInProgress));
    McMgr->SaveGame(SelectedSlot, MC_MODE_FULL);
}

void Dialog_MC_Base::CallBack_SaveInProgress(f32 dt) {
    s32 result = 0;
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !SaveEnded(McMgr, result)) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    // The scan comes before the redraw so the buttons show the slot as it is after the write,
    // whether or not the save succeeded.
    Rescan();
    UpdateButtons();
    if (result != 0) {
        OpenBox(MSGBOX_CONTINUE, 308, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // Set only after a good result; the failure path has already returned.
    Saved = 1;
    const DialogCallback next = McCallback(&Dialog_MC_Base::CallBack_ConfirmAutosave);
    OpenBox(MSGBOX_CONTINUE, 307, next, nullptr, nullptr, next);
}

// Saves without the overwrite question and without IsMCStatusOK. A changed medium ends in
// disabling autosave, so the profile is not written to a medium it was not loaded from.
void Dialog_MC_Base::CallBack_AutoSaveGame() {
    CurrentOperation = MC_OP_SAVE;
    if (!McMgr || McMgr->MediumChanged) {
        CurrentOperation = MC_OP_IDLE;
        CallBack_DisableAutosave();
        return;
    }
    OpenProgress(311, McUpdate(&Dialog_MC_Base::CallBack_AutosaveInProgress));
    McMgr->SaveGame(SelectedSlot, MC_MODE_FULL);
}

void Dialog_MC_Base::CallBack_AutosaveInProgress(f32 dt) {
    s32 result = 0;
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !SaveEnded(McMgr, result)) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    Rescan();
    UpdateButtons();
    if (result != 0) {
        const DialogCallback off = McCallback(&Dialog_MC_Base::CallBack_DisableAutosave);
        // Autosave is switched off through the box's callback, after the player has been told of
        // the failure.
        OpenBox(MSGBOX_CONTINUE, 308, off, nullptr, nullptr, off);
        return;
    }
    // A successful autosave shows no result box: the progress box is closed and the game goes on
    // at once.
    StopMsgBox();
    Saved = 1;
    CallBack_ContinueAfterSave();
}

// Common start for the scores, shop and options updates; the caller gives the write mode, the
// progress text and the polling callback. Like autosave, it refuses a changed medium and asks no
// question.
void Dialog_MC_Base::StartPartialUpdate(s32 mode, s32 textId, DialogUpdateCallback progress) {
    CurrentOperation = MC_OP_SAVE;
    if (!McMgr || McMgr->MediumChanged) {
        CurrentOperation = MC_OP_IDLE;
        CallBack_DisableAutosave();
        return;
    }
    const HVBGameMgr_G* game = GameMgr();
    // Writes to the profile being played, not to the slot last highlighted in the menu. Without a
    // game manager the selection stays as it was.
    SelectedSlot = game ? game->GetFileIdToLoad() : SelectedSlot;
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    // The free space matters only when the slot holds no valid save, since a new file would then
    // be needed. The test covers the case where FileFits agrees but less than the minimum is free.
    if ((!slot || !slot->Valid) && McMgr->FreeSpace < MC_MIN_FREE_UNITS && MediumStatus() == MC_STATUS_READY &&
        FileFits()) {
        OpenBox(MSGBOX_CONTINUE, 319, nullptr, nullptr, nullptr, nullptr);
        // Forgets the status so that the next UpdateAccording2MCStatus runs its checks in full,
        // even though the medium has not changed.
        LastMCStatus = -1;
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    OpenProgress(textId, progress);
    McMgr->SaveGame(SelectedSlot, mode);
}

// Common end for those updates. Success closes the box and plays on. On failure shopLike decides:
// true tells the player with box 308 before autosave goes off, false turns it off without a
// message.
void Dialog_MC_Base::EndPartialUpdate(f32 dt, bool shopLike) {
    s32 result = 0;
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !SaveEnded(McMgr, result)) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    Rescan();
    UpdateButtons();
    if (result == 0) {
        StopMsgBox();
        CallBack_ContinueAfterSave();
        return;
    }
    if (!shopLike) {
        StopMsgBox();
        CallBack_DisableAutosave();
        return;
    }
    const DialogCallback off = McCallback(&Dialog_MC_Base::CallBack_DisableAutosave);
    OpenBox(MSGBOX_CONTINUE, 308, off, nullptr, nullptr, off);
}

void Dialog_MC_Base::CallBack_UpdateScores() {
    StartPartialUpdate(MC_MODE_SCORES, 438, McUpdate(&Dialog_MC_Base::CallBack_UpdateScoresInProgress));
}

void Dialog_MC_Base::CallBack_UpdateShop() {
    // With nothing to store, the operation is put back to idle and the medium is not touched.
    if (!ShopNeedsSaving()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    StartPartialUpdate(MC_MODE_SHOP, 438, McUpdate(&Dialog_MC_Base::CallBack_UpdateShopInProgress));
}

void Dialog_MC_Base::CallBack_UpdateConfig() {
    StartPartialUpdate(MC_MODE_OPTIONS, 464, McUpdate(&Dialog_MC_Base::CallBack_UpdateConfigInProgress));
}

void Dialog_MC_Base::CallBack_UpdateScoresInProgress(f32 dt) { EndPartialUpdate(dt, false); }
void Dialog_MC_Base::CallBack_UpdateShopInProgress(f32 dt) { EndPartialUpdate(dt, true); }
void Dialog_MC_Base::CallBack_UpdateConfigInProgress(f32 dt) { EndPartialUpdate(dt, false); }

// Unlike the other partial updates, this one goes through the overwrite question and the full
// medium check, as a complete save does.
void Dialog_MC_Base::CallBack_UpdateExtras() {
    CurrentOperation = MC_OP_SAVE;
    if (Overwrite()) return;
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    if (const HVBGameMgr_G* game = GameMgr()) SelectedSlot = game->GetFileIdToLoad();
    OpenProgress(438, McUpdate(&Dialog_MC_Base::CallBack_UpdateExtrasInProgress));
    McMgr->SaveGame(SelectedSlot, MC_MODE_EXTRAS);
}

// Ends as a full save does: it sets Saved, shows box 307 and leads on to the autosave question.
void Dialog_MC_Base::CallBack_UpdateExtrasInProgress(f32 dt) { CallBack_SaveInProgress(dt); }

// True means a box has been opened and the caller must stop; false means the caller may go on with
// its own checks and write. A filled slot leads to the question, a blank one does not.
bool Dialog_MC_Base::Overwrite() {
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    if (!McMgr || !slot) return false;
    // Lack of room is believed only on a ready medium; in other statuses the caller's IsMCStatusOK
    // deals with the trouble.
    const bool full = !FileFits() && MediumStatus() == MC_STATUS_READY;
    // No file in the slot means nothing to overwrite, so the one obstacle left is a full storage.
    if (slot->Missing) {
        if (!full) return false;
        OpenStorageFull();
        return true;
    }
    if (!slot->Valid) {
        // A file is there but is not a valid save. It can be replaced if its size is right or
        // enough space is free, so the player is asked; failing that, a full storage gets its own
        // box.
        if (slot->SizeOk || McMgr->FreeSpace >= MC_MIN_FREE_UNITS) {
            // the overwrite question below
        } else if (full) {
            OpenStorageFull();
            return true;
        } else {
            return false;
        }
    } else if (slot->Blank) {
        return false;
    }
    const DialogCallback yes = McCallback(&Dialog_MC_Base::CallBack_ConfirmOverwrite);
    OpenBox(MSGBOX_YESNO, 313, yes, McCallback(&Dialog_MC_Base::CallBack_CancelOverwrite),
            McUpdate(&Dialog_MC_Base::CallBack_Asking), yes);
    return true;
}

// Starts the write that Overwrite held back. The operation was already set by the callback that
// asked, so it is not set again here.
void Dialog_MC_Base::CallBack_ConfirmOverwrite() {
    if (!McMgr) return;
    // The storage's write replaces the file whole: nothing is deleted first, so a failed write
    // leaves the old profile in place.
    ProgressTimer = 0.0f;
    const s32 slot = SelectedSlot;
    // SaveKind chooses the write, and each case pairs it with the progress text and the polling
    // callback that will finish it. An in-game save is written in full, like a normal one.
    switch (SaveKind) {
    case MC_KIND_SAVE:
    case MC_KIND_INGAME:
        OpenProgress(311, McUpdate(&Dialog_MC_Base::CallBack_SaveInProgress));
        McMgr->SaveGame(slot, MC_MODE_FULL);
        break;
    case MC_KIND_CREATE:
        OpenProgress(435, McUpdate(&Dialog_MC_Base::CallBack_CreationInProgress));
        McMgr->CreateGame(slot);
        break;
    case MC_KIND_SCORES:
        OpenProgress(438, McUpdate(&Dialog_MC_Base::CallBack_UpdateScoresInProgress));
        McMgr->SaveGame(slot, MC_MODE_SCORES);
        break;
    case MC_KIND_EXTRAS:
        OpenProgress(438, McUpdate(&Dialog_MC_Base::CallBack_UpdateExtrasInProgress));
        McMgr->SaveGame(slot, MC_MODE_EXTRAS);
        break;
    case MC_KIND_SHOP:
        OpenProgress(438, McUpdate(&Dialog_MC_Base::CallBack_UpdateShopInProgress));
        McMgr->SaveGame(slot, MC_MODE_SHOP);
        break;
    case MC_KIND_OPTIONS:
        OpenProgress(464, McUpdate(&Dialog_MC_Base::CallBack_UpdateShopInProgress));
        McMgr->SaveGame(slot, MC_MODE_OPTIONS);
        break;
    default: break;
    }
}

// Same order as CallBack_SaveGame. MC_OP_CREATEPROFILE is one of the two operations for which
// IsMCStatusOK also demands a formatted medium.
void Dialog_MC_Base::CallBack_CreateGame() {
    CurrentOperation = MC_OP_CREATEPROFILE;
    if (Overwrite()) return;
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    OpenProgress(435, McUpdate(&Dialog_MC_Base::CallBack_CreationInProgress));
    McMgr->CreateGame(SelectedSlot);
}

void Dialog_MC_Base::CallBack_CreationInProgress(f32 dt) {
    s32 result = 0;
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !SaveEnded(McMgr, result)) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    // A failed creation returns before the game is given the slot, so the game's current file
    // stays what it was.
    if (result != 0) {
        OpenBox(MSGBOX_CONTINUE, 434, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    Rescan();
    // Makes the new profile the game's file; the partial updates take their slot from here.
    if (HVBGameMgr_G* game = GameMgr()) game->SetFileIdToLoad(SelectedSlot);
    const DialogCallback next = McCallback(&Dialog_MC_Base::CallBack_ConfirmAutosave);
    OpenBox(MSGBOX_CONTINUE, 433, next, nullptr, nullptr, next);
}
