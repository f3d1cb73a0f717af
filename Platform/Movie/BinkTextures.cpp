// The codec's texture module: plane memory, the draw-sync marks, the tiled copies the graphics
// processor reads, and the reference colour conversion.
#include "Platform/Movie/BinkTextures.h"

#include <cstring>

#include "Platform/Movie/BinkMemory.h"

namespace {

// Rounds up to a multiple of to, which must not be 0: Round(100, 8) is 107 / 8 * 8 = 104.
uint32_t Round(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

// Needs the frame count, the plane sizes and the alpha request already filled in, and replaces
// each frame's planes with pointers into one block. For 640 x 480 luma and 320 x 240 chroma
// without alpha, a frame takes 307200 + 2 * 76800 = 460800 bytes, and each of the two blocks holds
// that times TotalFrames.
int32_t Create_Bink_textures(BINKTEXTURESET* set) {
    if (!set) return 0;
    BINKFRAMEBUFFERS& fb = set->bink_buffers;
    // The upper bound keeps the loops inside the set's arrays, which have BINKMAXFRAMEBUFFERS
    // entries.
    if (fb.TotalFrames < 1 || fb.TotalFrames > static_cast<int32_t>(BINKMAXFRAMEBUFFERS) || fb.YABufferWidth == 0 ||
        fb.YABufferHeight == 0)
        return 0;
    uint32_t yPitch = Round(fb.YABufferWidth, 8), yRows = Round(fb.YABufferHeight, 4);
    uint32_t cPitch = Round(fb.cRcBBufferWidth, 8), cRows = Round(fb.cRcBBufferHeight, 4);
    // The first frame's request decides for all frames; it is read here because the loop below
    // overwrites it.
    bool alpha = fb.Frames[0].APlane.Allocate != 0;
    // Whole 8 x 4 tiles take 32 bytes each, so each plane starts at a multiple of 32 bytes from
    // its block's start, as GX textures need once the block itself is aligned.
    uint32_t ySize = Round(yPitch * yRows, 32), cSize = Round(cPitch * cRows, 32);
    uint32_t frameSize = ySize * (alpha ? 2 : 1) + cSize * 2;
    const uint32_t total = frameSize * static_cast<uint32_t>(fb.TotalFrames);
    auto* base = static_cast<uint8_t*>(BinkMemAlloc(total));
    auto* tiled = static_cast<uint8_t*>(BinkMemAlloc(total));
    // The set's own fields are still untouched here, so a failure leaves it as it came in.
    if (!base || !tiled) {
        BinkMemFree(base);
        BinkMemFree(tiled);
        return 0;
    }
    memset(base, 0, total);
    memset(tiled, 0, total);
    set->base = base;
    set->tiled = tiled;
    set->framesize = frameSize;
    // Blank texture objects make Draw_Bink_textures return early until the first sync.
    memset(set->textures, 0, sizeof(set->textures));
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
        // Each buffer has its own token, such as 0x4446 for buffer 2, so a value read back tells
        // which drawing was passed.
        set->draw_token[i] = static_cast<uint16_t>(BINK_DRAW_SYNC_TOKEN + i);
    }
    return 1;
}

// A null base marks a set without memory, so a second call does nothing. There is no wait for the
// graphics processor here: drawing from the set must have finished before the call.
void Free_Bink_textures(BINKTEXTURESET* set) {
    if (!set || !set->base) return;
    BinkMemFree(set->base);
    BinkMemFree(set->tiled);
    set->base = nullptr;
    set->tiled = nullptr;
    memset(set->textures, 0, sizeof(set->textures));
    for (uint32_t i = 0; i < BINKMAXFRAMEBUFFERS; ++i) {
        set->bink_buffers.Frames[i] = BINKFRAMEPLANESET{};
        set->drawing[i] = 0;
    }
}

void Wait_for_Bink_textures(BINKTEXTURESET* set) {
    if (!set || !set->base) return;
    int32_t total = set->bink_buffers.TotalFrames;
    if (total < 1 || total > static_cast<int32_t>(BINKMAXFRAMEBUFFERS)) return;
    // Decoding moves on to the buffer after FrameNum and wraps: with two buffers, FrameNum 1 gives
    // 0. With a single buffer it is the current one.
    uint32_t next = (set->bink_buffers.FrameNum + 1) % static_cast<uint32_t>(total);
    if (!set->drawing[next]) return;
    // The token placed after the buffer's drawing not read back yet (a later drawing's token may
    // have replaced it): wait for the whole command stream.
    if (GXReadDrawSync() != set->draw_token[next]) GXDrawDone();
    // The drawing has been passed either way, so later calls need not wait until the buffer is
    // drawn again.
    set->drawing[next] = 0;
}

namespace {

// A linear plane (pitch bytes a row, a multiple of 8; rows a multiple of 4) into 8 x 4 tiles.
void Tile(const uint8_t* in, uint8_t* out, uint32_t pitch, uint32_t rows) {
    const uint32_t tilesX = pitch / 8;
    for (uint32_t ty = 0; ty < rows / 4; ++ty)
        for (uint32_t tx = 0; tx < tilesX; ++tx) {
            uint8_t* tile = out + (static_cast<size_t>(ty) * tilesX + tx) * 32;
            // With pitch 16, tile (1, 1) starts at output byte (1 * 2 + 1) * 32 = 96, and its
            // first row comes from input byte 4 * 16 + 8 = 72.
            for (uint32_t r = 0; r < 4; ++r) memcpy(tile + r * 8, in + static_cast<size_t>(ty * 4 + r) * pitch + tx * 8, 8);
        }
}

}  // namespace

// Call it after the decode and before Draw_Bink_textures, which takes its texture objects from
// here. A blank Y, Cr or Cb object stops that drawing, while a blank alpha object makes it use
// 255.
void Sync_Bink_textures(BINKTEXTURESET* set) {
    if (!set || !set->base || !set->tiled) return;
    const BINKFRAMEBUFFERS& fb = set->bink_buffers;
    const uint32_t frame = fb.FrameNum;
    if (frame >= BINKMAXFRAMEBUFFERS || static_cast<int32_t>(frame) >= fb.TotalFrames) return;
    const BINKFRAMEPLANESET& f = fb.Frames[frame];
    const BINKPLANE* planes[4] = {&f.YPlane, &f.cRPlane, &f.cBPlane, &f.APlane};
    const uint32_t widths[4] = {fb.YABufferWidth, fb.cRcBBufferWidth, fb.cRcBBufferWidth, fb.YABufferWidth};
    const uint32_t heights[4] = {fb.YABufferHeight, fb.cRcBBufferHeight, fb.cRcBBufferHeight, fb.YABufferHeight};
    auto* base = static_cast<uint8_t*>(set->base);
    auto* tiled = static_cast<uint8_t*>(set->tiled);
    for (int i = 0; i < 4; ++i) {
        GXTexObj& tex = set->textures[frame][i];
        // Cleared before the checks, so a skipped plane does not keep the object of an earlier
        // picture.
        tex = GXTexObj{};
        const auto* in = static_cast<const uint8_t*>(planes[i]->Buffer);
        if (!in || widths[i] == 0 || heights[i] == 0) continue;
        // Only planes of this set's memory, in the layout Create_Bink_textures gave them.
        const uint32_t rows = Round(heights[i], 4);
        const size_t bytes = static_cast<size_t>(planes[i]->BufferPitch) * rows;
        const size_t size = static_cast<size_t>(set->framesize) * static_cast<uint32_t>(fb.TotalFrames);
        // The offset from base is reused in the tiled block, so a plane outside this memory or
        // with another pitch would make Tile read or write out of bounds.
        if (planes[i]->BufferPitch != Round(widths[i], 8) || in < base || static_cast<size_t>(in - base) + bytes > size)
            continue;
        // The tiled copy sits at the plane's offset in the second block.
        uint8_t* out = tiled + (in - base);
        Tile(in, out, planes[i]->BufferPitch, rows);
        // The size given is the picture's, not the padded one: a 100-wide plane has pitch 104, and
        // its last 4 columns stay outside the texture coordinates 0 to 1.
        GXInitTexObj(&tex, out, static_cast<uint16_t>(widths[i]), static_cast<uint16_t>(heights[i]), GX_TF_I8, GX_CLAMP,
                     GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    // The decoded texels of the previous picture at the same addresses must not be reused.
    GXInvalidateTexAll();
}

// White, y 235 with both chroma at 128, gives 219 * 76309 + 32768 = 16744439, which shifts down to
// 255 on each channel. Values outside the studio range are accepted and clamped.
void Bink_YCrCb_to_RGB(uint8_t y, uint8_t cr, uint8_t cb, uint8_t rgb[3]) {
    // 16..235 luma and 16..240 chroma to full-range RGB, fixed point with 16 fraction bits.
    int32_t c = (static_cast<int32_t>(y) - 16) * 76309;
    int32_t d = static_cast<int32_t>(cb) - 128;
    int32_t e = static_cast<int32_t>(cr) - 128;
    // Adding 32768, half of 65536, rounds to nearest before the shift.
    rgb[0] = Clamp255((c + 104597 * e + 32768) >> 16);
    rgb[1] = Clamp255((c - 25675 * d - 53279 * e + 32768) >> 16);
    rgb[2] = Clamp255((c + 132201 * d + 32768) >> 16);
}

// Reads the linear planes, so it needs no sync. The caller provides tint and at least width * 4
// bytes in each output row.
void Bink_textures_to_RGBA(const BINKTEXTURESET* set, uint32_t frame, uint32_t width, uint32_t height,
                           const uint8_t tint[4], uint8_t* rgba, uint32_t pitch) {
    if (!set || !set->base || !rgba || frame >= BINKMAXFRAMEBUFFERS) return;
    const BINKFRAMEBUFFERS& fb = set->bink_buffers;
    // A larger request is cut to the buffer's size, and the output beyond it is left unwritten.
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
            // One chroma sample serves a 2 x 2 block: pixels 2 and 3 of rows 4 and 5 all read
            // column 1 of row 2.
            size_t c = static_cast<size_t>(row / 2) * f.cRPlane.BufferPitch + x / 2;
            size_t cb = static_cast<size_t>(row / 2) * f.cBPlane.BufferPitch + x / 2;
            Bink_YCrCb_to_RGB(yp[static_cast<size_t>(row) * f.YPlane.BufferPitch + x], rp[c], bp[cb], rgb);
            uint32_t a = ap ? ap[static_cast<size_t>(row) * f.APlane.BufferPitch + x] : 255;
            // The 127 rounds to nearest, so tint 255 leaves a channel unchanged, and 200 with tint
            // 128 gives 25727 / 255 = 100.
            out[x * 4 + 0] = static_cast<uint8_t>((rgb[0] * tint[0] + 127) / 255);
            out[x * 4 + 1] = static_cast<uint8_t>((rgb[1] * tint[1] + 127) / 255);
            out[x * 4 + 2] = static_cast<uint8_t>((rgb[2] * tint[2] + 127) / 255);
            out[x * 4 + 3] = static_cast<uint8_t>((a * tint[3] + 127) / 255);
        }
    }
}
