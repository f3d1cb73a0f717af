// Speed of the console renderer's deferred list: its radix sort of 4,096 random keys (a linked list
// of sort elements on the stack, no allocation) against std::stable_sort of (key, index) pairs,
// and a flush of 1,000 records from 50 objects (20 records an object), reported in microseconds a
// flush with the matrix loads it made ("matrix_loads", 50).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Engine/Render/BaseDisplayList_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"

namespace {

constexpr int kKeys = 4096;

std::vector<u32> Keys() {
    std::mt19937 rng(99);
    std::vector<u32> k(kKeys);
    for (u32& v : k) v = u32(rng());
    return k;
}

void BM_RadixSortOfTheList(benchmark::State& state) {
    const std::vector<u32> keys = Keys();
    SortElem_Z elems[kKeys];
    u32 sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) elems[i] = {keys[size_t(i)], i + 1 < kKeys ? u16(i + 1) : u16(0xFFFF)};
        const u16 head = GCRenderer_Z::SortRendererDatas(elems);
        sum += head;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_RadixSortOfTheList)->Unit(benchmark::kMicrosecond);

void BM_StdStableSortOfPairs(benchmark::State& state) {
    const std::vector<u32> keys = Keys();
    std::vector<std::pair<u32, u16>> pairs(kKeys);
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) pairs[size_t(i)] = {keys[size_t(i)], u16(i)};
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdStableSortOfPairs)->Unit(benchmark::kMicrosecond);

// An empty list: the flush's own work is measured, not the pixels.
struct EmptyList : BaseDisplayList_Z {};

void BM_FlushOf1000RecordsFrom50Objects(benchmark::State& state) {
    auto r = std::make_unique<GCRenderer_Z>();
    r->Init(640, 480);
    for (int i = 0; i < 2; ++i) {
        r->BeginRender();
        r->EndRender(1.0f / 60.0f);
    }
    r->BeginRender();
    r->Draw(6, 0.0f);
    EmptyList list;
    DrawInfo_Z info;
    info.Pass = 4;
    Mat4x4 m;
    m.SetIdentity();
    size_t loads = 0;
    auto fill = [&] {
        for (int o = 0; o < 50; ++o) {
            m.m[3][0] = f32(o);
            r->SetLocal2Cam(m, 0);
            for (int k = 0; k < 20; ++k) {
                // An object's records share its depth: they stay together, in recording order.
                r->PushDo(11);
                r->PushOrder(f32(1 + o));
                r->PushDs(DS_DEFAULT);
                r->PushADraw(nullptr, &list, RC_2D);
            }
        }
    };
    // One flush with its calls recorded, outside the timing, for the count.
    fill();
    GXHostClearRecord();
    GXHostRecord(true);
    r->DrawTransparent(info);
    GXHostRecord(false);
    for (const std::string& c : GXHostRecorded()) loads += c == "GXLoadPosMtxImm(0)";
    GXHostClearRecord();
    for (auto _ : state) {
        state.PauseTiming();
        fill();
        state.ResumeTiming();
        r->DrawTransparent(info);
    }
    state.counters["matrix_loads"] = f64(loads);
}
BENCHMARK(BM_FlushOf1000RecordsFrom50Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
