// The OS stand-in: banks, clock, threads, mutexes, callbacks, debug output and the end calls.
#include "Platform/OS/OS.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/OS/OSHost.h"

namespace {

// The two views of one memory bank: a console address is consoleBase plus an offset, the host
// pointer is host plus the same offset. host stays null until the bank is reserved. The arena
// bounds are host pointers and may be moved by the OSSet...Arena calls.
struct Bank {
    uint8_t* host = nullptr;
    size_t size = 0;
    uint32_t consoleBase = 0;
    uint8_t* arenaLo = nullptr;
    uint8_t* arenaHi = nullptr;
};

// The first bank holds the program image and the two linker stacks below its arena.
constexpr uint32_t kImageLo = 0x80004000u;
constexpr uint32_t kStackLo = 0x80400000u;
constexpr uint32_t kStackSize = 0x4B000u;
constexpr uint32_t kDbStackSize = 0x10000u;

// Read once, when the banks are reserved; a later change would not resize a bank.
size_t g_Mem1Size = 96u << 20;
size_t g_Mem2Size = 192u << 20;
Bank g_Mem1, g_Mem2;
OSMemoryLayout g_Layout;
std::once_flag g_BanksOnce;

void ReserveBank(Bank& bank, size_t size, uint32_t base) {
    // Anonymous pages start zero-filled, and with MAP_NORESERVE a page costs host memory only once
    // it is touched, so a large bank is cheap to reserve.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "OS: cannot reserve %zu bytes for the memory bank at 0x%08x\n", size, base);
        std::_Exit(1);
    }
    bank.host = static_cast<uint8_t*>(p);
    bank.size = size;
    bank.consoleBase = base;
    bank.arenaLo = bank.host;
    bank.arenaHi = bank.host + size;
}

void ReserveBanks() {
    // The arena and address calls all pass through here, so they work before OSInit and from
    // several threads; the first caller reserves and the others wait for it.
    std::call_once(g_BanksOnce, [] {
        ReserveBank(g_Mem1, g_Mem1Size, OS_MEM1_BASE);
        ReserveBank(g_Mem2, g_Mem2Size, OS_MEM2_BASE);
        g_Layout.imageLo = kImageLo;
        g_Layout.stackLo = kStackLo;
        g_Layout.stackHi = kStackLo + kStackSize;
        // 0x80400000 - 2 = 0x803FFFFE, just under the main stack.
        g_Layout.imageHi = g_Layout.stackLo - 2;
        g_Layout.dbStackLo = g_Layout.stackHi;
        g_Layout.dbStackHi = g_Layout.dbStackLo + kDbStackSize;
        // The stacks end at 0x80400000 + 0x4B000 + 0x10000 = 0x8045B000, so the first arena starts
        // 0x45B000 bytes into the bank. The second bank's arena keeps the whole bank.
        g_Mem1.arenaLo = g_Mem1.host + (g_Layout.dbStackHi - OS_MEM1_BASE);
    });
}

// ---- clock ----
const auto g_ClockStart = std::chrono::steady_clock::now();
// Added to whichever clock is running, real or virtual; setting the time changes this and leaves
// the clock itself alone.
std::atomic<int64_t> g_TickOffset{0};
std::atomic<bool> g_VirtualClock{false};
std::atomic<int64_t> g_VirtualTicks{0};

// One millisecond is 1,000,000 ns, which gives 60,750 ticks. In 64 bits the product would overflow
// after about 439 days, hence the 128-bit step.
int64_t RealTicks() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - g_ClockStart).count();
    // 60.75 ticks per microsecond: ns * 243 / 4000, without overflow for centuries.
    return static_cast<int64_t>((static_cast<__int128>(ns) * 243) / 4000);
}

int64_t CurrentTicks() {
    return (g_VirtualClock.load() ? g_VirtualTicks.load() : RealTicks()) + g_TickOffset.load();
}

// ---- callbacks and output ----
std::atomic<OSResetCallback> g_ResetCallback{nullptr};
std::atomic<OSPowerCallback> g_PowerCallback{nullptr};
// Guards the log, the capture sink and the quiet flag. It is recursive because the sink runs with
// the lock held and may call back into a function that takes it, such as OSHostLogFailed.
std::recursive_mutex g_ReportLock;
FILE* g_Log = nullptr;
std::string g_LogPath;
bool g_LogFailed = false;
void (*g_CaptureSink)(const char*, void*) = nullptr;
void* g_CaptureUser = nullptr;
bool g_QuietReport = false;

std::vector<char*> g_CommandLine;
std::vector<void (*)()> g_ExitHooks;
std::atomic<void (*)()> g_RestartHook{nullptr};
void (*g_EndHandler)(OSHostEnd, uint32_t) = nullptr;

