// The game's start-up hooks.
#include "Game/Framework/GameHooks_G.h"

#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/AutoCompletionFramework_G.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Framework/LevelFlowCommands_G.h"

#include <cstring>

#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Interface/AutoCompletion_G.h"
#include "Game/Items/PLTF02_GROUP.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Physics/PhysicWorld_G.h"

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

void ResetGameProgramState() {
    ResetGameCommandState();
    // The physics clock the water's waves follow, and the sleeping islands' period.
    PhysWorldTime = 0.0f;
    SleepingGroupUpdateTime = 0.0f;
    CurrentWorld = nullptr;
    // The front end's first boot and its first menu.
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    // The creatures' shared avoidance point, their hiding, the player's teleport spacing.
    Creatures_G::PointToAvoid = Vec3f(0.0f, 0.0f, 0.0f);
    Creatures_G::AvoidDistance = 0.0f;
    Creatures_G::HasPointToAvoid = false;
    Creatures_G::bAllCreaturesHidden = false;
    CreaturesMove_G::CostControls = true;
    PlayerMove_G::TeleportCountdown = 0.0f;
    // The cameras' shared dialogue axis and altitude speed.
    CameraMove_G::OldVecteur = Vec3f(1.0f, 0.0f, 0.0f);
    CameraMove_G::CurSpeedAltitudeC = 0.0f;
    // The cutscenes' shared state.
    RtcScriptAgent_G::PlayingRtc = 0;
    RtcScriptAgent_G::ScreenFxColor = Vec3f(0.0f, 0.0f, 0.0f);
    RtcScriptAgent_G::ScreenFxStrength = 0.0f;
    RtcScriptAgent_G::IsRtcReallyStarted = false;
    // The moving platforms' shared clock length, set again by the first group of a level.
    PLTF02_GROUP::animDefaultDuration = -1.0f;
    AutoCompletion_G::PendingStart = 0;
    AutoCompletion_G::PendingRestriction = -1;
}

void GameProgramInit() {
    ResetGameProgramState();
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
