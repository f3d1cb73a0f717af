// WPAD: our stand-in for the console's Wii-remote library.
#pragma once

#include <cstdint>

// Drops every remote's connection so that they connect again.
void WPADReconnect(bool sync);
// How many times the remotes were asked to reconnect (host and tests).
uint32_t WPADHostGetReconnectCount();