// A log file that refuses a write (a full disc, /dev/full) is said once on standard error and
// closed; the debug output goes on to standard error, and the run ends with a failure status.
// Called with the report lock held.
void LogFailed(int error) {
    if (g_Log) std::fclose(g_Log);
    g_Log = nullptr;
    // Said once per log file: OSHostOpenLog clears the flag when it is given a new path.
    if (g_LogFailed) return;
    g_LogFailed = true;
    std::fprintf(stderr, "OS: cannot write the log file %s (%s): the debug output goes on to standard error only\n",
                 g_LogPath.c_str(), std::strerror(error));
    std::fflush(stderr);
}

void WriteLog(const char* text) {
    if (!g_Log) return;
    // Cleared first, so that an errno left by an earlier call is not reported as the cause; a
    // failure that sets none is reported as EIO.
    errno = 0;
    if (std::fputs(text, g_Log) < 0 || std::ferror(g_Log)) LogFailed(errno ? errno : EIO);
}

void FlushLog() {
    errno = 0;
    if (g_Log && (std::fflush(g_Log) != 0 || std::ferror(g_Log))) LogFailed(errno ? errno : EIO);
}

void RunExitHooks() {
    std::vector<void (*)()> hooks;
    // The list is emptied before the hooks run, so a second call runs none of them again, and a
    // hook that registers another does not disturb this loop.
    hooks.swap(g_ExitHooks);
    // Last registered, first run. The report lock is not yet taken here, so a hook can wait for a
    // thread that is still reporting.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    std::fflush(stderr);
    std::fflush(stdout);
    FlushLog();
}

[[noreturn]] void EndProcess(int status) {
    RunExitHooks();
    // A clean end that lost its log is no success.
    if (status == 0 && g_LogFailed) status = OS_HOST_STATUS_LOG_LOST;
    // _Exit skips static destructors and atexit functions and does not flush stdio, which is why
    // RunExitHooks flushes the streams first.
    std::_Exit(status);
}

// True means the handler took the end over: the calling function then returns to its caller, with
// no exit hook run and the process still alive.
bool ReportEnd(OSHostEnd end, uint32_t code) {
    if (!g_EndHandler) return false;
    g_EndHandler(end, code);
    return true;
}

// The end is exclusive: a pointer one past the last byte, such as the initial high end of an
// arena, belongs to no bank and converts to console address 0.
Bank* BankOf(const void* p) {
    ReserveBanks();
    auto* b = static_cast<const uint8_t*>(p);
    for (Bank* bank : {&g_Mem1, &g_Mem2})
        if (b >= bank->host && b < bank->host + bank->size) return bank;
    return nullptr;
}

}  // namespace

// Made by OSCreateThread and freed by OSJoinThread. started lets a single resume launch it; done
// tells that result is final.
struct OSThread {
    std::thread thread;
    OSThreadFunc func = nullptr;
    void* param = nullptr;
    void* result = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
};

void OSInit() { ReserveBanks(); }

void* OSGetArenaLo() { ReserveBanks(); return g_Mem1.arenaLo; }
void* OSGetArenaHi() { ReserveBanks(); return g_Mem1.arenaHi; }
void OSSetArenaLo(void* lo) { ReserveBanks(); g_Mem1.arenaLo = static_cast<uint8_t*>(lo); }
void OSSetArenaHi(void* hi) { ReserveBanks(); g_Mem1.arenaHi = static_cast<uint8_t*>(hi); }
void* OSGetMEM2ArenaLo() { ReserveBanks(); return g_Mem2.arenaLo; }
void* OSGetMEM2ArenaHi() { ReserveBanks(); return g_Mem2.arenaHi; }
void OSSetMEM2ArenaLo(void* lo) { ReserveBanks(); g_Mem2.arenaLo = static_cast<uint8_t*>(lo); }
void OSSetMEM2ArenaHi(void* hi) { ReserveBanks(); g_Mem2.arenaHi = static_cast<uint8_t*>(hi); }

uint32_t OSAddrToConsole(const void* p) {
    Bank* bank = BankOf(p);
    if (!bank) return 0;
    return bank->consoleBase + static_cast<uint32_t>(static_cast<const uint8_t*>(p) - bank->host);
}

void* OSConsoleToAddr(uint32_t address) {
    ReserveBanks();
    // The lower bound is tested first because the subtraction is unsigned and would wrap. For
    // 0x90000010 the offset in the first bank is 0x10000010, beyond its 96 MB, so the second bank
    // answers with offset 0x10.
    for (Bank* bank : {&g_Mem1, &g_Mem2})
        if (address >= bank->consoleBase && address - bank->consoleBase < bank->size)
            return bank->host + (address - bank->consoleBase);
    return nullptr;
}

