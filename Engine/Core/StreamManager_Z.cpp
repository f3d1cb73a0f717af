// StreamManager_Z: the requests of the main thread and the frame's call-backs.
#include "Engine/Core/StreamManager_Z.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Platform/OS/OS.h"

namespace {
// Read identifiers: one counter for the program, skipping -1. Main thread, under the table lock.
s16 g_NextReadId = 0;
// The counter wraps from 32767 to -32768 and climbs back. On reaching -1, which marks a client
// without a read identifier, the second increment hands out 0 instead.
s16 NextReadId() {
    s16 id = g_NextReadId++;
    if (id == -1) id = g_NextReadId++;
    return id;
}
}  // namespace

StreamManager_Z::StreamManager_Z() = default;

StreamManager_Z::~StreamManager_Z() {
    if (m_Thread) {
        // The thread runs on m_Stack and uses the tables, so it is joined before the stack is
        // freed and the files are closed. The signal cuts short its sleep.
        m_Stop.store(true);
        m_WorkEvent.Signal();
        OSJoinThread(m_Thread, nullptr);
        m_Thread = nullptr;
    }
    if (m_Stack) Z_Free(m_Stack);
    m_Stack = nullptr;
    SharedResourceGuard_Z table(m_TableLock);
    SharedResourceGuard_Z files(m_FileLock);
    for (s32 i = 0; i < m_OpenCount; ++i) m_OpenOps[i].file.Close();
}

bool StreamManager_Z::Init() {
    if (m_Thread) return true;
    m_Stack = Z_Alloc(kStackSize, "StreamManager_Z stack", __FILE__, __LINE__, 32);
    if (!m_Stack) return false;
    // The stack grows downward, so the thread gets the address just past its end. It is created
    // suspended and starts with OSResumeThread.
    if (!OSCreateThread(&m_Thread, ThreadProcVoid, this, static_cast<u8*>(m_Stack) + kStackSize, kStackSize,
                        kPriority, 0)) {
        m_Thread = nullptr;
        Z_Free(m_Stack);
        m_Stack = nullptr;
        return false;
    }
    OSResumeThread(m_Thread);
    return true;
}

bool StreamManager_Z::Open(const char* path, BaseStream_Z* client, void* userA, s32 userB, s32 userValue) {
    if (!path || !client) return false;
    // The conversion may print through the console: it belongs to the main thread.
    char sys[256];
    PathKDBToSys(path, sys);
    char real[256];
    const bool disc = FileHdl_Z::GetRealFileName(sys, real);

    SharedResourceGuard_Z guard(m_TableLock);
    s32 index = -1;
    for (s32 i = 0; i < m_OpenCount; ++i) {
        if (m_OpenOps[i].status == OpenFree) {
            index = i;
            break;
        }
        if (std::strcmp(m_OpenOps[i].path, real) == 0) return false;
    }
    if (index < 0) {
        if (m_OpenCount >= kMaxOps) return false;
        index = m_OpenCount++;
    }
    OpenOp& op = m_OpenOps[index];
    op.status = OpenRequested;
    StrCopyBounded_Z(op.path, sizeof op.path, real);
    op.disc = disc;
    op.userA = userA;
    op.userB = userB;
    op.userValue = userValue;
    op.size = 0;
    op.openStreamInterface = client;
    op.closeStreamInterface = client;
    // The thread opens files without holding the table lock, then records the result if status and
    // serial are still those it saw. A new serial keeps a late result off a reused entry.
    ++op.serial;
    client->GetID().Ref.m_StreamId = static_cast<s16>(index);
    client->GetID().Ref.m_ReadId = -1;
    Wake();
    return true;
}

