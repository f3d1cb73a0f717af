// HandleStream_Z: the queue of priority nodes and their resources, the reads and the history,
// and the building of what a buffer holds.
#include <cstdio>

#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// The caller must pass an index inside the table. On failure nothing has been linked.
bool HandleStream_Z::QueueIn(RscPriority_Z* node, s32 tocIndex) {
    RscQueue_Z* q = m_QueuePool.Get();
    if (!q) return false;
    const StrFileToc_Z& e = m_Toc[tocIndex];
    q->TocIndex = tocIndex;
    q->FirstSector = e.FirstSector;
    q->EndSector = e.EndSector;
    // After those with the same or a lower first sector.
    RscQueue_Z* after = nullptr;
    // Among equal first sectors the newcomer goes last: 5 put into 3, 5, 5, 9 lands just before
    // the 9.
    for (RscQueue_Z* p = node->Head; p && p->FirstSector <= q->FirstSector; p = p->Next) after = p;
    q->Prev = after;
    q->Next = after ? after->Next : node->Head;
    if (q->Next) q->Next->Prev = q;
    if (after) after->Next = q;
    else node->Head = q;
    return true;
}

// Read serves the head of the node list, so a lower number is read earlier. Equal priorities keep
// their order of arrival, which is how TakeTable, queueing everything at 0, gets table order.
bool HandleStream_Z::Queue(s32 tocIndex, f32 priority, bool withDependencies) {
    if (tocIndex < 0 || tocIndex >= m_Toc.GetSize()) return false;
    RscPriority_Z* node = m_NodePool.Get();
    if (!node) {
        OSReport("BigFile %s: Not enough mem (queue)\n", m_FileName);
        return false;
    }
    node->Priority = priority;
    node->Head = nullptr;
    // After every node of the same or a lower priority.
    RscPriority_Z* after = nullptr;
    for (RscPriority_Z* p = m_Priorities; p && p->Priority <= priority; p = p->Next) after = p;
    node->Prev = after;
    node->Next = after ? after->Next : m_Priorities;
    if (node->Next) node->Next->Prev = node;
    if (after) after->Next = node;
    else m_Priorities = node;
    // The node is already linked but still empty, so the release below unlinks it and gives it
    // back to its pool.
    if (!QueueIn(node, tocIndex)) {
        OSReport("BigFile %s: Not enough mem (queue)\n", m_FileName);
        ReleaseQueued(node, nullptr);
        return false;
    }
    // DepIndex points at the list's count, and the entry indices follow it.
    const s32 d = m_Toc[tocIndex].DepIndex;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!withDependencies || d < 0 || !registry) return true;
    // The lists were checked against the words and the table when the table was read.
    const s32 n = m_Deps[d];
    for (s32 k = 1; k <= n; ++k) {
        const s32 dep = m_Deps[d + k];
        const s32 rec = registry->IsResourceRef(static_cast<s32>(m_Toc[dep].RscId));
        if (rec < 0) continue;
        const BaseObject_ZHdl handle = registry->GetRecordHandle(static_cast<u32>(rec));
        const u8 flags = registry->GetHandleFlag(handle);
        // STREAM_QUEUED keeps a dependency shared by several lists from being queued twice.
        if (!(flags & HandleRec_Z::DATA_SKIPPED) || (flags & (HandleRec_Z::DATA_LOADED | HandleRec_Z::STREAM_QUEUED))) continue;
        // Running out of memory here drops only the remaining dependencies: the entry itself stays
        // queued and the answer is still true.
        if (!QueueIn(node, dep)) {
            OSReport("BigFile %s: Not enough mem (queue)\n", m_FileName);
            break;
        }
        // Set only once the resource is in the list, because the flag is lowered when a queued
        // resource is dropped, completed or cleared.
        registry->SetHandleFlag(handle, HandleRec_Z::STREAM_QUEUED, 0);
    }
    return true;
}

// A null q only asks for the node to be released if it is empty. A node lives as long as it has
// resources, so callers must not use it after its last one is released.
void HandleStream_Z::ReleaseQueued(RscPriority_Z* node, RscQueue_Z* q) {
    if (q) {
        if (q->Prev) q->Prev->Next = q->Next;
        else node->Head = q->Next;
        if (q->Next) q->Next->Prev = q->Prev;
        m_QueuePool.Release(q);
    }
    if (node->Head) return;
    if (node->Prev) node->Prev->Next = node->Next;
    else m_Priorities = node->Next;
    if (node->Next) node->Next->Prev = node->Prev;
    // A buffer must not keep pointing at a node that returns to the pool. BuildBuffer also relies
    // on this to notice that its node is gone.
    for (StrBuffer_Z& b : m_Buffers)
        if (b.Node == node) b.Node = nullptr;
    m_NodePool.Release(node);
}

// Open, Fail and Shut call this before they flush m_Toc, since the resource ids needed to lower
// the flags are looked up there.
void HandleStream_Z::ClearQueue(bool withTable) {
    ClassManager_Z* registry = withTable ? gGlobals.ClassMgr : nullptr;
    // Each turn releases a resource or an empty node, so the loop ends with m_Priorities null.
    while (RscPriority_Z* node = m_Priorities) {
        if (!node->Head) {
            ReleaseQueued(node, nullptr);
            continue;
        }
        RscQueue_Z* q = node->Head;
        if (registry && q->TocIndex < m_Toc.GetSize()) {
            const s32 rec = registry->IsResourceRef(static_cast<s32>(m_Toc[q->TocIndex].RscId));
            if (rec >= 0) registry->SetHandleFlag(registry->GetRecordHandle(static_cast<u32>(rec)), 0, HandleRec_Z::STREAM_QUEUED);
        }
        ReleaseQueued(node, q);
    }
}

