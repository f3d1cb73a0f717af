// The engine's, the platform's and the game's class registrations, in their fixed order.
#pragma once

void RegisterClasses();
// The console's rows, run between the engine's first and second halves.
void RegisterLowLevelClasses();