bool StreamManager_Z::Read(void* buffer, s32 offset, s32 size, BaseStream_Z* client, s32 userValue) {
    if (!client || offset < 0 || size < 0 || (!buffer && size > 0)) return false;
    SharedResourceGuard_Z guard(m_TableLock);
    StreamID_Z& id = client->GetID();
    // The identifier drawn at the first read stays with the client until Close or a new Open, so
    // successive reads share it and Close can drop them without closing the file.
    if (id.Ref.m_ReadId == -1) id.Ref.m_ReadId = NextReadId();
    const s32 openId = id.Ref.m_StreamId;
    EXCEPTION_Z(openId >= 0L, "openId>=0L");
    EXCEPTION_Z(openId < m_OpenCount, "openId<OpenOps.GetSize()");
    if (openId < 0 || openId >= m_OpenCount) return false;
    const OpenState state = m_OpenOps[openId].status;
    EXCEPTION_Z(state == Opened, "RefOp.status==OpenOp::Opened");
    // A file being closed, or a free entry, has nothing to read from.
    if (state == CloseRequested || state == Closed || state == OpenFree) return false;
    // A read the disc can never serve (beyond the file's last 32-byte line) would fail every pass
    // and hold every other request: it is refused with a report.
    if (state == Opened || state == JustOpened) {
        // The size is rounded up to 32 bytes: for a 100-byte file room is 128, so 32 bytes at 96
        // pass and 64 bytes at 96 are refused. The sum is 64-bit so that it cannot overflow.
        // Before the file is open its size is unknown and the check is skipped.
        const s64 room = (static_cast<s64>(m_OpenOps[openId].size) + 31) & ~s64{31};
        if (static_cast<s64>(offset) + size > room) {
            OSReport("Stream %s: a read of %d bytes at %d lies beyond its end (%d bytes): refused\n",
                     m_OpenOps[openId].path, size, offset, m_OpenOps[openId].size);
            return false;
        }
    }
    s32 index = -1;
    for (s32 i = 0; i < m_ReadCount; ++i) {
        if (m_ReadOps[i].status == ReadFree) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        if (m_ReadCount >= kMaxOps) return false;
        index = m_ReadCount++;
    }
    ReadOp& op = m_ReadOps[index];
    op.status = ReadPending;
    op.streamId = id.Ref.m_StreamId;
    op.readId = id.Ref.m_ReadId;
    op.userValue = userValue;
    op.buffer = static_cast<u8*>(buffer);
    op.offset = offset;
    op.size = size;
    op.done = 0;
    op.client = client;
    ++op.serial;
    Wake();
    return true;
}

bool StreamManager_Z::Close(BaseStream_Z* client, bool closeFile) {
    if (!client || client->GetID().IsIdle()) return true;
    SharedResourceGuard_Z table(m_TableLock);
    // Waits for a chunk being read: once we hold it, the thread touches no client buffer.
    SharedResourceGuard_Z files(m_FileLock);
    StreamID_Z& id = client->GetID();
    const s32 openId = id.Ref.m_StreamId;
    if (closeFile && openId >= 0 && openId < m_OpenCount) {
        OpenOp& op = m_OpenOps[openId];
        if (op.closeStreamInterface == client) {
            // The entry stays taken until the thread has closed the file and Heartbeat frees it.
            // Clearing the path lets the same file be opened meanwhile in another entry.
            op.path[0] = 0;
            op.status = CloseRequested;
            op.openStreamInterface = nullptr;
            op.closeStreamInterface = nullptr;
            id.Ref.m_StreamId = -1;
        } else {
            ExceptionFonc_Z("Op.closeStreamInterface==this", __FILE__, __LINE__, "Op.closeStreamInterface (%d) %s");
            ExceptionFonc_Z("openId==Op.closeStreamInterface->GetID().Ref.m_StreamId", __FILE__, __LINE__,
                            "openId==Op.closeStreamInterface->GetID().Ref.m_StreamId (%d==%d) %s");
        }
    }
    for (s32 i = 0; i < m_ReadCount; ++i) {
        ReadOp& op = m_ReadOps[i];
        if (op.status == ReadFree || op.streamId != openId) continue;
        if (!closeFile && op.readId != id.Ref.m_ReadId) continue;
        // The thread may have finished a chunk of a pending read without having recorded it yet.
        // ReadCancelled makes it drop that result, and keeps the entry out of use until Heartbeat
        // frees it.
        op.status = op.status == ReadPending ? ReadCancelled : ReadFree;
        op.client = nullptr;
    }
    id.Ref.m_StreamId = -1;
    id.Ref.m_ReadId = -1;
    Wake();
    return true;
}

void StreamManager_Z::Suspend() {
    // A pass already running goes on to its end: the thread looks at m_Suspended between passes.
    if (!m_Suspended.exchange(true)) Wake();
}

void StreamManager_Z::Resume() {
    if (m_Suspended.exchange(false)) Wake();
}

void StreamManager_Z::RequestRetry() {
    m_RetryRequest.store(true);
    Wake();
}

