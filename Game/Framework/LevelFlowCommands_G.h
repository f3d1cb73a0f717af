// The level flow's console commands ("LoadMap", "SetGameLogicAgent"); registered with the game's
// commands. Main thread only.
#pragma once

void RegisterLevelFlowCommands();
