// HandleStream_Z: opening, the steps of a frame, the header and the table of contents.
#include "Engine/Core/HandleStream_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Platform/OS/OS.h"

alignas(32) u8 gStrFileHeader[STRFILE_HEADER_SIZE];

HandleStream_Z HandleManager_Z::HandleStream;

namespace {

constexpr u32 kStreamSector = static_cast<u32>(STRFILE_HEADER_SIZE);

u64 FileSize(GCStream_Z& stream) { return stream.GetFileSize() > 0 ? static_cast<u64>(stream.GetFileSize()) : 0; }

}  // namespace

// Runs at the program's exit, when the globals (and the stream manager) may be gone already: only
// memory is given back, and the stream is forgotten rather than closed. The handle table's end
// (Shut) does the real closing.
HandleStream_Z::~HandleStream_Z() {
    m_Stream.GetID() = StreamID_Z();
    for (StrBuffer_Z& b : m_Buffers)
        if (b.Base) Z_Free(b.Base);
}

void HandleStream_Z::Shut(bool withTable) {
    m_Stream.Close();
    ClearQueue(withTable);
    FreeBuffers();
    m_Toc.Flush();
    m_Deps.Flush();
    m_Objects.Flush();
    m_PassCount = 0;
    m_HistoryCount = 0;
    m_Step = Idle;
    // The pools give their banks back only when destroyed.
    m_QueuePool.~QueuePool_Z();
    new (&m_QueuePool) QueuePool_Z();
    m_NodePool.~NodePool_Z();
    new (&m_NodePool) NodePool_Z();
}

void HandleStream_Z::Open(const char* path) {
    // A file opened while another is read replaces it.
    m_Stream.Close();
    ClearQueue();
    FreeBuffers();
    m_Toc.Flush();
    m_Deps.Flush();
    std::snprintf(m_FileName, sizeof m_FileName, "%s", path ? path : "");
    m_Rsc.StartFile(m_FileName);
    m_Objects.Flush();
    m_PassCount = 0;
    m_CurBuffer = 0;
    m_Step = Opening;
    m_Failed = false;
    m_Reported = false;
    m_Stream.Readed(0, 0, 0);  // status idle, error byte 0
    CoreConsole::SetPaused(true);
}

void HandleStream_Z::Report(const char* what) {
    if (m_Reported) return;
    OSReport("BigFile %s: %s\n", m_FileName, what);
    m_Reported = true;
}

void HandleStream_Z::Fail(const char* why) {
    if (why) OSReport("BigFile %s: %s\n", m_FileName, why);
    m_Failed = true;
    m_Stream.Close();
    ClearQueue();
    FreeBuffers();
    m_Toc.Flush();
    m_Deps.Flush();
    m_Objects.Flush();
    m_Step = Idle;
    CoreConsole::SetPaused(false);
}

void HandleStream_Z::FreeBuffers() {
    for (StrBuffer_Z& b : m_Buffers) {
        if (b.Base) Z_Free(b.Base);
        b = StrBuffer_Z();
    }
    m_BufferSize[0] = m_BufferSize[1] = 0;
}

bool HandleStream_Z::CheckHeaderAndReadTable() {
    const char* version = gGlobals.ClassMgr ? gGlobals.ClassMgr->GetBigFileVersion() : "";
    gStrFileHeader[255] = 0;
    if (std::strcmp(reinterpret_cast<const char*>(gStrFileHeader), version) != 0) {
        Report(gStrFileHeader[0] ? "Wrong version of BigFile.. Rebuild them" : "BigFile not found..");
        return false;
    }
    if (const char* refused = ReadLayout(gStrFileHeader, FileSize(m_Stream), m_Layout)) {
        Fail(refused);
        return true;
    }
    for (s32 k = 0; k < 2; ++k) {
        const u32 size = m_Layout.BufferSize[k];
        m_Buffers[k] = StrBuffer_Z();
        m_Buffers[k].Base = static_cast<u8*>(Z_AllocEnd(size, "BigFileStream", __FILE__, __LINE__, 128));
        if (!m_Buffers[k].Base) {
            Fail("Not enough mem");
            return true;
        }
        m_BufferSize[k] = size;
    }
    if (m_Layout.TocSectors) m_Stream.Process(m_Buffers[0].Base, 1, static_cast<s32>(m_Layout.TocSectors));
    m_Step = QueueTable;
    return true;
}