void StreamManager_Z::Heartbeat() {
    SharedResourceGuard_Z guard(m_TableLock);
    // After a failed pass nothing is delivered or requeued until a retry is requested. Once it is
    // granted, this returns again until the thread's next pass has stored its outcome and cleared
    // m_RetryAllowed.
    if (m_PassError.load() != 0 && (!m_RetryRequest.load() || m_RetryAllowed.load())) return;
    bool requeued = false;
    // Call-backs may queue new requests: the tables are walked by index and may grow meanwhile.
    for (s32 i = 0; i < m_ReadCount; ++i) {
        ReadOp& op = m_ReadOps[i];
        switch (op.status) {
            case ReadComplete: {
                BaseStream_Z* client = op.client;
                const s32 size = op.size, user = op.userValue;
                // The entry is freed before the call-back, since the client may queue its next
                // read from there and be given this same entry. Hence the copies of client, size
                // and user value.
                op.status = ReadFree;
                op.client = nullptr;
                if (client) client->StreamReaded(size, user);
                break;
            }
            case ReadFailed:
                // The done count is kept, so a read that failed after two chunks goes on with the
                // third. Its file is reopened first, and several failed reads of one file ask for
                // that once.
                op.status = ReadPending;
                if (op.streamId >= 0 && op.streamId < m_OpenCount) {
                    OpenOp& file = m_OpenOps[op.streamId];
                    if (file.status == JustOpened || file.status == Opened) file.status = ReopenRequested;
                }
                requeued = true;
                break;
            case ReadCancelled: op.status = ReadFree; break;
            default: break;
        }
    }
    for (s32 i = 0; i < m_OpenCount; ++i) {
        OpenOp& op = m_OpenOps[i];
        switch (op.status) {
            case OpenFailed:
                op.status = OpenRequested;
                requeued = true;
                break;
            case JustOpened: {
                // Opened is set first because the client may call Read from StreamOpened. The
                // interface is cleared so that a reopen after a read error does not report the
                // opening twice.
                op.status = Opened;
                BaseStream_Z* client = op.openStreamInterface;
                op.openStreamInterface = nullptr;
                if (client) client->StreamOpened(op.size, op.userValue);
                break;
            }
            case Closed: op.status = OpenFree; break;
            default: break;
        }
    }
    if (m_RetryRequest.load()) {
        // The permission covers one pass: Thread clears it at the end and stores the new error, so
        // another failure needs another request.
        m_RetryAllowed.store(true);
        m_RetryRequest.store(false);
        requeued = true;
    }
    if (requeued) Wake();
}


bool StreamManager_Z::Collect(BaseStream_Z* client) {
    // When frames wait for the thread, results are left to Heartbeat, so that loading advances by
    // frame and not by machine speed.
    if (!client || FramesWaitForThread()) return false;
    SharedResourceGuard_Z guard(m_TableLock);
    if (m_PassError.load() != 0) return false;
    bool any = false;
    for (s32 i = 0; i < m_ReadCount; ++i) {
        ReadOp& op = m_ReadOps[i];
        if (op.status != ReadComplete || op.client != client) continue;
        const s32 size = op.size, user = op.userValue;
        op.status = ReadFree;
        op.client = nullptr;
        client->StreamReaded(size, user);
        any = true;
    }
    for (s32 i = 0; i < m_OpenCount; ++i) {
        OpenOp& op = m_OpenOps[i];
        if (op.status != JustOpened || op.openStreamInterface != client) continue;
        op.status = Opened;
        op.openStreamInterface = nullptr;
        client->StreamOpened(op.size, op.userValue);
        any = true;
    }
    return any;
}

// Unlike Close, this keeps the file open and the client's identifiers, so the client can issue new
// reads straight away.
bool StreamManager_Z::CancelReads(BaseStream_Z* client) {
    if (!client || client->GetID().IsIdle()) return false;
    SharedResourceGuard_Z table(m_TableLock);
    // Waits for a chunk being read: once we hold it, the thread touches no client buffer.
    SharedResourceGuard_Z files(m_FileLock);
    bool any = false;
    for (s32 i = 0; i < m_ReadCount; ++i) {
        ReadOp& op = m_ReadOps[i];
        if (op.client != client) continue;
        if (op.status != ReadPending && op.status != ReadComplete && op.status != ReadFailed) continue;
        op.status = op.status == ReadPending ? ReadCancelled : ReadFree;
        op.client = nullptr;
        any = true;
    }
    return any;
}

s32 StreamManager_Z::GetNbReads(const BaseStream_Z* client) {
    SharedResourceGuard_Z guard(m_TableLock);
    s32 n = 0;
    for (s32 i = 0; i < m_ReadCount; ++i) {
        const ReadState state = m_ReadOps[i].status;
        // Cancelled reads are not counted: they have lost their client and just wait for Heartbeat
        // to free them.
        n += (!client || m_ReadOps[i].client == client) &&
             (state == ReadPending || state == ReadComplete || state == ReadFailed);
    }
    return n;
}
