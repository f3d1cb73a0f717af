// The engine's own console commands.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/Console_Z.h"  // the script commands and the console numbers

// Registers the global commands, then the game-manager, debug and game commands, in that order.
void RegisterGlobalCommands();
// "PrintMemStatus": prints the memory map.
bool PrintMemStatus_Command();
// "eXit": raises console flag 32, which pauses the console's scripts and queued commands.
bool Exit_Command();
