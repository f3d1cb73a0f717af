// A game script manager with its save-slot manager over the internal-storage stand-in in a
// temporary root (whose status, fit answer and free space a test may force), a menu manager with
// the shared message box, and a save-slot dialog with slot buttons that records its continuations,
// for the tests of the save-slot dialog base and the end-of-mission dialogs. Header only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/StopRequests_Z.h"
#include "Engine/Wii/RVMcManager_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/SaveSlotFile_G.h"
#include "Platform/NAND/NANDHost.h"
#include "Tests/Support/SaveGameRig.h"
#include "Tests/Support/TempDir.h"

// The storage with a forced status, fit answer and free space (-1: the storage's own).
struct SaveRigStorage : RVMcManager_Z {
    s32 Status = 0, Fit = -1, Free = -1, Listing = -1, Resets = 0;
    s32 GetCardStatus() override { return Status; }
    s32 GetDirectory(FileInfo_Z* entries, s32 count) override {
        const s32 r = RVMcManager_Z::GetDirectory(entries, count);
        return Listing >= 0 ? Listing : r;
    }
    s32 CanSaveFile(u32 size, s32& blocks) override {
        const s32 r = RVMcManager_Z::CanSaveFile(size, blocks);
        return Fit >= 0 ? Fit : r;
    }
    s32 GetCardFreeSpace() override { return Free >= 0 ? Free : RVMcManager_Z::GetCardFreeSpace(); }
    void ResetManageMC() override {
        ++Resets;
        RVMcManager_Z::ResetManageMC();
    }
};

struct SaveRigMenus : MenuManager_G {
    static BaseObject_Z* New() { return new SaveRigMenus; }
    SaveRigMenus() { LoadingFlag = 0; }
    void Put(s32 id, Dialog_G* d) {
        delete Dialogs[id];
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
    }
    void PressKey(s32 key) { KeyPressed[key] = KeyHeld[key] = 1; }
    void SetMenuType(s32 type) { MenuType = type; }
    void ClearKeys() {
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) KeyPressed[k] = KeyHeld[k] = 0;
    }
};

// A save dialog: slots 10 to 13, status 20, title 21, time 22-24, money 25-27, completion 28-30.
struct SaveRigDialog : Dialog_MC_Base {
    bool HasSlots = true;
    s32 GetIdFirstSlot() override { return HasSlots ? 10 : -1; }
    s32 GetIdStatus() override { return HasSlots ? 20 : -1; }
    void PlayMenuSound(s32 s) override { Sounds.push_back(s); }
    void CallBack_ContinueAfterSave() override {
        ++AfterSaves;
        Dialog_MC_Base::CallBack_ContinueAfterSave();
    }
    void CallBack_ContinueAfterCreation() override {
        ++AfterCreations;
        Dialog_MC_Base::CallBack_ContinueAfterCreation();
    }
    s32 AfterSaves = 0, AfterCreations = 0;
    std::vector<s32> Sounds;
};

class SaveDialogRig {
public:
    SaveDialogRig() {
        NANDHostReset();
        NANDHostSetRoot(Dir.Path());
        Storage.Init();
        gData.SavingMgr = &Storage;
        ClassManager_Z& c = Rig.Reg();
        c.RegisterClass("SaveRigMenus", "BaseObject_Z", &SaveRigMenus::New);
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new GlobalInGameDatas_G); });
        Menus = static_cast<SaveRigMenus*>(c.NewObject(Name_Z("SaveRigMenus")).GetPtr());
        Box = new Dialog_MSGBOX;
        Menus->Put(DIALOG_ID_MSGBOX, Box);
        Box->InitDialog();
        for (s32 id = Dialog_MSGBOX::TEXT_BUTTON; id <= Dialog_MSGBOX::CONTINUE_BUTTON; ++id) Box->AddButton(id)->SetSelectable(true);
        Hud = static_cast<GlobalInGameDatas_G*>(c.NewObject(Name_Z("GlobalInGameDatas_G")).GetPtr());
        Hud->AutoCompletion.Init(Hud);
        *Rig.Scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(Hud->GetHandle());
        Cards = Rig.Cards();
        Cards->Update(0.0f);
    }
    ~SaveDialogRig() {
        WiiReturnMenuPressed = false;
        gData.SavingMgr = nullptr;
        NANDHostPowerCut();
        NANDHostReset();
        NANDHostSetRoot("");
    }
    // A dialog of that id, opened at once and focused (its BeforeDialog binds the slot manager).
    template <class D>
    D* Open(s32 id, D* d) {
        Menus->Put(id, d);
        d->InitDialog();
        d->SetTransitionFlags(0);
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
        return d;
    }
    // Frames of 1/60 s for that long: the storage, the box and the dialog.
    void Run(f32 seconds, Dialog_G* d) {
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            Cards->Update(1.0f / 60.0f);
            Box->Update(1.0f / 60.0f);
            if (d) d->Update(1.0f / 60.0f);
        }
    }
    bool BoxUp() const { return Box->GetState() == DIAL_OPENING || Box->GetState() == DIAL_FOCUSED; }
    s32 BoxText() const { return BoxUp() ? Box->GetParam().MessageTextId : -1; }
    s32 BoxType() const { return Box->GetParam().Type; }
    const char* BoxOwnText() const { return Box->GetParam().Text.Get(); }
    // The open box answered (the box's own handlers: the opener focused, then its member).
    void Yes() { Box->CallBack_Yes(); }
    void No() { Box->CallBack_No(); }
    // A whole slot save of the current state straight through the slot manager.
    void SaveSlot(s32 slot) {
        Cards->SaveGame(slot, 0);
        Cards->Update(0.0f);
        Cards->ForceInfoDirectory();
        Cards->GetInfoDirectory();
    }
    std::vector<u8> HostFile(s32 slot) {
        std::ifstream in(NANDHostCurrentPath() + "/Save Game " + std::to_string(slot + 1), std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteHostFile(s32 slot, const std::vector<u8>& bytes) {
        std::ofstream out(NANDHostCurrentPath() + "/Save Game " + std::to_string(slot + 1), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Cards->ForceInfoDirectory();
    }
    void AutoPlay(bool on) { Hud->AutoCompletion.Activate(on); }

    TempDir Dir;
    SaveGameRig Rig;
    SaveRigStorage Storage;
    SaveRigMenus* Menus = nullptr;
    Dialog_MSGBOX* Box = nullptr;
    GlobalInGameDatas_G* Hud = nullptr;
    MemoryCardManager_C* Cards = nullptr;
};
