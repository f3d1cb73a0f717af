// Host-side controls of the disc stand-in.
#pragma once

#include <cstdint>
#include <string>

// The host directory that holds the disc's files.
void DVDHostSetRoot(const std::string& directory);
const std::string& DVDHostGetRoot();
// Fault injection: the drive state DVDGetDriveStatus answers (DVD_STATE_END when in order).
void DVDHostSetDriveStatus(int32_t state);
