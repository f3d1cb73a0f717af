// The engine heap (Z_Alloc / Z_Free) against glibc malloc / free on one mixed pattern: many small
// blocks of 16 to 256 bytes, some large ones (1 to 64 KiB), freed in random order.
#include <benchmark/benchmark.h>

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

template <class Alloc, class Free>
void Run(benchmark::State& state, Alloc alloc, Free release) {
    const std::vector<Op>& ops = Pattern();
    std::vector<void*> slots(kSlots, nullptr);
    for (auto _ : state) {
        for (const Op& op : ops) {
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
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kOps);
}

void BM_EngineHeap(benchmark::State& state) {
    MemHostUseHostAllocator(false);
    MemManager.Init();
    Run(state, [](u32 size) { return Z_Alloc(size, "Bench", __FILE__, __LINE__); }, [](void* p) { Z_Free(p); });
}

void BM_GlibcMalloc(benchmark::State& state) {
    Run(state, [](u32 size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}

}  // namespace

BENCHMARK(BM_EngineHeap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMalloc)->Unit(benchmark::kMillisecond);
