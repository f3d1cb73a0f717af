// StreamManager_Z: the reading thread. It opens, closes, seeks and reads; it never calls a client.
#include "Engine/Core/StreamManager_Z.h"

#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

#include "Engine/Includes/String_Z.h"
#include "Platform/OS/OS.h"

namespace {
constexpr u32 kIdleWaitMs = 100;  // a safety net: every new request signals the event anyway
constexpr u32 kWatchUs = 200;     // how long the thread watches for a new request before it sleeps
constexpr u32 kMainWatchUs = 50;  // how long a waiting reader watches for the end of a pass first
std::atomic<bool> g_FrameWaitsForThread{false};
}  // namespace

void StreamManager_Z::SetFrameWaitsForThread(bool wait) { g_FrameWaitsForThread.store(wait); }

s32 StreamManager_Z::CurrentCore() {
#if defined(__linux__)
    return static_cast<s32>(sched_getcpu());
#else
    return -1;
#endif
}

bool StreamManager_Z::ThreadHasWork() {
    SharedResourceGuard_Z guard(m_TableLock);
    if (m_Suspended.load() || (m_PassError.load() != 0 && !m_RetryAllowed.load())) return false;
    for (s32 i = 0; i < m_OpenCount; ++i) {
        const OpenState state = m_OpenOps[i].status;
        if (state == OpenRequested || state == ReopenRequested || state == CloseRequested) return true;
    }
    for (s32 i = 0; i < m_ReadCount; ++i) {
        const ReadOp& op = m_ReadOps[i];
        if (op.status != ReadPending || op.streamId < 0 || op.streamId >= m_OpenCount) continue;
        const OpenState file = m_OpenOps[op.streamId].status;
        if (file == JustOpened || file == Opened) return true;
    }
    return false;
}

// The thread changes an operation's state under the table lock once it is done with it, then
// signals the pass event: the main thread sleeps on that event, and looks again after each pass.
// There is no time limit: how far loading got by a frame must not depend on the machine's load.
// A read that cannot finish fails its pass (a disc error, shown by the disc-error display), which
// ends the wait; so does a suspension. The event's timeout is only a safety net.
bool StreamManager_Z::FramesWaitForThread() const { return m_Thread && g_FrameWaitsForThread.load(); }

bool StreamManager_Z::ClientWaits(const BaseStream_Z* client) {
    SharedResourceGuard_Z guard(m_TableLock);
    if (m_Suspended.load() || m_PassError.load() != 0) return false;
    bool pending = false;
    for (s32 i = 0; i < m_ReadCount; ++i) {
        const ReadOp& op = m_ReadOps[i];
        if (op.client != client) continue;
        if (op.status == ReadComplete) return false;
        if (op.status != ReadPending || op.streamId < 0 || op.streamId >= m_OpenCount) continue;
        const OpenState file = m_OpenOps[op.streamId].status;
        pending = pending || file == JustOpened || file == Opened;
    }
    for (s32 i = 0; i < m_OpenCount; ++i) {
        const OpenOp& op = m_OpenOps[i];
        if (op.openStreamInterface != client) continue;
        if (op.status == JustOpened) return false;
        pending = pending || op.status == OpenRequested || op.status == ReopenRequested;
    }
    return pending;
}

void StreamManager_Z::WaitForRead(const BaseStream_Z* client, f32 seconds) {
    if (!m_Thread || g_FrameWaitsForThread.load() || !client || !(seconds > 0.0f)) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<f64>(seconds < 1.0f ? seconds : 1.0f));
    while (ClientWaits(client)) {
        // The pass in progress usually ends within microseconds: watched for a short while first,
        // since putting the main thread to sleep and waking it costs more than that on an idle
        // machine; then a sleep on the pass event. No watch while the thread shares our core.
        const u32 passes = m_Passes.load();
        const s32 core = CurrentCore();
        m_MainCore.store(core);
        const Clock::time_point watch = Clock::now() + std::chrono::microseconds(kMainWatchUs);
        for (int n = 0; m_Passes.load() == passes; ++n) {
            if ((n & 63) == 0 && core >= 0 && m_ThreadCore.load() == core) break;
            if ((n & 63) == 63 && Clock::now() >= watch) break;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (m_Passes.load() != passes) continue;
        const Clock::time_point now = Clock::now();
        if (now >= until) return;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - now).count();
        m_PassEvent.WaitMicroseconds(static_cast<u64>(left > 0 ? left : 1));
    }
}

void StreamManager_Z::WaitForThread() {
    if (!FramesWaitForThread()) return;
    while (ThreadHasWork()) {
        m_WorkEvent.Signal();
        m_PassEvent.Wait(kIdleWaitMs);
    }
}

void* StreamManager_Z::ThreadProcVoid(void* manager) {
    static_cast<StreamManager_Z*>(manager)->ThreadLoop();
    return nullptr;
}

