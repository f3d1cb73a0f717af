// Dialog_MC_Base: the reading and housekeeping chains — load, load at start-up with its retry box,
// delete, format, the creation of the save data, and the storage-full way to the console menu.
#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Platform/OS/OS.h"

// Runs the loading, deleting, formatting and data creation of the dialog as chains of callbacks. A
// chain sets CurrentOperation, opens a progress box with a polling callback and starts the
// manager's work; the poll waits for the minimum time and for state 2, then opens a result box.
// Creating the save data is the exception, as it is done in one direct call after a few frames. It
// also joins the chains: a finished format leads into it, and on success it goes back to the save
// that SaveKind names.
void Dialog_MC_Base::CallBack_LoadGame() {
    CurrentOperation = MC_OP_LOAD;
    if (!McMgr || !McMgr->MediumRead) return;
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    // A corrupt slot cannot be loaded, so the box offers deletion instead, with playing on without
    // saving as the other way out.
    if (slot && slot->Corrupt) {
        const DialogCallback goOn = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving);
        OpenBox(MSGBOX_YESNO_4, 306, McCallback(&Dialog_MC_Base::CallBack_OKDelete), goOn,
                McUpdate(&Dialog_MC_Base::CallBack_Asking), goOn);
        return;
    }
    if (slot && slot->Valid && !slot->Blank) {
        PlayMenuSound(1);
        OpenProgressText(TT(321), McUpdate(&Dialog_MC_Base::CallBack_LoadInProgress));
        // The game keeps this slot number; StartPartialUpdate reads it back later to write to the
        // same profile.
        if (HVBGameMgr_G* game = GameMgr()) game->SetFileIdToLoad(SelectedSlot);
        McMgr->LoadGame(SelectedSlot);
        return;
    }
    // A blank or empty slot has nothing to load: the dialog goes idle and plays sound 2 instead of
    // sound 1.
    CurrentOperation = MC_OP_IDLE;
    PlayMenuSound(2);
}

void Dialog_MC_Base::CallBack_LoadInProgress(f32 dt) {
    // The manager is not asked before the minimum time is over, so a quick load still shows its
    // box that long.
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !McMgr) return;
    s32 state = 0, result = 0;
    McMgr->GetLoadSync(state, result);
    if (state != 2) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    OSReport("Dialog %d: slot %d loaded, result %d\n", static_cast<int>(Id), static_cast<int>(SelectedSlot),
             static_cast<int>(result));
    if (result != 0) {
        OpenBox(MSGBOX_CONTINUE, 306, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // The loaded profile now belongs to this medium. Autosave and the partial updates refuse to
    // write while this flag is set.
    McMgr->MediumChanged = false;
    const DialogCallback next = McCallback(&Dialog_MC_Base::CallBack_ConfirmAutosave);
    OpenBox(MSGBOX_CONTINUE, 305, next, nullptr, nullptr, next);
}

// Load with a retry: the failure box in the polling callback leads back here, so it must be able
// to start again from the beginning.
void Dialog_MC_Base::CallBack_DataRetrieval() {
    CurrentOperation = MC_OP_LOAD;
    // Also guards the manager calls below, since a null McMgr makes this check fail.
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    // The profile name from the file: a bounded, terminated copy before it is printed.
    char name[Name::SIZE] = {};
    if (slot) std::memcpy(name, slot->ProfileName.Text, Name::SIZE - 1);
    const VsprintfArg_Z arg = VsprintfArg_Z::FromText(name);
    char text[256];
    const char* format = TT(321);
    // If the name cannot be put into the text, the unformatted text is shown; a missing text gives
    // an empty box.
    if (Vsprintf(text, sizeof text, format ? format : "", &arg, 1) != 0) StrCopyBounded_Z(text, sizeof text, format ? format : "");
    OpenProgressText(text, McUpdate(&Dialog_MC_Base::CallBack_DataRetrievalInProgress));
    if (HVBGameMgr_G* game = GameMgr()) game->SetFileIdToLoad(SelectedSlot);
    McMgr->LoadGame(SelectedSlot);
}

void Dialog_MC_Base::CallBack_DataRetrievalInProgress(f32 dt) {
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !McMgr) return;
    s32 state = 0, result = 0;
    McMgr->GetLoadSync(state, result);
    if (state != 2) return;
    OperationEnded();
    if (result != 0) {
        OpenBox(MSGBOX_YESNO_3, 306, McCallback(&Dialog_MC_Base::CallBack_DataRetrieval), nullptr, nullptr, nullptr);
        return;
    }
    // The operation stays MC_OP_LOAD until this box calls CallBack_DataRetrievalDone, so the idle
    // branch of the status checks does not apply before that.
    OpenBox(MSGBOX_CONTINUE, 305, nullptr, nullptr, nullptr, McCallback(&Dialog_MC_Base::CallBack_DataRetrievalDone));
}

void Dialog_MC_Base::CallBack_DataRetrievalDone() { CurrentOperation = MC_OP_IDLE; }

// ---- delete ----

void Dialog_MC_Base::CallBack_OKDelete() {
    // A second question before anything is erased; the deletion itself starts in CallBack_Delete.
    const DialogCallback yes = McCallback(&Dialog_MC_Base::CallBack_Delete);
    OpenBox(MSGBOX_YESNO, 436, yes, nullptr, nullptr, yes);
}

