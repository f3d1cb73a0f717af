// The game's services for the player agents: installed at program start, removed (with the
// friends' and players' class-wide lists) at program close, before the engine heap closes.
#pragma once

void InstallPlayerServices();
void RemovePlayerServices();
