// The engine heap (Z_Alloc / Z_Free) against glibc malloc / free on one mixed pattern: many small
// blocks of 16 to 256 bytes, some large ones (1 to 64 KiB), freed in random order.
#include <benchmark/benchmark.h>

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
const std::vector<Op>& Pattern() {
    static std::vector<Op> ops = [] {
        std::vector<Op> v;
        v.reserve(kOps);
        u32 seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (u32 i = 0; i < kOps; ++i) {
            u32 slot = next() % kSlots;
            u32 size = (next() % 100) < 97 ? 16 + next() % 241 : 1024 + next() % (63 * 1024);
            v.push_back({slot, size});
        }
        return v;
    }();
    return ops;
}

// One pass of the pattern, then everything left freed.
template <class Alloc, class Free>
void Pass(std::vector<void*>& slots, Alloc alloc, Free release) {
    for (const Op& op : Pattern()) {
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
double SecondsPerPass(Alloc alloc, Free release) {
    std::vector<void*> slots(kSlots, nullptr);
    Pass(slots, alloc, release);  // warm
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) Pass(slots, alloc, release);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 5;
}

void* EngineAlloc(u32 size) { return Z_Alloc(size, "Bench", __FILE__, __LINE__); }
void EngineFree(void* p) { Z_Free(p); }
void* GlibcAlloc(u32 size) { return std::malloc(size); }
void GlibcFree(void* p) { std::free(p); }

template <class Alloc, class Free>
void Run(benchmark::State& state, Alloc alloc, Free release) {
    std::vector<void*> slots(kSlots, nullptr);
    for (auto _ : state) Pass(slots, alloc, release);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kOps);
}

void BM_EngineHeap(benchmark::State& state) {
    MemHostUseHostAllocator(false);
    MemManager.Init();
    // The ratio to glibc on the same passes, measured outside the timed loop: below 1 is faster.
    double engine = SecondsPerPass(EngineAlloc, EngineFree);
    double glibc = SecondsPerPass(GlibcAlloc, GlibcFree);
    Run(state, EngineAlloc, EngineFree);
    state.counters["time_vs_glibc"] = engine / glibc;
}

void BM_GlibcMalloc(benchmark::State& state) { Run(state, GlibcAlloc, GlibcFree); }

}  // namespace

BENCHMARK(BM_EngineHeap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMalloc)->Unit(benchmark::kMillisecond);
