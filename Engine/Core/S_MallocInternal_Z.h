// Module state and block helpers shared by the heap allocator's files. Not for other code.
#pragma once

#include <cstdint>

#include "Engine/Core/S_Malloc_Z.h"

// The block checks of every allocation, reallocation and free (a damaged neighbour link is reported
// and the call refused): on in debug and sanitizer builds and in the heap's own test program, off in
// optimised builds, where Z_Verify and the whole-heap walks still check everything. Either way a free
// or reallocation of a block that is not allocated is reported and refused.
#ifndef TAMBOURELLE_HEAP_CHECKS
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define TAMBOURELLE_HEAP_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBOURELLE_HEAP_CHECKS 1
#endif
#endif
#endif
#ifndef TAMBOURELLE_HEAP_CHECKS
#define TAMBOURELLE_HEAP_CHECKS 0
#endif

namespace s_heap {

constexpr bool kChecked = TAMBOURELLE_HEAP_CHECKS != 0;

constexpr u32 kNone = 1024;  // encoded "no block"
constexpr u32 kFree = 0x80000000u;
constexpr u32 kMark = 0x40000000u;
constexpr u32 kPrevMask = 0x3FFFFFFFu;
constexpr u32 kNextMask = 0x1FFFFFFFu;
constexpr u32 kHeader = 8;
constexpr u32 kDirSize = sizeof(s_FREE_MEM_BUCKETS);

struct State {
    u32 StartOfMemory;
    u32 EndOfMemory;
    u32 BestFitLimit;
    u8* HostBase;                     // host pointer of StartOfMemory
    // Host pointer of a heap address a: Bias + a. An integer of its own type, so that the stores
    // into headers and index entries (32-bit words) do not make the compiler reload it.
    uintptr_t Bias;
    u8* HostTop;                      // host pointer of EndOfMemory
    s_FREE_MEM_BUCKETS* FreeBuckets;  // null until s_Init
    u32* Entries;                     // host pointer of the bucket storage (filled on demand)
    u32 RealAllocatedMem;
    bool IsReallocating;
    bool NeedToExtend;
    bool HasAllocatedFreeBlock;
};
extern State g;
extern u32 TMPmem[S_NB_BUCKETS * S_BUCKET_START_CAPACITY];

inline s_MEM_BLOCK* H(u32 a) { return reinterpret_cast<s_MEM_BLOCK*>(g.Bias + a); }
inline u32 A(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p) - g.Bias); }
inline u32* Word(u32 a) { return reinterpret_cast<u32*>(g.Bias + a); }

inline u32 EncPrev(u32 a) { return ((a >> 2) + kNone) & kPrevMask; }
inline u32 EncNext(u32 a) { return ((a >> 2) + kNone) & kNextMask; }
inline u32 DecPrev(u32 v) { return (v - kNone) << 2; }
inline u32 DecNext(u32 v) {
    u32 a = (v - kNone) << 2;
    return a ? (a | 0x80000000u) : 0;
}

inline u32 Prev(u32 b) { return DecPrev(H(b)->w0 & kPrevMask); }
inline u32 Next(u32 b) { return DecNext(H(b)->w1 & kNextMask); }
inline void SetPrev(u32 b, u32 p) { H(b)->w0 = (H(b)->w0 & ~kPrevMask) | EncPrev(p); }
inline void SetNext(u32 b, u32 n) { H(b)->w1 = (H(b)->w1 & ~kNextMask) | EncNext(n); }
inline bool IsFree(u32 b) { return (H(b)->w0 & kFree) != 0; }
inline u32 K(u32 b) { return H(b)->w1 >> 29; }
inline void SetK(u32 b, u32 k) { H(b)->w1 = (H(b)->w1 & kNextMask) | (k << 29); }
inline void ClearMark(u32 b) { H(b)->w0 &= ~kMark; }

inline u32 End(u32 b) {
    u32 n = Next(b);
    return n ? n : g.EndOfMemory;
}
inline u32 Size(u32 b) { return End(b) - b; }
inline u32 Padding(u32 b, u32 align) {
    u32 r = (b + kHeader) & (align - 1);
    return r ? align - r : 0;
}
inline u32 User(u32 b) { return b + kHeader + Padding(b, 4u << K(b)); }
inline u32 Usable(u32 b) { return Size(b) - kHeader - Padding(b, 4u << K(b)); }

inline u32 BucketOf(u32 x) {
    if (x >= 65536u) return 9;
    if (x == 0) return 0;
    s32 l = 31 - __builtin_clz(x);
    l -= 4;
    return l < 0 ? 0 : (l > 9 ? 9 : static_cast<u32>(l));
}

inline u32* BucketArray(u32 bucket) { return g.Entries + bucket * g.FreeBuckets->capacity; }

// ---- the free-block index (S_MallocBuckets_Z.cpp) ----
// A free block as the index lists it: its size when it was added, and the order of adding.
struct Entry {
    u32 addr;
    u32 size;
    u32 seq;
};
// A search's answer and the entry's place in the index (block 0: none).
struct Found {
    u32 block = 0;
    u32 size = 0;
    u32 list = 0;
    u32 at = 0;
};
void ResetIndex();
bool IsListed(u32 block);
// The largest free block, the first added among equal sizes (a bucket array's first entry).
Found Largest();
u32 FindFirstBlock(u32 size);
void ForEachEntry(void (*visit)(const Entry&, void*), void* context);
// Writes the index into the bucket storage, each bucket sorted as the console keeps it.
void FillStorage();

inline bool InRange(u32 b) {
    return b >= g.StartOfMemory + kDirSize && b < g.EndOfMemory && !(b & 3) && g.EndOfMemory - b >= kHeader;
}
// CheckBlock on an address: in the heap, and both neighbours in the heap and linked back to it.
inline bool CheckAddress(u32 b) {
    if (!b || !InRange(b)) return false;
    u32 p = Prev(b);
    if (p && (!InRange(p) || Next(p) != b)) return false;
    u32 n = Next(b);
    if (n && (!InRange(n) || Prev(n) != b)) return false;
    return true;
}
// The free block the whole-heap walks start from, or 0.
u32 StartingBlock();

}  // namespace s_heap

// The index's hot operations: listing and unlisting blocks, best fit, Extend.
#include "Engine/Core/S_MallocIndex_Z.h"
