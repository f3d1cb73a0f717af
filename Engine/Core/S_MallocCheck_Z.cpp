// The heap's integrity checks, leak marking, reports, range queries and statistics.
#include <algorithm>
#include <cstdio>

#include "Engine/Core/S_MallocInternal_Z.h"

namespace s_heap {

namespace {

bool BucketRuleHolds(u32 b) { return IsFree(b) == IsListed(b); }

// Every listed block of the given bucket or a higher one has sane links and the size it was listed with.
bool EntriesSane(u32 firstBucket) {
    struct Context {
        u32 first;
        bool sane;
    } c{firstBucket, true};
    ForEachEntry(
        [](const Entry& e, void* p) {
            auto& c = *static_cast<Context*>(p);
            if (c.sane && BucketOf(e.size - kHeader) >= c.first && (!CheckAddress(e.addr) || e.size != Size(e.addr)))
                c.sane = false;
        },
        &c);
    return c.sane;
}

// Visits the starting block, then every block below it, then every block above it. Stops on a
// link that leaves the heap or does not move strictly away, so a damaged heap ends the walk.
template <class F>
void Walk(u32 start, F&& visit) {
    if (!start) return;
    visit(start);
    for (u32 b = start, p; (p = Prev(b)) != 0; b = p) {
        if (p >= b || !InRange(p)) break;
        visit(p);
    }
    for (u32 b = start, n; (n = Next(b)) != 0; b = n) {
        if (n <= b || !InRange(n)) break;
        visit(n);
    }
}

// The n-th allocated block overlapping [low, high] in walk order, or 0.
u32 FindAlloc(s32 n, u32 low, u32 high, s32* total) {
    s32 seen = 0;
    u32 found = 0;
    Walk(StartingBlock(), [&](u32 b) {
        if (IsFree(b) || b > high || End(b) < low) return;
        if (seen == n) found = b;
        ++seen;
    });
    if (total) *total = seen;
    return found;
}

}  // namespace

u32 StartingBlock() {
    if (!g.FreeBuckets || !g.FreeBuckets->count[9] || !EntriesSane(9)) return 0;
    u32 b = BestFit((1u << 13) + kHeader).block;  // the smallest block of the top bucket
    if (b >= g.BestFitLimit) b = FindFirstBlock(0);
    return b;
}

}  // namespace s_heap

using namespace s_heap;

s32 CheckBlock(const s_MEM_BLOCK* block) {
    if (!block || !s_IsInHeap(block)) return 0;
    return CheckAddress(A(block)) ? 1 : 0;
}

s32 s_TestIntegrity(const s_MEM_BLOCK* block) {
    if (!CheckBlock(block) || !EntriesSane(0)) return 0;
    u32 start = A(block);
    if (!BucketRuleHolds(start)) return 0;
    for (u32 b = start, p; (p = Prev(b)) != 0; b = p)
        if (p >= b || !CheckAddress(p) || !BucketRuleHolds(p)) return 0;
    for (u32 b = start, n; (n = Next(b)) != 0; b = n)
        if (n <= b || !CheckAddress(n) || !BucketRuleHolds(n)) return 0;
    return 1;
}

s32 s_VerifyMem() {
    if (!g.FreeBuckets) return 1;
    if (!EntriesSane(0)) return 0;
    u32 start = StartingBlock();
    return start ? s_TestIntegrity(H(start)) : 0;
}

void s_MarkMem(s32 mark) {
    Walk(StartingBlock(), [&](u32 b) {
        if (IsFree(b)) return;
        if (mark)
            H(b)->w0 |= kMark;
        else
            H(b)->w0 &= ~kMark;
    });
}

s32 s_ShowUnMarkedMem() {
    char text[64];
    s32 count = 0;
    Walk(StartingBlock(), [&](u32 b) {
        if (IsFree(b) || (H(b)->w0 & kMark)) return;
        std::snprintf(text, sizeof text, "| Size : %d/%d |\n", static_cast<s32>(Usable(b)), static_cast<s32>(Size(b)));
        ++count;
    });
    return count;
}

void s_ShowMostNbMalloc() {
    struct Row {
        u32 size;
        u32 count;
    };
    static Row rows[4096];
    u32 nb = 0;
    if (!g.FreeBuckets) return;
    for (u32 b = g.StartOfMemory + kDirSize, n; b; b = n) {
        if (IsFree(b)) {
            u32 s = Size(b);
            u32 i = 0;
            while (i < nb && rows[i].size != s) ++i;
            if (i < nb)
                ++rows[i].count;
            else if (nb < 4096)
                rows[nb++] = {s, 1};
        }
        n = Next(b);
        if (n && (n <= b || !InRange(n))) break;
    }
    std::sort(rows, rows + nb, [](const Row& x, const Row& y) { return x.size > y.size; });
    // The shipped configuration shows none of the first 50 rows.
}

s32 s_getnbfindalloc(u32 low, u32 high) {
    s32 total = 0;
    FindAlloc(-1, low, high, &total);
    return total;
}

s32 s_getfindalloc(s32 n, char* buffer, u32 bufferSize, u32 low, u32 high) {
    if (!buffer || !bufferSize) return 0;
    buffer[0] = 0;
    u32 b = FindAlloc(n, low, high, nullptr);
    if (!b) return 0;
    return std::snprintf(buffer, bufferSize, "| Size : %d/%d |\n", static_cast<s32>(Usable(b)),
                         static_cast<s32>(Size(b)));
}

void s_findalloc(u32 low, u32 high) {
    char text[64];
    for (s32 i = 0, n = s_getnbfindalloc(low, high); i < n; ++i) s_getfindalloc(i, text, sizeof text, low, high);
}

u32 s_GetAllocatedMem() { return g.RealAllocatedMem; }

u32 s_GetFreeMem() {
    if (!g.FreeBuckets) return 0;
    u32 total = 0;
    ForEachEntry([](const Entry& e, void* t) { *static_cast<u32*>(t) += Size(e.addr); }, &total);
    return total;
}

u32 s_GetNbFreeBlocks() {
    if (!g.FreeBuckets) return 0;
    u32 total = 0;
    for (u32 c : g.FreeBuckets->count) total += c;
    return total;
}

u32 s_GetLargestFree() {
    if (!g.FreeBuckets) return 0;
    s32 top = S_NB_BUCKETS - 1;
    while (top >= 0 && !g.FreeBuckets->count[top]) --top;
    if (top < 0) return 0;
    // The largest among the entries of the highest non-empty bucket, by their headers.
    struct Context {
        u32 bucket;
        u32 best;
    } c{static_cast<u32>(top), 0};
    ForEachEntry(
        [](const Entry& e, void* p) {
            auto& c = *static_cast<Context*>(p);
            if (BucketOf(e.size - kHeader) == c.bucket) c.best = std::max(c.best, Size(e.addr));
        },
        &c);
    return c.best;
}
