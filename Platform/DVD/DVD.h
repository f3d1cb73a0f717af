// DVD: our stand-in for the console's disc library, backed by a host directory.
#pragma once

#include <cstdint>

// Drive states answered by DVDGetDriveStatus.
constexpr int32_t DVD_STATE_FATAL_ERROR = -1;
constexpr int32_t DVD_STATE_END = 0;  // idle, disc in order
constexpr int32_t DVD_STATE_BUSY = 1;
constexpr int32_t DVD_STATE_NO_DISK = 5;
constexpr int32_t DVD_STATE_COVER_OPEN = 6;
constexpr int32_t DVD_STATE_WRONG_DISK = 7;
constexpr int32_t DVD_STATE_RETRY = 11;

void DVDInit();
int32_t DVDGetDriveStatus();
