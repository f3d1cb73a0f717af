// The engine's own console commands.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Registers the global commands, then the game-manager, debug and game commands, in that order.
void RegisterGlobalCommands();
// "PrintMemStatus": prints the memory map.
bool PrintMemStatus_Command();
// "eXit": raises console flag 32, which pauses the console's scripts and queued commands.
bool Exit_Command();
// "SouRCe" and "BSouRCe": start a command script, "BSouRCe" in blocking mode.
bool SouRCe_Command();
bool BSouRCe_Command();
// A console number as a pad, seed or count: truncated toward zero, clamped to the s32 range.
s32 TruncToS32(f32 value);
// A console number as a count or a setting: truncated toward zero, clamped to the u32 range (a
// negative number or NaN gives 0).
u32 TruncToU32(f32 value);
