// The platform-neutral memory manager: allocation with its reports and counts, statistics, leak check.
#include "Engine/Core/Hi_MemoryManager_Z.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Engine/Core/HostHeap_Z.h"
#include "Engine/Core/MemAssert_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/S_Malloc_Z.h"
#include "Platform/OS/OS.h"

namespace {

#ifdef TAMBOURELLE_HOST_HEAP
// Serves each request for memory from one of two allocators, the engine heap or the host's, and
// keeps the counts and limits common to both. A switch decides where new blocks go, while release
// and reallocation look at the pointer to find the allocator that made it, so blocks of both kinds
// can be live together. The heap bounds must be set before the first allocation, which starts the
// heap if Init has not run. Statistics add the host's bytes to the heap's, as if host blocks
// occupied heap memory.
bool g_UseHost = true;
#else
bool g_UseHost = false;
#endif

std::thread::id g_MainThread;

// The host path keeps the heap's limits: same alignment rule, no more bytes than the heap holds.
void* HostAlloc(u32 size, u32 alignment, u32 heapSize) {
    // 512 is the largest alignment a heap block header can record (see MoveBlock).
    if (alignment > 512) return nullptr;
    // Rounds up to a multiple of 4, with 0 meaning 4: a request of 6 becomes 8 and passes, while
    // 10 becomes 12, which is no power of two and is reported.
    u32 a = alignment ? (alignment + 3) & ~3u : 4;
    if (a & (a - 1)) {
        MemAssert_Z("IsPow2(align) && align<=512", "S_MALLOC", 0, "Memory error: invalid alignment !");
        return nullptr;
    }
    // Worked out in 64 bits, because a size near 4 GB would wrap to a small number in 32 and pass
    // the limit test.
    u64 rounded = (static_cast<u64>(size) + 3) & ~static_cast<u64>(3);
    if (rounded + HostHeap_Z::GetBytes() > heapSize) return nullptr;
    return HostHeap_Z::Alloc(size, a);
}

// The count is tested first, so that with no host block alive the bytes before p are not read in
// search of a record.
bool IsHostBlock(const void* p) { return HostHeap_Z::GetNbBlocks() && HostHeap_Z::IsLive(p); }

void ReportInvalidFree() {
    MemAssert_Z("s_QuickTestIntegrity(block)", "S_MALLOC", 1412, "Memory error: Free of an invalid block !");
}

}  // namespace

// Can change while blocks are live: only later allocations follow it, and Free still finds each
// block's own allocator.
void MemHostUseHostAllocator(bool on) { g_UseHost = on; }
bool MemHostUsesHostAllocator() { return g_UseHost; }

void Hi_MemoryManager_Z::CheckThread() const {
#ifndef NDEBUG
    // A default-constructed id stands for no thread, so the check lets everything pass until Init
    // has recorded one.
    if (g_MainThread != std::thread::id() && std::this_thread::get_id() != g_MainThread) {
        OSReport("Memory error: the engine heap is used from a thread other than the main one !\n");
        std::abort();
    }
#endif
}

void Hi_MemoryManager_Z::Init() {
    // The thread that runs Init becomes the main one, whether Init is called directly or through
    // the first allocation.
    g_MainThread = std::this_thread::get_id();
    m_NbAlloc = 0;
    m_FrameNbAlloc = 0;
    m_MaxMemUsed = 0;
    m_PeriodTimer = 0.0f;
    // Missing or reversed bounds give size 0 instead of a huge unsigned difference.
    u32 size = m_HeapBase && m_HeapEnd > m_HeapBase ? static_cast<u32>(m_HeapEnd - m_HeapBase) : 0;
    s_Init(m_HeapBase, size);
    // Taken from the heap itself: if it did not start, the flag stays false and the next
    // allocation runs Init again.
    m_Started = s_IsInitialised();
    m_FreeMem = s_GetFreeMem();
}

void Hi_MemoryManager_Z::Shut() {
    // Must come before the count below, which depends on the marks. With the index in the heap and
    // two host blocks alive, the count is 3 against an expected 1, and the leak is reported.
    MarkMem(0);
    s32 nbLeak = ShowUnMarkedMem();
    // The heap's own free-block index is the one block left once it has moved into the heap.
    s32 expected = s_StorageInHeap() ? 1 : 0;
    if (nbLeak != expected) {
        ShowMostNbMalloc();
        MemAssert_Z("NbLeak==1", "Memory_Z", 35, "Leaks Found");
    }
}

