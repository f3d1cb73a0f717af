// The engine heap (Z_Alloc / Z_Free) against glibc malloc / free on one mixed pattern: many small
// blocks of 16 to 256 bytes, some large ones (1 to 64 KiB), freed in random order; and on the
// small blocks alone (argument 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

void BM_EngineHeap(benchmark::State& state) {
    MemHostUseHostAllocator(false);
    MemManager.Init();
    // The ratio to glibc, measured outside the timed loop on passes that alternate between the two
    // (so that both see the same machine load): the median of nine pairs; below 1 is faster.
    const bool smallOnly = state.range(0) != 0;
    std::vector<void*> slots(kSlots, nullptr);
    Pass(slots, EngineAlloc, EngineFree, smallOnly);  // warm
    Pass(slots, GlibcAlloc, GlibcFree, smallOnly);
    std::vector<double> ratios;
    for (int i = 0; i < 9; ++i) {
        double engine = SecondsPerPass(slots, EngineAlloc, EngineFree, smallOnly);
        double glibc = SecondsPerPass(slots, GlibcAlloc, GlibcFree, smallOnly);
        ratios.push_back(engine / glibc);
    }
    std::sort(ratios.begin(), ratios.end());
    Run(state, EngineAlloc, EngineFree);
    state.counters["time_vs_glibc"] = ratios[ratios.size() / 2];
}

void BM_GlibcMalloc(benchmark::State& state) { Run(state, GlibcAlloc, GlibcFree); }

}  // namespace

BENCHMARK(BM_EngineHeap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMalloc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
