// The engine's own console commands.
#pragma once

// Registers the global commands, then the game-manager, debug and game commands, in that order.
void RegisterGlobalCommands();
// "PrintMemStatus": prints the memory map.
bool PrintMemStatus_Command();
