// The codec's texture module: plane memory, the draw-sync marks and the colour conversion.
#include "Platform/Movie/BinkTextures.h"

#include <cstring>

#include "Platform/Movie/BinkMemory.h"

namespace {

uint32_t Round(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

int32_t Create_Bink_textures(BINKTEXTURESET* set) {
    if (!set) return 0;
    BINKFRAMEBUFFERS& fb = set->bink_buffers;
    if (fb.TotalFrames < 1 || fb.TotalFrames > static_cast<int32_t>(BINKMAXFRAMEBUFFERS) || fb.YABufferWidth == 0 ||
        fb.YABufferHeight == 0)
        return 0;
    uint32_t yPitch = Round(fb.YABufferWidth, 8), yRows = Round(fb.YABufferHeight, 4);
    uint32_t cPitch = Round(fb.cRcBBufferWidth, 8), cRows = Round(fb.cRcBBufferHeight, 4);
    bool alpha = fb.Frames[0].APlane.Allocate != 0;
    uint32_t ySize = Round(yPitch * yRows, 32), cSize = Round(cPitch * cRows, 32);
    uint32_t frameSize = ySize * (alpha ? 2 : 1) + cSize * 2;
    auto* base = static_cast<uint8_t*>(BinkMemAlloc(frameSize * static_cast<uint32_t>(fb.TotalFrames)));
    if (!base) return 0;
    memset(base, 0, frameSize * static_cast<uint32_t>(fb.TotalFrames));
    set->base = base;
    set->framesize = frameSize;
    for (int32_t i = 0; i < fb.TotalFrames; ++i) {
        BINKFRAMEPLANESET& f = fb.Frames[i];
        uint8_t* at = base + frameSize * static_cast<uint32_t>(i);
        f.YPlane = {1, at, yPitch};
        at += ySize;
        f.cRPlane = {1, at, cPitch};
        at += cSize;
        f.cBPlane = {1, at, cPitch};
        at += cSize;
        f.APlane = alpha ? BINKPLANE{1, at, yPitch} : BINKPLANE{0, nullptr, 0};
        set->drawing[i] = 0;
        set->draw_token[i] = static_cast<uint16_t>(BINK_DRAW_SYNC_TOKEN + i);
    }
    return 1;
}

void Free_Bink_textures(BINKTEXTURESET* set) {
    if (!set || !set->base) return;
    BinkMemFree(set->base);
    set->base = nullptr;
    for (uint32_t i = 0; i < BINKMAXFRAMEBUFFERS; ++i) {
        set->bink_buffers.Frames[i] = BINKFRAMEPLANESET{};
        set->drawing[i] = 0;
    }
}

void Wait_for_Bink_textures(BINKTEXTURESET* set) {
    if (!set || !set->base) return;
    // Our graphics processor has finished a drawing when its call returns: the buffer the next
    // decode writes is free at once.
    int32_t total = set->bink_buffers.TotalFrames;
    if (total < 1) return;
    uint32_t next = (set->bink_buffers.FrameNum + 1) % static_cast<uint32_t>(total);
    set->drawing[next] = 0;
}

void Sync_Bink_textures(BINKTEXTURESET*) {
    // The planes are read from the memory the decoder wrote; no cache lies between them.
}

void Bink_YCrCb_to_RGB(uint8_t y, uint8_t cr, uint8_t cb, uint8_t rgb[3]) {
    // 16..235 luma and 16..240 chroma to full-range RGB, fixed point with 16 fraction bits.
    int32_t c = (static_cast<int32_t>(y) - 16) * 76309;
    int32_t d = static_cast<int32_t>(cb) - 128;
    int32_t e = static_cast<int32_t>(cr) - 128;
    rgb[0] = Clamp255((c + 104597 * e + 32768) >> 16);
    rgb[1] = Clamp255((c - 25675 * d - 53279 * e + 32768) >> 16);
    rgb[2] = Clamp255((c + 132201 * d + 32768) >> 16);
}

void Bink_textures_to_RGBA(const BINKTEXTURESET* set, uint32_t frame, uint32_t width, uint32_t height,
                           const uint8_t tint[4], uint8_t* rgba, uint32_t pitch) {
    if (!set || !set->base || !rgba || frame >= BINKMAXFRAMEBUFFERS) return;
    const BINKFRAMEBUFFERS& fb = set->bink_buffers;
    if (width > fb.YABufferWidth) width = fb.YABufferWidth;
    if (height > fb.YABufferHeight) height = fb.YABufferHeight;
    const BINKFRAMEPLANESET& f = fb.Frames[frame];
    const auto* yp = static_cast<const uint8_t*>(f.YPlane.Buffer);
    const auto* rp = static_cast<const uint8_t*>(f.cRPlane.Buffer);
    const auto* bp = static_cast<const uint8_t*>(f.cBPlane.Buffer);
    const auto* ap = static_cast<const uint8_t*>(f.APlane.Buffer);
    if (!yp || !rp || !bp) return;
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* out = rgba + static_cast<size_t>(row) * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            size_t c = static_cast<size_t>(row / 2) * f.cRPlane.BufferPitch + x / 2;
            size_t cb = static_cast<size_t>(row / 2) * f.cBPlane.BufferPitch + x / 2;
            Bink_YCrCb_to_RGB(yp[static_cast<size_t>(row) * f.YPlane.BufferPitch + x], rp[c], bp[cb], rgb);
            uint32_t a = ap ? ap[static_cast<size_t>(row) * f.APlane.BufferPitch + x] : 255;
            out[x * 4 + 0] = static_cast<uint8_t>((rgb[0] * tint[0] + 127) / 255);
            out[x * 4 + 1] = static_cast<uint8_t>((rgb[1] * tint[1] + 127) / 255);
            out[x * 4 + 2] = static_cast<uint8_t>((rgb[2] * tint[2] + 127) / 255);
            out[x * 4 + 3] = static_cast<uint8_t>((a * tint[3] + 127) / 255);
        }
    }
}