// A reader that was just called back issues its next read within microseconds: the thread
// watches the request counter that long before it sleeps, since waking a sleeping thread costs
// more than a read of a chunk from the host's file cache.
bool StreamManager_Z::WatchForRequests(u32 seen) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kWatchUs);
    const s32 core = CurrentCore();
    m_ThreadCore.store(core);
    for (int n = 0; !m_Stop.load(); ++n) {
        if (m_Requests.load() != seen) return true;
        // The main thread waits for this core: let it have it.
        if ((n & 63) == 0 && core >= 0 && m_MainCore.load() == core) return false;
        if ((n & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

void StreamManager_Z::ThreadLoop() {
    bool busy = false;  // the pass before this one did work
    while (!m_Stop.load()) {
        if (m_Suspended.load()) {
            busy = false;
            m_WorkEvent.Wait(kIdleWaitMs);
            continue;
        }
        const u32 seen = m_Requests.load();
        m_ThreadCore.store(CurrentCore());
        const bool work = Thread();
        m_Passes.fetch_add(1);
        m_PassEvent.Signal();
        OSYieldThread();
        if (!work && !m_Stop.load() && !(busy && WatchForRequests(seen))) m_WorkEvent.Wait(kIdleWaitMs);
        busy = work;
    }
}

// The open table: reopen, close and open requests, one look under the table lock each. Stops at
// the first error.
bool StreamManager_Z::OpenPass(u32& error) {
    bool work = false;
    for (s32 i = 0;; ++i) {
        m_TableLock.Lock();
        if (i >= m_OpenCount) {
            m_TableLock.Unlock();
            break;
        }
        OpenOp& op = m_OpenOps[i];
        const OpenState state = op.status;
        const u32 serial = op.serial;
        if (state == ReopenRequested || state == CloseRequested) {
            m_FileLock.Lock();
            m_TableLock.Unlock();
            const bool ok = op.file.Close();
            m_FileLock.Unlock();
            m_TableLock.Lock();
            if (op.status == state && op.serial == serial) op.status = state == ReopenRequested ? OpenRequested : Closed;
            m_TableLock.Unlock();
            work = true;
            if (!ok && state == ReopenRequested) {
                error = FILE_ERROR_OPEN;
                break;
            }
        } else if (state == OpenRequested) {
            char path[256];
            StrCopyBounded_Z(path, sizeof path, op.path);
            const bool disc = op.disc;
            m_FileLock.Lock();
            m_TableLock.Unlock();
            const bool ok = op.file.OpenPlatform(path, disc, FILE_READ);
            const s32 size = ok ? op.file.GetSize() : 0;
            // An empty file opens as empty (the file layer calls its size an error): its reads of
            // 0 bytes end at once, and its client says what it makes of it.
            const u32 code = ok && size == 0 ? 0u : op.file.GetError();
            m_FileLock.Unlock();
            m_TableLock.Lock();
            if (op.status == OpenRequested && op.serial == serial) {
                op.status = ok && code == 0 ? JustOpened : OpenFailed;
                op.size = size;
            }
            m_TableLock.Unlock();
            work = true;
            // A file that is not there is no disc error: its open is asked again at the next step
            // (a disc may be changed) while the other requests go on. Its client reports it.
            if (ok && code) {
                error = code;
                break;
            }
        } else {
            m_TableLock.Unlock();
        }
    }
    return work;
}

// The first pending read whose file is open: one chunk of at most 1 MB.
bool StreamManager_Z::ReadPass(u32& error) {
    m_TableLock.Lock();
    s32 index = -1;
    for (s32 i = 0; i < m_ReadCount && index < 0; ++i) {
        const ReadOp& op = m_ReadOps[i];
        if (op.status != ReadPending || op.streamId < 0 || op.streamId >= m_OpenCount) continue;
        const OpenState file = m_OpenOps[op.streamId].status;
        if (file == JustOpened || file == Opened) index = i;
    }
    if (index < 0) {
        m_TableLock.Unlock();
        return false;
    }
    ReadOp& op = m_ReadOps[index];
    const u32 serial = op.serial;
    const s32 at = op.offset + op.done;
    const s32 left = op.size - op.done;
    const s32 chunk = left < kChunk ? left : kChunk;
    u8* dst = op.buffer + op.done;
    FileHdl_Z& file = m_OpenOps[op.streamId].file;
    // Taken before the table lock is left: a Close from now on waits for this chunk.
    m_FileLock.Lock();
    m_TableLock.Unlock();
    bool ok = chunk == 0 || file.Seek(at, 0) == at;
    if (ok && chunk > 0) ok = file.Read(dst, chunk) == chunk;
    const u32 code = ok ? 0 : (file.GetError() ? file.GetError() : static_cast<u32>(FILE_ERROR_OPEN));
    m_FileLock.Unlock();
    m_TableLock.Lock();
    if (op.status == ReadPending && op.serial == serial) {
        if (ok) {
            op.done += chunk;
            if (op.done >= op.size) op.status = ReadComplete;
        } else {
            op.status = ReadFailed;
        }
    }
    m_TableLock.Unlock();
    if (!ok) error = code;
    return true;
}

bool StreamManager_Z::Thread() {
    if (m_PassError.load() != 0 && !m_RetryAllowed.load()) return false;
    u32 error = 0;
    bool work = OpenPass(error);
    if (!error) work = ReadPass(error) || work;
    SharedResourceGuard_Z guard(m_TableLock);
    m_RetryAllowed.store(false);
    m_PassError.store(error);
    return work;
}
