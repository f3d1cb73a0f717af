// The game's start-up hooks.
#include "Game/Framework/GameHooks_G.h"

#include "Engine/Runtime/ScriptInputManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Game/Framework/CameraFly_G.h"
#include "Game/Framework/LevelStreamAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"

// Kept writable and in the image so that a build variant can be patched into it.
char PatchFlags[] = "PATCH_FLAGS_P_D_B_L";

void GetFlagsFromGame() {
    gData.PlatformFlags = 0x64000;
    if (PatchFlags[12] == 'P') gData.PlatformFlags |= 0x181;
    if (PatchFlags[14] == 'D') gData.PlatformFlags |= 0x2000;
    if (PatchFlags[16] == 'B') gData.PlatformFlags |= 0x1000;
    if (PatchFlags[18] == 'L') gData.PlatformFlags |= 0x800;
    gData.PlatformFlags |= 0x1800;
}

void GameProgramInit() {
    gData.ScriptInputMgr = new ScriptInputManager_Z;
    gData.ScriptMgr = new ScriptManager_G;
    // No opening video locks the Home Button Menu: it is free from the start.
    LockHomeButtonMgr(0.0f);
}

void GameProgramClose() {}
void RegisterGameClasses() {
    if (!gData.ClassMgr) return;
    // The game's free camera under the engine's name, so that the game manager makes it per viewport.
    gData.ClassMgr->RegisterClass("CameraUser_Z", "Manipulator_Z", &CameraFly_G::NewObject);
    gData.ClassMgr->RegisterClass("LevelStreamAgent_G", "StreamAgent_Z", &LevelStreamAgent_G::NewObject);
}
void RegisterGameCommands() {}

// The game registers no tag yet: texts keep their tags.
void LanguageHandleSTR(char*, int) {}
