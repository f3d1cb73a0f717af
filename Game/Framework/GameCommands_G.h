// The game's console commands: the table of the 167 names in registration order (every one with
// the help text "No Comment"), the global flags they toggle and the words their handlers share.
// RegisterUserCommand (GameHooks_G.h) registers the table. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

constexpr s32 NB_GAME_COMMANDS = 167;

// The name and handler of command i in registration order; null out of range.
const char* GetGameCommandName(s32 i);
bool (*GetGameCommandHandler(s32 i))();
// The help text every game command is registered with.
const char* GetGameCommandHelp();

// Flags of the flow and cutscene commands (one byte each, 0 at start).
extern u8 b_NoBackOmniInRtc;  // the characters' back lights stay off during cutscenes
extern u8 gNoInterface;       // the player HUD is hidden (defined with the per-player HUD)

// Flags of the debug and cheat commands.
extern u8 CAM_Debug_Fl;  // defined with the game camera, which clears it on every reset
extern u8 ActiveTeleport_Flag;
extern u8 FLAG_PauseDynamics;  // defined with the physics world, which reads it
extern u8 DebugBoxes;
extern u8 GLB_DebugWhiteFade;
extern u8 b_NoFadeAndStrip;
extern u8 GBL_PersoSpeed;
// The dummy node player movement teleports to while ActiveTeleport_Flag is set: an index, or
// 65535 with a name.
extern s32 DummyToGo;
extern char DummyToGoName[16];
// The screen margin of the HUD pages (defined with the pages, Game/Interface/InterfacePage.cpp).
extern f32 BorderMargin;

// Every flag and value of the game commands back to its start (tests and a restarted session).
void ResetGameCommandState();

class MissionDef_G;
class Player_G;
class MenuManager_G;
class Name_Z;
class BaseObject_ZHdl;

// The services of subsystems the commands reach that may not be present: the mission manager and
// the mission volumes, the memory card, the music manager, the shop, the loading screen, the HUD
// pages, the enemy generator and the automatic play-through. A subsystem installs its entries when
// it starts (tests install recording doubles); a null entry skips its step.
struct GameCommandServices_G {
    // Mission manager. The menu of DEF's running mission template, -1 when DEF runs none.
    s32 (*MissionSuccessMenu)(MissionDef_G* def) = nullptr;
    s32 (*MissionFailureMenu)(MissionDef_G* def) = nullptr;
    // True when DEF has a running template, which is then marked as soon to be cleaned.
    bool (*SetMissionSoonToBeCleaned)(MissionDef_G* def) = nullptr;
    void (*ContinueAfterMission)(MissionDef_G* def) = nullptr;
    void (*StartMission)(MissionDef_G* def, bool flag) = nullptr;
    void (*AddMission)(const BaseObject_ZHdl& volume, bool flag) = nullptr;
    void (*LoseMission)() = nullptr;
    void (*WinMission)(MissionDef_G* def) = nullptr;
    void (*RtcShut)(const Name_Z& rtc) = nullptr;
    void (*RtcStarted)(const Name_Z& rtc) = nullptr;
    // A chase mission runs; its keep-frozen byte is answered and cleared by the second.
    bool (*ChaseMissionRunning)() = nullptr;
    bool (*ConsumeChaseKeepFrozen)() = nullptr;
    void (*SeeStartedMission)() = nullptr;
    void (*ClearInteractionFreeze)() = nullptr;
    // Mission volumes. DEF's volume starts its mission for the player (false when DEF has none);
    // the volume reacts as if the player entered it; every volume re-checks its automatic start.
    bool (*StartMissionVolume)(MissionDef_G* def, Player_G* player) = nullptr;
    void (*EnterMissionVolume)(MissionDef_G* def, Player_G* player) = nullptr;
    void (*CheckAutostartMissions)() = nullptr;
    // Memory card.
    void (*SaveGame)(s32 a, s32 b) = nullptr;
    void (*LoadGame)(s32 slot) = nullptr;
    void (*InitLanguageMC)() = nullptr;
    // Music manager: the id of a registered music name; the zone that plays (0 none).
    s32 (*AddMusicName)(const char* name) = nullptr;
    void (*SetMusicZone)(s32 zone) = nullptr;
    // Shop.
    void (*BuyAll)() = nullptr;
    void (*SetMoney)(s32 money, bool toSave) = nullptr;
    // Loading screen.
    void (*StopAnimLoading)(bool stop) = nullptr;
    // HUD: a player's 3D arrow; the game-wide HUD's text infos; the pages to draw.
    void (*ShowFlecheInt)(Player_G* player, bool show, bool now) = nullptr;
    void (*AddInGameTextInfos)(s32 id, f32 value) = nullptr;
    void (*UpdateNeedToBeDrawn)(Player_G* player) = nullptr;
    // Enemy generator of the current game.
    void (*SwitchEnemies)() = nullptr;
    // Automatic play-through: limited to a level index (-1 none), then started; the pad checker's
    // basic inputs reset.
    void (*StartAutoCompletion)(s32 onlyLevel) = nullptr;
    void (*SetBasicInputs)() = nullptr;
    // Unlock rules: the first rule not yet satisfied whose target is the mission, -1 none.
    s32 (*UnlockRuleFor)(MissionDef_G* def) = nullptr;
    // The menus are told a video started.
    void (*MovieStarted)(MenuManager_G* menus) = nullptr;
};
GameCommandServices_G& GameCommandServices();
