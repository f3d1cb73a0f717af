// The heap's free-block index, its hot operations inline: every allocation and free runs a few
// of them, and a call across files for each costs as much as the work itself. Only the heap's
// own files include this (through S_MallocInternal_Z.h); the cold parts (growth of the lists,
// renumbering, the whole-index walks, the bucket storage) are in S_MallocBuckets_Z.cpp, where the
// index itself is described.
#pragma once

#include <cstring>

#include "Engine/Core/S_MallocInternal_Z.h"

namespace s_heap {

constexpr u32 kSmallLimit = 16384;         // sizes below this have a list of their own
constexpr u32 kClasses = kSmallLimit / 4;  // one per multiple of 4
constexpr u32 kWords = kClasses / 64;      // bitmap words

// An entry of a list of one size.
struct Small {
    u32 addr;
    u32 seq;
};

struct List {
    Small* e = nullptr;  // by address, highest first: the lowest is at the back
    u32 n = 0;
    u32 cap = 0;
};

struct Index {
    List small[kClasses];
    u64 bits[kWords];        // bit set where a list is non-empty
    u64 summary;             // bit set where a bitmap word is non-zero
    Entry* large = nullptr;  // by size, then address, ascending
    u32 nLarge = 0;
    u32 capLarge = 0;
    u32 nOddSmall = 0;  // large entries below the small limit (a last block of odd size)
    u32 seq = 0;        // the next order of adding
};
extern Index ix;

// The rare paths, out of line.
[[gnu::cold]] void GrowList(List& l);
[[gnu::cold]] void GrowLarge();
[[gnu::cold]] void Renumber();
[[gnu::cold, noreturn]] void IndexFull(u32 capacity);
// Grows the bucket storage (the body of Extend).
void ExtendStorage();

inline bool IsSmall(u32 size) { return size < kSmallLimit && !(size & 3); }

inline void SetBit(u32 c) {
    ix.bits[c >> 6] |= 1ull << (c & 63);
    ix.summary |= 1ull << (c >> 6);
}
inline void ClearBit(u32 c) {
    ix.bits[c >> 6] &= ~(1ull << (c & 63));
    if (!ix.bits[c >> 6]) ix.summary &= ~(1ull << (c >> 6));
}

// The first non-empty small list at or above class c, or kClasses.
inline u32 NextClass(u32 c) {
    if (c >= kClasses) return kClasses;
    u32 w = c >> 6;
    u64 m = ix.bits[w] & (~0ull << (c & 63));
    if (m) return (w << 6) + static_cast<u32>(__builtin_ctzll(m));
    u64 s = w + 1 < 64 ? ix.summary & (~0ull << (w + 1)) : 0;
    if (!s) return kClasses;
    w = static_cast<u32>(__builtin_ctzll(s));
    return (w << 6) + static_cast<u32>(__builtin_ctzll(ix.bits[w]));
}
// The last non-empty small list, or kClasses when none.
inline u32 LastClass() {
    if (!ix.summary) return kClasses;
    u32 w = 63 - static_cast<u32>(__builtin_clzll(ix.summary));
    return (w << 6) + 63 - static_cast<u32>(__builtin_clzll(ix.bits[w]));
}

// Place of `addr` in a list ordered by address, highest first (insertion place when absent): the
// number of entries above it. The halving steps choose by conditional moves, without a jump: the
// addresses come in no order a branch predictor could learn.
inline u32 ListPlace(const List& l, u32 addr) {
    u32 len = l.n;
    if (!len) return 0;
    const Small* base = l.e;
    while (len > 1) {
        const u32 half = len / 2;
        base = base[half].addr > addr ? base + half : base;
        len -= half;
    }
    return static_cast<u32>(base - l.e) + (base->addr > addr ? 1u : 0u);
}
// Place of (size, addr) in the large array (insertion place when absent), chosen the same way.
inline u32 LargePlace(u32 size, u32 addr) {
    u32 len = ix.nLarge;
    if (!len) return 0;
    const Entry* base = ix.large;
    while (len > 1) {
        const u32 half = len / 2;
        const Entry& x = base[half];
        base = (x.size < size || (x.size == size && x.addr < addr)) ? base + half : base;
        len -= half;
    }
    return static_cast<u32>(base - ix.large) + ((base->size < size || (base->size == size && base->addr < addr)) ? 1u : 0u);
}

// Moves k entries one place up or down (from `from` to `to`). Most lists hold a few blocks: one or
// two entries move by plain stores, more by memmove.
inline void MoveEntries(Small* to, const Small* from, u32 k) {
    if (k > 2) {
        std::memmove(to, from, k * sizeof(Small));
    } else if (to > from) {
        if (k == 2) to[1] = from[1];
        if (k) to[0] = from[0];
    } else {
        if (k) to[0] = from[0];
        if (k == 2) to[1] = from[1];
    }
}

inline void Insert(u32 size, u32 block) {
    if (ix.seq == ~0u) [[unlikely]]
        Renumber();
    const u32 seq = ix.seq++;
    if (IsSmall(size)) {
        u32 c = size >> 2;
        List& l = ix.small[c];
        if (l.n == l.cap) [[unlikely]]
            GrowList(l);
        u32 at = ListPlace(l, block);
        MoveEntries(l.e + at + 1, l.e + at, l.n - at);
        l.e[at] = {block, seq};
        if (!l.n++) SetBit(c);
        return;
    }
    if (ix.nLarge == ix.capLarge) GrowLarge();
    u32 at = LargePlace(size, block);
    std::memmove(ix.large + at + 1, ix.large + at, (ix.nLarge - at) * sizeof(Entry));
    ix.large[at] = {block, size, seq};
    ++ix.nLarge;
    if (size < kSmallLimit) ++ix.nOddSmall;
}

inline void EraseSmall(u32 c, u32 at) {
    List& l = ix.small[c];
    MoveEntries(l.e + at, l.e + at + 1, l.n - at - 1);
    if (!--l.n) ClearBit(c);
}
inline void EraseLarge(u32 at) {
    if (ix.large[at].size < kSmallLimit) --ix.nOddSmall;
    std::memmove(ix.large + at, ix.large + at + 1, (ix.nLarge - at - 1) * sizeof(Entry));
    --ix.nLarge;
}

// Takes the entry of `block` listed under `size` out of the index; false when it is not listed.
inline bool Erase(u32 size, u32 block) {
    if (IsSmall(size)) {
        u32 c = size >> 2;
        const List& l = ix.small[c];
        u32 at = ListPlace(l, block);
        if (at >= l.n || l.e[at].addr != block) return false;
        EraseSmall(c, at);
        return true;
    }
    u32 at = LargePlace(size, block);
    if (at >= ix.nLarge || ix.large[at].addr != block || ix.large[at].size != size) return false;
    EraseLarge(at);
    return true;
}

inline void CountAdded(u32 bucket) {
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    u32 count = d->count[bucket];
    if (count >= d->capacity - 6) g.NeedToExtend = true;
    // Only reachable when a growth could not be made; the index cannot take the block.
    if (count >= d->capacity) [[unlikely]]
        IndexFull(d->capacity);
    d->count[bucket] = count + 1;
}

// Lists a free block of a known size (sets its free flag) and counts it in its bucket.
inline void ListBlock(u32 block, u32 size) {
    CountAdded(BucketOf(size - kHeader));
    Insert(size, block);
    H(block)->w0 |= kFree;
}
// Lists a block (sets its free flag) and counts it in its bucket.
inline void AddBlockToBucket(u32 bucket, u32 block) {
    CountAdded(bucket);
    Insert(Size(block), block);
    H(block)->w0 |= kFree;
}
// Unlists a block of a known size (clears its free flag); nothing else when it is not listed.
inline void UnlistBlock(u32 block, u32 size) {
    H(block)->w0 &= ~kFree;
    if (Erase(size, block)) --g.FreeBuckets->count[BucketOf(size - kHeader)];
}
// Unlists a block (clears its free flag); nothing else when it is not listed.
inline void RemoveFromBucket(u32 block) { UnlistBlock(block, Size(block)); }

// The smallest free block of at least `size` bytes, the lowest address among equal sizes: the
// block the bucket arrays' best fit gives.
inline Found BestFit(u32 size) {
    Found small{};
    if (size < kSmallLimit) {
        u32 c = NextClass((size + 3) >> 2);
        if (c < kClasses) {
            const List& l = ix.small[c];
            small = {l.e[l.n - 1].addr, c << 2, c, l.n - 1};
            if (!ix.nOddSmall) return small;
        }
    }
    u32 at = LargePlace(size, 0);
    if (at >= ix.nLarge) return small;
    Found large{ix.large[at].addr, ix.large[at].size, kClasses, at};
    return small.block && small.size < large.size ? small : large;
}

// Unlists the block a search found.
inline void Take(const Found& f) {
    H(f.block)->w0 &= ~kFree;
    if (f.list < kClasses)
        EraseSmall(f.list, f.at);
    else
        EraseLarge(f.at);
    --g.FreeBuckets->count[BucketOf(f.size - kHeader)];
}

// Grows the bucket storage when an addition asked for it: run at the end of every allocation,
// reallocation and free.
inline void Extend() {
    if (!g.NeedToExtend || g.IsReallocating) [[likely]]
        return;
    ExtendStorage();
}

}  // namespace s_heap
