// Speed of the overlay layer's primitives: a frame of 1,000 nine-slice boxes, 1,000 icons and 1,000
// pie parts of 32 segments drawn by the layer into the console renderer's 2D batcher, against a
// plain loop that hands the batcher (Draw2D_Z::Request / JoinStrip) the same vertices, captured once
// from the layer's own drawing: the layer's cost over the batcher's own. Both end the batch (the
// lists drawn through the graphics stand-in). "quads" counts the quads of a frame; "allocs" the
// engine allocations of the timed frames (Tests/Support/ZAllocSpy.h): the layer allocates nothing
// per frame, so it must stay 0.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

constexpr int kEach = 1000;

struct OverlayBenchLayer : BaseInGameDatas_G {};

// One frame's records: boxes of the frame kinds, icons with gradients and fills, 32-segment pies.
void DrawFrame(OverlayBenchLayer& layer, const Viewport_Z* vp) {
    for (int i = 0; i < kEach; ++i) {
        const f32 x = f32(i % 40 * 16), y = f32(i / 40 * 18);
        BOXDRAW b;
        b.Vp = vp;
        b.Kind = 4 + i % 20;
        b.X1 = x, b.Y1 = y, b.X2 = x + 80, b.Y2 = y + 48;
        b.BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        b.Fill = i % 3 == 0 ? 0.6f : 1.0f;
        layer.DrawBox(b);
        ICONDRAW ic;
        ic.Vp = vp;
        ic.X1 = x, ic.Y1 = y, ic.X2 = x + 24, ic.Y2 = y + 24;
        ic.Gradient = 1, ic.GradientA = Color(0.5f, 0.1f, 0.1f, 1.0f), ic.GradientB = Color(0.1f, 0.1f, 0.5f, 1.0f);
        ic.FillX = i % 2 ? 0.5f : 1.1f;
        ic.Angle = i % 5 == 0 ? 0.3f : 0.0f;
        layer.DrawIconInVp(ic);
        CAKEPARTDRAW p;
        p.Vp = vp;
        p.CentreX = x + 40, p.CentreY = y + 24, p.InnerRadius = 10, p.OuterRadius = 20;
        p.NbSegments = 32, p.StartAngle = 0, p.EndAngle = 0.006f * f32(i % 1000) + 0.5f;
        layer.DrawCakePart(p);
    }
}

struct Scene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    std::unique_ptr<OverlayBenchLayer> Layer = std::make_unique<OverlayBenchLayer>();
    Scene() {
        MathInitTables();
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
        Layer->VpW = 640, Layer->VpH = 480;
    }
    ~Scene() { gData.MainRdr = nullptr; }
    // The vertices of one frame, read back from the batcher's lists before they are drawn, with
    // the material of each quad.
    std::vector<u8> CaptureVertices(s32& quads, std::vector<Material_Z*>* materials = nullptr) {
        DrawFrame(*Layer, R->GetViewport(6));
        std::vector<u8> out;
        quads = 0;
        for (s32 b = 0; b < R->Vtx2D.GetNbBatches(); ++b) {
            const u8* list = R->Vtx2D.GetList(R->Vtx2D.GetBatch(b).ListIndex);
            const s32 n = LoadBE16(list + 1);
            // A list holds quads of four vertices joined by two repeated ones: 4, then 6 each.
            for (s32 at = 0; at < n;) {
                out.insert(out.end(), list + Draw2D_Z::HeaderBytes + at * Draw2D_Z::VertexBytes,
                           list + Draw2D_Z::HeaderBytes + (at + 4) * Draw2D_Z::VertexBytes);
                ++quads;
                if (materials) materials->push_back(R->Vtx2D.GetBatch(b).Mat);
                at += 6;
            }
        }
        R->Vtx2D.End();
        return out;
    }
};

void BM_OverlayLayerFrame(benchmark::State& state) {
    Scene s;
    s32 quads = 0;
    s.CaptureVertices(quads);
    DrawFrame(*s.Layer, s.R->GetViewport(6));  // the batcher's storage grows once
    s.R->Vtx2D.End();
    ZAllocSpy spy;
    for (auto _ : state) {
        DrawFrame(*s.Layer, s.R->GetViewport(6));
        s.R->Vtx2D.End();
    }
    state.SetItemsProcessed(state.iterations() * 3 * kEach);
    state.counters["quads"] = quads;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_OverlayLayerFrame)->Unit(benchmark::kMillisecond);

void BM_PlainBatcherFrame(benchmark::State& state) {
    Scene s;
    s32 quads = 0;
    std::vector<Material_Z*> materials;
    const std::vector<u8> vertices = s.CaptureVertices(quads, &materials);
    const size_t quadBytes = 4 * Draw2D_Z::VertexBytes;
    ZAllocSpy spy;
    for (auto _ : state) {
        for (size_t at = 0, q = 0; at < vertices.size(); at += quadBytes, ++q) {
            u8* to = s.R->Vtx2D.Request(materials[q], false, 4);
            std::memcpy(to, &vertices[at], quadBytes);
            s.R->Vtx2D.JoinStrip(to);
        }
        s.R->Vtx2D.End();
    }
    state.SetItemsProcessed(state.iterations() * 3 * kEach);
    state.counters["quads"] = quads;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_PlainBatcherFrame)->Unit(benchmark::kMillisecond);

}  // namespace
