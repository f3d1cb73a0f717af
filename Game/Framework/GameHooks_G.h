// The game's hooks into the engine's start-up and shut-down, and the game's class rows.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Globals::PlatformFlags from the build-variant text (FlagsString); allocates nothing and needs no
// console.
void GetFlagsFromGame();
// Creates the script input manager and the game's script manager, and the input actions.
void GameProgramInit();
void GameProgramClose();
// Puts the game's state kept outside its managers (clocks, first-boot marks, shared avoidance
// and camera values, debug switches) as a fresh program has it; GameProgramInit starts with it,
// so that a program started again in the same process plays as the first one did.
void ResetGameProgramState();
// The mini-games' hooks the game answers (Game/Framework/MiniGameServicesFramework_G.cpp).
void InstallMiniGameServices();
// The game's class rows (after the engine's and the console's), then the stand-ins kept until their
// classes move: the default camera agent and the level's stream agent.
void RegisterGameClasses();
// The menu-script commands, then the game's console commands.
void RegisterGameCommands();
// Replaces, in place, every registered "STR_" tag of the text by its icon character or by the
// current text of a text id; never writes past capacity bytes (the terminator included).
void LanguageHandleSTR(char* text, int capacity);

// The patchable flags text, kept in the image under its marker so that a build tool can write the
// build variant's letters at positions 12, 14, 16 and 18.
extern char PatchFlags[];
// What GetFlagsFromGame reads: PatchFlags, or a text of a test's own.
extern const char* FlagsString;

// The game's class rows, in the registry's order.
constexpr s32 GAME_CLASS_COUNT = 62;
void RegisterGameClassRows();
const char* GetGameClassName(s32 row);
const char* GetGameClassParent(s32 row);

// The game's console commands.
void RegisterUserCommand();
