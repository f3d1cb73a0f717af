// The cake station's key queries of one frame at 32 parts (1,312 keys over 324 steps): the
// station's two window queries (the keys within 0.1 s of now, and the first of them) and the
// strip page's 1 + n fetches (the keys 0.4 s past to 3.1 s ahead, then each of them), through
// the station's search over its key times, against a plain scan over every step written here.
// Frames sweep the game's whole time. Counters: "keys" found per frame (the same for both),
// "allocs" engine allocations in the timed loop (0).
#include <benchmark/benchmark.h>

#include "Engine/Core/Random_Z.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

Mission_CookingCake& CakeBenchStation() {
    static Mission_CookingCake* m = [] {
        auto* c = new Mission_CookingCake;
        InitRandom(53);
        c->NbParts = CAKE_MAX_PARTS;
        c->GenerateSteps();
        return c;
    }();
    return *m;
}

// The plain scan: the keys of every step in step and key order.
s32 ScanCount(const Mission_CookingCake& m, f32 from, f32 to) {
    s32 n = 0;
    for (s32 i = 0; i < m.GetNbSteps(); ++i)
        for (s32 j = 0; j < m.Steps[i].NbKeys; ++j)
            if (m.Steps[i].Keys[j].Time >= from && m.Steps[i].Keys[j].Time <= to) ++n;
    return n;
}
const CakeKey* ScanKey(const Mission_CookingCake& m, long k, f32 from, f32 to) {
    for (s32 i = 0; i < m.GetNbSteps(); ++i)
        for (s32 j = 0; j < m.Steps[i].NbKeys; ++j) {
            const CakeKey& key = m.Steps[i].Keys[j];
            if (key.Time >= from && key.Time <= to && k-- == 0) return &key;
        }
    return nullptr;
}

template <class Count, class Fetch> s64 CakeFrame(f32 t, Count count, Fetch fetch) {
    s64 found = 0;
    if (count(t - 0.1f, t + 0.1f) != 0 && fetch(0, t - 0.1f, t + 0.1f)) ++found;
    const f32 from = t - CAKE_PAGE_PAST, to = from + CAKE_PAGE_SPAN;
    const s32 n = count(from, to);
    for (s32 k = 0; k < n; ++k)
        if (const CakeKey* key = fetch(k, from, to)) found += key->Button;
    return found;
}

void BM_CakeKeys_Search(benchmark::State& state) {
    const Mission_CookingCake& m = CakeBenchStation();
    f32 t = 0.0f;
    s64 keys = 0, frames = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        keys += CakeFrame(
            t, [&](f32 a, f32 b) { return m.GetNbKeysBetween(a, b); }, [&](long k, f32 a, f32 b) { return m.GetKeyNb(k, a, b); });
        ++frames;
        t += 0.02f;
        if (t > m.EndTime + 1.0f) t = 0.0f;
    }
    benchmark::DoNotOptimize(keys);
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["keys"] = benchmark::Counter(static_cast<double>(keys) / static_cast<double>(frames ? frames : 1));
}
BENCHMARK(BM_CakeKeys_Search);

void BM_CakeKeys_PlainScan(benchmark::State& state) {
    const Mission_CookingCake& m = CakeBenchStation();
    f32 t = 0.0f;
    s64 keys = 0, frames = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        keys += CakeFrame(
            t, [&](f32 a, f32 b) { return ScanCount(m, a, b); }, [&](long k, f32 a, f32 b) { return ScanKey(m, k, a, b); });
        ++frames;
        t += 0.02f;
        if (t > m.EndTime + 1.0f) t = 0.0f;
    }
    benchmark::DoNotOptimize(keys);
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["keys"] = benchmark::Counter(static_cast<double>(keys) / static_cast<double>(frames ? frames : 1));
}
BENCHMARK(BM_CakeKeys_PlainScan);

}  // namespace
