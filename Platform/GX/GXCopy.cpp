// The display copy: embedded frame buffer to a YUV 4:2:2 external frame buffer, and its clear.
#include <algorithm>

#include "Platform/GX/GXState.h"

namespace gx {
// Clears a rectangle of the embedded buffer with the copy-clear colour and depth, under the
// colour, alpha and depth update masks.
void ClearRect(u32 left, u32 top, u32 width, u32 height) {
    State& s = S();
    const GXColor c = s.copyClear;
    if (s.colorUpdate && s.alphaUpdate) {
        const u32 packed = PackColor(c.r, c.g, c.b, c.a);
        for (u32 y = top; y < top + height; ++y) {
            const size_t row = size_t(y) * EfbWidth() + left;
            std::fill_n(s.efbColor.begin() + row, width, packed);
            if (s.zUpdate) std::fill_n(s.efbZ.begin() + row, width, s.copyClearZ);
        }
        return;
    }
    for (u32 y = top; y < top + height; ++y) {
        for (u32 x = left; x < left + width; ++x) {
            const size_t i = size_t(y) * EfbWidth() + x;
            const u32 old = s.efbColor[i];
            u32 r = old >> 24, g = (old >> 16) & 255, b = (old >> 8) & 255, a = old & 255;
            if (s.colorUpdate) r = c.r, g = c.g, b = c.b;
            if (s.alphaUpdate) a = c.a;
            s.efbColor[i] = PackColor(r, g, b, a);
            if (s.zUpdate) s.efbZ[i] = s.copyClearZ;
        }
    }
}
}  // namespace gx

using namespace gx;

void GXHostRGBToYUV(u8 r, u8 g, u8 b, u8* y, u8* u, u8* v) {
    *y = u8((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
    *u = u8(std::min((-11059 * r - 21709 * g + 32768 * b + (128 << 16) + 32768) >> 16, 255));
    *v = u8(std::min((32768 * r - 27439 * g - 5329 * b + (128 << 16) + 32768) >> 16, 255));
}

void GXHostYUVToRGB(u8 y, u8 u, u8 v, u8* r, u8* g, u8* b) {
    const int cb = int(u) - 128, cr = int(v) - 128;
    *r = u8(std::clamp(int(y) + ((91881 * cr + 32768) >> 16), 0, 255));
    *g = u8(std::clamp(int(y) + ((-22554 * cb - 46802 * cr + 32768) >> 16), 0, 255));
    *b = u8(std::clamp(int(y) + ((116130 * cb + 32768) >> 16), 0, 255));
}

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
    GX_RECORD("GXSetDispCopySrc(%u, %u, %u, %u)", left, top, wd, ht);
    State& s = S();
    s.copySrc[0] = left, s.copySrc[1] = top, s.copySrc[2] = wd, s.copySrc[3] = ht;
}

static u32 CopyLines(u32 srcHeight, u32 step) {
    if (srcHeight == 0) return 0;
    return ((srcHeight - 1) * 256) / step + 1;
}

u32 GXSetDispCopyYScale(f32 vscale) {
    State& s = S();
    // Source lines per destination line in 8.8 fixed point; scales below 1 are not supported.
    const f32 clamped = std::clamp(vscale, 1.0f, 256.0f);
    s.yScaleStep = std::max<u32>(1, u32(256.0f / clamped + 0.5f));
    const u32 lines = CopyLines(s.copySrc[3], s.yScaleStep);
    GX_RECORD("GXSetDispCopyYScale(%g) = %u", vscale, lines);
    return lines;
}

void GXSetDispCopyDst(u16 wd, u16 ht) {
    GX_RECORD("GXSetDispCopyDst(%u, %u)", wd, ht);
    S().copyDstWidth = wd;
    S().copyDstHeight = ht;
}

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]) {
    (void)samplePattern;
    GX_RECORD("GXSetCopyFilter(%u, %u)", aa, vf);
    State& s = S();
    s.vfEnable = vf && vfilter;
    if (vfilter)
        for (int i = 0; i < 7; ++i) s.vfilter[i] = vfilter[i];
}