bool HandleStream_Z::TakeTable() {
    const u64 area = static_cast<u64>(m_Layout.TocSectors) * kStreamSector;
    if (const char* refused = ReadTable(m_Buffers[0].Base, area, m_Layout, FileSize(m_Stream), m_Toc, m_Deps)) {
        Fail(refused);
        return false;
    }
    // In table order, whatever the sectors: one node of priority 0 each.
    for (s32 i = 0; i < m_Toc.GetSize(); ++i)
        if (!Queue(i, 0.0f, false)) {
            Fail("Not enough mem");
            return false;
        }
    m_CurBuffer = 0;
    return true;
}

void HandleStream_Z::Update(f32 dt) {
    if (m_Step == Idle) return;
    m_Stream.Update();
    // A read or open still in progress is waited for, at most the frame's time, rather than
    // turning empty frames (window runs only: headless frames take arrivals at their stream step).
    m_Stream.Collect(dt);
    // An error status does not hold the steps back; only a read in progress does.
    if (m_Stream.GetStatus() == GCStream_Z::Busy) return;
    switch (m_Step) {
    case Opening:
        // A file the disc does not hold never arrives: the request ends with an error line and
        // the console runs on. A file that is there but cannot be read is waited for (the disc
        // error screen, a retry).
        if (!FileHdl_Z::DoFileExists(m_FileName)) {
            CoreConsole::PrintError(0, "BigFile %s: not found on the disc; nothing of it is loaded", m_FileName);
            m_Reported = true;
            Fail(nullptr);
            break;
        }
        if (!m_Stream.Open(m_FileName)) Report("the stream manager refused the open; loading waits");
        m_Step = ReadHeader;
        break;
    case ReadHeader:
        if (FileSize(m_Stream) < kStreamSector) {
            Fail("bad file: shorter than its header");
            break;
        }
        gStrFileHeader[0] = 0;
        m_Stream.Process(gStrFileHeader, 0, 1);
        m_Step = CheckHeader;
        break;
    case CheckHeader:
        if (!CheckHeaderAndReadTable()) m_Step = ReadHeader;
        break;
    case QueueTable:
        if (TakeTable()) m_Step = FirstRead;
        break;
    case FirstRead:
        if (Read()) m_Step = Build;
        else Report("nothing to read; loading waits");
        break;
    case Build:
        if (!BuildAndRead(false, dt)) {
            m_PassCount = m_Objects.GetSize();
            // Nothing new (every resource was loaded already): no passes.
            m_Step = m_Objects.GetSize() ? PassEndLoad : EndInitial;
        }
        break;
    case PassEndLoad:
    case PassAfterEndLoad:
    case PassLoadDone:
        if (ClassManager_Z::RunLoadPass(m_Objects, m_PassCount, m_Step - PassEndLoad, dt)) ++m_Step;
        break;
    case EndInitial:
        OSReport("BigFile %s: loaded, %d new resources\n", m_FileName, m_Objects.GetSize());
        // A file that gave nothing (none of its resources built, none loaded before) is most
        // likely not what its script meant to load.
        if (m_Objects.GetSize() == 0 && m_Rsc.NbAlreadyLoaded == 0)
            OSReport("Warning: BigFile %s: 0 resources loaded from it\n", m_FileName);
        CoreConsole::SetPaused(false);
        m_Step = WaitQueue;
        break;
    case WaitQueue:
        if (Read()) m_Step = Complete;
        break;
    case Complete:
        // Back to waiting when the queue is empty: the buffer's node is gone.
        if (!BuildAndRead(true, dt)) m_Step = WaitQueue;
        break;
    default:
        break;
    }
}

