// HandleStream_Z: the reader of streamed resource files (".DRV.STR"), the one static instance
// HandleManager_Z::HandleStream, run by the handle table's per-frame Update while no
// time-sliced collection runs.
//
// A streamed file is a 2,048-byte header, a table of contents (entries and dependency lists) from
// sector 1, then a resource area in which every resource record (the same records as the chunked
// files) starts on its own sector. The reader reads the header and the table, queues every entry,
// and reads the queue one resource at a time into two alternating buffers, building each resource
// by class name; then it runs the end-of-load passes within the frame's time budget. In window runs
// the next resource's read is issued while the current buffer is built, whenever that read is
// certain before the build (headless runs read strictly after each build). Afterwards it
// waits for entries queued again (Queue) and completes them: the data of resources whose data were
// skipped at load time.
//
// Untrusted file: the table of contents and the dependency lists are checked against buffer 0,
// the word array, the entry count and the file size before use; a file that fails is refused with
// a report (IsFailed), console flag 32 lowered. A resource larger than its buffer is reported and
// dropped. A file the disc does not hold ends the request with a console error line naming it
// (IsFailed, flag 32 lowered); a wrong version text is reported once, naming the file, and the
// reader keeps trying with flag 32 raised.
#pragma once

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/BnkLinkArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class DrawInfo_Z;

constexpr s32 STRFILE_HEADER_SIZE = 2048;
constexpr s32 STRFILE_TOC_ENTRY = 20;
constexpr s32 STRFILE_HISTORY = 10;

// The header buffer of the streamed reader.
extern u8 gStrFileHeader[STRFILE_HEADER_SIZE];

// One table-of-contents entry; sectors count from the resource area.
struct StrFileToc_Z {
    u32 Unused = 0;
    u32 RscId = 0;
    s32 DepIndex = -1;  // index in the dependency words, -1 for none
    s32 FirstSector = 0;
    s32 EndSector = 0;  // one past the last
};

// A queued resource, in its priority node's list (ascending first sector).
struct RscQueue_Z {
    s32 TocIndex = 0;
    s32 FirstSector = 0;
    s32 EndSector = 0;
    RscQueue_Z* Next = nullptr;
    RscQueue_Z* Prev = nullptr;
};

// A priority node: its resources, in the list of nodes by ascending priority.
struct RscPriority_Z {
    f32 Priority = 0.0f;
    RscPriority_Z* Next = nullptr;
    RscPriority_Z* Prev = nullptr;
    RscQueue_Z* Head = nullptr;
};

// What a buffer holds: sectors [FirstSector, EndSector) of the resource area, read for Node.
struct StrBuffer_Z {
    u8* Base = nullptr;
    s32 FirstSector = 0;
    s32 EndSector = 0;
    RscPriority_Z* Node = nullptr;
};

// What the reader takes from the header after its version text.
struct StrFileLayout_Z {
    u32 NbEntries = 0;
    u32 NbWords = 0;
    u32 TocSectors = 0;
    u32 AreaStart = 0;  // first sector of the resource area
    u32 BufferSize[2] = {};
};

class HandleStream_Z {
public:
    using TocArray_Z = DynArray_Z<StrFileToc_Z, 32, 0, 1, 4>;
    using DepArray_Z = DynArray_Z<s32, 32, 0, 1, 4>;
    using ObjectList_Z = DynArray_Z<BaseObject_ZHdl, 32, 0, 1, 4>;

    enum Step : s32 { Idle = 0, Opening = 1, ReadHeader = 2, CheckHeader = 3, QueueTable = 4, FirstRead = 5, Build = 6,
                      PassEndLoad = 7, PassAfterEndLoad = 8, PassLoadDone = 9, EndInitial = 10, WaitQueue = 39,
                      Complete = 40 };

    HandleStream_Z() = default;
    ~HandleStream_Z();
    HandleStream_Z(const HandleStream_Z&) = delete;
    HandleStream_Z& operator=(const HandleStream_Z&) = delete;

    // Starts reading the file (a disc path); raises console flag 32.
    void Open(const char* path);
    // One step a frame; nothing at step 0.
    void Update(f32 dt);
    // Queues entry tocIndex in a new node of that priority; with dependencies, also the entries of
    // its list whose resources are loaded with their data skipped, not read and not yet queued.
    // False for an index outside the table or when no node can be had.
    bool Queue(s32 tocIndex, f32 priority, bool withDependencies);
    // Issues the read of the next queued resource into the current buffer; false when nothing is
    // queued. A resource larger than the buffer is reported and dropped.
    bool Read();
    // The debug display of the buffers and the read history (nothing is drawn on this host).
    void Draw(DrawInfo_Z& info);
    // The untrusted parsing, on plain memory (the reader and the fuzz target share it). Each answers
    // null when sound, else the reason the file is refused.
    // The layout of a 2,048-byte header (its version text is the caller's) for a file of fileSize
    // bytes: buffers of at least a sector, buffer 0 holding the table, the table inside the file
    // and the entries and words inside the table's area.
    static const char* ReadLayout(const u8* header, u64 fileSize, StrFileLayout_Z& layout);
    // The entries and the dependency words from the table's area (size bytes, read from sector 1),
    // for a layout ReadLayout accepted: every entry's sectors inside the file, every dependency
    // list inside the words and naming entries of the table.
    static const char* ReadTable(const u8* table, u64 size, const StrFileLayout_Z& layout, u64 fileSize, TocArray_Z& toc,
                                 DepArray_Z& deps);
    // Checks the record read for an entry (room bytes: its sectors): null when it lies within its
    // sectors and is the entry's resource, else what is wrong.
    static const char* CheckRecord(const u8* record, u64 room, u32 rscId);

