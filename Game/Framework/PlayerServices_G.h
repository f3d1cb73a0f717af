// The game's services for the player agents: installed at program start, removed (with the
// friends' and players' class-wide lists) at program close, before the engine heap closes.
#pragma once

void InstallPlayerServices();
// The interface's console services (info texts, the loading icon); InstallPlayerServices runs it.
void InstallInterfaceServices();
// The per-player HUD's hooks (the sight and danger pages, the mission counters); InstallPlayerServices runs it.
void InstallPlayerHudServices();
void RemovePlayerServices();
