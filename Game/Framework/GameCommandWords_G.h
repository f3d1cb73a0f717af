// What the game's command handlers share: reading their words (word 0 is the command itself, so a
// command with two arguments has three words), the rounding rule, the checks of names that go into
// new console lines, and the lookups of a world and its game. Main thread only.
#pragma once

#include <cstddef>

#include "Engine/Includes/Types_Z.h"

class Console_Z;
class Game_Z;
class ScriptManager_G;
class LevelData_G;
class MissionDef_G;
class LevelAgent_G;

namespace GameCmd {
// Console lines hold at most 79 characters.
constexpr s32 kLineSize = 80;

// The number of arguments (words after the command's name), 0 without a console.
s32 NbArgs();
// Argument i (1 the first), "" out of range or without a console.
const char* Arg(s32 i);
f32 ArgFloat(s32 i);
// An argument read as a decimal integer (truncated toward zero) and as a rounded value (+0.5, then
// truncated toward zero).
s32 ArgInt(s32 i);
s32 ArgRounded(s32 i);
// Case-insensitive equality of A to Z.
bool Same(const char* a, const char* b);

// A name that goes into a new console line or a path: 1 to maxLength letters, digits or '_'.
// Refused names are reported with what, so nothing is cut or read back as other words.
bool IsLineName(const char* name, size_t maxLength, const char* what);
// The same for a name in sub-folders: names of letters, digits and '_' separated by single '\'
// (never a leading or trailing one, so never ".." or a root); reported as IsLineName does.
bool IsLinePathName(const char* name, size_t maxLength, const char* what);
// Copies a word into a fixed field, cut to the field with a report naming what when it is longer.
void CopyCut(char* field, size_t capacity, const char* word, const char* what);
// Upper-cases A to z into out (capacity bytes), cut.
void UpperCopy(char* out, size_t capacity, const char* word);

// The game script manager, null when there is none.
ScriptManager_G* Scripts();
// The level agent of the game script manager, null when there is none.
LevelAgent_G* Level();
// The game that plays the world of that name; null for an unknown world or a world without game.
Game_Z* GameOfWorld(const char* world);
// The first game of the game manager, null when none.
Game_Z* FirstGame();
// The mission named by two words, a level and "MISSION_" + kind + number; null when none.
MissionDef_G* MissionOf(const char* level, const char* mission);
}  // namespace GameCmd