// Loops past empty nodes and dropped resources until a read is issued or the queue is empty. The
// resource stays queued after its read is issued: BuildBuffer releases it.
bool HandleStream_Z::Read() {
    for (;;) {
        RscPriority_Z* node = m_Priorities;
        if (!node) return false;
        RscQueue_Z* q = node->Head;
        if (!q) {
            ReleaseQueued(node, nullptr);
            continue;
        }
        StrBuffer_Z& b = m_Buffers[m_CurBuffer];
        // Only whole sectors count: a buffer of 5,000 bytes has a capacity of 2.
        const s32 capacity = static_cast<s32>(m_BufferSize[m_CurBuffer] / STRFILE_HEADER_SIZE);
        if (!b.Base || q->EndSector - q->FirstSector > capacity) {
            // Never read: the same read would be issued for ever.
            const StrFileToc_Z& e = m_Toc[q->TocIndex];
            OSReport("BigFile %s: resource %08x (entry %d) larger than its buffer of %d sectors: dropped\n", m_FileName,
                     e.RscId, q->TocIndex, capacity);
            if (ClassManager_Z* registry = gGlobals.ClassMgr) {
                const s32 rec = registry->IsResourceRef(static_cast<s32>(e.RscId));
                if (rec >= 0) registry->SetHandleFlag(registry->GetRecordHandle(static_cast<u32>(rec)), 0, HandleRec_Z::STREAM_QUEUED);
            }
            ReleaseQueued(node, q);
            continue;
        }
        b.Node = node;
        b.FirstSector = q->FirstSector;
        b.EndSector = q->EndSector;
        // The queue counts sectors from the resource area, the stream from the start of the file.
        // With AreaStart 3, sectors 5 to 7 (end excluded) become a read of 2 sectors from 8.
        m_Stream.Process(b.Base, static_cast<s32>(m_Layout.AreaStart) + b.FirstSector, b.EndSector - b.FirstSector);
        // When the history is full, entries 1 to 9 move down to 0 to 8 and the new read takes
        // place 9.
        if (m_HistoryCount == STRFILE_HISTORY) {
            for (s32 i = 1; i < STRFILE_HISTORY; ++i) m_History[i - 1] = m_History[i];
            --m_HistoryCount;
        }
        m_History[m_HistoryCount++] = b;
        return true;
    }
}

// Builds every resource of the node that lies whole inside the buffer's sectors, not just the one
// the read was issued for, so entries sharing those sectors need no read of their own.
void HandleStream_Z::BuildBuffer(bool completing) {
    StrBuffer_Z& b = m_Buffers[m_CurBuffer];
    RscPriority_Z* node = b.Node;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!node || !registry) return;
    RscQueue_Z* q = node->Head;
    while (q) {
        RscQueue_Z* next = q->Next;
        // This resource stays queued, and a later Read fetches it.
        if (q->EndSector > b.EndSector) break;
        if (q->FirstSector < b.FirstSector) {
            q = next;
            continue;
        }
        const s32 index = q->TocIndex;
        const StrFileToc_Z& e = m_Toc[index];
        // With a buffer that starts at sector 10, a resource at sector 12 begins 4,096 bytes after
        // Base.
        const u8* record = b.Base + static_cast<size_t>(q->FirstSector - b.FirstSector) * STRFILE_HEADER_SIZE;
        const u64 room = static_cast<u64>(q->EndSector - q->FirstSector) * STRFILE_HEADER_SIZE;
        // A record that fails the check is reported and still released below, otherwise the same
        // sectors would be read again.
        if (const char* wrong = CheckRecord(record, room, e.RscId)) {
            OSReport("BigFile %s: entry %d: %s\n", m_FileName, index, wrong);
        } else {
            m_Rsc.Header = record;
            m_Rsc.Room = static_cast<u32>(room);
            m_Rsc.Object = BaseObject_ZHdl();
            if (!completing) {
                // Skippable classes keep their data for a later reading.
                m_Rsc.SkipData = true;
                // Only handles for which LoadResource answers true are listed; Update then runs
                // the end-of-load passes over that list.
                if (registry->LoadResource(m_Rsc)) m_Objects.Add(m_Rsc.Object);
            } else {
                m_Rsc.SkipData = false;
                const s32 rec = registry->IsResourceRef(static_cast<s32>(e.RscId));
                const BaseObject_ZHdl handle = rec >= 0 ? registry->GetRecordHandle(static_cast<u32>(rec)) : BaseObject_ZHdl();
                // Only the data of a resource still waiting for them.
                if (rec >= 0 && !(registry->GetHandleFlag(handle) & HandleRec_Z::DATA_LOADED)) {
                    m_Rsc.Object = handle;
                    if (registry->LoadResourceData(m_Rsc)) {
                        // The end-of-load calls are made here because completed resources do not
                        // join m_Objects. The pointer is fetched anew for the second call rather
                        // than kept across EndLoadLinks.
                        if (BaseObject_Z* object = handle.GetPtr()) object->EndLoadLinks();
                        if (BaseObject_Z* object = handle.GetPtr()) object->AfterEndLoad();
                    }
                }
                // Lowered whether or not the data loaded, so that Queue can take the resource
                // again if its data are still skipped.
                registry->SetHandleFlag(handle, 0, HandleRec_Z::STREAM_QUEUED);
            }
        }
        // This frees q, which is why its successor was saved at the top of the loop.
        ReleaseQueued(node, q);
        q = next;
        // Releasing the last resource released the node.
        if (b.Node != node) break;
    }
    // Whatever remains in the node is still in the queue, and the next Read sets the buffer's node
    // again.
    b.Node = nullptr;
}

void HandleStream_Z::Draw(DrawInfo_Z&) {
    // The host has no debug text layer: the buffers and the history are read through the getters.
}
