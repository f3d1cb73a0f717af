// The game's hooks into the engine's start-up and shut-down.
#pragma once

// Globals::PlatformFlags from the patchable build-variant text.
void GetFlagsFromGame();
// Creates the script input manager and the game's script manager, and the input actions.
void GameProgramInit();
void GameProgramClose();
void RegisterGameClasses();
void RegisterGameCommands();
// Replaces, in place, every registered "STR_" tag of the text by its icon character or by the
// current text of a text id; never writes past capacity bytes (the terminator included).
void LanguageHandleSTR(char* text, int capacity);

// The patchable flags text; its letters at positions 12, 14, 16 and 18 select the build variant.
extern char PatchFlags[];
