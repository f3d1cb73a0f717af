// The game's script classes (registration and release of their category tables).
#pragma once

#include "Engine/Includes/Types_Z.h"

struct ABC_CategoryTable_Z;

constexpr s32 GAME_SCRIPT_CLASS_COUNT = 100;

// Declares and registers the script classes, in order (the engine's script classes first: they are
// the parents). A class already registered under a name keeps its record.
void InitGameScriptClasses();
// Gives back every class's category holders and leaves its table null.
void ShutGameScriptClasses();
// The game's script commands (none).
void RegisterExternalScriptCommands();

// The rows: name and parent of row i, null outside; the category table the row's class keeps.
const char* GetGameScriptClassName(s32 row);
const char* GetGameScriptClassParent(s32 row);
ABC_CategoryTable_Z* GameScriptClassCategories(s32 row);
