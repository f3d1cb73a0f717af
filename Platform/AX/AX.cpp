// The audio stand-in.
#include "Platform/AX/AX.h"

#include <atomic>

namespace {
std::atomic<uint16_t> g_MasterVolume{0x8000};
}

void AXInit() {}
void AXSetMasterVolume(uint16_t volume) { g_MasterVolume = volume; }
uint16_t AXGetMasterVolume() { return g_MasterVolume.load(); }
