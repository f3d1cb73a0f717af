// Speed of the graphics stand-in: a fixed 640 x 480 scene of a few thousand lit, depth-tested
// triangles (a torus of 4,096 triangles drawn from a display list, back faces culled), then the
// display copy with clear. Reported as frames per second. Two variants: colours lit once when the
// list is built, and the pipeline's own per-vertex lighting with a sampled texture (RGB565 checker,
// bilinear) modulated in the texture environment.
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

// The same torus with normals and texture coordinates, lit and textured by the pipeline.
std::vector<u8>& TexturedTorusList() {
    static std::vector<u8> list = [] {
        std::vector<u8> buf(1 << 20);
        GXBeginDisplayList(buf.data(), u32(buf.size()));
        const f32 R = 2.0f, r = 0.8f, pi = 3.14159265f;
        for (int i = 0; i < kRings; ++i) {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, u16(2 * (kSides + 1)));
            for (int j = 0; j <= kSides; ++j) {
                for (int k = 1; k >= 0; --k) {
                    const f32 u = 2 * pi * f32(i + k) / kRings, v = 2 * pi * f32(j) / kSides;
                    GXPosition3f32((R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u), r * std::sin(v));
                    GXNormal3f32(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
                    GXTexCoord2f32(8.0f * f32(i + k) / kRings, 2.0f * f32(j) / kSides);
                }
            }
            GXEnd();
        }
        buf.resize(GXEndDisplayList());
        return buf;
    }();
    return list;
}

void BM_TexturedLitTorusFrame(benchmark::State& state) {
    SetUpFrame();
    static std::vector<u8> checker;
    if (checker.empty()) {
        // 32 x 32 RGB565 in 4 x 4 tiles: 8 x 8 tiles, checker of 4-pixel squares.
        for (int ty = 0; ty < 8; ++ty)
            for (int tx = 0; tx < 8; ++tx)
                for (int i = 0; i < 16; ++i) {
                    const u16 c = ((tx + ty) & 1) ? 0xFFE0 : 0x07FF;
                    checker.push_back(u8(c >> 8)), checker.push_back(u8(c));
                }
    }
    static GXTexObj tex;
    GXInitTexObj(&tex, checker.data(), 32, 32, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    Mtx nrm;
    const Mtx view = {{1, 0, 0, 0}, {0, 0.8f, -0.6f, 0}, {0, 0.6f, 0.8f, -6}};
    PSMTXInvXpose(view, nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    std::vector<u8>& list = TexturedTorusList();
    GXLightObj light{};
    GXInitLightColor(&light, GXColor{220, 210, 190, 255});
    GXInitLightPos(&light, 300, 800, 500);
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    std::vector<u8> xfb(640 * 480 * 2);
    for (auto _ : state) {
        GXCallDisplayList(list.data(), u32(list.size()));
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tris_drawn"] = double(GXHostGetStats().triangles) / double(state.iterations());
}
BENCHMARK(BM_TexturedLitTorusFrame)->Unit(benchmark::kMillisecond);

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
