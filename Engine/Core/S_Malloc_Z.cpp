// The heap allocator: set-up, allocation (best fit, and from the top), reallocation, freeing.
#include "Engine/Core/S_Malloc_Z.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/MemAssert_Z.h"
#include "Engine/Core/S_MallocInternal_Z.h"
#include "Platform/OS/OS.h"

namespace s_heap {

State g;
u32 TMPmem[S_NB_BUCKETS * S_BUCKET_START_CAPACITY];

namespace {

constexpr const char* kExpr = "s_QuickTestIntegrity(block)";
constexpr const char* kFile = "S_MALLOC";

// Alignment rounded up to 4 (0 counts as 4); 0 when it is not a power of two up to 512.
u32 CheckedAlignment(u32 alignment) {
    if (alignment > 512) return 0;
    u32 a = alignment ? (alignment + 3) & ~3u : 4;
    return (a & (a - 1)) ? 0 : a;
}

bool ValidAlignment(u32 alignment, u32& a) {
    a = CheckedAlignment(alignment);
    if (a) return true;
    MemAssert_Z("IsPow2(align) && align<=512", kFile, 0, "Memory error: invalid alignment !");
    return false;
}

// n = size rounded up to 4 and need = n + a + 4, or false when a sum wraps or exceeds the heap.
bool Need(u32 size, u32 a, u32& n, u32& need) {
    u64 rounded = (static_cast<u64>(size) + 3) & ~static_cast<u64>(3);
    u64 total = rounded + a + 4;
    if (total > static_cast<u64>(g.EndOfMemory - g.StartOfMemory)) return false;
    n = static_cast<u32>(rounded);
    need = static_cast<u32>(total);
    return true;
}

u32 ExponentOf(u32 a) { return static_cast<u32>(__builtin_ctz(a >> 2)); }

// Sets the alignment exponent and writes the padding word; answers the user address.
u32 PlaceUser(u32 block, u32 a) {
    SetK(block, ExponentOf(a));
    u32 p = Padding(block, a);
    u32 user = block + kHeader + p;
    if (p) *Word(user - 4) = p;
    return user;
}

// Cuts the tail of a block beyond `size`: into the next block when that one is free, into a new
// free block when at least 32 bytes remain, otherwise the slack stays in the block. The sizes of
// the blocks listed and unlisted follow from the links read here.
inline void s_SplitToAllocAndFreeBlock(u32 block, u32 size) {
    const u32 t = block + size;
    const u32 next = Next(block);
    if (next && IsFree(next) && next - block > size) {
        const u32 after = Next(next);
        const u32 end = after ? after : g.EndOfMemory;
        UnlistBlock(next, end - next);
        s_MEM_BLOCK* h = H(t);
        h->w0 = EncPrev(block);
        h->w1 = EncNext(after);
        if (after) SetPrev(after, t);
        SetNext(block, t);
        ListBlock(t, end - t);
    } else if (const u32 end = next ? next : g.EndOfMemory; end - block >= size + 32) {
        s_MEM_BLOCK* h = H(t);
        h->w0 = EncPrev(block);
        h->w1 = EncNext(next);
        if (next) SetPrev(next, t);
        SetNext(block, t);
        ListBlock(t, end - t);
    }
}

// The header of a user pointer inside the heap, validated enough to be read: 0 when it cannot be one.
inline u32 HeaderIn(const void* user) {
    u32 u = A(user);
    if ((u & 3) || u < g.StartOfMemory + kDirSize + kHeader) return 0;
    u32 w = *Word(u - 4);
    u32 block = w < 1024 ? u - w - kHeader : u - kHeader;
    if (block < g.StartOfMemory + kDirSize || (block & 3)) return 0;
    return block;
}
// The same for any pointer.
u32 HeaderOf(const void* user) { return g.FreeBuckets && s_IsInHeap(user) ? HeaderIn(user) : 0; }

// A block a caller may free or reallocate: sane links, allocated, and `user` is its user pointer.
// Without the block checks, the neighbours' links are not looked at.
bool IsLiveBlock(u32 block, const void* user) {
    return block && (!kChecked || CheckAddress(block)) && !IsFree(block) && User(block) == A(user);
}

}  // namespace

}  // namespace s_heap

using namespace s_heap;

