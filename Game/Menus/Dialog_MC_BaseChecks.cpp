// Dialog_MC_Base: the medium state machine. The last seen status is the dialog's memory: a check
// that passed for the current status is not repeated. Each failed check opens its box and answers
// false; the box's answers lead on (retry, continue without saving, format).
#include "Game/Menus/Dialog_MC_Base.h"

// Decides whether the medium allows the dialog to go on and, when it does not, opens the box whose
// answers continue the work. The periodic check compares the status with LastMCStatus and on a
// change tests presence, then format, then space. IsMCStatusOK is the gate run just before an
// operation; it reads CurrentOperation, so callers set that first. On trouble it goes through
// SomethingIsWrong, which forgets the status and runs the full check again. While a question is
// open, CallBack_Asking watches the same remembered status.
bool Dialog_MC_Base::UpdateAccording2MCStatus() {
    if (!McMgr) return false;
    const s32 status = MediumStatus();
    if (LastMCStatus == status) return true;
    Rescan();
    // Leaves before LastMCStatus is written, so the next call tries again instead of taking this
    // status as already checked.
    if (status != MC_STATUS_NOCARD && !McMgr->InfoValid && CurrentOperation == MC_OP_IDLE) return false;
    bool ok = IsMCThere();
    if (ok && McMgr->CachedStatus == 1) ok = false;
    // The short circuit keeps the order: space is not looked at until the format check has passed,
    // so two questions are not opened in one pass.
    if (ok) ok = CheckFormat() && CheckSpace();
    if (ok)
        if (HVBGameMgr_G* game = GameMgr()) game->PlayWithoutSaving = false;
    // Stored after a failed check as well. The next call with the same status answers true at the
    // top and does not open the box a second time; SomethingIsWrong resets the value when a repeat
    // is wanted.
    LastMCStatus = status;
    return ok;
}

// Handles the four statuses that rule out any use of the medium. Other statuses, an unformatted
// medium included, count as present and are left to CheckFormat and CheckSpace.
bool Dialog_MC_Base::IsMCThere() {
    const DialogCallback goOn = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving);
    const DialogCallback retry = McCallback(&Dialog_MC_Base::CallBack_RetryDetectMC);
    const DialogUpdateCallback asking = McUpdate(&Dialog_MC_Base::CallBack_Asking);
    switch (MediumStatus()) {
    case MC_STATUS_NOCARD:
        // A load without a card fails without a box.
        if (SaveKind == MC_KIND_LOAD) return false;
        OpenBox(MSGBOX_YESNO, 312, goOn, retry, asking, goOn);
        return false;
    case MC_STATUS_21: {
        // -1 stands for no box: a kind that matches neither list, such as MC_KIND_LOAD, just gets
        // false.
        s32 text = -1;
        if (SaveKind == MC_KIND_SAVE || SaveKind == MC_KIND_CREATE || SaveKind == MC_KIND_EXTRAS) text = 308;
        else if (SaveKind == MC_KIND_SCORES || SaveKind == MC_KIND_SHOP || SaveKind == MC_KIND_OPTIONS ||
                 SaveKind == MC_KIND_INGAME)
            text = 455;
        if (text != -1) {
            const DialogCallback without = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutAutosave);
            OpenBox(MSGBOX_CONTINUE, text, without, nullptr, nullptr, without);
        }
        return false;
    }
    case MC_STATUS_22: OpenBox(MSGBOX_YESNO, 446, goOn, retry, asking, goOn); return false;
    // No update callback here, so a status change is not watched while this box is open.
    case MC_STATUS_23: OpenBox(MSGBOX_YESNO, 302, goOn, retry, nullptr, goOn); return false;
    default: return true;
    }
}

bool Dialog_MC_Base::CheckFormat() {
    // Once a format is the current operation, the unformatted status is expected and must not
    // raise the question again.
    if (MediumStatus() != MC_STATUS_UNFORMATTED || CurrentOperation == MC_OP_FORMAT) return true;
    if (SaveKind == MC_KIND_LOAD) return false;
    // Set before the box opens, so further checks during the question pass here and in CheckSpace.
    // CallBack_CancelFormat has to put it back to idle.
    CurrentOperation = MC_OP_FORMAT;
    StopAlert();
    OpenBox(MSGBOX_YESNO, 314, McCallback(&Dialog_MC_Base::CallBack_OKFormat),
            McCallback(&Dialog_MC_Base::CallBack_CancelFormat), McUpdate(&Dialog_MC_Base::CallBack_Asking),
            McCallback(&Dialog_MC_Base::CallBack_OKFormat));
    return false;
}