const OSMemoryLayout& OSGetMemoryLayout() {
    ReserveBanks();
    return g_Layout;
}

// The low 32 bits of OSGetTime. An unsigned difference of two ticks stays right across one wrap,
// as long as the interval is shorter than a full turn.
OSTick OSGetTick() { return static_cast<OSTick>(CurrentTicks()); }
OSTime OSGetTime() { return CurrentTicks(); }

// Only the function and its parameter are kept; the stack, priority and attribute arguments are
// dropped. No host thread exists until OSResumeThread.
bool OSCreateThread(OSThread** thread, OSThreadFunc func, void* param, void*, uint32_t, int32_t, uint16_t) {
    if (!thread || !func) return false;
    auto* t = new OSThread;
    t->func = func;
    t->param = param;
    *thread = t;
    return true;
}

int32_t OSResumeThread(OSThread* t) {
    // The exchange lets one caller through even when two resume at once. 1 means null or already
    // started, 0 means this call started it.
    if (!t || t->started.exchange(true)) return 1;
    t->thread = std::thread([t] {
        t->result = t->func(t->param);
        // Set after result, so whoever sees done as true can also rely on the result.
        t->done = true;
    });
    return 0;
}

bool OSJoinThread(OSThread* t, void** result) {
    if (!t) return false;
    // A thread that was never resumed is not joinable: there is nothing to wait for, and its
    // result is null.
    if (t->thread.joinable()) t->thread.join();
    if (result) *result = t->result;
    // The handle is dead from here on, for OSIsThreadTerminated too.
    delete t;
    return true;
}

bool OSIsThreadTerminated(OSThread* t) { return !t || t->done.load(); }

void OSYieldThread() { std::this_thread::yield(); }

void OSSleepTicks(OSTime ticks) {
    if (ticks <= 0) return;
    // Virtual time moves only through OSHostAdvanceTicks, so a sleep gives up the processor once
    // and returns without any ticks having passed.
    if (g_VirtualClock.load()) {
        std::this_thread::yield();
        return;
    }
    // The inverse of RealTicks: 60,750 ticks * 4000 / 243 = 1,000,000 ns.
    std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 4000 / 243));
}

void OSInitMutex(OSMutex* m) {
    // A second call keeps the existing mutex, which a thread may be holding.
    if (m && !m->impl) m->impl = new std::recursive_mutex;
}
void OSLockMutex(OSMutex* m) {
    if (!m->impl) OSInitMutex(m);
    static_cast<std::recursive_mutex*>(m->impl)->lock();
}
void OSUnlockMutex(OSMutex* m) {
    if (m->impl) static_cast<std::recursive_mutex*>(m->impl)->unlock();
}
bool OSTryLockMutex(OSMutex* m) {
    if (!m->impl) OSInitMutex(m);
    return static_cast<std::recursive_mutex*>(m->impl)->try_lock();
}
void OSDestroyMutex(OSMutex* m) {
    if (!m) return;
    delete static_cast<std::recursive_mutex*>(m->impl);
    // Back to null, so the OSMutex can be initialised again. No thread may hold it when it is
    // destroyed.
    m->impl = nullptr;
}

OSResetCallback OSSetResetCallback(OSResetCallback cb) { return g_ResetCallback.exchange(cb); }
OSPowerCallback OSSetPowerCallback(OSPowerCallback cb) { return g_PowerCallback.exchange(cb); }
uint32_t OSGetResetButtonState() { return 0; }

void OSVReport(const char* format, va_list args) {
    // Longer text is cut to 4095 characters and the terminator.
    char text[4096];
    std::vsnprintf(text, sizeof text, format, args);
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    // Quiet silences standard error only; the log file and the capture sink still get the text.
    if (!g_QuietReport) std::fputs(text, stderr);
    WriteLog(text);
    if (g_CaptureSink) g_CaptureSink(text, g_CaptureUser);
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
}

void OSRestart(uint32_t resetCode) {
    if (ReportEnd(OSHostEnd::Restart, resetCode)) return;
    OSReport("OS: restart (reset code %u)\n", resetCode);
    RunExitHooks();
    if (void (*hook)() = g_RestartHook.load()) hook();
    if (!g_CommandLine.empty()) {
        // execv needs a null after the last argument; it is added to a copy so that the stored
        // list stays as given.
        std::vector<char*> argv = g_CommandLine;
        argv.push_back(nullptr);
        // /proc/self/exe is the running program, whatever argv[0] says. execv returns only when it
        // fails, so the lines below are reached on failure or when no command line was set.
        execv("/proc/self/exe", argv.data());
    }
    std::fprintf(stderr, "OS: the restart failed\n");
    std::_Exit(1);
}

