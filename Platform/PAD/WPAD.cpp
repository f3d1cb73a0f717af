// The Wii-remote stand-in.
#include "Platform/PAD/WPAD.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_Reconnects{0};
}

void WPADReconnect(bool) { ++g_Reconnects; }
uint32_t WPADHostGetReconnectCount() { return g_Reconnects.load(); }
