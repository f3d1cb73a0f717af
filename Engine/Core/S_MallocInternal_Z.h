// Module state and block helpers shared by the heap allocator's files. Not for other code.
#pragma once

#include "Engine/Core/S_Malloc_Z.h"

namespace s_heap {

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
    s_FREE_MEM_BUCKETS* FreeBuckets;  // null until s_Init
    u32* Entries;                     // host pointer of the bucket storage
    // Host-side shadow of the entries' block sizes, same shape as the storage. It lives outside the
    // heap (the heap's layout and figures stay those of the console) and spares the searches a
    // header read per probe.
    u32* Sizes;
    u32 RealAllocatedMem;
    bool IsReallocating;
    bool NeedToExtend;
    bool HasAllocatedFreeBlock;
};
extern State g;
extern u32 TMPmem[S_NB_BUCKETS * S_BUCKET_START_CAPACITY];
extern u32 TMPsizes[S_NB_BUCKETS * S_BUCKET_START_CAPACITY];

inline s_MEM_BLOCK* H(u32 a) { return reinterpret_cast<s_MEM_BLOCK*>(g.HostBase + (a - g.StartOfMemory)); }
inline u32 A(const void* p) {
    return g.StartOfMemory + static_cast<u32>(static_cast<const u8*>(p) - g.HostBase);
}
inline u32* Word(u32 a) { return reinterpret_cast<u32*>(g.HostBase + (a - g.StartOfMemory)); }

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
inline u32* SizeArray(u32 bucket) { return g.Sizes + bucket * g.FreeBuckets->capacity; }

// Bucket operations (S_MallocBuckets_Z.cpp).
void AddBlockToBucket(u32 bucket, u32 block);
s32 s_GetInBucket(u32 bucket, u32 block);
void RemoveFromBucket(u32 block);
// Removal when the entry's place is known already (it came from a search).
void RemoveAt(u32 bucket, s32 index);
// `index`, when given, receives the entry's place in its bucket.
u32 FindBlock(u32 bucket, u32 size, s32* index = nullptr);
u32 FindFirstBlock(u32 size);
void Extend();
// Binary searches over one bucket's sizes (largest first).
s32 s_Dicho_RecEqual(const u32* sizes, u32 size, s32 first, s32 last);
s32 s_Dicho_RecAfter(const u32* sizes, u32 size, s32 first, s32 last);
s32 s_Dicho_RecBigger(const u32* sizes, u32 size, s32 first, s32 last);

bool CheckAddress(u32 b);  // CheckBlock on an address
// The free block the whole-heap walks start from, or 0.
u32 StartingBlock();

}  // namespace s_heap
