// The heap's free-block index: ten arrays sorted by block size (largest first), binary searched,
// grown by half again while six entries are still spare.
#include <cstring>

#include "Engine/Core/S_MallocInternal_Z.h"
#include "Platform/OS/OS.h"

#include <cstdlib>

namespace s_heap {

namespace {
// Entries and their sizes move together by one place; the runs are short, a call costs more.
inline void OpenGap(u32* e, u32* z, u32 at, u32 count) {
    for (u32 i = count; i > at; --i) {
        e[i] = e[i - 1];
        z[i] = z[i - 1];
    }
}
inline void CloseGap(u32* e, u32* z, u32 at, u32 count) {
    for (u32 i = at; i < count; ++i) {
        e[i] = e[i + 1];
        z[i] = z[i + 1];
    }
}
}  // namespace

// The searches are written without branches on the data: a free block's size does not predict
// the next one, and a mispredicted probe costs more than the probe.

// Insertion index: after every entry whose size is at least the given one.
s32 s_Dicho_RecAfter(const u32* sizes, u32 size, s32 first, s32 last) {
    if (last < first) return first;
    const u32* b = sizes + first;
    u32 n = static_cast<u32>(last - first + 1);
    while (n > 1) {
        u32 half = n / 2;
        b = b[half] >= size ? b + half : b;
        n -= half;
    }
    return static_cast<s32>(b - sizes) + (*b >= size ? 1 : 0);
}

// Index of an entry of exactly that size, or -1.
s32 s_Dicho_RecEqual(const u32* sizes, u32 size, s32 first, s32 last) {
    s32 i = s_Dicho_RecAfter(sizes, size, first, last) - 1;
    return i >= first && sizes[i] == size ? i : -1;
}

// The last entry whose size is at least the given one (the smallest that fits), or -1.
s32 s_Dicho_RecBigger(const u32* sizes, u32 size, s32 first, s32 last) {
    s32 i = s_Dicho_RecAfter(sizes, size, first, last) - 1;
    return i >= first ? i : -1;
}

void AddBlockToBucket(u32 bucket, u32 block) {
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    u32 count = d->count[bucket];
    if (count >= d->capacity - 6) g.NeedToExtend = true;
    if (count >= d->capacity) {
        // Only reachable when a growth could not be made; the index cannot take the block.
        OSReport("Memory error: the free-block index is full (%u entries) !\n", d->capacity);
        std::abort();
    }
    u32* e = BucketArray(bucket);
    u32* z = SizeArray(bucket);
    u32 size = Size(block);
    s32 at = count ? s_Dicho_RecAfter(z, size, 0, static_cast<s32>(count) - 1) : 0;
    OpenGap(e, z, static_cast<u32>(at), count);
    e[at] = block;
    z[at] = size;
    H(block)->w0 |= kFree;
    d->count[bucket] = count + 1;
}

s32 s_GetInBucket(u32 bucket, u32 block) {
    u32 count = g.FreeBuckets->count[bucket];
    if (!count) return -1;
    const u32* e = BucketArray(bucket);
    s32 last = static_cast<s32>(count) - 1;
    s32 i = s_Dicho_RecEqual(SizeArray(bucket), Size(block), 0, last);
    if (i < 0) return -1;
    if (e[i] == block) return i;
    // Outward from there, one step down and one step up in turn; one side exhausted, the other.
    s32 down = i - 1, up = i + 1;
    while (down >= 0 || up <= last) {
        if (down >= 0) {
            if (e[down] == block) return down;
            --down;
        }
        if (up <= last) {
            if (e[up] == block) return up;
            ++up;
        }
    }
    return -1;
}

void RemoveAt(u32 bucket, s32 index) {
    u32* e = BucketArray(bucket);
    H(e[index])->w0 &= ~kFree;
    u32 count = g.FreeBuckets->count[bucket] - 1;
    CloseGap(e, SizeArray(bucket), static_cast<u32>(index), count);
    g.FreeBuckets->count[bucket] = count;
}

void RemoveFromBucket(u32 block) {
    u32 bucket = BucketOf(Size(block) - kHeader);
    H(block)->w0 &= ~kFree;
    s32 i = s_GetInBucket(bucket, block);
    if (i < 0) return;
    u32 count = g.FreeBuckets->count[bucket] - 1;
    u32* e = BucketArray(bucket);
    u32* z = SizeArray(bucket);
    CloseGap(e, z, static_cast<u32>(i), count);
    g.FreeBuckets->count[bucket] = count;
}

// Best fit inside one bucket: the smallest entry that fits, lowest address among equal sizes.
u32 FindBlock(u32 bucket, u32 size, s32* index) {
    u32 count = g.FreeBuckets->count[bucket];
    if (!count) return 0;
    const u32* e = BucketArray(bucket);
    const u32* z = SizeArray(bucket);
    if (z[0] < size) return 0;  // even the largest is too small
    s32 last = static_cast<s32>(count) - 1;
    s32 i = s_Dicho_RecBigger(z, size, 0, last);
    if (i < 0) return 0;
    s32 at = i;
    u32 s = z[i];
    for (s32 j = i - 1; j >= 0 && z[j] == s; --j)
        if (e[j] < e[at]) at = j;
    for (s32 j = i + 1; j <= last && z[j] == s; ++j)
        if (e[j] < e[at]) at = j;
    if (index) *index = at;
    return e[at];
}

// Lowest-address fit over the buckets, from the first non-empty one at or above the size's.
u32 FindFirstBlock(u32 size) {
    u32 bucket = BucketOf(size - kHeader);
    while (bucket < S_NB_BUCKETS && !g.FreeBuckets->count[bucket]) ++bucket;
    u32 best = 0;
    for (; bucket < S_NB_BUCKETS; ++bucket) {
        const u32* e = BucketArray(bucket);
        const u32* z = SizeArray(bucket);
        for (u32 i = 0, n = g.FreeBuckets->count[bucket]; i < n; ++i)
            if ((!best || e[i] < best) && z[i] >= size) best = e[i];
    }
    return best;
}

void Extend() {
    if (!g.NeedToExtend || g.IsReallocating) return;
    g.IsReallocating = true;
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    u32 oldCapacity = d->capacity;
    u32 capacity = oldCapacity * 3 / 2;
    u32 bytes = capacity * S_NB_BUCKETS * static_cast<u32>(sizeof(u32));
    void* storage = s_malloc(bytes, 4);
    if (!storage) {
        OSReport("Memory error: no room to grow the free-block index (%u bytes) !\n", bytes);
        std::abort();
    }
    u32* sizes = static_cast<u32*>(std::malloc(bytes));
    if (!sizes) {
        OSReport("Memory error: no room to grow the free-block index (%u bytes) !\n", bytes);
        std::abort();
    }
    u32* fresh = static_cast<u32*>(storage);
    u32* old = g.Entries;
    for (u32 b = 0; b < S_NB_BUCKETS; ++b) {
        std::memcpy(fresh + b * capacity, old + b * oldCapacity, d->count[b] * sizeof(u32));
        std::memcpy(sizes + b * capacity, g.Sizes + b * oldCapacity, d->count[b] * sizeof(u32));
    }
    if (g.Sizes != TMPsizes) std::free(g.Sizes);
    g.Sizes = sizes;
    bool oldInHeap = d->storage != 0;
    d->storage = A(storage);
    d->capacity = capacity;
    g.Entries = fresh;
    if (oldInHeap) s_free(old);
    g.HasAllocatedFreeBlock = true;
    g.IsReallocating = false;
    g.NeedToExtend = false;
}

}  // namespace s_heap
