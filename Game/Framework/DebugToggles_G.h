// The game's debug toggles: bytes, 0 at start, inverted by the debug console commands and the
// cheat items of the debug pop-up menu ("ROZU" > "Cheats"); never saved. The code that honours a
// toggle reads it where it decides.
#pragma once

#include "Engine/Includes/Types_Z.h"

class PopupItem_Z;

extern u8 FLAG_TestDurLow;
extern u8 FLAG_DebugDynamicInfo;
extern u8 FLAG_PlayerInvincible;  // the player takes no impact and is seen by no enemy
extern u8 FLAG_PlayerInvisible;   // the creature collision pass ignores the player
extern u8 FLAG_FreezeTheCons;     // the AI movement commands hold the creatures still
extern u8 FLAG_InfiniteVision;
extern u8 FLAG_DebugEnnemies;
extern u8 FLAG_DebugWaitAnim;
extern u8 FLAG_DebugPlayerLight;
extern u8 FLAG_DebugPlayerHead;
extern u8 FLAG_DebugFIRE;           // the creature agent's foot-on-ground check
extern u8 FLAG_DebugCreatureState;  // the state setters report; exclusive with the next two
extern u8 FLAG_DebugCreatureUD;
extern u8 FLAG_DebugCreatureUDLod;
extern u8 FLAG_DebugCreatureGotoPos;
extern u8 FLAG_DebugActionSphere;
extern u8 FLAG_DebugSightGuard;
extern u8 FLAG_DebugSmell;
extern u8 FLAG_DebugWandering;
extern u8 FLAG_DebugPlayerPos;
extern u8 FLAG_DebugFollowPath;
extern u8 FLAG_PlayerUnlimWeapons;
extern u8 FLAG_DebugAllWeapons;
extern u8 FLAG_DebugContextualMusic;
extern u8 FLAG_LevelMusicA;
extern u8 FLAG_LevelMusicB;
extern u8 FLAG_LevelMusicC;
// No cutscene is loaded or played while set.
extern u8 GBL_CheatNoRtc;

// The number of debug commands and of cheat items.
constexpr s32 NB_DEBUG_COMMANDS = 27;
constexpr s32 NB_CHEAT_ITEMS = 7;

// The name of debug command i in registration order, null out of range.
const char* GetDebugCommandName(s32 i);
// Registers the debug commands with the console ("No Comment"), then, when the console has a
// pop-up menu, the cheat items under "ROZU" > "Cheats". Without a console nothing is registered.
void RegisterDebugCommands();
// Every toggle back to 0 (tests and a restarted session).
void ResetDebugToggles();

// A cheat item's procedure (inverts its toggle) and state procedure (shows it).
void ItemProc_HvbFlag(PopupItem_Z& item);
void ItemState_HvbFlag(PopupItem_Z& item);
