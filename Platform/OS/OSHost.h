// Host-side controls of the OS stand-in: for the launcher and for tests, never for engine code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/OS/OS.h"

// Bank sizes; take effect only before the banks are first reserved.
void OSHostSetBankSizes(size_t mem1Bytes, size_t mem2Bytes);

// Clock control. SetTick makes OSGetTick answer the given value now and count on from it.
void OSHostSetTick(OSTick tick);
// Virtual clock: OSGetTick starts at 0 when it is turned on and only moves by OSHostAdvanceTicks;
// turned off, the real clock counts on from where the virtual one stopped.
void OSHostSetVirtualClock(bool on);
void OSHostAdvanceTicks(OSTick ticks);

// Raising the console's buttons, as the signal handlers and the launcher do.
void OSHostPressReset();
void OSHostPressPower();

// The log file besides standard error; null closes it. Answers false when it cannot be opened.
// append: added to the end of the file (a run restarted in place goes on with its session's log).
// The file is written line by line; the first write it refuses (a full disc, /dev/full) is said
// once on standard error, the file is closed, and an end that would answer 0 answers
// OS_HOST_STATUS_LOG_LOST instead.
bool OSHostOpenLog(const char* path, bool append = false);
// True once a write to the log file opened last has failed.
bool OSHostLogFailed();
constexpr int OS_HOST_STATUS_LOG_LOST = 2;
// Captures OSReport output into a buffer for tests (null stops the capture).
void OSHostCaptureReport(void (*sink)(const char* text, void* user), void* user);
// When set, OSReport does not write to standard error (the log file and the capture still get it).
void OSHostSetQuietReport(bool quiet);

// The command line OSRestart runs again.
void OSHostSetCommandLine(int argc, char** argv);

// Called, in reverse order of registration, before the process ends (stop threads, flush files).
void OSHostAddExitHook(void (*hook)());
// Called by OSRestart after the exit hooks, just before the program runs again in place: the
// launcher hands the host session's state to the next run. Null for none.
void OSHostSetRestartHook(void (*hook)());

// How the program ended, for tests: when a handler is set, the end calls report to it and return
// instead of ending the process.
enum class OSHostEnd { Restart, Reboot, ReturnToMenu, Shutdown, Fatal };
void OSHostSetEndHandler(void (*handler)(OSHostEnd end, uint32_t code));

// Ends the process with a status after the exit hooks (launcher failures, fatal start-up errors).
// With an end handler set, reports OSHostEnd::Fatal with the status and returns.
void OSHostExit(int status);
