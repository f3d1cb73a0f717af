// Copies of the embedded buffer into textures, the bounding box and pixel read-back.
#include <algorithm>

#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

using namespace gx;

// Stores a rectangle of the colour buffer in the tiled texture layouts, resets and reports the
// bounding box, and reads or writes single pixels through the host calls. The setters only note
// values in the shared State, so the source rectangle, format and half flag must be set before
// GXCopyTex uses them. A copy flushes draws, clips the rectangle, optionally halves it, encodes it
// tile by tile, marks overlapping textures stale and clears last. Colour words in the buffer hold
// red in the top byte and alpha in the lowest.
void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
    GX_RECORD("GXSetTexCopySrc(%u, %u, %u, %u)", left, top, wd, ht);
    State& s = S();
    s.texCopySrc[0] = left, s.texCopySrc[1] = top, s.texCopySrc[2] = wd, s.texCopySrc[3] = ht;
}

void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt format, GXBool mipmap) {
    GX_RECORD("GXSetTexCopyDst(%u, %u, %u, %u)", wd, ht, format, mipmap);
    State& s = S();
    s.texCopyDst[0] = wd, s.texCopyDst[1] = ht;
    s.texCopyFmt = format;
    s.texCopyHalf = mipmap;
}

void GXSetCopyClamp(GXFBClamp clamp) { GX_RECORD("GXSetCopyClamp(%u)", clamp); }

