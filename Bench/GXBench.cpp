// Speed of the graphics stand-in: a fixed 640 x 480 scene of a few thousand lit, depth-tested
// triangles (a torus of 4,096 triangles drawn from a display list, back faces culled), then the
// display copy with clear. Reported as frames per second. Two variants: colours lit once when the
// list is built, and the pipeline's own per-vertex lighting with a sampled texture (RGB565 checker,
// bilinear) modulated in the texture environment.
// The baseline is the frame's fixed cost alone: the display copy and clear of an empty frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Bench/GXFrameScene.h"
#ifdef TB_HAVE_EGL
#include "Bench/GXBenchGL.h"
#endif
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace {

// Draws torus and terrain-like strip scenes through the GX pipeline and times each frame, from the
// display list call to the display copy that also clears for the next frame. Geometry is recorded
// once into function-local static lists and replayed in the timed loops, so recording costs
// nothing there. GX state is global: a benchmark first calls its set-up function, which fixes the
// vertex descriptor, and only then fetches the list whose vertices follow that descriptor. State
// that the set-up functions do not write, such as the thread count and the blend mode, is put back
// by the benchmark that changed it.
constexpr int kRings = 64, kSides = 32;  // 64 x 32 quads = 4,096 triangles

void SetUpFrame() {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx44 p;
    C_MTXPerspective(p, 60, 640.0f / 480.0f, 0.5f, 100);
    GXSetProjection(p, GX_PERSPECTIVE);
    // A rotation about x (0.8² + 0.6² = 1, so lengths are kept) and a shift of 6 away from the
    // eye. The torus reaches 2 + 0.8 = 2.8 from its centre, so its depths stay between 3.2 and
    // 8.8, inside the 0.5 to 100 range.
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
    // The clear depth is the largest 24-bit value, so the first fragment on any pixel passes the
    // GX_LEQUAL test.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x00FFFFFF);
}

// A torus in strips, one strip per ring, lit by a directional light at record time.
std::vector<u8>& TorusList() {
    // The lambda runs on the first call only. The vertex descriptor must already select direct
    // position and colour, in the order in which the loop sends them.
    static std::vector<u8> list = [] {
        // Far more than is needed: 66 vertices of 16 bytes in each of 64 strips come to about 68
        // kB. The resize below cuts the buffer to the recorded length, which is the size that the
        // benchmark replays.
        std::vector<u8> buf(1 << 20);
        GXBeginDisplayList(buf.data(), u32(buf.size()));
        const f32 R = 2.0f, r = 0.8f, pi = 3.14159265f;
        const f32 light[3] = {0.3f, 0.8f, 0.52f};
        for (int i = 0; i < kRings; ++i) {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, u16(2 * (kSides + 1)));
            // j runs up to kSides inclusive, so the last pair repeats the angle of the first and
            // closes the tube. The 66 vertices make 64 triangles for each strip.
            for (int j = 0; j <= kSides; ++j) {
                // Taking ring i + 1 before ring i winds the outer surface clockwise on the screen,
                // which is the pipeline's front face. Counting k upwards would cull the outside
                // and show the inside.
                for (int k = 1; k >= 0; --k) {
                    const f32 u = 2 * pi * f32(i + k) / kRings, v = 2 * pi * f32(j) / kSides;
                    const f32 n[3] = {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
                    // The light vector is very nearly of unit length, so d stays within about 0 to
                    // 1 and c within 40 to 240, which fits a byte. Surfaces turned away from the
                    // light get d = 0 and keep the base value 40.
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
    // The display copy writes two bytes for each pixel.
    std::vector<u8> xfb(640 * 480 * 2);
    for (auto _ : state) {
        GXCallDisplayList(list.data(), u32(list.size()));
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    // kIsRate divides the frame count by the measured time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tris_drawn"] = double(GXHostGetStats().triangles) / double(state.iterations());
    state.counters["pixels"] = double(GXHostGetStats().pixelsWritten) / double(state.iterations());
}
BENCHMARK(BM_LitTorusFrame)->Unit(benchmark::kMillisecond);

// The same torus with normals and texture coordinates, lit and textured by the pipeline.
std::vector<u8>& TexturedTorusList() {
    // Recorded once, like TorusList, but through vertex format 6 with position, normal and texture
    // coordinate. The caller has to set that format and descriptor before the first call.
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
                    // Coordinates run to 8 around the ring and to 2 around the tube, so the
                    // texture has to be loaded with GX_REPEAT.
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
    // Static because the texture object refers to these bytes instead of owning them, and the
    // pipeline samples them while it draws.
    static std::vector<u8> checker;
    if (checker.empty()) {
        // 32 x 32 RGB565 in 4 x 4 tiles: 8 x 8 tiles, checker of 4-pixel squares.
        for (int ty = 0; ty < 8; ++ty)
            for (int tx = 0; tx < 8; ++tx)
                for (int i = 0; i < 16; ++i) {
                    // Yellow and cyan in RGB565. The texels are stored high byte first, as the
                    // pipeline reads them, whatever the byte order of the host.
                    const u16 c = ((tx + ty) & 1) ? 0xFFE0 : 0x07FF;
                    checker.push_back(u8(c >> 8)), checker.push_back(u8(c));
                }
    }
    static GXTexObj tex;
    GXInitTexObj(&tex, checker.data(), 32, 32, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    Mtx nrm;
    const Mtx view = {{1, 0, 0, 0}, {0, 0.8f, -0.6f, 0}, {0, 0.6f, 0.8f, -6}};
    // Normals need the inverse transpose of the view matrix. For this pure rotation it equals the
    // rotation part, but it would stay right if a scale were added.
    PSMTXInvXpose(view, nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // Drops the colour attribute that SetUpFrame enabled. If it stayed, the pipeline would expect
    // four colour bytes that the textured list does not contain.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    std::vector<u8>& list = TexturedTorusList();
    GXLightObj light{};
    GXInitLightColor(&light, GXColor{220, 210, 190, 255});
    GXInitLightPos(&light, 300, 800, 500);
    // The angle terms (1, 0, 0) and distance terms (1, 0, 0) make the attenuation 1 / 1
    // everywhere, so only the angle between normal and light matters.
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // A stage computes d + (1 - c) * a + c * b. With a and d zero this leaves lighting times
    // texture; the alpha inputs pass the lit alpha through in d.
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

// ---- the realistic frame ---------------------------------------------------------------------

std::vector<u8>& FieldList() {
    // Records the field from the same StripOfRow data that the OpenGL reference uses, so both
    // renderers draw the same triangles. Format 6 must be set up as in SetUpRealisticFrame before
    // the first call.
    static std::vector<u8> list = [] {
        // At 32 bytes for each vertex, 2 MiB holds just under 65,536 vertices along with the strip
        // headers. A larger grid needs a larger buffer.
        std::vector<u8> buf(1 << 21);
        GXBeginDisplayList(buf.data(), u32(buf.size()));
        for (int r = 0; r < gxbench::kGridZ; ++r) {
            const std::vector<gxbench::SceneVertex> strip = gxbench::StripOfRow(r);
            // The vertex count is 16 bits wide, so one row may hold at most 65,535 vertices.
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, u16(strip.size()));
            for (const gxbench::SceneVertex& v : strip) {
                GXPosition3f32(v.pos[0], v.pos[1], v.pos[2]);
                GXNormal3f32(v.nrm[0], v.nrm[1], v.nrm[2]);
                GXTexCoord2f32(v.uv[0], v.uv[1]);
            }
            GXEnd();
        }
        buf.resize(GXEndDisplayList());
        return buf;
    }();
    return list;
}

// The frame's state: perspective, two lights, two texture stages (colour texture x lighting, then
// x 2 x detail texture), depth test, back faces culled, the display copy with its vertical filter.
void SetUpRealisticFrame() {
    // Supplies the viewport, scissor, cull and depth modes; the projection, matrices, vertex
    // descriptor and clear colour it sets are replaced below, so this call has to come first.
    SetUpFrame();
    static std::vector<u8> tex0, tex1;
    if (tex0.empty()) {
        for (int ty = 0; ty < 16; ++ty)  // RGB565: 4 x 4 tiles
            for (int tx = 0; tx < 16; ++tx)
                for (int i = 0; i < 16; ++i) {
                    // i counts texels row by row inside a tile. For tx = 2, ty = 1, i = 6 the
                    // texel is x = 8 + 2 = 10, y = 4 + 1 = 5.
                    const u16 c = gxbench::Texel0(tx * 4 + i % 4, ty * 4 + i / 4);
                    tex0.push_back(u8(c >> 8)), tex0.push_back(u8(c));
                }
        for (int ty = 0; ty < 8; ++ty)  // I8: 8 x 4 tiles
            for (int tx = 0; tx < 4; ++tx)
                for (int i = 0; i < 32; ++i) tex1.push_back(gxbench::Texel1(tx * 8 + i % 8, ty * 4 + i / 8));
    }
    Mtx44 p;
    C_MTXPerspective(p, gxbench::kFovY, 640.0f / 480.0f, gxbench::kNear, gxbench::kFar);
    GXSetProjection(p, GX_PERSPECTIVE);
    Mtx view;
    gxbench::ViewRows(view);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    // The view matrix serves for normals too, which is right as long as ViewRows holds a rotation
    // without scaling. The reference's vertex shader does the same.
    GXLoadNrmMtxImm(view, GX_PNMTX0);
    Mtx detail;
    // The detail coordinates are the colour coordinates times 4: 0.3 becomes 1.2, which GX_REPEAT
    // wraps to 0.2. The factor must match uv * 4.0 in the reference's vertex shader.
    PSMTXScale(detail, 4, 4, 1);
    GXLoadTexMtxImm(detail, GX_TEXMTX0, GX_MTX2x4);
    static GXTexObj t0, t1;
    GXInitTexObj(&t0, tex0.data(), 64, 64, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&t1, tex1.data(), 32, 32, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&t0, GX_TEXMAP0);
    GXLoadTexObj(&t1, GX_TEXMAP1);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // The light positions are in view space, the space of the transformed vertices, so the view
    // matrix is not applied to them.
    const f32* lp[2] = {gxbench::kLight0, gxbench::kLight1};
    const u8* lc[2] = {gxbench::kLightColor0, gxbench::kLightColor1};
    for (int i = 0; i < 2; ++i) {
        GXLightObj light{};
        GXInitLightColor(&light, GXColor{lc[i][0], lc[i][1], lc[i][2], 255});
        GXInitLightPos(&light, lp[i][0], lp[i][1], lp[i][2]);
        GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&light, i == 0 ? GX_LIGHT0 : GX_LIGHT1);
    }
    GXSetNumChans(1);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{gxbench::kAmbient[0], gxbench::kAmbient[1], gxbench::kAmbient[2], 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetNumTexGens(2);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    // Both coordinates come from the single TEX0 attribute; only this one goes through the scaling
    // matrix.
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    // Stage 0 leaves its result in GX_TEVPREV, where stage 1 picks it up as CPREV and APREV.
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    // Doubling makes a mid-grey detail texel neutral: 100 x 128 / 255 x 2 is about 100. Brighter
    // texels lighten the colour and darker ones dim it, and the clamp stops the result at 255.
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // The weights are in 64ths and add up to 64, so the copy keeps the brightness. New weights
    // must keep that sum.
    static const u8 vfilter[7] = {0, 0, 21, 22, 21, 0, 0};
    GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, vfilter);
    GXSetCopyClear(GXColor{30, 40, 60, 255}, 0x00FFFFFF);
}

// FNV-1a over the displayed frame: the same value for every thread count and every run.
double FrameChecksum(const std::vector<u8>& xfb) {
    // Unsigned arithmetic wraps at 32 bits as the hash requires. A double holds every 32-bit
    // integer exactly, so casting the result back for the label loses nothing.
    u32 h = 2166136261u;
    for (u8 b : xfb) h = (h ^ b) * 16777619u;
    return double(h);
}

// Arguments: the pipeline's thread count.
void BM_RealisticFrame(benchmark::State& state) {
    GXHostSetThreads(int(state.range(0)));
    SetUpRealisticFrame();
    std::vector<u8>& list = FieldList();
    std::vector<u8> xfb(640 * 480 * 2);
    GXCopyDisp(xfb.data(), GX_TRUE);  // the first clear
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GXCallDisplayList(list.data(), u32(list.size()));
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    // Wall time of the whole loop, kept apart from the library's timing for the share of a console
    // frame: 10 frames in 0.334 s give 33.4 ms each, a share of 2.0.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const GXHostStats& st = GXHostGetStats();
    state.counters["tris_drawn"] = double(st.triangles) / double(state.iterations());
    // Pixels written for each pixel of the screen. Overdraw can take it above 1: 460,800 writes
    // over 307,200 pixels give 1.5.
    state.counters["coverage"] = double(st.pixelsWritten) / double(state.iterations()) / (640.0 * 480.0);
    state.counters["checksum"] = FrameChecksum(xfb);
    char label[32];
    std::snprintf(label, sizeof label, "frame %08X", u32(FrameChecksum(xfb)));
    state.SetLabel(label);
    // The frame's share of the console's 16.7 ms frame.
    state.counters["of_16.7ms"] = seconds / double(std::max<int64_t>(1, state.iterations())) / 16.7e-3;
    // The thread count outlives this function, and the torus benchmarks do not set it themselves.
    GXHostSetThreads(1);
}
// Wall time is the measure here because CPU time of the calling thread would leave out work done
// on other threads.
BENCHMARK(BM_RealisticFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame drawn as the game draws its cut-out and see-through surfaces: the alpha compare
// (alpha >= 8 passes) before the depth write, and the usual alpha blend. One thread.
void BM_AlphaTestedFrame(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpRealisticFrame();
    // The lit alpha works out at 255 in this scene (ambient and material alpha are both 255), so
    // fragments pass the compare and the blend yields the source colour. What is measured is the
    // cost of the extra steps.
    GXSetAlphaCompare(GX_GEQUAL, 8, GX_AOP_AND, GX_ALWAYS, 0);
    // Moves the depth test behind the alpha compare. With the early test, a rejected fragment
    // would still write its depth and hide whatever is drawn behind the hole later.
    GXSetZCompLoc(GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    std::vector<u8>& list = FieldList();
    std::vector<u8> xfb(640 * 480 * 2);
    GXCopyDisp(xfb.data(), GX_TRUE);
    for (auto _ : state) {
        GXCallDisplayList(list.data(), u32(list.size()));
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::DoNotOptimize(xfb.data());
    }
    char label[32];
    std::snprintf(label, sizeof label, "frame %08X", u32(FrameChecksum(xfb)));
    state.SetLabel(label);
    // SetUpFrame and SetUpRealisticFrame touch none of these three settings, so the opaque ones
    // are put back here for whatever runs next.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}
BENCHMARK(BM_AlphaTestedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TB_HAVE_EGL
// The same frame drawn by Mesa's llvmpipe with the same thread count, side by side.
void BM_RealisticFrameLlvmpipe(benchmark::State& state) {
    // The constructor returns only after the child has reported ready or failed, so starting the
    // process and compiling shaders stay outside the timed loop.
    gxbench::GLReference gl(int(state.range(0)));
    if (!gl.Ok()) {
        state.SkipWithError(("llvmpipe could not run: " + gl.Error()).c_str());
        return;
    }
    for (auto _ : state)
        if (!gl.Frame()) {
            // After SkipWithError the loop has to be left at once, hence the break.
            state.SkipWithError("the llvmpipe process stopped");
            break;
        }
    state.SetLabel(gl.Renderer());
}
BENCHMARK(BM_RealisticFrameLlvmpipe)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
