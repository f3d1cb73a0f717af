// The dialogs through which the player picks, creates, loads, saves and deletes a profile in one of
// the four save slots: the profile menu (PROFILES, 0), the name entry (ENTERPROFILENAME, 1, and its
// Japanese form, 2), the slot lists LOAD (54), SAVE (55), DELETE (58), CREATE (59) and
// ENABLEAUTOSAVE (60), and the in-game save (SAVEINGAME, 56) into the current slot without a list.
// Every operation on the save memory runs as a chain of message boxes of the save-memory base; these
// dialogs choose the operation, the slot and the dialog that follows. Files: DialogsProfiles_G.cpp
// (PROFILES, the name entry), DialogsLoadSave_G.cpp (the slot lists, SAVEINGAME). Main thread only.
#pragma once

#include "Game/Menus/DialogInputString_G.h"
#include "Game/Menus/DialogsFrontEnd_G.h"

// The texts of the name entry: its instruction.
constexpr s32 TEXT_NAME_INSTRUCTION = 7033;

// The button ids one slot list hands its base, and its first slot and status (consecutive ids of the
// menu script: TMENU, BITMAPMENU, SLOT0-3, STATUS, STATUSTITLE, the three backgrounds, bitmaps,
// texts, VALIDOK, BACK).
struct SlotListIds_G {
    s32 FirstSlot, Status, Title;
    s32 Time[3], Points[3], Completion[3];
};
// LOAD, SAVE, DELETE, CREATE, ENABLEAUTOSAVE.
extern const SlotListIds_G kSlotListLoad, kSlotListSave, kSlotListDelete, kSlotListCreate, kSlotListEnableAutosave;

class Dialog_PROFILES : public Dialog_MC_Base {
public:
    static constexpr s32 CREATE = 1, LOAD = 2, SAVE = 3, AUTOSAVE = 4;

    void UpdateDescription() override {}
    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_ContinueWithoutSaving() override;
    void CallBack_RetryDetectMC() override {}
    void CallBack_Delete() override;

    void CallBack_Create();
    void CallBack_Load();
    void CallBack_Save();
    void CallBack_Autosave();
};

class Dialog_ENTERPROFILENAME : public Dialog_INPUTSTRINGJPN {
public:
    void InitDialog() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_ContinueAfterCreation() override;
    void CallBack_Enter() override;
    // 7056 for an empty name, else 0.
    s32 IsWordNotAllowed() override;
    // The typed name into the game manager's profile name: whole characters, bounded by its field.
    void CopyNameToProfile();

protected:
    // The set-up shared with the Japanese form (then its own dimensions and buttons).
    void SetUpKeyboard(bool japanese);
};

class Dialog_ENTERPROFILENAMEJPN : public Dialog_ENTERPROFILENAME {
public:
    static constexpr s32 HIRAGANA = 33, HIRAGANAVARIANT = 34;

    void InitDialog() override;
    void CallBack_ValidOn(Button_G* button) override;
};

class Dialog_LOAD : public Dialog_MC_Base {
public:
    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override {}
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override;
    void CallBack_ContinueWithoutSaving() override;
    s32 GetIdFirstSlot() override { return kSlotListLoad.FirstSlot; }
    s32 GetIdStatus() override { return kSlotListLoad.Status; }
    void CallBack_ValidOn(Button_G* button);
    // The remembered memory status (a change re-reads the directory at once).
    s32 GetSeenStatus() const { return SeenStatus; }

protected:
    s32 SeenStatus = -1;
};

class Dialog_SAVE : public Dialog_MC_Base {
public:
    void DispatchMessages() override;
    void InitDialog() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override;
    s32 GetIdFirstSlot() override { return kSlotListSave.FirstSlot; }
    s32 GetIdStatus() override { return kSlotListSave.Status; }
    void CallBack_ContinueAfterSave() override;
    // ENABLEAUTOSAVE runs this dispatch with its own validation.
    virtual void CallBack_ValidOn(Button_G* button);
    // The menus in which a save writes the whole game (after a level); elsewhere the extras part.
    static bool IsWholeSaveMenu(s32 menuType);

protected:
    s32 SeenStatus = -1;
};

class Dialog_SAVEINGAME : public Dialog_MC_Base {
public:
    void DispatchMessages() override;
    void InitDialog() override;
    void BeforeDialog() override;
    // The retry after a memory change saves again (once per retry).
    void CallBack_RetryAfterMCChanged() override;
    void CallBack_ContinueAfterSave() override;
    bool IsStarted() const { return Started != 0; }

protected:
    u8 Started = 0;
};

class Dialog_DELETE : public Dialog_MC_Base {
public:
    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override;
    s32 GetIdFirstSlot() override { return kSlotListDelete.FirstSlot; }
    s32 GetIdStatus() override { return kSlotListDelete.Status; }
};

class Dialog_CREATE : public Dialog_MC_Base {
public:
    void DispatchMessages() override;
    void InitDialog() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override;
    void CallBack_ContinueWithoutSaving() override;
    s32 GetIdFirstSlot() override { return kSlotListCreate.FirstSlot; }
    s32 GetIdStatus() override { return kSlotListCreate.Status; }
    void CallBack_CancelDatasCreation() override;
    void CallBack_ContinueAfterCreation() override;
    void CallBack_ContinueAfterSave() override;
    void CallBack_ValidOn(Button_G* button);

protected:
    s32 SeenStatus = -1;
};

class Dialog_ENABLEAUTOSAVE : public Dialog_SAVE {
public:
    void InitDialog() override;
    void BeforeDialog() override;
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override;
    s32 GetIdFirstSlot() override { return kSlotListEnableAutosave.FirstSlot; }
    s32 GetIdStatus() override { return kSlotListEnableAutosave.Status; }
    void CallBack_ContinueAfterSave() override;
    void CallBack_ValidOn(Button_G* button) override;
};

// Registers the real dialogs of the front end and the profiles with the menu manager's table and
// puts the game's services in place (Game/Framework/FrontEndFramework_G.cpp).
void InstallFrontEndDialogs();
