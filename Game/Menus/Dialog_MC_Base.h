// Dialog_MC_Base: the base of every menu dialog that reads or writes the save slots (save, load,
// create, delete, profile and start-up dialogs, the options, the end-of-mission and result
// dialogs, the secrets menu). Over Dialog_G it adds
//   - the display of the four slots: one button per slot with the profile name or the slot's
//     state, and for the selected slot a status line, a title with the level name, the play time,
//     the money and the completion;
//   - the checks of the medium (present, formatted, room for a file, directory readable), each of
//     which opens its message box when it fails and answers false;
//   - every save operation as a chain of message boxes: a question whose answers call members of
//     this class, a progress box (type 6) whose per-frame handler waits at least 2.0 s and then
//     polls the slot manager, a result box, and a continuation chosen by the save kind.
// While the automatic play-through runs, every box takes its default answer at once.
//
// Files: Dialog_MC_Base.cpp (fields, virtual slots, boxes), Dialog_MC_BaseDisplay.cpp (slots and
// status line), Dialog_MC_BaseChecks.cpp (the medium state machine), Dialog_MC_BaseSave.cpp (save,
// autosave, partial updates, overwrite, profile creation), Dialog_MC_BaseLoad.cpp (load, start-up
// load, delete, format, data creation, storage full, the autosave switch and the continuations),
// Game/Framework/Dialog_MC_BaseFramework.cpp (what it asks of the game above the menus). Main
// thread only, inside the menu manager's update.
#pragma once

#include "Game/Menus/Dialog_G.h"
#include "Game/Services/MemoryCardManager_C.h"

// The slot summary the dialogs read (the slot manager's record).
using FILEINFOS = SaveSlotInfo_C;

// What the dialog is doing (Dialog_MC_Base::GetOperation).
enum MC_OPERATION : s32 {
    MC_OP_IDLE = 0,
    MC_OP_FORMAT = 1,   // also while the format question is shown
    MC_OP_LOAD = 2,
    MC_OP_SAVE = 3,     // full save, autosave, partial updates
    MC_OP_CREATEDATA = 4,
    MC_OP_DELETE = 5,
    MC_OP_CREATEPROFILE = 6,
};

// What a dialog writes and where it goes once an operation ended (set by each subclass's InitDialog).
enum MC_SAVE_KIND : s32 {
    MC_KIND_SAVE = 0,        // SAVE, ENABLEAUTOSAVE: full image, then idle
    MC_KIND_CREATE = 1,      // CREATE: a new profile, then CallBack_ContinueAfterCreation
    MC_KIND_DELETE = 2,      // DELETE
    MC_KIND_SCORES = 3,      // MINIGAMESUCCESS and its subclasses
    MC_KIND_EXTRAS = 4,      // shop, scores and options (no dialog sets it)
    MC_KIND_SHOP = 5,        // SECRETS
    MC_KIND_OPTIONS = 6,     // the options dialogs
    MC_KIND_LOAD = 7,        // LOAD
    MC_KIND_AUTOSAVE = 8,    // AUTOSAVE
    MC_KIND_INGAME = 9,      // SAVEINGAME, MISSIONSUCCESS, LEVELSUCCESS
};

// Modes of MemoryCardManager_C::SaveGame and HVBGameMgr_G::FakeSave.
constexpr s32 MC_MODE_FULL = 0, MC_MODE_SHOP = 1, MC_MODE_SCORES = 2, MC_MODE_EXTRAS = 3, MC_MODE_OPTIONS = 4;
// The medium statuses the checks answer (0 ready).
constexpr s32 MC_STATUS_READY = 0, MC_STATUS_NOCARD = 1, MC_STATUS_UNFORMATTED = 3, MC_STATUS_21 = 21,
              MC_STATUS_22 = 22, MC_STATUS_23 = 23;
// The storage's fit test: 0 a file fits; 24, 25, 26 the kinds of shortage.
constexpr s32 MC_FIT_OK = 0, MC_FIT_24 = 24, MC_FIT_25 = 25, MC_FIT_26 = 26;
// Free units below which a partial update or an overwrite of a damaged file cannot be written, and
// below which a fitting file is still reported as one that does not fit (one save file).
constexpr s32 MC_MIN_FREE_UNITS = 67;
constexpr s32 MC_SAVE_FILE_UNITS = 0x10800;
// Seconds a progress box is shown before the first poll (the format success box: 1.0).
constexpr f32 MC_PROGRESS_MIN_TIME = 2.0f;
constexpr f32 MC_FORMAT_SUCCESS_TIME = 1.0f;
// The dialogs the continuations name.
constexpr s32 MC_DIALOG_PRESSSTART = 5, MC_DIALOG_MAINMENUFIRST = 7, MC_DIALOG_SAVE = 55, MC_DIALOG_CREATE = 59,
              MC_DIALOG_ENABLEAUTOSAVE = 60;

class Dialog_MC_Base : public Dialog_G {
public:
    Dialog_MC_Base() = default;
    ~Dialog_MC_Base() override;

    // Set to 1 when a full save or an autosave ended without error; the end-of-mission dialogs
    // clear and read it.
    static u8 Saved;