void OSRebootSystem() {
    if (ReportEnd(OSHostEnd::Reboot, 0)) return;
    OSReport("OS: reboot to the console menu\n");
    EndProcess(0);
}

void OSReturnToMenu() {
    if (ReportEnd(OSHostEnd::ReturnToMenu, 0)) return;
    OSReport("OS: return to the console menu\n");
    EndProcess(0);
}

void OSShutdownSystem() {
    if (ReportEnd(OSHostEnd::Shutdown, 0)) return;
    OSReport("OS: power off\n");
    EndProcess(0);
}

// ---- host controls ----
void OSHostSetBankSizes(size_t mem1, size_t mem2) {
    // Too late once the banks exist: the call is then ignored.
    if (g_Mem1.host) return;
    g_Mem1Size = mem1;
    g_Mem2Size = mem2;
}

// The old offset is taken out before the new one is worked out. With the clock at 1,500 and an
// offset of 4,000, setting tick 10,000 gives 10,000 - (5,500 - 4,000) = 8,500, and the next
// reading is 10,000.
void OSHostSetTick(OSTick tick) { g_TickOffset = static_cast<int64_t>(tick) - (CurrentTicks() - g_TickOffset.load()); }
// Turned on, the virtual clock starts at tick 0: a run's times are then the same on every run.
// (Carrying on from the real clock, they would hold how long the start-up took, a few hundred
// microseconds that vary from run to run: enough to change the rounding of every single-precision
// time difference the game takes, and with it its frames.) Turned off, the real clock goes on from
// the virtual time.
void OSHostSetVirtualClock(bool on) {
    // Turning it on twice does not set the time back to 0.
    if (on == g_VirtualClock.load()) return;
    // Read before the switch, while the old clock still answers. Leaving virtual time 6,000 with
    // the real clock at 10,000 gives an offset of -4,000, so time continues from 6,000.
    const int64_t now = CurrentTicks();
    g_VirtualClock = on;
    g_VirtualTicks = 0;
    g_TickOffset = on ? 0 : now - RealTicks();
}
// Has no effect on the time while the real clock runs, and turning the virtual clock on starts
// again from 0.
void OSHostAdvanceTicks(OSTick ticks) { g_VirtualTicks += ticks; }

void OSHostPressReset() {
    // Loaded once into a local, so the pointer tested is the pointer called even if the callback
    // is replaced meanwhile.
    if (OSResetCallback cb = g_ResetCallback.load()) cb();
}
void OSHostPressPower() {
    if (OSPowerCallback cb = g_PowerCallback.load()) cb();
}

bool OSHostOpenLog(const char* path, bool append) {
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    if (g_Log) {
        // A flush that fails closes the log and nulls g_Log, so the pointer is tested again before
        // it is closed.
        FlushLog();
        if (g_Log && std::fclose(g_Log) != 0) LogFailed(errno ? errno : EIO);
    }
    g_Log = nullptr;
    // A null path just closes the log; the failure flag is kept, so the exit status can still tell
    // of a lost log.
    if (!path) return true;
    g_LogPath = path;
    g_LogFailed = false;
    g_Log = std::fopen(path, append ? "a" : "w");
    // Line by line: a write the file refuses is seen at the line that met it, not at the end.
    if (g_Log) std::setvbuf(g_Log, nullptr, _IOLBF, 0);
    return g_Log != nullptr;
}

bool OSHostLogFailed() {
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    return g_LogFailed;
}

// The sink is called with the report lock held, and its text lives only for the call: it must copy
// what it wants to keep. A null sink ends the capture.
void OSHostCaptureReport(void (*sink)(const char*, void*), void* user) {
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    g_CaptureSink = sink;
    g_CaptureUser = user;
}

void OSHostSetQuietReport(bool quiet) {
    std::lock_guard<std::recursive_mutex> lock(g_ReportLock);
    g_QuietReport = quiet;
}

// Keeps the pointers, not the strings: they must stay valid until a restart, as main's own argv
// does.
void OSHostSetCommandLine(int argc, char** argv) { g_CommandLine.assign(argv, argv + argc); }
void OSHostAddExitHook(void (*hook)()) { g_ExitHooks.push_back(hook); }
void OSHostSetRestartHook(void (*hook)()) { g_RestartHook = hook; }
void OSHostSetEndHandler(void (*handler)(OSHostEnd, uint32_t)) { g_EndHandler = handler; }

void OSHostExit(int status) {
    // A handler receives the status as its code, converted to unsigned: -1 arrives as 0xFFFFFFFF.
    if (ReportEnd(OSHostEnd::Fatal, static_cast<uint32_t>(status))) return;
    EndProcess(status);
}