void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio) {
    GX_RECORD("GXSetFieldMode(%u, %u)", fieldMode, halfAspectRatio);
    S().fieldMode = fieldMode;
    S().halfAspect = halfAspectRatio;
}

void GXSetCopyClear(GXColor clearColor, u32 clearZ) {
    GX_RECORD("GXSetCopyClear(%u, %u, %u, %u, 0x%06X)", clearColor.r, clearColor.g, clearColor.b, clearColor.a,
              clearZ & 0xFFFFFF);
    S().copyClear = clearColor;
    S().copyClearZ = clearZ & 0x00FFFFFF;
}

void GXCopyDisp(void* dest, GXBool clear) {
    GX_RECORD("GXCopyDisp(%u)", clear);
    State& s = S();
    const u32 left = std::min<u32>(s.copySrc[0], EfbWidth()), top = std::min<u32>(s.copySrc[1], EfbHeight());
    const u32 width = std::min<u32>(s.copySrc[2], EfbWidth() - left);
    const u32 height = std::min<u32>(s.copySrc[3], EfbHeight() - top);
    const u32 outWidth = std::min<u32>(width, s.copyDstWidth) & ~1u;
    const u32 lines = CopyLines(height, s.yScaleStep);
    u8* out = static_cast<u8*>(dest);
    std::vector<u32> line(width);
    for (u32 j = 0; dest && j < lines && height; ++j) {
        const u32 sy = top + std::min<u32>(((2 * j + 1) * s.yScaleStep) >> 9, height - 1);  // line centres
        for (u32 x = 0; x < outWidth; ++x) {
            if (!s.vfEnable) {
                line[x] = s.efbColor[size_t(sy) * EfbWidth() + left + x];
                continue;
            }
            u32 acc[3] = {0, 0, 0};
            for (int k = 0; k < 7; ++k) {
                const int yy = std::clamp(int(sy) + k - 3, int(top), int(top + height - 1));
                const u32 c = s.efbColor[size_t(yy) * EfbWidth() + left + x];
                acc[0] += (c >> 24) * s.vfilter[k];
                acc[1] += ((c >> 16) & 255) * s.vfilter[k];
                acc[2] += ((c >> 8) & 255) * s.vfilter[k];
            }
            const u32 r = std::min<u32>(255, (acc[0] + 32) >> 6), g = std::min<u32>(255, (acc[1] + 32) >> 6);
            const u32 b = std::min<u32>(255, (acc[2] + 32) >> 6);
            line[x] = (r << 24) | (g << 16) | (b << 8);
        }
        u8* row = out + size_t(j) * s.copyDstWidth * 2;
        for (u32 x = 0; x < outWidth; x += 2) {
            const u32 c0 = line[x], c1 = line[x + 1];
            const int r0 = c0 >> 24, g0 = (c0 >> 16) & 255, b0 = (c0 >> 8) & 255;
            const int r1 = c1 >> 24, g1 = (c1 >> 16) & 255, b1 = (c1 >> 8) & 255;
            const int y0 = (19595 * r0 + 38470 * g0 + 7471 * b0 + 32768) >> 16;
            const int y1 = (19595 * r1 + 38470 * g1 + 7471 * b1 + 32768) >> 16;
            // Chroma of the pair: the mean of both pixels' chroma, rounded once.
            const int cb = (-11059 * (r0 + r1) - 21709 * (g0 + g1) + 32768 * (b0 + b1) + (256 << 16) + 65536) >> 17;
            const int cr = (32768 * (r0 + r1) - 27439 * (g0 + g1) - 5329 * (b0 + b1) + (256 << 16) + 65536) >> 17;
            row[x * 2 + 0] = u8(y0);
            row[x * 2 + 1] = u8(std::min(cb, 255));
            row[x * 2 + 2] = u8(y1);
            row[x * 2 + 3] = u8(std::min(cr, 255));
        }
    }
    if (clear) ClearRect(left, top, width, height);
}