void s_Init(void* start, u32 size) {
    ResetIndex();
    g = State{};
    // A region too small for the directory and one block leaves the heap unset: every request fails.
    if (!start || size < kDirSize + 32) return;
    u32 console = OSAddrToConsole(start);
    if (!console) {
        // Outside the banks: a private address in the upper half, congruent to the host pointer
        // modulo 4,096 so that alignment computed on addresses holds for the pointers.
        console = 0x80100000u + static_cast<u32>(reinterpret_cast<uintptr_t>(start) & 0xFFFu);
    }
    // Links encode addresses below the top of the 32-bit space only.
    constexpr u32 kTop = 0xFFFFE000u;
    if (size > kTop - console) size = kTop - console;
    g.StartOfMemory = console;
    g.EndOfMemory = console + size;
    g.BestFitLimit = console + (size / 10) * 8;
    g.HostBase = static_cast<u8*>(start);
    g.Bias = reinterpret_cast<uintptr_t>(start) - console;
    g.HostTop = g.HostBase + size;
    g.FreeBuckets = reinterpret_cast<s_FREE_MEM_BUCKETS*>(start);
    g.Entries = TMPmem;
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    d->storage = 0;
    d->capacity = S_BUCKET_START_CAPACITY;
    for (u32& c : d->count) c = 0;
    u32 first = console + kDirSize;
    s_MEM_BLOCK* h = H(first);
    h->w0 = EncPrev(0);
    h->w1 = EncNext(0);
    AddBlockToBucket(BucketOf(Size(first) - kHeader), first);
}

void* s_malloc(u32 size, u32 alignment) {
    if (!g.FreeBuckets) return nullptr;
    u32 a, n, need;
    if (!ValidAlignment(alignment, a) || !Need(size, a, n, need)) return nullptr;
    Found fit = BestFit(need);
    u32 block = fit.block;
    if (!block) return nullptr;
    if (block >= g.BestFitLimit) {
        block = FindFirstBlock(need);
        fit.block = 0;
    }
    if (kChecked && !CheckAddress(block)) {
        MemAssert_Z(kExpr, kFile, 1462, "Memory Integrity Error (Alloc) !");
        return nullptr;
    }
    u32 user = PlaceUser(block, a);
    if (fit.block)
        Take(fit);
    else
        RemoveFromBucket(block);
    s_SplitToAllocAndFreeBlock(block, n + (user - block - kHeader) + kHeader);
    ClearMark(block);
    Extend();
    g.RealAllocatedMem += n;
    return H(user);
}

void* s_malloc_end(u32 size, u32 alignment) {
    if (!g.FreeBuckets) return nullptr;
    u32 a, n, need;
    if (!ValidAlignment(alignment, a) || !Need(size, a, n, need)) return nullptr;
    Found top = Largest();
    u32 block = top.block;
    if (!block) return nullptr;
    u32 blockSize = Size(block);
    if (blockSize < need) return nullptr;
    if (kChecked && !CheckAddress(block)) {
        MemAssert_Z(kExpr, kFile, 1537, "Memory Integrity Error (Alloc End)!");
        return nullptr;
    }
    Take(top);
    if (blockSize <= need + 32) {
        u32 user = PlaceUser(block, a);
        ClearMark(block);
        Extend();
        g.RealAllocatedMem += n;
        return H(user);
    }
    u32 end = block + blockSize;
    u32 user = (end - n) & ~(a - 1);
    u32 fresh = user - kHeader;
    u32 after = Next(block);
    s_MEM_BLOCK* h = H(fresh);
    h->w0 = EncPrev(block);
    h->w1 = EncNext(after) | (ExponentOf(a) << 29);
    if (after) SetPrev(after, fresh);
    SetNext(block, fresh);
    AddBlockToBucket(BucketOf(Size(block) - kHeader), block);
    Extend();
    g.RealAllocatedMem += n;
    return H(user);
}

namespace s_heap {
namespace {

// Frees a block known to be allocated: merges it with its free neighbours and lists the result.
// The header is read once; the sizes of the blocks unlisted and listed follow from the links.
inline void FreeBlock(u32 block) {
    const u32 w0 = H(block)->w0, w1 = H(block)->w1;
    // Both neighbours' headers are read before either is acted on, so that their two cache misses
    // overlap. Merging the previous block leaves the next one where it is.
    const u32 prev = DecPrev(w0 & kPrevMask);
    const u32 next = DecNext(w1 & kNextMask);
    u32 end = next ? next : g.EndOfMemory;
    g.RealAllocatedMem -= end - block - kHeader - Padding(block, 4u << (w1 >> 29));
    const bool prevFree = prev && IsFree(prev);
    const bool nextFree = next && IsFree(next);
    if (prevFree) {
        UnlistBlock(prev, block - prev);
        SetNext(prev, next);
        if (next) SetPrev(next, prev);
        block = prev;
    }
    if (nextFree) {
        const u32 after = Next(next);
        end = after ? after : g.EndOfMemory;
        UnlistBlock(next, end - next);
        SetNext(block, after);
        if (after) SetPrev(after, block);
    }
    ListBlock(block, end - block);
    Extend();
}

}  // namespace
}  // namespace s_heap

