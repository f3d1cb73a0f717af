// What the front-end and profile dialogs ask of the game above the menus: the language, video and
// demo-level lists of the script manager, the level agent's after-menu commands and text
// variables, the loading screen, the pad checker, the tutorial's missions, the story progress and
// its unlocks. The game installs its own (Game/Framework/FrontEndFramework_G.cpp, with the
// dialogs' creators, InstallFrontEndDialogs); without one every query answers "nothing there" and
// every request does nothing. Tests install theirs. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

// One entry of the language list ("AddLangDefine"): the name's text id, the language id
// HVBGameMgr_G::SetCurrentLanguage takes, two more numbers, and the console's language.
struct FrontEndLanguage_G {
    s32 TextId = -1;
    s32 LanguageId = 0;
    s32 Third = 0;
    s32 Fourth = 0;
    s32 Language = 0;
};

// Who launched the missions (MissionManager_G's LAUNCHER): the story, a tutorial replay.
constexpr s32 FRONTEND_LAUNCH_STORY = 0;
constexpr s32 FRONTEND_LAUNCH_TUTORIAL_REPLAY = 3;

class FrontEndServices_G {
public:
    virtual ~FrontEndServices_G() {}

    // ---- lists ----
    virtual s32 GetNbLanguages() { return 0; }
    virtual bool GetLanguage(s32, FrontEndLanguage_G&) { return false; }
    virtual s32 GetNbVideos() { return 0; }
    // Null outside the list.
    virtual const char* GetVideoName(s32) { return nullptr; }
    virtual s32 GetNbDemoLevels() { return 0; }
    virtual const char* GetDemoLevelText(s32) { return nullptr; }
    // The entry's play line ("PlayLevel LEVEL CHARACTER", "PlayLevelMulti LEVEL"), cut to size;
    // false outside the list.
    virtual bool GetDemoLevelCommand(s32, char*, s32) { return false; }
    // The entry's mission record unlocked (nothing for an entry without one).
    virtual void ForceUnlockDemoLevel(s32) {}

    // ---- story progress ----
    virtual void ResetAdvancement() {}
    virtual void CheckUnlock(bool) {}
    // The tutorial mission "MISSION_TUTORIAL13" of level "VQ" is won in the story (false without it).
    virtual bool IsTutorialWon() { return false; }
    // Every mission of level "VQ": opened as its default flag, not won; false without the level.
    virtual bool ResetTutorialMissions() { return false; }
    // The saved player's health back to its maximum.
    virtual void RefillPlayerHealth() {}
    virtual void SetMissionLaunchedFrom(s32) {}

    // ---- level agent ----
    // After-menu command buffer i (0 the play line, 1 the movie) becomes text.
    virtual void SetAfterMenuCommand(s32, const char*) {}
    virtual void AddTextVariable(const char*, const char*) {}

    // ---- loading screen ----
    virtual void SetDrawLoadingText() {}
    // The "LOADING" libraries freed and the loading picture ended.
    virtual void EndLoadingPicture() {}

    // ---- pads ----
    virtual s32 GetNbPadConnected() { return 0; }
    // The input layer's controller kind (5: the remote with its nunchuk chosen by text 469).
    virtual s32 GetControllerKind() { return 0; }
    virtual void SetPlayerNeedStart(s32) {}
    virtual void ResetPadIdleTimer() {}
    virtual void PlayerNotWanted(s32) {}

    // ---- the save manager ----
    // The save directory read (forced afresh when force is set).
    virtual void ReadSaveDirectory(bool) {}
};

// The services in use (a do-nothing one until the game or a test installs its own).
FrontEndServices_G& FrontEnd();
// null puts the do-nothing services back.
void SetFrontEndServices(FrontEndServices_G* services);