void GXCopyTex(void* dest, GXBool clear) {
    GX_RECORD("GXCopyTex(%u)", clear);
    FlushDraws();
    State& s = S();
    // The corner is clamped before the size, so the unsigned subtractions below cannot wrap: in a
    // 640 wide buffer a left of 700 becomes 640 and the width becomes 0.
    const u32 left = std::min<u32>(s.texCopySrc[0], EfbWidth()), top = std::min<u32>(s.texCopySrc[1], EfbHeight());
    const u32 sw = std::min<u32>(s.texCopySrc[2], EfbWidth() - left);
    const u32 sh = std::min<u32>(s.texCopySrc[3], EfbHeight() - top);
    // Halving drops an odd last column or row: 5 pixels give 2 texels, so the 2 x 2 reads below
    // stay inside the clipped rectangle.
    const u32 w = s.texCopyHalf ? sw / 2 : sw, h = s.texCopyHalf ? sh / 2 : sh;
    // The picture to store: the buffer itself, or its box-filtered half (kept between copies, as
    // a copy a frame is usual).
    const u32* src = s.efbColor.data() + std::min(size_t(top) * EfbWidth() + left, s.efbColor.size());
    size_t stride = EfbWidth();
    if (s.texCopyHalf) {
        static std::vector<u32>* halved = new std::vector<u32>;
        std::vector<u32>& px = *halved;
        px.resize(size_t(w) * h);
        for (u32 y = 0; y < h; ++y) {
            for (u32 x = 0; x < w; ++x) {
                u32 sum[4] = {0, 0, 0, 0};
                for (u32 dy = 0; dy < 2; ++dy)
                    for (u32 dx = 0; dx < 2; ++dx) {
                        const u32 c = src[size_t(2 * y + dy) * stride + 2 * x + dx];
                        for (int i = 0; i < 4; ++i) sum[i] += (c >> (24 - 8 * i)) & 255;
                    }
                // Adding 2 before the division rounds to nearest: a channel sum of 42 gives 11,
                // not 10.
                px[size_t(y) * w + x] = (((sum[0] + 2) / 4) << 24) | (((sum[1] + 2) / 4) << 16) |
                                        (((sum[2] + 2) / 4) << 8) | ((sum[3] + 2) / 4);
            }
        }
        // From here on src and stride describe the halved picture, so the encoders need not know
        // which source they read.
        src = px.data(), stride = w;
    }
    u8* out = static_cast<u8*>(dest);
    const u32 fmt = s.texCopyFmt;
    const u32 tw = fmt == GX_TF_I4 ? 8 : fmt == GX_TF_I8 ? 8 : 4;
    const u32 th = fmt == GX_TF_I4 ? 8 : 4;
    // Partial tiles count as whole ones: a width of 10 with 4-wide tiles takes 3 tiles, the last
    // with two columns of zeros. dest must have room for them.
    const u32 tilesX = (w + tw - 1) / tw, tilesY = (h + th - 1) / th;
    // The weights add up to 256, so white stays 255: (255 * 256 + 128) >> 8.
    auto intensity = [](u32 c) { return u8(((c >> 24) * 77 + ((c >> 16) & 255) * 150 + ((c >> 8) & 255) * 29 + 128) >> 8); };
    // Tile by tile, texel i of a tile through store(tile, i, colour); texels past the picture are 0.
    // The format is chosen once for the whole copy.
    auto tiles = [&](u32 tileBytes, auto store) {
        for (u32 ty = 0; ty < tilesY; ++ty) {
            for (u32 tx = 0; tx < tilesX; ++tx) {
                const u32 x0 = tx * tw, y0 = ty * th;
                // A tile wholly within the picture skips the bounds test on each texel.
                const bool inside = x0 + tw <= w && y0 + th <= h;
                for (u32 i = 0; i < tw * th; ++i) {
                    const u32 x = x0 + i % tw, y = y0 + i / tw;
                    store(out, i, inside || (x < w && y < h) ? src[size_t(y) * stride + x] : 0u);
                }
                out += tileBytes;
            }
        }
    };
    // With a null dest nothing is stored or invalidated, but the clear below still happens.
    if (dest) {
        switch (fmt) {
        case GX_TF_RGBA8:
            tiles(64, [](u8* o, u32 i, u32 c) {
                // Each tile keeps its alpha-red pairs in the first 32 bytes and its green-blue
                // pairs in the last 32.
                o[i * 2] = u8(c), o[i * 2 + 1] = u8(c >> 24);
                o[32 + i * 2] = u8(c >> 16), o[32 + i * 2 + 1] = u8(c >> 8);
            });
            break;
        case GX_TF_RGB565:
            tiles(32, [](u8* o, u32 i, u32 c) {
                const u32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255;
                const u16 v = u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                o[i * 2] = u8(v >> 8), o[i * 2 + 1] = u8(v);
            });
            break;
        case GX_TF_RGB5A3:
            tiles(32, [](u8* o, u32 i, u32 c) {
                const u32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255, a = c & 255;
                // Alpha from 224 up would be 7 of 7 in three bits, so the opaque form is used and
                // colours keep 5 bits. Below that, alpha takes 3 bits and colours 4: alpha 128 is
                // stored as 4.
                const u16 v = a >= 224 ? u16(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                                       : u16(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
                o[i * 2] = u8(v >> 8), o[i * 2 + 1] = u8(v);
            });
            break;
        case GX_TF_IA8:
            tiles(32, [&](u8* o, u32 i, u32 c) { o[i * 2] = u8(c & 255), o[i * 2 + 1] = intensity(c); });
            break;
        case GX_TF_I4:
            tiles(32, [&](u8* o, u32 i, u32 c) {
                // The even texel comes first and writes the whole byte, which clears the low
                // nibble; the odd one then merges into it. This relies on i rising in order.
                if (i & 1) o[i / 2] = u8((o[i / 2] & 0xF0) | (intensity(c) >> 4));
                else o[i / 2] = u8(intensity(c) & 0xF0);
            });
            break;
        default: tiles(32, [&](u8* o, u32 i, u32 c) { o[i] = intensity(c); }); break;
        }
    }
    // Textures decoded from the memory written are stale now; the others stay decoded.
    if (dest) InvalidateTextureRange(dest, tilesX * tilesY * (fmt == GX_TF_RGBA8 ? 64u : 32u));
    // Runs after the encoding because src may point straight into the buffer, and covers the full
    // source rectangle even when the copy was halved.
    if (clear) ClearRect(left, top, sw, sh);
}

void GXClearBoundingBox() {
    GX_RECORD("GXClearBoundingBox()");
    FlushDraws();
    State& s = S();
    // An inverted box, with left and top above right and bottom, stands for nothing drawn.
    s.bbox[0] = s.bbox[1] = 1023;
    s.bbox[2] = s.bbox[3] = 0;
}

void GXReadBoundingBox(u16* left, u16* top, u16* right, u16* bottom) {
    FlushDraws();
    const State& s = S();
    *left = u16(s.bbox[0]), *top = u16(s.bbox[1]), *right = u16(s.bbox[2]), *bottom = u16(s.bbox[3]);
}

void GXPokeAlphaRead(GXAlphaReadMode mode) {
    GX_RECORD("GXPokeAlphaRead(%u)", mode);
    S().alphaRead = mode;
}

void GXPeekARGB(u16 x, u16 y, u32* color) {
    const GXColor c = GXHostPeekColor(x, y);
    const u32 mode = S().alphaRead;
    // Modes other than the two constant ones return the alpha stored in the pixel.
    const u32 a = mode == GX_READ_00 ? 0 : mode == GX_READ_FF ? 255 : c.a;
    *color = (a << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b;
}

void GXPeekZ(u16 x, u16 y, u32* z) { *z = GXHostPeekZ(x, y); }

void GXPokeARGB(u16 x, u16 y, u32 color) {
    GX_RECORD("GXPokeARGB(%u, %u, 0x%08X)", x, y, color);
    // The argument has alpha in its top byte: 0x80FF0000 is red 255 with alpha 128.
    GXHostPokeColor(x, y, GXColor{u8(color >> 16), u8(color >> 8), u8(color), u8(color >> 24)});
}

void GXPokeZ(u16 x, u16 y, u32 z) {
    GX_RECORD("GXPokeZ(%u, %u, 0x%06X)", x, y, z & 0xFFFFFF);
    GXHostPokeZ(x, y, z);
}