    // ---- Dialog_G's slots ----
    // Frees the three id arrays, then Dialog_G::Remove.
    void Remove() override;
    // The slot status texts after Dialog_G's description.
    void UpdateDescription() override;
    // Selected slot = selected button id - GetIdFirstSlot(), then UpdateButtons.
    void DispatchMessages() override;
    // Idle, title id 0, no id arrays, last status unknown.
    void InitDialog() override;
    // Binds the slot manager; timer 0, last status unknown, no slot selected.
    void BeforeDialog() override;
    void BackPressed() override {}

    // ---- this class's slots, in order (subclasses override the continuations) ----
    virtual void CallBack_RetryAfterMCChanged() {}
    // Idle; playing without saving, autosave off; the image a save would have written; then
    // CallBack_ContinueAfterSave.
    virtual void CallBack_ContinueWithoutSaving();
    // Autosave off; when saving or creating a profile, CallBack_ContinueAfterSave.
    virtual void CallBack_ContinueWithoutAutosave();
    // A new scan forced.
    virtual void CallBack_RetryDetectMC();
    virtual void CallBack_LoadFailure() { CurrentOperation = MC_OP_IDLE; }
    // -1: no slot buttons (nothing of the slot display is touched).
    virtual s32 GetIdFirstSlot() { return -1; }
    // -1: no status button.
    virtual s32 GetIdStatus() { return -1; }
    virtual void CallBack_CancelDatasCreation() { DisplayContinueWithoutSaving(); }
    // Idle; from PRESSSTART to MAINMENUFIRST with the opening animation, from CREATE without
    // transition.
    virtual void CallBack_ContinueAfterCreation();
    // The image of the save kind built in memory (nothing written); idle.
    virtual void CallBack_FakeSave();
    virtual void CallBack_ContinueAfterAutosaveFailure() { CallBack_ContinueAfterSave(); }
    virtual void CallBack_CancelOverwrite() { CurrentOperation = MC_OP_IDLE; }
    // Idle; the menu finishes unless it is the mission-success or level-success menu.
    virtual void CallBack_ContinueAfterSave();
    virtual void CallBack_DeleteInProgress(f32 dt);
    virtual void CallBack_Delete();
    // The delete question (436), Yes CallBack_Delete.
    virtual void CallBack_OKDelete();
    // Idle, notice 437.
    virtual void CallBack_CancelDelete();

    // ---- display ----
    // Keeps the title id and copies three ids of each array (engine allocator).
    void SetButtonsIds(s32 titleId, const s32* timeIds, const s32* moneyIds, const s32* completionIds);
    void InitializeDisplay() { UpdateButtons(); }
    // The four slot buttons: "%d - %s", 754 empty, 766 corrupted, 748 no save.
    void UpdateButtons();
    // A status text, or with -1 the selected slot's details.
    void UpdateStatusText(s32 textId);
    // "%d - %s" with the slot's number (buttonId - GetIdFirstSlot() + 1) and the profile name
    // (a bounded, terminated copy) on that button.
    void SetName(s32 buttonId, const FILEINFOS* info);
    void SetTimeButtons(const FILEINFOS* info);
    void SetStatusTitle(const FILEINFOS* info);
    // The valid, non-empty slot of the strictly latest date (ties keep the lower slot); -1 none.
    s32 LastSavedSlot();

    // ---- medium checks: true when the dialog may go on ----
    bool UpdateAccording2MCStatus();
    bool IsMCThere();
    bool CheckFormat();
    bool CheckSpace();
    bool CheckMCAtBoot();
    bool IsMCStatusOK();
    bool IsDirectoryCorrupted();
    bool SomethingIsWrong();
    void GoIdle() { CurrentOperation = MC_OP_IDLE; }
    // Update of the question boxes: a medium change resets the operation and shows 328.
    void CallBack_Asking(f32 dt);
    // Question 457: Yes continue without saving, No retry.
    void DisplayContinueWithoutSaving();

    // ---- operations ----
    void CallBack_SaveGame();
    void CallBack_AutoSaveGame();
    void CallBack_UpdateScores();
    void CallBack_UpdateShop();
    void CallBack_UpdateConfig();
    void CallBack_UpdateExtras();
    void CallBack_CreateGame();
    void CallBack_LoadGame();
    void CallBack_DataRetrieval();
    void CallBack_ConfirmDatasCreation();
    void CallBack_LaunchGame();
    // True when it took over with a question or the storage-full box.
    bool Overwrite();