bool Dialog_MC_Base::CheckSpace() {
    if (!McMgr) return false;
    McMgr->GetInfoDirectory();
    // Lack of room matters only if there is no save file yet; with one present the check passes
    // even when FileFits says no.
    if (MediumStatus() != MC_STATUS_READY || FileFits() || !McMgr->NoSaveFile || CurrentOperation == MC_OP_FORMAT)
        return true;
    const DialogCallback goOn = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving);
    OpenBox(MSGBOX_YESNO, 322, goOn, nullptr, McUpdate(&Dialog_MC_Base::CallBack_Asking), goOn);
    return false;
}

bool Dialog_MC_Base::CheckMCAtBoot() {
    if (!McMgr) return false;
    const s32 status = MediumStatus();
    // Recorded without running the full check, so UpdateAccording2MCStatus stays quiet until the
    // status differs from the one seen at boot.
    LastMCStatus = status;
    const DialogCallback goOn = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving);
    if (status == MC_STATUS_NOCARD) {
        OpenBox(MSGBOX_YESNO, 312, goOn, McCallback(&Dialog_MC_Base::CallBack_RetryDetectMC), nullptr, goOn);
        return false;
    }
    // Statuses other than no card and ready, such as unformatted, pass at boot without a question.
    if (status != MC_STATUS_READY) return true;
    McMgr->GetInfoDirectory();
    if (!McMgr->NoSaveFile) return true;
    if (!FileFits()) {
        OpenStorageFull();
        return false;
    }
    if (SaveKind == MC_KIND_CREATE) {
        OpenBox(MSGBOX_YESNO, 317, McCallback(&Dialog_MC_Base::CallBack_CreateGame),
                McCallback(&Dialog_MC_Base::CallBack_CancelDatasCreation), nullptr,
                McCallback(&Dialog_MC_Base::CallBack_CreateGame));
        return false;
    }
    return true;
}

bool Dialog_MC_Base::IsMCStatusOK() {
    if (!McMgr) return false;
    const s32 status = MediumStatus();
    // Applies when idle. A caller that has already set its operation gets past this line even if
    // InfoValid is false.
    if (status != MC_STATUS_NOCARD && !McMgr->InfoValid && CurrentOperation == MC_OP_IDLE) return false;
    if (status == MC_STATUS_NOCARD || status == MC_STATUS_21 || status == MC_STATUS_22 || status == MC_STATUS_23) {
        SomethingIsWrong();
        return false;
    }
    if (McMgr->CachedStatus == 1) {
        // Asks for a fresh reading and refuses this attempt; the caller has to try again later.
        McMgr->ForceInfoDirectory();
        return false;
    }
    if (status == MC_STATUS_READY && !FileFits() && CurrentOperation != MC_OP_FORMAT) {
        SomethingIsWrong();
        return false;
    }
    // Load, delete, format and data creation end here. Saving and profile creation also need a
    // formatted medium and a second look at the space after the directory call.
    if (CurrentOperation != MC_OP_SAVE && CurrentOperation != MC_OP_CREATEPROFILE) return true;
    if (status == MC_STATUS_UNFORMATTED) {
        SomethingIsWrong();
        return false;
    }
    McMgr->GetInfoDirectory();
    if (status != MC_STATUS_READY || FileFits() || (McMgr->MediumRead && !McMgr->ScanFlag)) return true;
    SomethingIsWrong();
    return false;
}

// Not a plain query, since it rescans first. ScanFlag outranks MediumRead, and the slot's own
// Corrupt mark counts only when neither is set.
bool Dialog_MC_Base::IsDirectoryCorrupted() {
    if (!McMgr) return false;
    Rescan();
    if (McMgr->ScanFlag) return true;
    if (McMgr->MediumRead) return false;
    const FILEINFOS* slot = SlotInfo(SelectedSlot);
    return slot && slot->Corrupt;
}

bool Dialog_MC_Base::SomethingIsWrong() {
    LastMCStatus = -1;
    return UpdateAccording2MCStatus();
}

void Dialog_MC_Base::CallBack_Asking(f32 dt) {
    (void)dt;
    // A question opened before any check knows no status yet: the current one is the reference.
    if (LastMCStatus == -1) LastMCStatus = MediumStatus();
    if (MediumStatus() == LastMCStatus) return;
    // Dropped before the check below, which treats an idle dialog differently from one with an
    // operation under way.
    CurrentOperation = MC_OP_IDLE;
    IsMCStatusOK();
    OpenBox(MSGBOX_CONTINUE, 328, nullptr, nullptr, nullptr, nullptr);
}

void Dialog_MC_Base::DisplayContinueWithoutSaving() {
    const DialogCallback goOn = McCallback(&Dialog_MC_Base::CallBack_ContinueWithoutSaving);
    OpenBox(MSGBOX_YESNO, 457, goOn, McCallback(&Dialog_MC_Base::CallBack_RetryDetectMC), nullptr, goOn);
}

void Dialog_MC_Base::CallBack_CancelFormat() {
    // Without this the format would still count as running, and the format and space checks would
    // keep passing.
    CurrentOperation = MC_OP_IDLE;
    DisplayContinueWithoutSaving();
}
