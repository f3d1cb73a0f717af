// The play-through tool's world in the running game, and the "GetMemoryStats" lines.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Interface/AutoCompletion_G.h"

// Bytes of one statistics line.
constexpr s32 MEMORY_STATS_LINE = 96;

// The tool reaches the game through the installed world; "SetAutoCompletion" starts it.
void InstallAutoCompletionWorld();
// "%s : %0.2f %0.2f %d" (level name, lowest free and lowest largest free block in megabytes, peak
// matrices) for each level with statistics, in list order, at most capacity lines; the count.
s32 MemoryStatsLines(char (*lines)[MEMORY_STATS_LINE], s32 capacity);
// The lines on the debug output and in the console's message buffer.
void PrintMemoryStats();
