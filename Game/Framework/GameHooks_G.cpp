// The game's start-up hooks.
#include "Game/Framework/GameHooks_G.h"

#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/AutoCompletionFramework_G.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Framework/LevelFlowCommands_G.h"

#include <cstring>

#include "Engine/Runtime/ScriptInputManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Services/SaveServices_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"

// Kept writable and in the image so that a build variant can be patched into it.
char PatchFlags[] = "PATCH_FLAGS_P_D_B_L";
const char* FlagsString = PatchFlags;

void GetFlagsFromGame() {
    const char* f = FlagsString;
    u32 flags = 0x64000;
    if (f) {
        // The text is 19 characters: a shorter one has no letter past its end.
        const size_t n = strnlen(f, 19);
        if (n > 12 && f[12] == 'P') flags |= 0x181;
        if (n > 14 && f[14] == 'D') flags |= 0x2000;
        if (n > 16 && f[16] == 'B') flags |= 0x1000;
        if (n > 18 && f[18] == 'L') flags |= 0x800;
    }
    // Every build reads its files from the disc.
    gData.PlatformFlags = flags | 0x1800;
}

void GameProgramInit() {
    gData.ScriptInputMgr = new ScriptInputManager_Z;
    ScriptManager_G* scripts = new ScriptManager_G;
    gData.ScriptMgr = scripts;
    if (scripts) scripts->GetHVBGameMgr()->InitInputs();
    // No opening video locks the Home Button Menu: it is free from the start.
    LockHomeButtonMgr(0.0f);
    InstallPlayerServices();
    InstallSaveServices();
    InstallMiniGameServices();
    InstallExtrasDialogs();
    InstallInGameDialogs();
    InstallAutoCompletionWorld();
    InstallFrontEndDialogs();
    InstallResultAndOptionsDialogs();
    InstallPauseDialogs();
}

void GameProgramClose() {
    RemovePlayerServices();
}

void RegisterGameClasses() {
    if (!gData.ClassMgr) return;
    RegisterGameClassRows();
}

void RegisterGameCommands() {
    // Eight of the menu script's commands first; the game's table holds the other 34.
    RegisterMenuCommand();
    RegisterUserCommand();
    RegisterLevelFlowCommands();
}
