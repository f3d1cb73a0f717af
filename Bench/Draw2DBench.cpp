// Speed of the console renderer's 2D batcher: 10,000 one-pixel glyph quads of one material per
// frame, written into the batcher's display lists and drawn with one GXCallDisplayList per list
// (five quads), against the same quads drawn one immediate GXBegin / GXEnd each in the same vertex
// format and state, and against the renderer's own immediate screen quad (ImmediatQuad, which sets
// its matrix, projection and vertex description each time). Reported as quads per second;
// "calls_per_quad" counts the primitives the stand-in decoded per quad.
#include <benchmark/benchmark.h>

#include <memory>

#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"

namespace {

constexpr int kQuads = 10000;

struct Scene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    std::unique_ptr<Material_Z> Mat = std::make_unique<Material_Z>();
    Scene() {
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        R->SetActiveMaterial(Mat.get());
    }
    // Quad i: one pixel on a 100 x 100 grid.
    static Vec2f At(int i) { return Vec2f(f32(10 + i % 100 * 5), f32(10 + i / 100 * 4)); }
};

void BM_BatchedGlyphQuads(benchmark::State& state) {
    Scene s;
    const Vec3f rgb(0.5f, 0.5f, 0.5f);
    u32 primitives = 0;
    for (auto _ : state) {
        const u32 before = GXHostGetStats().primitives;
        for (int i = 0; i < kQuads; ++i) {
            const Vec2f p = Scene::At(i);
            s.R->DrawQuad(p, Vec2f(p.x + 1, p.y + 1), Vec2f(0, 0), Vec2f(1, 1), rgb, 0.5f);
        }
        s.R->FlushActiveViewport();
        primitives = GXHostGetStats().primitives - before;
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    state.counters["calls_per_quad"] = f64(primitives) / kQuads;
}
BENCHMARK(BM_BatchedGlyphQuads)->Unit(benchmark::kMillisecond);

void BM_ImmediateGlyphQuads(benchmark::State& state) {
    Scene s;
    // The state the batch draws with, set once.
    s.R->SetRenderContext(RC_2D);
    s.R->DrawState(DS_DEFAULT);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetProjection(s.R->Ortho, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    u32 primitives = 0;
    for (auto _ : state) {
        const u32 before = GXHostGetStats().primitives;
        for (int i = 0; i < kQuads; ++i) {
            const Vec2f p = Scene::At(i);
            GXBegin(GX_QUADS, GX_VTXFMT4, 4);
            GXPosition3f32(p.x, p.y, -0.5f), GXColor4u8(127, 127, 127, 255), GXTexCoord2f32(0, 0);
            GXPosition3f32(p.x + 1, p.y, -0.5f), GXColor4u8(127, 127, 127, 255), GXTexCoord2f32(1, 0);
            GXPosition3f32(p.x + 1, p.y + 1, -0.5f), GXColor4u8(127, 127, 127, 255), GXTexCoord2f32(1, 1);
            GXPosition3f32(p.x, p.y + 1, -0.5f), GXColor4u8(127, 127, 127, 255), GXTexCoord2f32(0, 1);
            GXEnd();
        }
        GXDrawDone();
        primitives = GXHostGetStats().primitives - before;
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    state.counters["calls_per_quad"] = f64(primitives) / kQuads;
}
BENCHMARK(BM_ImmediateGlyphQuads)->Unit(benchmark::kMillisecond);

void BM_ImmediatQuadGlyphs(benchmark::State& state) {
    Scene s;
    s.R->SetRenderContext(RC_2D);
    s.R->DrawState(DS_DEFAULT);
    const Color c(0.5f, 0.5f, 0.5f, 1.0f);
    u32 primitives = 0;
    for (auto _ : state) {
        const u32 before = GXHostGetStats().primitives;
        for (int i = 0; i < kQuads; ++i) {
            const Vec2f p = Scene::At(i);
            s.R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), p, Vec2f(p.x + 1, p.y + 1), Vec2f(1, 1), c, 0.5f);
        }
        GXDrawDone();
        primitives = GXHostGetStats().primitives - before;
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    state.counters["calls_per_quad"] = f64(primitives) / kQuads;
}
BENCHMARK(BM_ImmediatQuadGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