bool HandleStream_Z::BuildAndRead(bool completing, f32 dt) {
    // Every buffer whose data are here is built in this frame; after each build the reader waits
    // for the next read at most until the frame's time is spent, and the frame ends at a read
    // still in progress then. Headless frames build one buffer: their reads stay paced by the
    // frame's stream step.
    const s32 step = m_Step;
    const f32 until = GetAbsoluteTime() + dt;
    for (;;) {
        const bool ahead = ReadAhead();
        BuildBuffer(completing);
        m_CurBuffer ^= 1;
        if (!(ahead ? TakeReadAhead() : Read())) return false;
        m_Stream.Collect(until - GetAbsoluteTime());
        if (m_Stream.GetStatus() == GCStream_Z::Busy || m_Step != step) return true;
    }
}

bool HandleStream_Z::ReadAhead() {
    m_Ahead = ReadAhead_Z();
    StreamManager_Z* manager = gGlobals.StreamMgr;
    if (!manager || !manager->CollectsWithinFrame() || m_Stream.GetStatus() != GCStream_Z::Idle) return false;
    const StrBuffer_Z& b = m_Buffers[m_CurBuffer];
    RscPriority_Z* node = b.Node;
    if (!node || node != m_Priorities || !node->Head) return false;
    // The build must release the node: every one of its resources lies inside the buffer.
    for (const RscQueue_Z* q = node->Head; q; q = q->Next)
        if (q->EndSector > b.EndSector || q->FirstSector < b.FirstSector) return false;
    const RscPriority_Z* next = node->Next;
    if (!next || !next->Head) return false;
    const RscQueue_Z* q = next->Head;
    const s32 other = m_CurBuffer ^ 1;
    const s32 capacity = static_cast<s32>(m_BufferSize[other] / STRFILE_HEADER_SIZE);
    if (!m_Buffers[other].Base || q->EndSector - q->FirstSector > capacity) return false;
    const s32 first = static_cast<s32>(m_Layout.AreaStart) + q->FirstSector;
    const s32 count = q->EndSector - q->FirstSector;
    if (!m_Stream.Process(m_Buffers[other].Base, first, count)) {
        // Refused (the manager's tables are full): Read() will ask again after the build.
        m_Stream.CancelReads();
        return false;
    }
    m_Ahead.Base = m_Buffers[other].Base;
    m_Ahead.FirstSector = first;
    m_Ahead.NbSectors = count;
    m_Ahead.StreamId = m_Stream.GetID().Ref.m_StreamId;
    return true;
}

bool HandleStream_Z::TakeReadAhead() {
    const ReadAhead_Z ahead = m_Ahead;
    m_Ahead = ReadAhead_Z();
    RscPriority_Z* node = m_Priorities;
    const RscQueue_Z* q = node ? node->Head : nullptr;
    StrBuffer_Z& b = m_Buffers[m_CurBuffer];
    const s32 capacity = static_cast<s32>(m_BufferSize[m_CurBuffer] / STRFILE_HEADER_SIZE);
    const bool same = q && b.Base && b.Base == ahead.Base && q->EndSector - q->FirstSector <= capacity &&
                      static_cast<s32>(m_Layout.AreaStart) + q->FirstSector == ahead.FirstSector &&
                      q->EndSector - q->FirstSector == ahead.NbSectors && !m_Stream.GetID().IsIdle() &&
                      m_Stream.GetID().Ref.m_StreamId == ahead.StreamId;
    if (!same) {
        m_Stream.CancelReads();
        return Read();
    }
    b.Node = node;
    b.FirstSector = q->FirstSector;
    b.EndSector = q->EndSector;
    if (m_HistoryCount == STRFILE_HISTORY) {
        for (s32 i = 1; i < STRFILE_HISTORY; ++i) m_History[i - 1] = m_History[i];
        --m_HistoryCount;
    }
    m_History[m_HistoryCount++] = b;
    return true;
}
