// Handle dereference (the engine's most frequent call) against a standard hash map from the
// handle value to the object, over the same live handles in the same random order.
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

struct Res : ResourceObject_Z {
    static BaseObject_Z* New() { return new Res; }
};

struct Fixture {
    ClassManager_Z registry;
    std::vector<BaseObject_ZHdl> handles;
    std::vector<u32> order;
    std::unordered_map<u32, BaseObject_Z*> map;
    explicit Fixture(int n) {
        gData.ClassMgr = &registry;
        registry.RegisterClass("Res", "ResourceObject_Z", Res::New);
        for (int i = 0; i < n; ++i) {
            const BaseObject_ZHdl h = registry.NewObject("Res");
            handles.push_back(h);
            map.emplace(h.GetValue(), registry.GetPtr(h));
        }
        std::mt19937 rng(7);
        for (int i = 0; i < 4096; ++i) order.push_back(static_cast<u32>(rng() % static_cast<u32>(n)));
    }
    ~Fixture() {
        for (const BaseObject_ZHdl& h : handles) registry.DeleteHandle(h);
        gData.ClassMgr = nullptr;
    }
};

void BM_HandleGetPtr(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const BaseObject_ZHdl& h = f.handles[f.order[i++ & 4095]];
        benchmark::DoNotOptimize(f.registry.GetPtr(h));
    }
}
BENCHMARK(BM_HandleGetPtr)->Arg(1024)->Arg(16384);

// Through the handle itself (what a typed handle's -> does): the table reached through gData.
void BM_HandleDeref(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const BaseObject_ZHdl& h = f.handles[f.order[i++ & 4095]];
        benchmark::DoNotOptimize(h.GetPtr());
    }
}
BENCHMARK(BM_HandleDeref)->Arg(1024)->Arg(16384);

void BM_UnorderedMapFind(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const BaseObject_ZHdl& h = f.handles[f.order[i++ & 4095]];
        auto it = f.map.find(h.GetValue());
        benchmark::DoNotOptimize(it == f.map.end() ? nullptr : it->second);
    }
}
BENCHMARK(BM_UnorderedMapFind)->Arg(1024)->Arg(16384);

}  // namespace
