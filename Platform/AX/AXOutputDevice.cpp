// The audio device output: not available in this build, so the null sink stands in.
#include "Platform/AX/AXOutputDevice.h"

bool AXDeviceOpen() { return false; }
void AXDeviceClose() {}
uint64_t AXDeviceFrameCount() { return 0; }
