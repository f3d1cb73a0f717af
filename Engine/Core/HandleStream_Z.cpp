// HandleStream_Z: opening, the steps of a frame, the header and the table of contents.
#include "Engine/Core/HandleStream_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"

alignas(32) u8 gStrFileHeader[STRFILE_HEADER_SIZE];

HandleStream_Z HandleManager_Z::HandleStream;

namespace {

constexpr u32 kSector = static_cast<u32>(STRFILE_HEADER_SIZE);
// The largest count a growable array holds.
constexpr u32 kMaxCount = 0x3FFFF;

// Reads are whole sectors: a partial last sector cannot be read.
u64 WholeSectors(s32 fileSize) { return fileSize > 0 ? static_cast<u64>(fileSize) / kSector : 0; }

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
    m_Objects.Flush();
    m_PassCount = 0;
    m_CurBuffer = 0;
    m_Step = Opening;
    m_Failed = false;
    m_Reported = false;
    m_Stream.Readed(0, 0, 0);  // status idle, error byte 0
    if (gData.Cons) gData.Cons->EnableFlag(CONSOLE_PAUSED);
}

void HandleStream_Z::Report(const char* what) {
    if (m_Reported) return;
    OSReport("BigFile %s: %s\n", m_FileName, what);
    m_Reported = true;
}

void HandleStream_Z::Fail(const char* why) {
    OSReport("BigFile %s: %s\n", m_FileName, why);
    m_Failed = true;
    m_Stream.Close();
    ClearQueue();
    FreeBuffers();
    m_Toc.Flush();
    m_Deps.Flush();
    m_Objects.Flush();
    m_Step = Idle;
    if (gData.Cons) gData.Cons->DisableFlag(CONSOLE_PAUSED);
}

void HandleStream_Z::FreeBuffers() {
    for (StrBuffer_Z& b : m_Buffers) {
        if (b.Base) Z_Free(b.Base);
        b = StrBuffer_Z();
    }
    m_BufferSize[0] = m_BufferSize[1] = 0;
}

bool HandleStream_Z::CheckHeaderAndReadTable() {
    const char* version = gData.ClassMgr ? gData.ClassMgr->GetBigFileVersion() : "";
    gStrFileHeader[255] = 0;
    if (std::strcmp(reinterpret_cast<const char*>(gStrFileHeader), version) != 0) {
        Report(gStrFileHeader[0] ? "Wrong version of BigFile.. Rebuild them" : "BigFile not found..");
        return false;
    }
    ReadCursor_Z c(gStrFileHeader + 0x100, STRFILE_HEADER_SIZE - 0x100);
    m_NbEntries = c.ReadU32();
    m_NbWords = c.ReadU32();
    m_TocSectors = c.ReadU32();
    m_AreaStart = c.ReadU32();
    c.Skip(16);
    const u32 size0 = c.ReadU32();
    const u32 size1 = c.ReadU32();
    const u64 fileSectors = WholeSectors(m_Stream.GetFileSize());
    const u64 area = static_cast<u64>(m_TocSectors) * kSector;
    if (area > size0) {
        Fail("bad table of contents: larger than buffer 0");
        return true;
    }
    if (size0 < kSector || size1 < kSector) {
        Fail("bad header: a buffer smaller than a sector");
        return true;
    }
    if (1 + static_cast<u64>(m_TocSectors) > fileSectors) {
        Fail("bad table of contents: beyond the end of the file");
        return true;
    }
    if (m_NbEntries > kMaxCount || m_NbWords > kMaxCount ||
        static_cast<u64>(m_NbEntries) * STRFILE_TOC_ENTRY + static_cast<u64>(m_NbWords) * 4 > area) {
        Fail("bad table of contents: entries or dependency words beyond its area");
        return true;
    }
    for (s32 k = 0; k < 2; ++k) {
        const u32 size = k ? size1 : size0;
        m_Buffers[k] = StrBuffer_Z();
        m_Buffers[k].Base = static_cast<u8*>(Z_AllocEnd(size, "BigFileStream", __FILE__, __LINE__, 128));
        if (!m_Buffers[k].Base) {
            Fail("Not enough mem");
            return true;
        }
        m_BufferSize[k] = size;
    }
    if (m_TocSectors) m_Stream.Process(m_Buffers[0].Base, 1, static_cast<s32>(m_TocSectors));
    m_Step = QueueTable;
    return true;
}

