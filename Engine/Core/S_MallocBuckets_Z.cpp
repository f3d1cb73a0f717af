// The heap's free-block index.
//
// The directory at the start of the heap keeps the console's shape: ten size buckets with their
// counts, a capacity grown by half again while six entries are still spare, and bucket storage of
// that capacity that moves into the heap at its first growth. Its allocations and frees are the
// console's, so every block the heap hands out is the console's block.
//
// The searches themselves run over a host-side index outside the heap that answers the same
// questions without the sorted arrays' shifting: every free block of a size below 16 KiB (and a
// multiple of 4) sits in the list of its exact size, ordered by address (lowest last), and a
// bitmap over the sizes finds the smallest non-empty list that fits; larger blocks sit in one
// array ordered by size, then address. Each entry carries the order in which blocks were added:
// among equal sizes a bucket array lists blocks in that order, which decides the block that
// s_malloc_end takes. The bucket storage is filled from the index on demand (s_GetDirectory,
// s_GetBucketEntry), sorted as the console keeps it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Engine/Core/S_MallocInternal_Z.h"
#include "Platform/OS/OS.h"

namespace s_heap {

namespace {

constexpr u32 kSmallLimit = 16384;              // sizes below this have a list of their own
constexpr u32 kClasses = kSmallLimit / 4;       // one per multiple of 4
constexpr u32 kWords = kClasses / 64;           // bitmap words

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
    u64 bits[kWords];  // bit set where a list is non-empty
    u64 summary;       // bit set where a bitmap word is non-zero
    Entry* large = nullptr;  // by size, then address, ascending
    u32 nLarge = 0;
    u32 capLarge = 0;
    u32 nOddSmall = 0;  // large entries below the small limit (a last block of odd size)
    u32 seq = 0;  // the next order of adding
};
Index ix;

[[noreturn]] void OutOfHostMemory() {
    OSReport("Memory error: no room for the free-block index on the host !\n");
    std::abort();
}

template <class T>
void Grow(T*& p, u32& cap) {
    u32 fresh = cap ? cap * 2 : 8;
    void* q = std::realloc(p, fresh * sizeof(T));
    if (!q) OutOfHostMemory();
    p = static_cast<T*>(q);
    cap = fresh;
}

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

// Numbers the entries 0, 1, ... in their order of adding, before the counter wraps.
void Renumber() {
    std::vector<u32*> all;
    for (List& l : ix.small)
        for (u32 i = 0; i < l.n; ++i) all.push_back(&l.e[i].seq);
    for (u32 i = 0; i < ix.nLarge; ++i) all.push_back(&ix.large[i].seq);
    std::sort(all.begin(), all.end(), [](const u32* a, const u32* b) { return *a < *b; });
    ix.seq = 0;
    for (u32* q : all) *q = ix.seq++;
}

void Insert(u32 size, u32 block) {
    if (ix.seq == ~0u) Renumber();
    const u32 seq = ix.seq++;
    if (IsSmall(size)) {
        u32 c = size >> 2;
        List& l = ix.small[c];
        if (l.n == l.cap) Grow(l.e, l.cap);
        u32 at = ListPlace(l, block);
        MoveEntries(l.e + at + 1, l.e + at, l.n - at);
        l.e[at] = {block, seq};
        if (!l.n++) SetBit(c);
        return;
    }
    if (ix.nLarge == ix.capLarge) Grow(ix.large, ix.capLarge);
    u32 at = LargePlace(size, block);
    std::memmove(ix.large + at + 1, ix.large + at, (ix.nLarge - at) * sizeof(Entry));
    ix.large[at] = {block, size, seq};
    ++ix.nLarge;
    if (size < kSmallLimit) ++ix.nOddSmall;
}

void EraseSmall(u32 c, u32 at) {
    List& l = ix.small[c];
    MoveEntries(l.e + at, l.e + at + 1, l.n - at - 1);
    if (!--l.n) ClearBit(c);
}
void EraseLarge(u32 at) {
    if (ix.large[at].size < kSmallLimit) --ix.nOddSmall;
    std::memmove(ix.large + at, ix.large + at + 1, (ix.nLarge - at - 1) * sizeof(Entry));
    --ix.nLarge;
}

// Takes the entry of `block` listed under `size` out of the index; false when it is not listed.
bool Erase(u32 size, u32 block) {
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

void CountAdded(u32 bucket) {
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    u32 count = d->count[bucket];
    if (count >= d->capacity - 6) g.NeedToExtend = true;
    if (count >= d->capacity) {
        // Only reachable when a growth could not be made; the index cannot take the block.
        OSReport("Memory error: the free-block index is full (%u entries) !\n", d->capacity);
        std::abort();
    }
    d->count[bucket] = count + 1;
}

template <class F>
void ForEachOfSize(u32 size, F&& visit) {
    if (IsSmall(size)) {
        const List& l = ix.small[size >> 2];
        for (u32 i = 0; i < l.n; ++i) visit(Entry{l.e[i].addr, size, l.e[i].seq}, size >> 2, i);
        return;
    }
    for (u32 at = LargePlace(size, 0); at < ix.nLarge && ix.large[at].size == size; ++at) visit(ix.large[at], kClasses, at);
}

}  // namespace

void ResetIndex() {
    for (List& l : ix.small) {
        std::free(l.e);
        l = List{};
    }
    std::free(ix.large);
    ix.large = nullptr;
    ix.nLarge = ix.capLarge = ix.nOddSmall = 0;
    std::memset(ix.bits, 0, sizeof ix.bits);
    ix.summary = 0;
    ix.seq = 0;
}

void AddBlockToBucket(u32 bucket, u32 block) {
    CountAdded(bucket);
    Insert(Size(block), block);
    H(block)->w0 |= kFree;
}

bool IsListed(u32 block) {
    u32 size = Size(block);
    if (IsSmall(size)) {
        const List& l = ix.small[size >> 2];
        u32 at = ListPlace(l, block);
        return at < l.n && l.e[at].addr == block;
    }
    u32 at = LargePlace(size, block);
    return at < ix.nLarge && ix.large[at].addr == block && ix.large[at].size == size;
}

void RemoveFromBucket(u32 block) {
    u32 size = Size(block);
    H(block)->w0 &= ~kFree;
    if (Erase(size, block)) --g.FreeBuckets->count[BucketOf(size - kHeader)];
}

Found BestFit(u32 size) {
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

void Take(const Found& f) {
    H(f.block)->w0 &= ~kFree;
    if (f.list < kClasses)
        EraseSmall(f.list, f.at);
    else
        EraseLarge(f.at);
    --g.FreeBuckets->count[BucketOf(f.size - kHeader)];
}

Found Largest() {
    u32 size = ix.nLarge ? ix.large[ix.nLarge - 1].size : 0;
    if (u32 c = LastClass(); c < kClasses && (c << 2) > size) size = c << 2;
    if (!size) return {};
    // Among equal sizes the bucket lists the first added first.
    Found best{};
    u64 seq = ~0ull;  // above every order
    ForEachOfSize(size, [&](const Entry& e, u32 list, u32 at) {
        if (e.seq < seq) {
            seq = e.seq;
            best = {e.addr, e.size, list, at};
        }
    });
    return best;
}

void ForEachEntry(void (*visit)(const Entry&, void*), void* context) {
    for (u64 s = ix.summary; s; s &= s - 1) {
        u32 w = static_cast<u32>(__builtin_ctzll(s));
        for (u64 b = ix.bits[w]; b; b &= b - 1) {
            const u32 c = (w << 6) + static_cast<u32>(__builtin_ctzll(b));
            const List& l = ix.small[c];
            for (u32 i = 0; i < l.n; ++i) visit(Entry{l.e[i].addr, c << 2, l.e[i].seq}, context);
        }
    }
    for (u32 i = 0; i < ix.nLarge; ++i) visit(ix.large[i], context);
}

// Lowest-address fit: the lowest free block of at least `size` bytes (a size below 8 looks in the
// top bucket only, as the bucket rule has it).
u32 FindFirstBlock(u32 size) {
    if (size < kHeader) size = (1u << 13) + kHeader;
    u32 best = 0;
    if (size < kSmallLimit)
        for (u32 c = NextClass((size + 3) >> 2); c < kClasses; c = NextClass(c + 1)) {
            u32 a = ix.small[c].e[ix.small[c].n - 1].addr;
            if (!best || a < best) best = a;
        }
    for (u32 at = LargePlace(size, 0); at < ix.nLarge; ++at)
        if (!best || ix.large[at].addr < best) best = ix.large[at].addr;
    return best;
}

void FillStorage() {
    if (!g.FreeBuckets) return;
    std::vector<Entry> all[S_NB_BUCKETS];
    ForEachEntry([](const Entry& e, void* c) { static_cast<std::vector<Entry>*>(c)[BucketOf(e.size - kHeader)].push_back(e); },
                 all);
    for (u32 b = 0; b < S_NB_BUCKETS; ++b) {
        std::sort(all[b].begin(), all[b].end(),
                  [](const Entry& x, const Entry& y) { return x.size != y.size ? x.size > y.size : x.seq < y.seq; });
        u32* e = BucketArray(b);
        for (u32 i = 0; i < all[b].size() && i < g.FreeBuckets->capacity; ++i) e[i] = all[b][i].addr;
    }
}

void Extend() {
    if (!g.NeedToExtend || g.IsReallocating) return;
    g.IsReallocating = true;
    s_FREE_MEM_BUCKETS* d = g.FreeBuckets;
    u32 capacity = d->capacity * 3 / 2;
    u32 bytes = capacity * S_NB_BUCKETS * static_cast<u32>(sizeof(u32));
    void* storage = s_malloc(bytes, 4);
    if (!storage) {
        OSReport("Memory error: no room to grow the free-block index (%u bytes) !\n", bytes);
        std::abort();
    }
    u32* old = g.Entries;
    bool oldInHeap = d->storage != 0;
    d->storage = A(storage);
    d->capacity = capacity;
    g.Entries = static_cast<u32*>(storage);
    if (oldInHeap) s_free(old);
    g.HasAllocatedFreeBlock = true;
    g.IsReallocating = false;
    g.NeedToExtend = false;
}

}  // namespace s_heap