void* Hi_MemoryManager_Z::Alloc(u32 size, const char* name, const char*, s32, u32 alignment) {
    CheckThread();
    if (!m_Started) Init();
    void* p = g_UseHost ? HostAlloc(size, alignment, GetHeapSize()) : s_malloc(size, alignment);
    if (!p) {
        char message[256];
        // The division drops the remainder, so a failed request below 1024 bytes is shown as 0kb.
        // A long name is cut to fit the buffer.
        std::snprintf(message, sizeof message, "Not enough mem; alloc: %dkb \"%s\"", static_cast<s32>(size / 1024),
                      name ? name : "");
        MemAssert_Z("mem", "Memory_Z", 73, message);
    }
    ++m_NbAlloc;
    ++m_FrameNbAlloc;
    return p;
}

// A null result is returned without a report or a count, unlike in Alloc, so the caller must test
// for it. The host path has no end to allocate from and treats both calls alike.
void* Hi_MemoryManager_Z::AllocEnd(u32 size, const char*, const char*, s32, u32 alignment) {
    CheckThread();
    if (!m_Started) Init();
    void* p = g_UseHost ? HostAlloc(size, alignment, GetHeapSize()) : s_malloc_end(size, alignment);
    if (p) {
        ++m_NbAlloc;
        ++m_FrameNbAlloc;
    }
    return p;
}

// Reallocation across allocators: a new block where new blocks go now, the data, the old freed.
void* Hi_MemoryManager_Z::MoveBlock(void* p, u32 size) {
    // Size and alignment are read from whichever allocator owns the block, so the new block keeps
    // the old alignment.
    u32 oldSize, alignment;
    if (s_IsInHeap(p)) {
        s_MEM_BLOCK* h = s_GetHeader(p);
        if (!h || (h->w0 & 0x80000000u)) {
            MemAssert_Z("s_QuickTestIntegrity(block)", "S_MALLOC", 1659, "Memory Integrity Error (Realloc) !");
            return nullptr;
        }
        oldSize = s_GetUsableSize(p);
        // The top three bits of w1 hold the alignment as a power of two times 4: 0 gives 4, 2
        // gives 16 and 7 gives 512.
        alignment = 4u << (h->w1 >> 29);
    } else if (IsHostBlock(p)) {
        oldSize = HostHeap_Z::GetSize(p);
        alignment = HostHeap_Z::GetAlignment(p);
    } else {
        MemAssert_Z("s_QuickTestIntegrity(block)", "S_MALLOC", 1659, "Memory Integrity Error (Realloc) !");
        return nullptr;
    }
    void* q = g_UseHost ? HostAlloc(size, alignment, GetHeapSize()) : s_malloc(size, alignment);
    // The old block is still whole here, so a failed move loses no data.
    if (!q) return nullptr;
    // Copies the smaller size: growing from 100 to 200 bytes copies 100, shrinking from 200 to 50
    // copies 50.
    std::memcpy(q, p, oldSize < size ? oldSize : size);
    if (s_IsInHeap(p))
        s_free(p);
    else
        HostHeap_Z::Free(p);
    return q;
}

// Takes one of three ways: the heap's own reallocation, the host's, or MoveBlock when the block
// must change allocator or has a host alignment above 16, which HostHeap_Z::Resize refuses. A null
// p allocates nothing and ends in the report. The number of live blocks stays the same, so only
// the period's counter goes up.
void* Hi_MemoryManager_Z::Realloc(void* p, u32 size, const char*, const char*, s32) {
    CheckThread();
    if (!m_Started) Init();
    void* r = nullptr;
    if (p) {
        if (!g_UseHost && s_IsInHeap(p)) {
            r = s_realloc(p, size);
        } else if (g_UseHost && IsHostBlock(p) && HostHeap_Z::GetAlignment(p) <= 16) {
            // The host's realloc grows in place where it can; the heap's byte limit still holds.
            u64 rounded = (static_cast<u64>(size) + 3) & ~static_cast<u64>(3);
            if (rounded + HostHeap_Z::GetBytes() <= GetHeapSize()) r = HostHeap_Z::Resize(p, size);
        } else {
            r = MoveBlock(p, size);
        }
    }
    if (!r) {
        char message[128];
        std::snprintf(message, sizeof message, "Not enough mem; re-alloc: %dkb", static_cast<s32>(size / 1024));
        MemAssert_Z("mem", "Memory_Z", 179, message);
    }
    ++m_FrameNbAlloc;
    return r;
}

void Hi_MemoryManager_Z::Free(void* p) {
    if (!p) return;
    CheckThread();
    // The heap is asked first and declines pointers it does not own. A pointer that is no host
    // block either is passed on as null, which HostHeap_Z::Free answers with false, and that leads
    // to the report.
    if (!s_TryFree(p) && !HostHeap_Z::Free(IsHostBlock(p) ? p : nullptr)) ReportInvalidFree();
    --m_NbAlloc;
}