    // ---- reached through message boxes ----
    void CallBack_SaveInProgress(f32 dt);
    void CallBack_AutosaveInProgress(f32 dt);
    void CallBack_UpdateScoresInProgress(f32 dt);
    void CallBack_UpdateShopInProgress(f32 dt);
    void CallBack_UpdateConfigInProgress(f32 dt);
    void CallBack_UpdateExtrasInProgress(f32 dt);
    // Writes over the slot in one replacing write (the old file stays when the write fails).
    void CallBack_ConfirmOverwrite();
    void CallBack_CreationInProgress(f32 dt);
    void CallBack_LoadInProgress(f32 dt);
    void CallBack_DataRetrievalInProgress(f32 dt);
    void CallBack_OKFormat();
    void CallBack_CancelFormat();
    void CallBack_FormatInProgress(f32 dt);
    void CallBack_FormatSuccessful(f32 dt);
    void CallBack_CreateDatasInProgress(f32 dt);
    void CallBack_ConfirmReset();
    // The program's return to the console menu, where the player frees space.
    void CallBack_Reset();
    void CallBack_ConfirmAutosave();
    void CallBack_EnableAutosave();
    void CallBack_DisableAutosave();
    void CallBack_ContinueAfter();
    void CallBack_AfterLoading();
    void CallBack_DataRetrievalDone();

    // ---- state ----
    s32 GetOperation() const { return CurrentOperation; }
    s32 GetSaveKind() const { return SaveKind; }
    void SetSaveKind(s32 kind) { SaveKind = kind; }
    s32 GetSelectedSlot() const { return SelectedSlot; }
    void SetSelectedSlot(s32 slot) { SelectedSlot = slot; }
    s32 GetLastMCStatus() const { return LastMCStatus; }
    f32 GetProgressTimer() const { return ProgressTimer; }
    MemoryCardManager_C* GetSlotManager() const { return McMgr; }
    // Tests and dialogs without a script manager bind their own manager.
    void SetSlotManager(MemoryCardManager_C* manager) { McMgr = manager; }
    s32 GetTitleButtonId() const { return TitleButtonId; }
    const s32* GetTimeButtons() const { return TimeButtons; }
    const s32* GetMoneyButtons() const { return MoneyButtons; }
    const s32* GetCompletionButtons() const { return CompletionButtons; }

    // ---- what the base asks of the game above the menus (Dialog_MC_BaseFramework.cpp) ----
    // The automatic play-through tool runs.
    static bool IsAutoCompletion();
    // The game's slot manager (null without a script manager).
    static MemoryCardManager_C* FindSlotManager();
    // The shop's need-to-be-saved flag.
    static bool ShopNeedsSaving();

protected:
    // Opens a box of that type and text with its handlers; while the play-through runs and auto
    // is not null, the box closes at once and auto runs.
    void OpenBox(MSBBOX_TYPE type, s32 textId, DialogCallback yes, DialogCallback no, DialogUpdateCallback update,
                 DialogCallback autoAction);
    // The same with a message of its own (already formatted).
    void OpenTextBox(MSBBOX_TYPE type, const char* text, DialogCallback yes, DialogCallback no,
                     DialogUpdateCallback update, DialogCallback autoAction);
    // A progress box (type 6): timer 0, the memory-operation flag cleared.
    void OpenProgress(s32 textId, DialogUpdateCallback update);
    void OpenProgressText(const char* text, DialogUpdateCallback update);
    // Adds dt; true once the minimum time has passed (then the caller polls).
    bool ProgressDue(f32 dt, f32 minTime);
    // The storage-full box (type 5) by the fit result.
    void OpenStorageFull();
    // Info-valid cleared and a scan; the status.
    s32 Rescan();
    // The operation ended: the memory-operation flag set again.
    void OperationEnded();
    // The flags of the game manager (null without one).
    static HVBGameMgr_G* GameMgr();
    bool AutosaveOn() const;
    s32 MediumStatus() const { return McMgr ? McMgr->GetMemoryCardStatus() : MC_STATUS_NOCARD; }
    // The storage says one more save file fits.
    bool FileFits() const { return McMgr && McMgr->CanSaveResult == MC_FIT_OK; }
    const FILEINFOS* SlotInfo(s32 slot) const;
    // The partial updates share their steps.
    void StartPartialUpdate(s32 mode, s32 textId, DialogUpdateCallback progress);
    void EndPartialUpdate(f32 dt, bool shopLike);
    // What the framework does for them (Dialog_MC_BaseFramework.cpp).
    void BuildImage(s32 kind);
    // The level title of a slot: false for text id 335 (no level, stale handle, out of range).
    bool FindLevelTitle(s32 levelDataId, char* out, s32 size);

    // Fields, in this order.
    s32 CurrentOperation = MC_OP_IDLE;
    s32 TitleButtonId = 0;
    s32* TimeButtons = nullptr;
    s32* MoneyButtons = nullptr;
    s32* CompletionButtons = nullptr;
    f32 ProgressTimer = 0.0f;
    s32 LastMCStatus = -1;
    MemoryCardManager_C* McMgr = nullptr;
    s32 SelectedSlot = -1;
    s32 SaveKind = MC_KIND_SAVE;
    s32 CreationFrames = 0;
    // What each slot button showed when last reported to the log (a new text is reported once).
    char ShownSlot[MemoryCardManager_C::NbSlots][32] = {};
};

// A member of a subclass as a box handler.
template <class T>
inline DialogCallback McCallback(void (T::*f)()) {
    return static_cast<DialogCallback>(f);
}
template <class T>
inline DialogUpdateCallback McUpdate(void (T::*f)(f32)) {
    return static_cast<DialogUpdateCallback>(f);
}