namespace {
// s_free of a pointer known to lie inside the heap.
inline void FreeInHeap(void* p) {
    u32 block = HeaderIn(p);
    if (!IsLiveBlock(block, p)) [[unlikely]] {
        // A block that is not a live allocation (bad pointer, or freed already) changes nothing.
        MemAssert_Z(kExpr, kFile, 1412, "Memory error: Free of an invalid block !");
        return;
    }
    FreeBlock(block);
}
}  // namespace

bool s_TryFree(void* p) {
    if (!s_IsInHeap(p)) return false;
    FreeInHeap(p);
    return true;
}

void s_free(void* p) {
    if (!p) return;
    if (!s_IsInHeap(p)) {
        MemAssert_Z(kExpr, kFile, 1412, "Memory error: Free of an invalid block !");
        return;
    }
    FreeInHeap(p);
}

void* s_realloc(void* p, u32 size) {
    if (!p) return nullptr;
    u32 block = HeaderOf(p);
    if (!IsLiveBlock(block, p)) {
        MemAssert_Z(kExpr, kFile, 1659, "Memory Integrity Error (Realloc) !");
        return nullptr;
    }
    if (size > 0xFFFFFFFCu) return nullptr;
    u32 n = (size + 3) & ~3u;
    u32 a = 4u << K(block);
    u32 usable = Usable(block);
    if (void* q = s_malloc(n, a)) {
        std::memcpy(q, p, usable < n ? usable : n);
        FreeBlock(block);  // checked above, and the new block is another
        return q;
    }
    u64 need64 = static_cast<u64>(n) + Padding(block, a) + kHeader;
    u32 blockSize = Size(block);
    if (need64 <= blockSize) {
        u32 need = static_cast<u32>(need64);
        g.RealAllocatedMem = g.RealAllocatedMem - blockSize + n;
        s_SplitToAllocAndFreeBlock(block, need);
        ClearMark(block);
        Extend();
        return p;
    }
    u32 next = Next(block);
    if (next && IsFree(next) && static_cast<u64>(blockSize) + Size(next) >= need64) {
        RemoveFromBucket(next);
        u32 after = Next(next);
        SetNext(block, after);
        if (after) SetPrev(after, block);
        s_SplitToAllocAndFreeBlock(block, static_cast<u32>(need64));
        Extend();
        return p;
    }
    return nullptr;
}

// ---- inspection --------------------------------------------------------------------------------------

bool s_IsInitialised() { return g.FreeBuckets != nullptr; }

bool s_IsInHeap(const void* p) {
    if (!g.FreeBuckets) return false;
    auto* b = static_cast<const u8*>(p);
    return b >= g.HostBase && b < g.HostTop;
}

u32 s_HeapAddress(const void* p) { return s_IsInHeap(p) ? A(p) : 0; }

void* s_HeapPointer(u32 address) {
    if (!g.FreeBuckets || address < g.StartOfMemory || address >= g.EndOfMemory) return nullptr;
    return g.HostBase + (address - g.StartOfMemory);
}

u32 s_BestFitLimit() { return g.BestFitLimit; }
u32 s_BucketOf(u32 x) { return BucketOf(x); }
s_FREE_MEM_BUCKETS* s_GetDirectory() {
    FillStorage();
    return g.FreeBuckets;
}

u32 s_GetBucketEntry(u32 bucket, u32 index) {
    if (!g.FreeBuckets || bucket >= S_NB_BUCKETS || index >= g.FreeBuckets->count[bucket]) return 0;
    FillStorage();
    return BucketArray(bucket)[index];
}

bool s_StorageInHeap() { return g.HasAllocatedFreeBlock; }

s_MEM_BLOCK* s_GetHeader(const void* user) {
    u32 block = HeaderOf(user);
    return block && CheckAddress(block) ? H(block) : nullptr;
}

u32 s_GetBlockSize(const s_MEM_BLOCK* block) { return Size(A(block)); }

u32 s_GetUsableSize(const void* user) {
    u32 block = HeaderOf(user);
    return block && (!kChecked || CheckAddress(block)) ? Usable(block) : 0;
}
