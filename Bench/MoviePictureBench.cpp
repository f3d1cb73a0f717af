// Speed of a movie picture on the graphics stand-in: a 320 x 240 Y'CbCr frame (luma, and chroma at
// half size in both directions) drawn at its own size by the codec's texture stages (the eight-stage
// conversion to RGB and the tint), beside the codec's own software conversion of the same planes
// into RGBA, the path a program without the graphics processor would take; and the copy of the
// picture stretched over the screen, the movie's other quad. The stand-in's runs are reported with
// 1 and 2 drawing threads, with a checksum of the drawn picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Movie/BinkTextures.h"
#include "Platform/Movie/MovieHost.h"
#include "Tests/Support/MovieScreen.h"

namespace {

constexpr u32 kWidth = 320, kHeight = 240;

// A set of one buffer whose planes hold smooth gradients with some texture (as a decoded picture
// has), studio range.
BINKTEXTURESET& Picture() {
    static BINKTEXTURESET set = [] {
        MovieHostReset();
        BINKTEXTURESET s{};
        BINKFRAMEBUFFERS& fb = s.bink_buffers;
        fb.TotalFrames = 1;
        fb.YABufferWidth = kWidth, fb.YABufferHeight = kHeight;
        fb.cRcBBufferWidth = kWidth / 2, fb.cRcBBufferHeight = kHeight / 2;
        fb.Frames[0].YPlane.Allocate = fb.Frames[0].cRPlane.Allocate = fb.Frames[0].cBPlane.Allocate = 1;
        if (!Create_Bink_textures(&s)) std::fprintf(stderr, "no memory for the picture\n");
        BINKFRAMEPLANESET& f = fb.Frames[0];
        for (u32 y = 0; y < kHeight; ++y)
            for (u32 x = 0; x < kWidth; ++x)
                static_cast<u8*>(f.YPlane.Buffer)[y * f.YPlane.BufferPitch + x] = u8(16 + (x * 3 + y * 5 + (x * y) % 23) % 220);
        for (u32 y = 0; y < kHeight / 2; ++y)
            for (u32 x = 0; x < kWidth / 2; ++x) {
                static_cast<u8*>(f.cRPlane.Buffer)[y * f.cRPlane.BufferPitch + x] = u8(16 + (x * 7 + y) % 225);
                static_cast<u8*>(f.cBPlane.Buffer)[y * f.cBPlane.BufferPitch + x] = u8(16 + (y * 9 + x / 2) % 225);
            }
        fb.FrameNum = 0;
        Sync_Bink_textures(&s);
        return s;
    }();
    return set;
}

// Labels the run with a checksum of every third pixel of rows y0..y1 - 1 and columns 0..x1 - 1, so a
// change of the drawn bytes shows beside the time.
void LabelWithPictureSum(benchmark::State& state, u32 y0, u32 y1, u32 x1) {
    u32 sum = 0;
    for (u32 y = y0; y < y1; y += 3)
        for (u32 x = 0; x < x1; x += 3) {
            const GXColor c = GXHostPeekColor(u16(x), u16(y));
            sum = sum * 31 + ((u32(c.r) << 16) | (u32(c.g) << 8) | c.b);
        }
    char label[32];
    std::snprintf(label, sizeof label, "picture %08X", sum);
    state.SetLabel(label);
}

void BM_MoviePictureStages(benchmark::State& state) {
    BINKTEXTURESET& set = Picture();
    GXHostSetThreads(int(state.range(0)));
    MovieScreenSetup();
    const u8 full[4] = {255, 255, 255, 255};
    for (auto _ : state) {
        Draw_Bink_textures(&set, 0, 0, f32(kWidth), f32(kHeight), full);
        GXDrawDone();
    }
    LabelWithPictureSum(state, 0, kHeight, kWidth);
    GXHostSetThreads(1);
}
BENCHMARK(BM_MoviePictureStages)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture's second step: the frame-buffer copy of it (RGBA8, 320 x 240, nearest, clamped)
// stretched over the letterboxed 640 x 448 by one quad, its colour times the vertex colour (white).
void BM_MovieCopiedQuad(benchmark::State& state) {
    static std::vector<u8> texels = [] {
        // 4 x 4 tiles of 64 bytes: the 16 alpha-red pairs, then the 16 green-blue pairs.
        std::vector<u8> t(size_t(kWidth) * kHeight * 4);
        size_t o = 0;
        for (u32 ty = 0; ty < kHeight / 4; ++ty)
            for (u32 tx = 0; tx < kWidth / 4; ++tx) {
                for (u32 i = 0; i < 16; ++i) {
                    const u32 x = tx * 4 + i % 4, y = ty * 4 + i / 4;
                    t[o + i * 2] = 255, t[o + i * 2 + 1] = u8(x * 3 + y);
                    t[o + 32 + i * 2] = u8(x ^ y), t[o + 32 + i * 2 + 1] = u8(y * 2 + x / 3);
                }
                o += 64;
            }
        return t;
    }();
    GXHostSetThreads(int(state.range(0)));
    MovieScreenSetup();
    GXTexObj tex;
    GXInitTexObj(&tex, texels.data(), u16(kWidth), u16(kHeight), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    const f32 x0 = 0, y0 = 16, x1 = 640, y1 = 464;
    for (auto _ : state) {
        GXBegin(GX_QUADS, GX_VTXFMT6, 4);
        GXPosition3f32(x0, y0, -1.0f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0.0f, 0.0f);
        GXPosition3f32(x1, y0, -1.0f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1.0f, 0.0f);
        GXPosition3f32(x1, y1, -1.0f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1.0f, 1.0f);
        GXPosition3f32(x0, y1, -1.0f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0.0f, 1.0f);
        GXEnd();
        GXDrawDone();
    }
    LabelWithPictureSum(state, 16, 464, 640);
    GXHostSetThreads(1);
}
BENCHMARK(BM_MovieCopiedQuad)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoviePictureSoftware(benchmark::State& state) {
    BINKTEXTURESET& set = Picture();
    std::vector<u8> rgba(size_t(kWidth) * kHeight * 4);
    const u8 full[4] = {255, 255, 255, 255};
    for (auto _ : state) {
        Bink_textures_to_RGBA(&set, 0, kWidth, kHeight, full, rgba.data(), kWidth * 4);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_MoviePictureSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