bool HandleStream_Z::TakeTable() {
    if (!m_Toc.SetSize(static_cast<int>(m_NbEntries), false) || !m_Deps.SetSize(static_cast<int>(m_NbWords), false)) {
        Fail("Not enough mem");
        return false;
    }
    const u64 area = static_cast<u64>(m_TocSectors) * kSector;
    ReadCursor_Z c(m_Buffers[0].Base, static_cast<size_t>(area));
    for (u32 i = 0; i < m_NbEntries; ++i) {
        StrFileToc_Z& e = m_Toc[static_cast<int>(i)];
        e.Unused = c.ReadU32();
        e.RscId = c.ReadU32();
        e.DepIndex = static_cast<s32>(c.ReadU32());
        e.FirstSector = static_cast<s32>(c.ReadU32());
        e.EndSector = static_cast<s32>(c.ReadU32());
    }
    for (u32 i = 0; i < m_NbWords; ++i) m_Deps[static_cast<int>(i)] = static_cast<s32>(c.ReadU32());
    if (c.Failed()) {
        Fail("bad table of contents: entries or dependency words beyond its area");
        return false;
    }
    const u64 fileSectors = WholeSectors(m_Stream.GetFileSize());
    for (u32 i = 0; i < m_NbEntries; ++i) {
        const StrFileToc_Z& e = m_Toc[static_cast<int>(i)];
        const u32 first = static_cast<u32>(e.FirstSector), end = static_cast<u32>(e.EndSector);
        if (first >= end || static_cast<u64>(m_AreaStart) + end > fileSectors) {
            Fail("bad table of contents: an entry's sectors lie outside the file");
            return false;
        }
        if (e.DepIndex == -1) continue;
        const u32 d = static_cast<u32>(e.DepIndex);
        if (d >= m_NbWords || 1 + static_cast<u64>(d) + static_cast<u32>(m_Deps[static_cast<int>(d)]) > m_NbWords) {
            Fail("bad dependency list: beyond the dependency words");
            return false;
        }
        const u32 n = static_cast<u32>(m_Deps[static_cast<int>(d)]);
        for (u32 k = 1; k <= n; ++k)
            if (static_cast<u32>(m_Deps[static_cast<int>(d + k)]) >= m_NbEntries) {
                Fail("bad dependency list: an index outside the table of contents");
                return false;
            }
    }
    // In table order, whatever the sectors: one node of priority 0 each.
    for (u32 i = 0; i < m_NbEntries; ++i)
        if (!Queue(static_cast<s32>(i), 0.0f, false)) {
            Fail("Not enough mem");
            return false;
        }
    m_CurBuffer = 0;
    return true;
}

void HandleStream_Z::Update(f32 dt) {
    if (m_Step == Idle) return;
    m_Stream.Update();
    // An error status does not hold the steps back; only a read in progress does.
    if (m_Stream.GetStatus() == GCStream_Z::Busy) return;
    switch (m_Step) {
    case Opening:
        if (!FileHdl_Z::DoFileExists(m_FileName)) Report("not found on the disc; loading waits");
        if (!m_Stream.Open(m_FileName)) Report("the stream manager refused the open; loading waits");
        m_Step = ReadHeader;
        break;
    case ReadHeader:
        if (WholeSectors(m_Stream.GetFileSize()) < 1) {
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
        BuildBuffer(false);
        m_CurBuffer ^= 1;
        if (!Read()) {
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
        if (gData.Cons) gData.Cons->DisableFlag(CONSOLE_PAUSED);
        m_Step = WaitQueue;
        break;
    case WaitQueue:
        if (Read()) m_Step = Complete;
        break;
    case Complete:
        BuildBuffer(true);
        m_CurBuffer ^= 1;
        // Back to waiting when the queue is empty: the buffer's node is gone.
        if (!Read()) m_Step = WaitQueue;
        break;
    default:
        break;
    }
}
