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

#include "Engine/Core/S_MallocIndex_Z.h"
#include "Platform/OS/OS.h"

namespace s_heap {

Index ix;

namespace {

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

void GrowList(List& l) { Grow(l.e, l.cap); }
void GrowLarge() { Grow(ix.large, ix.capLarge); }

void IndexFull(u32 capacity) {
    OSReport("Memory error: the free-block index is full (%u entries) !\n", capacity);
    std::abort();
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

void ExtendStorage() {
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
