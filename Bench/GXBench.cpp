// Speed of the graphics stand-in: a fixed 640 x 480 scene of a few thousand lit, depth-tested
// triangles (a torus of 4,096 triangles with per-vertex diffuse lighting, drawn from a display
// list, back faces culled), then the display copy with clear. Reported as frames per second.
// The baseline is the frame's fixed cost alone: the display copy and clear of an empty frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace {

constexpr int kRings = 64, kSides = 32;  // 64 x 32 quads = 4,096 triangles

void SetUpFrame() {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx44 p;
    C_MTXPerspective(p, 60, 640.0f / 480.0f, 0.5f, 100);
    GXSetProjection(p, GX_PERSPECTIVE);
    const Mtx view = {{1, 0, 0, 0}, {0, 0.8f, -0.6f, 0}, {0, 0.6f, 0.8f, -6}};
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetDispCopyYScale(1.0f);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x00FFFFFF);
}

// A torus in strips, one strip per ring, lit by a directional light at record time.
std::vector<u8>& TorusList() {
    static std::vector<u8> list = [] {
        std::vector<u8> buf(1 << 20);
        GXBeginDisplayList(buf.data(), u32(buf.size()));
        const f32 R = 2.0f, r = 0.8f, pi = 3.14159265f;
        const f32 light[3] = {0.3f, 0.8f, 0.52f};
        for (int i = 0; i < kRings; ++i) {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, u16(2 * (kSides + 1)));
            for (int j = 0; j <= kSides; ++j) {
                for (int k = 1; k >= 0; --k) {
                    const f32 u = 2 * pi * f32(i + k) / kRings, v = 2 * pi * f32(j) / kSides;
                    const f32 n[3] = {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
                    const f32 d = std::fmax(0.0f, n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
                    const u8 c = u8(40 + 200 * d);
                    GXPosition3f32((R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u), r * std::sin(v));
                    GXColor4u8(c, u8(c * 3 / 4), u8(c / 2), 255);
                }
            }
            GXEnd();
        }
        buf.resize(GXEndDisplayList());
        return buf;
    }();
    return list;
}

void BM_LitTorusFrame(benchmark::State& state) {
    SetUpFrame();
    std::vector<u8>& list = TorusList();
    std::vector<u8> xfb(640 * 480 * 2);
    for (auto _ : state) {
        GXCallDisplayList(list.data(), u32(list.size()));
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tris_drawn"] = double(GXHostGetStats().triangles) / double(state.iterations());
    state.counters["pixels"] = double(GXHostGetStats().pixelsWritten) / double(state.iterations());
}
BENCHMARK(BM_LitTorusFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrameCopyAndClear(benchmark::State& state) {
    SetUpFrame();
    std::vector<u8> xfb(640 * 480 * 2);
    for (auto _ : state) {
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrameCopyAndClear)->Unit(benchmark::kMillisecond);

}  // namespace
