// AX: our stand-in for the console's audio voice library (and its mixer and audio interface).
#pragma once

#include <cstdint>

void AXInit();
// Master output volume, 0 (silent) to 0x8000 (unity).
void AXSetMasterVolume(uint16_t volume);
uint16_t AXGetMasterVolume();
