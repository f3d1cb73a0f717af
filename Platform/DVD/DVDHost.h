// Host-side controls of the disc stand-in: the disc's directory and fault injection.
#pragma once

#include <cstdint>
#include <string>

// The host directory that holds the disc's files; DVDInit indexes it.
void DVDHostSetRoot(const std::string& directory);
const std::string& DVDHostGetRoot();

// Fault injection: the drive state DVDGetDriveStatus answers (DVD_STATE_END when in order). While
// it is an error state, reads and seeks end in that state too.
void DVDHostSetDriveStatus(int32_t state);
// The next count reads or seeks end in the given state (DVD_STATE_BUSY: they stay busy).
void DVDHostFailNextCommands(int32_t count, int32_t state);
// The disc check's answer: -1 follows the drive state (good while it is END or BUSY), 0 bad,
// 1 good. DVDHostSetCheckDiskPending(true) leaves the check unanswered until set false again.
void DVDHostSetCheckDiskResult(int32_t result);
void DVDHostSetCheckDiskPending(bool pending);
// Holds every new read and seek busy until released; released commands run at their next poll.
void DVDHostHoldCommands(bool hold);
// Counters for tests: commands started (reads + seeks), reads started, disc checks started.
uint32_t DVDHostGetCommandCount();
uint32_t DVDHostGetReadCount();
uint32_t DVDHostGetCheckDiskCount();
// Puts every control above back to "in order" and zeroes the counters (the root stays).
void DVDHostResetFaults();
