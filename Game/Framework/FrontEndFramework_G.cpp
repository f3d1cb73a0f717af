// What the front-end and profile dialogs ask of the game: the script manager's lists, the level
// agent, the loading screen, the pad checker, the tutorial's missions; and the dialogs' creators.
#include <cstdio>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MemoryCardManager_C.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/PaddleChecker_G.h"

namespace {

// Serves the front-end dialogs through one replaceable pointer. FrontEnd() hands out whatever
// gServices points at, which starts as the plain base object, so a dialog that asks before
// InstallFrontEndDialogs has run still reaches a live object. Installing swaps in gGameServices,
// whose methods keep no state: they fetch the managers they need at call time and fall back to
// zero, null, false or no action when one is absent. The same call gives the menu system one
// creator function per dialog id.
FrontEndServices_G gNoServices;
// Never null: SetFrontEndServices turns a null argument into &gNoServices, which is why FrontEnd()
// dereferences it without a test.
FrontEndServices_G* gServices = &gNoServices;

ScriptManager_G* Scripts() { return ScriptManager_G::Get(); }

// The cast is unchecked, so it holds only while the agent stored in the script manager is a
// LevelAgent_G. Callers must test the result for null.
LevelAgent_G* Level() {
    ScriptManager_G* s = Scripts();
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
}

PaddleChecker_G* Pads() {
    ScriptManager_G* s = Scripts();
    return s ? s->GetPaddleChecker() : nullptr;
}

// Has no fields, so the single instance gGameServices can serve all dialogs at once. Lists are
// read again on each request, so an index is checked against the size at that moment and not
// against a count the dialog took earlier.
class GameFrontEndServices_G : public FrontEndServices_G {
public:
    s32 GetNbLanguages() override {
        ScriptManager_G* s = Scripts();
        return s ? s->GetArrayLang()->GetSize() : 0;
    }
    // Writes to out only on success; after false the caller's record is unchanged and must not be
    // read as a language. With 3 languages, 0 to 2 succeed and 3 fails.
    bool GetLanguage(s32 i, FrontEndLanguage_G& out) override {
        ScriptManager_G* s = Scripts();
        if (!s || i < 0 || i >= s->GetArrayLang()->GetSize()) return false;
        const langDefine& l = (*s->GetArrayLang())[i];
        out.TextId = l.NameTextId;
        // The codes change names on the way out: Third carries the dialog language, Fourth the
        // video language, and Language the console's one, while the text language is in
        // LanguageId.
        out.LanguageId = l.TextLang;
        out.Third = l.DialogLang;
        out.Fourth = l.VideoLang;
        out.Language = l.ConsoleLang;
        return true;
    }
    s32 GetNbVideos() override {
        ScriptManager_G* s = Scripts();
        return s ? s->MenuVideos.GetSize() : 0;
    }
    // No copy is made, so the pointer should not be kept across a change of the video list.
    const char* GetVideoName(s32 i) override {
        ScriptManager_G* s = Scripts();
        return s && i >= 0 && i < s->MenuVideos.GetSize() ? s->MenuVideos[i].Name : nullptr;
    }
    s32 GetNbDemoLevels() override {
        ScriptManager_G* s = Scripts();
        return s ? s->DemoLevels.GetSize() : 0;
    }
    const char* GetDemoLevelText(s32 i) override {
        ScriptManager_G* s = Scripts();
        return s && i >= 0 && i < s->DemoLevels.GetSize() ? s->DemoLevels[i].Label : nullptr;
    }
    bool GetDemoLevelCommand(s32 i, char* out, s32 size) override {
        ScriptManager_G* s = Scripts();
        if (!s || !out || size <= 0 || i < 0 || i >= s->DemoLevels.GetSize()) return false;
        s->DemoLevels[i].GetCommand(out, size);
        return true;
    }
    // A demo row may have no mission; such a row is skipped, as is an index out of range.
    void ForceUnlockDemoLevel(s32 i) override {
        ScriptManager_G* s = Scripts();
        if (s && i >= 0 && i < s->DemoLevels.GetSize() && s->DemoLevels[i].Mission)
            s->GetUnLockEvents().ForceUnlock(s->DemoLevels[i].Mission);
    }
    void ResetAdvancement() override {
        if (ScriptManager_G* s = Scripts()) s->ResetAdvancement();
    }
    void CheckUnlock(bool clearJust) override {
        if (ScriptManager_G* s = Scripts()) s->CheckUnlock(clearJust);
    }
    // Only MISSION_TUTORIAL13 of level VQ decides; the other tutorial missions are not looked at.
    // An unknown mission counts as not won.
    bool IsTutorialWon() override {
        ScriptManager_G* s = Scripts();
        const MissionDef_G* m = s ? s->GetMission("VQ", "MISSION_TUTORIAL13") : nullptr;
        return m && m->IsWon(true);
    }
    // False means nothing was touched because the VQ level or its advancement record was not
    // found. True is also the answer for a record with no missions.
    bool ResetTutorialMissions() override {
        ScriptManager_G* s = Scripts();
        LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetLevelData("VQ").GetPtr()) : nullptr;
        LevelAdvancement_G* missions = level ? level->GetAdvancement() : nullptr;
        if (!missions) return false;
        for (s32 i = 0; i < missions->GetNbMissions(); ++i)
            if (MissionDef_G* m = missions->GetMissionId(i)) {
                // Opening returns to the mission's own default and not simply to closed, so a
                // mission that is open from the start stays open after the reset.
                m->SetOpened(m->DefaultOpened != 0);
                m->SetWon(false, false);
            }
        return true;
    }
    void RefillPlayerHealth() override {
        // Changes the health kept in the player save, not that of a character in the world: 3 of 8
        // becomes 8.
        if (ScriptManager_G* s = Scripts()) s->GetPlayerSave().Health = s->GetPlayerSave().HealthMax;
    }
    void SetMissionLaunchedFrom(s32 launcher) override {
        MissionManager_G::SetMissionLaunchedFrom(static_cast<LAUNCHER>(launcher));
    }
    void SetAfterMenuCommand(s32 buffer, const char* text) override {
        LevelAgent_G* level = Level();
        char* into = level ? level->GetAfterMenuBuffer(buffer) : nullptr;
        // Going through "%s" copies a percent sign in the command as it is instead of reading it
        // as a format. The text is cut to CommandSize - 1 characters, and null stores an empty
        // command.
        if (into) std::snprintf(into, LevelAgent_G::CommandSize, "%s", text ? text : "");
    }
    void AddTextVariable(const char* name, const char* value) override {
        if (LevelAgent_G* level = Level()) level->AddTextVariable(name, value);
    }
    // Raises a global flag of the loading screen; it stays up until something lowers it, as
    // ResetGameCommandState does.
    void SetDrawLoadingText() override { DrawLoadingText = true; }
    void EndLoadingPicture() override {
        ScriptManager_G* s = Scripts();
        if (!s) return;
        // The LOADING materials are removed even when there is no loading screen object; only the
        // bitmap step depends on that object.
        s->RemoveAllMaterialLib(Name_Z("LOADING"), false);
        if (LoadingDraw_C* loading = s->GetLoadingScreen()) loading->EndDrawLoadingBitmap();
    }
    s32 GetNbPadConnected() override {
        const PaddleChecker_G* pads = Pads();
        return pads ? pads->GetNbPadConnected() : 0;
    }
    // Follows player 0 to a pad number, then to the input device and its code. A break anywhere in
    // that chain gives 0, so 0 has to be read as "no known controller".
    s32 GetControllerKind() override {
        const PaddleChecker_G* pads = Pads();
        const s32 pad = pads ? pads->GetPlayerPad(0) : -1;
        const InputPlatForm_Z* input = gData.InputMgr;
        const InputDevice_Z* device = input && pad >= 0 ? input->GetDevice(pad) : nullptr;
        return device ? static_cast<s32>(device->DeviceCode) : 0;
    }
    void SetPlayerNeedStart(s32 player) override {
        if (PaddleChecker_G* pads = Pads()) pads->SetPlayerNeedStart(player);
    }
    void ResetPadIdleTimer() override {
        if (PaddleChecker_G* pads = Pads()) pads->PadIdleTime = 0.0f;
    }
    void PlayerNotWanted(s32 player) override {
        if (PaddleChecker_G* pads = Pads()) pads->PlayerNotWanted(player);
    }
    // GetInfoDirectory runs in both cases; force only puts ForceInfoDirectory ahead of it. Without
    // a card manager nothing happens and the caller is not told.
    void ReadSaveDirectory(bool force) override {
        MemoryCardManager_C* cards = MemoryCardManager_C::Get();
        if (!cards) return;
        if (force) cards->ForceInfoDirectory();
        cards->GetInfoDirectory();
    }
};

