// Speed of a movie picture on the graphics stand-in: a 320 x 240 Y'CbCr frame (luma, and chroma at
// half size in both directions) drawn at its own size by the codec's texture stages (the eight-stage
// conversion to RGB and the tint), beside the codec's own software conversion of the same planes
// into RGBA, the path a program without the graphics processor would take. The stand-in's run is
// reported with 1 and 2 drawing threads, with a checksum of the drawn picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Movie/BinkTextures.h"
#include "Platform/Movie/MovieHost.h"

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

void SetUpScreen() {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0, 480, 0, 640, 0, 1);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}

void BM_MoviePictureStages(benchmark::State& state) {
    BINKTEXTURESET& set = Picture();
    GXHostSetThreads(int(state.range(0)));
    SetUpScreen();
    const u8 full[4] = {255, 255, 255, 255};
    for (auto _ : state) {
        Draw_Bink_textures(&set, 0, 0, f32(kWidth), f32(kHeight), full);
        GXDrawDone();
    }
    u32 sum = 0;
    for (u32 y = 0; y < kHeight; y += 3)
        for (u32 x = 0; x < kWidth; x += 3) {
            const GXColor c = GXHostPeekColor(u16(x), u16(y));
            sum = sum * 31 + ((u32(c.r) << 16) | (u32(c.g) << 8) | c.b);
        }
    char label[32];
    std::snprintf(label, sizeof label, "picture %08X", sum);
    state.SetLabel(label);
    GXHostSetThreads(1);
}
BENCHMARK(BM_MoviePictureStages)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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
