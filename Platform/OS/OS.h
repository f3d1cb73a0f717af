// OS: our stand-in for the console's operating-system library, backed by the host.
//
// Memory: the console's two banks are two host regions reserved on first use (OSInit or any arena
// call). Engine code that stores a 32-bit address stores a console address (bank base + offset,
// 0x80000000 for the first bank, 0x90000000 for the second); OSAddrToConsole / OSConsoleToAddr
// convert at the edge. A host pointer is never truncated to 32 bits.
//
// Time: OSGetTick is a 32-bit counter at the console's timer rate (bus clock / 4 = 60.75 MHz) that
// wraps about every 70.7 s. Tests can set it, or switch to a virtual clock that only moves when told.
//
// Threads and mutexes are host threads; a mutex is recursive, as the console's are.
// Callable from any thread: OSGetTick, OSReport, the mutex and thread calls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

using OSTick = uint32_t;
using OSTime = int64_t;
using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();

constexpr uint32_t OS_BUS_CLOCK = 243000000u;
constexpr uint32_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;  // 60,750,000 ticks a second

constexpr uint32_t OS_MEM1_BASE = 0x80000000u;
constexpr uint32_t OS_MEM2_BASE = 0x90000000u;

// ---- start-up ----------------------------------------------------------------------------------
void OSInit();

// ---- memory arenas ------------------------------------------------------------------------------
// The arena is the part of a bank the program may use as its heap; the low end moves up as
// start-up claims memory (OSSetArenaLo). Bounds are host pointers into the bank's region.
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);

// Console address of a host pointer inside one of the banks; 0 for any other pointer.
uint32_t OSAddrToConsole(const void* p);
// Host pointer of a console address inside one of the banks; null for any other address.
void* OSConsoleToAddr(uint32_t address);

// The program image and the two linker stacks of the first bank (console addresses), for the
// memory map the program prints. The stacks are areas of the bank, not the host's stacks.
struct OSMemoryLayout {
    uint32_t imageLo, imageHi;      // program image
    uint32_t stackLo, stackHi;      // main stack (0x4B000 bytes)
    uint32_t dbStackLo, dbStackHi;  // debugger stack (0x10000 bytes)
};
const OSMemoryLayout& OSGetMemoryLayout();

// ---- clock ---------------------------------------------------------------------------------------
OSTick OSGetTick();
OSTime OSGetTime();
inline uint32_t OSTicksToMilliseconds(OSTick t) { return t / (OS_TIMER_CLOCK / 1000); }
inline OSTick OSMillisecondsToTicks(uint32_t ms) { return ms * (OS_TIMER_CLOCK / 1000); }

// ---- threads -------------------------------------------------------------------------------------
struct OSThread;  // opaque; created by OSCreateThread
using OSThreadFunc = void* (*)(void*);
// Creates a suspended thread; OSResumeThread starts it. The stack arguments are recorded only
// (the host gives each thread its own stack). Answers false when the host cannot create it.
bool OSCreateThread(OSThread** thread, OSThreadFunc func, void* param, void* stack, uint32_t stackSize,
                    int32_t priority, uint16_t attributes);
int32_t OSResumeThread(OSThread* thread);
// Waits for the thread to end and frees it; its result goes to *result when given.
bool OSJoinThread(OSThread* thread, void** result);
bool OSIsThreadTerminated(OSThread* thread);
void OSYieldThread();
void OSSleepTicks(OSTime ticks);

// ---- mutexes (recursive) -------------------------------------------------------------------------
struct OSMutex {
    void* impl = nullptr;  // host mutex, created by OSInitMutex
};
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
bool OSTryLockMutex(OSMutex* mutex);
// Frees the host mutex (the console's mutexes need no freeing; ours do).
void OSDestroyMutex(OSMutex* mutex);

// ---- reset and power -----------------------------------------------------------------------------
// Callable before OSInit. Each returns the previous callback. The callbacks run as the console's
// interrupt would: from the host's signal handler or the launcher, so they must only set flags.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
// 1 while the reset button is held; the host has no button to hold, so always 0.
uint32_t OSGetResetButtonState();

// ---- debug output ----------------------------------------------------------------------------------
// Writes to standard error, and to the log file when the launcher opened one.
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* format, va_list args);

// ---- the end of the program -------------------------------------------------------------------------
// None of these returns on the console. On the host: OSRestart runs the program again in place with
// the same options; OSReturnToMenu and OSShutdownSystem end the process with status 0;
// OSRebootSystem ends it with status 0 too (the console would come back to its menu).
// Before the end, logs are flushed and threads registered with OSHostAddExitHook are stopped.
void OSRestart(uint32_t resetCode);
void OSRebootSystem();
void OSReturnToMenu();
void OSShutdownSystem();