    // Frees everything and goes back to step 0 (tests). The handle table's end passes false: its
    // records are not touched any more.
    void Shut(bool withTable = true);

    s32 GetStep() const { return m_Step; }
    bool IsFailed() const { return m_Failed; }
    const char* GetFileName() const { return m_FileName; }
    s32 GetNbEntries() const { return m_Toc.GetSize(); }
    const StrFileToc_Z& GetEntry(s32 i) const { return m_Toc[i]; }
    s32 GetNbDepWords() const { return m_Deps.GetSize(); }
    s32 GetDepWord(s32 i) const { return m_Deps[i]; }
    s32 GetNbObjects() const { return m_Objects.GetSize(); }
    s32 GetHistoryCount() const { return m_HistoryCount; }
    // Read i of the history, 0 the oldest kept.
    const StrBuffer_Z& GetHistory(s32 i) const { return m_History[i]; }
    const StrBuffer_Z& GetBuffer(s32 i) const { return m_Buffers[i]; }
    s32 GetCurBuffer() const { return m_CurBuffer; }
    s32 GetNbQueued() const { return m_QueuePool.GetNbUsed(); }
    s32 GetNbNodes() const { return m_NodePool.GetNbUsed(); }

private:
    using QueuePool_Z = BnkLinkArray_Z<RscQueue_Z, 256, 4>;
    using NodePool_Z = BnkLinkArray_Z<RscPriority_Z, 256, 4>;

    // Step 3: false to read the header again; may refuse the file.
    bool CheckHeaderAndReadTable();
    // Step 4: copies and checks the table; may refuse the file.
    bool TakeTable();
    // Builds what the current buffer holds; completing: only the data of existing resources.
    void BuildBuffer(bool completing);
    // Steps 6 and 40: builds the current buffer, switches buffers and reads the next entry, then
    // goes on in the same frame with every read that has arrived (window runs), at most until dt
    // is spent. Answers false when nothing was left to read.
    bool BuildAndRead(bool completing, f32 dt);
    // Window runs: before a buffer is built, issues into the other buffer the read that Read()
    // will issue once the build is done, when it is certain now (the buffer's node is the first
    // and its build consumes it whole, the next entry fits its buffer), so that the read runs
    // while the buffer is built. Answers whether it issued one.
    bool ReadAhead();
    // After the build, in place of Read(): when Read() would issue exactly the read issued ahead
    // (same buffer, same sectors, same file), records it as Read() does (buffer record, history)
    // without reading again; otherwise takes the read back and runs Read().
    bool TakeReadAhead();
    bool QueueIn(RscPriority_Z* node, s32 tocIndex);
    void ReleaseQueued(RscPriority_Z* node, RscQueue_Z* q);
    // Empties the queue; withTable: the queued records lose their queued flag.
    void ClearQueue(bool withTable = true);
    void FreeBuffers();
    void Fail(const char* why);
    void Report(const char* what);

    TocArray_Z m_Toc;
    DepArray_Z m_Deps;
    s32 m_Step = Idle;
    s32 m_CurBuffer = 0;
    GCStream_Z m_Stream;
    StrBuffer_Z m_Buffers[2];
    QueuePool_Z m_QueuePool;
    RscPriority_Z* m_Priorities = nullptr;
    NodePool_Z m_NodePool;
    char m_FileName[256] = {};
    ObjectList_Z m_Objects;
    s32 m_PassCount = 0;
    StrBuffer_Z m_History[STRFILE_HISTORY];
    s32 m_HistoryCount = 0;

    u32 m_BufferSize[2] = {};
    // The read issued ahead of the build (ReadAhead): its buffer, sectors (of the file) and file.
    struct ReadAhead_Z {
        u8* Base = nullptr;
        s32 FirstSector = 0;
        s32 NbSectors = 0;
        s16 StreamId = -1;
    } m_Ahead;
    StrFileLayout_Z m_Layout;
    BigFileRsc_Z m_Rsc;
    bool m_Failed = false;
    bool m_Reported = false;
};