void Dialog_MC_Base::CallBack_Delete() {
    if (!McMgr) return;
    CurrentOperation = MC_OP_DELETE;
    OpenProgress(430, McUpdate(&Dialog_MC_Base::CallBack_DeleteInProgress));
    McMgr->DeleteGame(SelectedSlot);
}

void Dialog_MC_Base::CallBack_DeleteInProgress(f32 dt) {
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !McMgr) return;
    s32 state = 0, result = 0;
    // A deletion reports its end through the same call as a save.
    McMgr->GetSaveSync(state, result);
    if (state != 2) return;
    OperationEnded();
    CurrentOperation = MC_OP_IDLE;
    // Done before the result is looked at, so the buttons are redrawn from a new scan after a
    // failed deletion too.
    Rescan();
    UpdateButtons();
    if (result != 0) {
        OpenBox(MSGBOX_CONTINUE, 432, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    const DialogCallback idle = McCallback(&Dialog_MC_Base::GoIdle);
    OpenBox(MSGBOX_CONTINUE, 431, idle, nullptr, nullptr, idle);
}

void Dialog_MC_Base::CallBack_CancelDelete() {
    CurrentOperation = MC_OP_IDLE;
    OpenBox(MSGBOX_CONTINUE, 437, nullptr, nullptr, nullptr, nullptr);
}

// ---- format ----

void Dialog_MC_Base::CallBack_OKFormat() {
    // Set before the check because IsMCStatusOK waives its space test for a format.
    CurrentOperation = MC_OP_FORMAT;
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    OpenProgress(316, McUpdate(&Dialog_MC_Base::CallBack_FormatInProgress));
    McMgr->FormatMC(true);
}

void Dialog_MC_Base::CallBack_FormatInProgress(f32 dt) {
    if (!ProgressDue(dt, MC_PROGRESS_MIN_TIME) || !McMgr) return;
    s32 state = 0, result = 0;
    McMgr->GetFormatSync(state, result);
    if (state != 2) return;
    OperationEnded();
    if (result != 0) {
        CurrentOperation = MC_OP_IDLE;
        OpenBox(MSGBOX_CONTINUE, 302, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    McMgr->GetInfoDirectory();
    // The operation is still MC_OP_FORMAT while this message is up; CallBack_ConfirmDatasCreation
    // replaces it.
    OpenProgress(301, McUpdate(&Dialog_MC_Base::CallBack_FormatSuccessful));
}

void Dialog_MC_Base::CallBack_FormatSuccessful(f32 dt) {
    // Tested on every call, before the timer, so a medium changed during the message stops the
    // chain before save data is created on it.
    if (McMgr && McMgr->MediumChanged) {
        CurrentOperation = MC_OP_IDLE;
        OpenBox(MSGBOX_CONTINUE, 308, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    if (!ProgressDue(dt, MC_FORMAT_SUCCESS_TIME)) return;
    CallBack_ConfirmDatasCreation();
}

// ---- save data creation ----

void Dialog_MC_Base::CallBack_ConfirmDatasCreation() {
    CurrentOperation = MC_OP_CREATEDATA;
    if (!IsMCStatusOK()) {
        CurrentOperation = MC_OP_IDLE;
        return;
    }
    OpenProgress(428, McUpdate(&Dialog_MC_Base::CallBack_CreateDatasInProgress));
    // The frame count must start from zero for each creation, otherwise a second one would skip
    // its waiting frames.
    CreationFrames = 0;
}

void Dialog_MC_Base::CallBack_CreateDatasInProgress(f32 dt) {
    (void)dt;
    // The first two calls only count and the third does the work, so the progress box is up for
    // some frames before the direct call below.
    if (++CreationFrames < 3 || !McMgr) return;
    McMgr->ForceInfoDirectory();
    const s32 result = McMgr->CreateSaveDirectory();
    // Cleared before the switch, because the callback taken there sets its own operation.
    CurrentOperation = MC_OP_IDLE;
    OperationEnded();
    if (result == 0) {
        // Takes up the save that had to wait for the save data. These returns skip box 344, which
        // is left for a failure and for kinds with nothing to resume, such as MC_KIND_LOAD.
        switch (SaveKind) {
        case MC_KIND_CREATE: return CallBack_CreateGame();
        case MC_KIND_SAVE: return CallBack_SaveGame();
        case MC_KIND_OPTIONS: return CallBack_UpdateConfig();
        case MC_KIND_SCORES: return CallBack_UpdateScores();
        case MC_KIND_EXTRAS: return CallBack_UpdateExtras();
        case MC_KIND_SHOP: return CallBack_UpdateShop();
        default: break;
        }
    }
    McMgr->GetInfoDirectory();
    OpenBox(MSGBOX_CONTINUE, 344, nullptr, nullptr, nullptr, nullptr);
}

// ---- storage full ----

void Dialog_MC_Base::CallBack_ConfirmReset() {
    // Asks once more before CallBack_Reset hands over to the manager; the other answer goes back
    // to detecting the card.
    const DialogCallback reset = McCallback(&Dialog_MC_Base::CallBack_Reset);
    OpenBox(MSGBOX_YESNO, 461, reset, McCallback(&Dialog_MC_Base::CallBack_RetryDetectMC), nullptr, reset);
}

void Dialog_MC_Base::CallBack_Reset() {
    if (McMgr) McMgr->ResetManageMC();
}