GameFrontEndServices_G gGameServices;

// Each dialog type gets its own function with the plain signature the creator table takes. T must
// derive from Dialog_G, and the new object belongs to the caller.
template <class T>
Dialog_G* MakeFrontEndDialog() {
    return NEW_Z("Dialog_G") T;
}

}  // namespace

FrontEndServices_G& FrontEnd() { return *gServices; }

// Takes no ownership: the object must live as long as it is installed. Null goes back to the base
// object.
void SetFrontEndServices(FrontEndServices_G* services) { gServices = services ? services : &gNoServices; }

bool Dialog_INPUTSTRING::IsForbiddenWord(const char* text) { return ScriptManager_G::IsMotPasJoli(text); }

void InstallFrontEndDialogs() {
    // Comes before the creators, so a dialog made by one of them already finds the game's answers
    // behind FrontEnd().
    SetFrontEndServices(&gGameServices);
    SetMenuDialogCreator(DIALOG_ID_PROFILES, &MakeFrontEndDialog<Dialog_PROFILES>);
    SetMenuDialogCreator(DIALOG_ID_ENTERPROFILENAME, &MakeFrontEndDialog<Dialog_ENTERPROFILENAME>);
    SetMenuDialogCreator(DIALOG_ID_ENTERPROFILENAMEJPN, &MakeFrontEndDialog<Dialog_ENTERPROFILENAMEJPN>);
    SetMenuDialogCreator(DIALOG_ID_STARTLANG, &MakeFrontEndDialog<Dialog_STARTLANG>);
    SetMenuDialogCreator(DIALOG_ID_LEGALTEXT, &MakeFrontEndDialog<Dialog_LEGALTEXT>);
    SetMenuDialogCreator(DIALOG_ID_PRESSSTART, &MakeFrontEndDialog<Dialog_PRESSSTART>);
    SetMenuDialogCreator(DIALOG_ID_MAINMENUFIRST, &MakeFrontEndDialog<Dialog_MAINMENUFIRST>);
    SetMenuDialogCreator(DIALOG_ID_CHOOSEMPEG, &MakeFrontEndDialog<Dialog_CHOOSEMPEG>);
    SetMenuDialogCreator(DIALOG_ID_CHANGELEVELDEMO, &MakeFrontEndDialog<Dialog_CHANGELEVELDEMO>);
    SetMenuDialogCreator(DIALOG_ID_LOAD, &MakeFrontEndDialog<Dialog_LOAD>);
    SetMenuDialogCreator(DIALOG_ID_SAVE, &MakeFrontEndDialog<Dialog_SAVE>);
    SetMenuDialogCreator(DIALOG_ID_SAVEINGAME, &MakeFrontEndDialog<Dialog_SAVEINGAME>);
    SetMenuDialogCreator(DIALOG_ID_DELETE, &MakeFrontEndDialog<Dialog_DELETE>);
    SetMenuDialogCreator(DIALOG_ID_CREATE, &MakeFrontEndDialog<Dialog_CREATE>);
    SetMenuDialogCreator(DIALOG_ID_ENABLEAUTOSAVE, &MakeFrontEndDialog<Dialog_ENABLEAUTOSAVE>);
}
