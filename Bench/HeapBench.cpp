// The engine heap (Z_Alloc / Z_Free) against glibc malloc / free on one mixed pattern: many small
// blocks of 16 to 256 bytes, some large ones (1 to 64 KiB), freed in random order; and on the
// small blocks alone (argument 1). time_vs_glibc compares with glibc as it comes; time_vs_glibc_kept
// with glibc keeping its pages, the state the engine's heap is always in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

namespace {

constexpr u32 kSlots = 8192;
constexpr u32 kOps = 200000;

struct Op {
    u32 slot;
    u32 size;
};

// A fixed sequence: each op frees the slot's block when it holds one, else allocates into it.
std::vector<Op> MakePattern(bool smallOnly) {
    {
        std::vector<Op> v;
        v.reserve(kOps);
        u32 seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (u32 i = 0; i < kOps; ++i) {
            u32 slot = next() % kSlots;
            u32 size = smallOnly || (next() % 100) < 97 ? 16 + next() % 241 : 1024 + next() % (63 * 1024);
            v.push_back({slot, size});
        }
        return v;
    }
}
const std::vector<Op>& Pattern(bool smallOnly) {
    static const std::vector<Op> mixed = MakePattern(false), small = MakePattern(true);
    return smallOnly ? small : mixed;
}

// One pass of the pattern, then everything left freed.
template <class Alloc, class Free>
void Pass(std::vector<void*>& slots, Alloc alloc, Free release, bool smallOnly) {
    for (const Op& op : Pattern(smallOnly)) {
        void*& s = slots[op.slot];
        if (s) {
            release(s);
            s = nullptr;
        } else {
            s = alloc(op.size);
            std::memset(s, 1, 16);
        }
    }
    for (void*& s : slots)
        if (s) {
            release(s);
            s = nullptr;
        }
}

template <class Alloc, class Free>
double SecondsPerPass(std::vector<void*>& slots, Alloc alloc, Free release, bool smallOnly) {
    auto t0 = std::chrono::steady_clock::now();
    Pass(slots, alloc, release, smallOnly);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void* EngineAlloc(u32 size) { return Z_Alloc(size, "Bench", __FILE__, __LINE__); }
void EngineFree(void* p) { Z_Free(p); }
void* GlibcAlloc(u32 size) { return std::malloc(size); }
void GlibcFree(void* p) { std::free(p); }

template <class Alloc, class Free>
void Run(benchmark::State& state, Alloc alloc, Free release) {
    const bool smallOnly = state.range(0) != 0;
    std::vector<void*> slots(kSlots, nullptr);
    for (auto _ : state) Pass(slots, alloc, release, smallOnly);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kOps);
}

// The median over nine pairs of passes that alternate between the two allocators (so that both
// see the same machine load) of the engine's time over glibc's; below 1 is faster.
double MedianRatio(std::vector<void*>& slots, bool smallOnly) {
    std::vector<double> ratios;
    for (int i = 0; i < 9; ++i) {
        double engine = SecondsPerPass(slots, EngineAlloc, EngineFree, smallOnly);
        double glibc = SecondsPerPass(slots, GlibcAlloc, GlibcFree, smallOnly);
        ratios.push_back(engine / glibc);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

void BM_EngineHeap(benchmark::State& state) {
    MemHostUseHostAllocator(false);
    MemManager.Init();
    // Measured outside the timed loop, after a warm pass of each.
    const bool smallOnly = state.range(0) != 0;
    std::vector<void*> slots(kSlots, nullptr);
    Pass(slots, EngineAlloc, EngineFree, smallOnly);  // warm
    Pass(slots, GlibcAlloc, GlibcFree, smallOnly);
    const double ratio = MedianRatio(slots, smallOnly);
    // The same with glibc keeping the memory it has taken, as the engine's heap keeps its arena (filled
    // at start-up): by default glibc gives the top of its heap back on frees and faults the pages in
    // again on the next growth, a cost the engine's heap never pays and one that grows with the load.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Pass(slots, GlibcAlloc, GlibcFree, smallOnly);
    const double kept = MedianRatio(slots, smallOnly);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);  // glibc's default
    Run(state, EngineAlloc, EngineFree);
    state.counters["time_vs_glibc"] = ratio;
    state.counters["time_vs_glibc_kept"] = kept;
}

void BM_GlibcMalloc(benchmark::State& state) { Run(state, GlibcAlloc, GlibcFree); }

}  // namespace

BENCHMARK(BM_EngineHeap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMalloc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
