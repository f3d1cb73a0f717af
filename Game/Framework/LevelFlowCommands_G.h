// The level flow's console command "LoadMap" ("SetGameLogicAgent" is in the game's table); registered with the game's
// commands. Main thread only.
#pragma once

void RegisterLevelFlowCommands();