void Hi_MemoryManager_Z::FindAlloc(u32 low, u32 high) { s_findalloc(low, high); }
s32 Hi_MemoryManager_Z::FindAllocNb(u32 low, u32 high) { return s_getnbfindalloc(low, high); }
s32 Hi_MemoryManager_Z::FindAllocID(s32 n, char* text, u32 textSize, u32 low, u32 high) {
    return s_getfindalloc(n, text, textSize, low, high);
}

// Calls the virtual Alloc, so a class that overrides Alloc changes this as well.
void* Hi_MemoryManager_Z::AllocContiguous(u32 size, const char* name, const char* file, s32 line, u32 alignment) {
    return Alloc(size, name, file, line, alignment);
}
void Hi_MemoryManager_Z::FreeContiguous(void* p) { Free(p); }

// The peak is sampled only when a period ends, so a shorter rise between two samples is not seen.
// m_FrameNbAlloc is cleared at the same moment and therefore counts over a period, not a frame.
s32 Hi_MemoryManager_Z::Update(f32 seconds) {
    m_PeriodTimer += seconds;
    // Exactly 2 seconds is not enough: with steps of 0.5 the fifth call, at 2.5, ends the period.
    // The excess is dropped, not carried over.
    if (!(m_PeriodTimer > 2.0f)) return 0;
    u32 used = GetMemUsed();
    if (used > m_MaxMemUsed) m_MaxMemUsed = used;
    m_FrameNbAlloc = 0;
    m_PeriodTimer = 0.0f;
    return 1;
}

void Hi_MemoryManager_Z::PrintStatus() {
    // The shipped configuration prints none of these figures.
    (void)GetMemUsed();
    (void)GetFreeMem();
    (void)GetHeapSize();
    ShowMostNbMalloc();
}

u32 Hi_MemoryManager_Z::GetHeapSize() { return static_cast<u32>(m_HeapEnd - m_HeapBase); }
void* Hi_MemoryManager_Z::GetHeapBase() { return m_HeapBase; }
u32 Hi_MemoryManager_Z::GetNbAlloc() { return m_NbAlloc; }
u32 Hi_MemoryManager_Z::GetAllocatedMem() { return s_GetAllocatedMem() + HostHeap_Z::GetBytes(); }

u32 Hi_MemoryManager_Z::GetFreeMem() {
    u32 free = s_GetFreeMem();
    u32 host = HostHeap_Z::GetBytes();
    // Held at 0, since the unsigned difference would wrap: 100 bytes free in the heap against 160
    // host bytes gives 0.
    m_FreeMem = free > host ? free - host : 0;
    return m_FreeMem;
}

u32 Hi_MemoryManager_Z::GetFragments() { return s_GetNbFreeBlocks(); }
// Host blocks come out of the heap's free memory (GetFreeMem) without touching its blocks: no
// block is larger than what is free.
u32 Hi_MemoryManager_Z::GetLargestFree() {
    const u32 largest = s_GetLargestFree(), free = GetFreeMem();
    return largest < free ? largest : free;
}
u32 Hi_MemoryManager_Z::GetFrameNbAlloc() { return m_FrameNbAlloc; }
// Whatever is not free counts as used, host bytes included.
u32 Hi_MemoryManager_Z::GetMemUsed() { return GetHeapSize() - GetFreeMem(); }
u32 Hi_MemoryManager_Z::GetMaxMemUsed() { return m_MaxMemUsed; }
void Hi_MemoryManager_Z::MarkMem(s32 mark) { s_MarkMem(mark); }
// Host blocks cannot be marked: every live one counts.
s32 Hi_MemoryManager_Z::ShowUnMarkedMem() { return s_ShowUnMarkedMem() + static_cast<s32>(HostHeap_Z::GetNbBlocks()); }
void Hi_MemoryManager_Z::ShowMostNbMalloc() { s_ShowMostNbMalloc(); }
s32 Hi_MemoryManager_Z::VerifyMem() { return s_VerifyMem(); }

// The array needs room for eight entries, whatever count is passed, since the count is not read.
void Hi_MemoryManager_Z::SetCallStackPtrs(u32* array, s32) {
    if (array)
        for (s32 i = 0; i < 8; ++i) array[i] = 0;
}

// Gives 0 for null and for a pointer neither allocator knows. For a host block it is the size
// requested, without rounding.
u32 Z_GetUsableSize(const void* p) {
    if (!p) return 0;
    if (s_IsInHeap(p)) return s_GetUsableSize(p);
    return HostHeap_Z::IsLive(p) ? HostHeap_Z::GetSize(p) : 0;
}
