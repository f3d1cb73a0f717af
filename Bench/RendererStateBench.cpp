// Speed of the console renderer's cached state setters: a recorded frame of 10,000 material,
// blend, render-context and draw-state requests, in the runs of repeats drawing code makes (the
// same material for a mesh's strips, the same context for a batch), applied through the cached
// setters, against the same requests issued straight to GX (every request applies all its calls:
// the cache is forgotten before each). Reported as requests per second; "gx_calls_per_frame" counts
// the GX calls one frame issues (recorded once, outside the timing).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"

namespace {

constexpr int kRequests = 10000;

enum Kind : u8 { MATERIAL, BLEND, CONTEXT, STATE };
struct Request {
    Kind kind;
    u32 value;
};

struct Frame {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    std::vector<std::unique_ptr<Material_Z>> Materials;
    std::vector<Request> Requests;

    Frame() {
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        const u32 flags[] = {0x0, 0x20, 0x40, 0x1020, 0x20000, 0x60, 0x0, 0x20};
        for (u32 f : flags) {
            Materials.push_back(std::make_unique<Material_Z>());
            Materials.back()->RdrFlags = f;
        }
        // Runs of one to eleven repeats of a request, kinds interleaved as a draw list does:
        // material, its blend, the context, the draw state, then the draws.
        const u32 blends[] = {0x0, 0x20, 0x40, 0x60, 0x1020, 0x2000, 0x4000, 0x20020};
        const u32 contexts[] = {RC_PATCH, RC_MESH, RC_MESH_CUTOUT, RC_2D, RC_SPRITE, RC_FLAT};
        const u32 states[] = {DS_DEFAULT, DS_DEFAULT_NO_ALPHA, DS_DEFAULT_NO_CULL, DS_DEPTH_ONLY, 0x1D, 0x11};
        u32 seed = 2024;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        while (int(Requests.size()) < kRequests) {
            const Kind kind = Kind(next() % 4);
            u32 v = 0;
            switch (kind) {
            case MATERIAL: v = next() % u32(Materials.size()); break;
            case BLEND: v = blends[next() % 8]; break;
            case CONTEXT: v = contexts[next() % 6]; break;
            case STATE: v = states[next() % 6]; break;
            }
            const u32 run = 1 + next() % 11;
            for (u32 i = 0; i < run && int(Requests.size()) < kRequests; ++i) Requests.push_back({kind, v});
        }
    }
    void Apply(const Request& q) {
        switch (q.kind) {
        case MATERIAL: R->SetActiveMaterial(Materials[q.value].get()); break;
        case BLEND: R->SetRenderBlendOp(q.value); break;
        case CONTEXT: R->SetRenderContext(q.value); break;
        case STATE: R->DrawState(u16(q.value)); break;
        }
    }
    void Run(bool cached) {
        for (const Request& q : Requests) {
            if (!cached) R->ForgetStates();
            Apply(q);
        }
    }
    // The GX calls of one frame.
    size_t Calls(bool cached) {
        GXHostClearRecord();
        GXHostRecord(true);
        Run(cached);
        GXHostRecord(false);
        const size_t n = GXHostRecorded().size();
        GXHostClearRecord();
        return n;
    }
};

void Measure(benchmark::State& state, bool cached) {
    Frame f;
    f.Run(cached);
    const size_t calls = f.Calls(cached);
    for (auto _ : state) f.Run(cached);
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.counters["gx_calls_per_frame"] = f64(calls);
}

void BM_CachedSetters(benchmark::State& state) { Measure(state, true); }
void BM_StraightToGX(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_CachedSetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightToGX)->Unit(benchmark::kMicrosecond);

}  // namespace
