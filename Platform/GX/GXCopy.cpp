// The display copy: embedded frame buffer to a YUV 4:2:2 external frame buffer, and its clear.
#include <algorithm>
#include <atomic>
#include <thread>

#include "Platform/GX/GXState.h"

// The lanes are passed between inlined helpers only; the ABI note about wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gx {
namespace {
struct Fill {
    u32 left, top, width, height, colour, depth;
    bool depthToo;
    u32 take;  // the bits of the colour cleared; the others are kept (RGBA6 only), all for a plain clear
};
// n words of value v from p: 16 words a store (the compiler writes such a fill a word at a time,
// and a clear is two such fills a row).
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void FillWords(u32* p, u32 n, u32 v) {
    typedef u32 Words __attribute__((vector_size(64)));
    const Words w = Words{} + v;
    u32 i = 0;
    for (; i + 16 <= n; i += 16) __builtin_memcpy(p + i, &w, sizeof w);
    for (; i < n; ++i) p[i] = v;
}

// n words from p with the bits `take` set to those of v and the others quantised again (RGBA6: the
// kept channels stay as they are), 16 words a step.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void TakeWords(u32* p, u32 n, u32 v, u32 take) {
    typedef u32 Words __attribute__((vector_size(64)));
    const Words set = Words{} + (v & take), keep = Words{} + ~take;
    u32 i = 0;
    for (; i + 16 <= n; i += 16) {
        Words o;
        __builtin_memcpy(&o, p + i, sizeof o);
        const Words q = (o & 0xFCFCFCFCu) | ((o >> 6) & 0x03030303u);
        const Words w = set | (q & keep);
        __builtin_memcpy(p + i, &w, sizeof w);
    }
    for (; i < n; ++i) {
        const u32 o = p[i];
        const u32 q = (o & 0xFCFCFCFCu) | ((o >> 6) & 0x03030303u);
        p[i] = (v & take) | (q & ~take);
    }
}

// Row j of a clear: its colour and its depth (when the clear writes depth), as asked.
void FillRow(const Fill& f, u32 j, bool colour, bool depth) {
    State& s = S();
    const size_t row = size_t(f.top + j) * EfbWidth() + f.left;
    if (colour) {
        if (f.take == 0xFFFFFFFFu) {
            FillWords(s.efbColor.data() + row, f.width, f.colour);
        } else {
            // Cleared channels take the quantised clear value, kept ones are quantised again
            // (which leaves stored values as they are).
            TakeWords(s.efbColor.data() + row, f.width, f.colour, f.take);
        }
    }
    if (depth && f.depthToo) FillWords(s.efbZ.data() + row, f.width, f.depth);
}
// The rows of a clear that belong to one drawing thread (blocks of 8 rows dealt in turn).
void FillRows(int thread, int threads, void* user) {
    const Fill& f = *static_cast<const Fill*>(user);
    for (u32 j = 0; j < f.height; ++j) {
        if (threads > 1 && int((j >> 3) % u32(threads)) != thread) continue;
        FillRow(f, j, true, true);
    }
}
}  // namespace

// Clears a rectangle of the embedded buffer with the copy-clear colour and depth, under the
// colour, alpha and depth update masks.
namespace {
// The clear of a rectangle as row fills shared by the drawing threads, when the update masks allow
// it: every channel written (every displayed frame), or some kept in the RGBA6 format.
bool RowFill(u32 left, u32 top, u32 width, u32 height, Fill& fill) {
    const State& s = S();
    const GXColor c = s.copyClear;
    if (s.colorUpdate && s.alphaUpdate) {
        fill = {left, top, width, height, PackColor(c.r, c.g, c.b, c.a), s.copyClearZ, s.zUpdate, 0xFFFFFFFFu};
        return true;
    }
    if (s.pixelFmt == GX_PF_RGBA6_Z24) {
        const u32 take = (s.colorUpdate ? 0xFFFFFF00u : 0u) | (s.alphaUpdate ? 0xFFu : 0u);
        fill = {left, top, width, height, PackColor(c.r, c.g, c.b, c.a), s.copyClearZ, s.zUpdate, take};
        return true;
    }
    return false;
}
}  // namespace

void ClearRect(u32 left, u32 top, u32 width, u32 height) {
    FlushDraws();
    State& s = S();
    const GXColor c = s.copyClear;
    Fill fill;
    if (RowFill(left, top, width, height, fill)) {
        if (width && height) RunOnThreads(FillRows, &fill);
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

namespace {
struct DispCopy {
    u8* dest;
    u32 left, top, width, height, outWidth, lines;
};

typedef s32 CopyLanes __attribute__((vector_size(32)));
constexpr int kCopyLanes = 8;

// Pairs: two channels share a lane's multiply and sum (see CopyRow).
template <bool Pairs>
__attribute__((always_inline)) inline void CopyRowWith(const u32* const* rows, const u32* weights, int taps,
                                                       u32 outWidth, u8* row) {
    const bool pairs = Pairs;
    typedef u32 PairLanes __attribute__((vector_size(32)));
    PairLanes w[7];
    if constexpr (Pairs)
        for (int t = 0; t < taps && t < 7; ++t) w[t] = PairLanes{} + weights[t];
    for (u32 x0 = 0; x0 < outWidth; x0 += kCopyLanes) {
        const u32 count = std::min<u32>(kCopyLanes, outWidth - x0);
        CopyLanes r, g, b;
        if constexpr (pairs) {
            // Two channels a lane: red in the high half and blue in the low one, green in the high
            // half (alpha, below it, is dropped). Each half's sum is at most 255 x 256 + 32, so
            // the halves never carry into each other, and the steps are each channel's own.
            PairLanes accRB = PairLanes{}, accGA = PairLanes{};
            auto tap = [&](int t) {
                PairLanes c;
                if (count == kCopyLanes) {
                    __builtin_memcpy(&c, rows[t] + x0, sizeof c);
                } else {
                    c = PairLanes{};
                    for (u32 l = 0; l < count; ++l) c[l] = rows[t][x0 + l];
                }
                accRB += ((c >> 8) & 0x00FF00FFu) * w[t], accGA += (c & 0x00FF0000u) * w[t];
            };
            if (taps == 3) {
                // The usual display filter: three rows.
                tap(0), tap(1), tap(2);
            } else {
                for (int t = 0; t < taps; ++t) tap(t);
            }
            const PairLanes bias = PairLanes{} + ((32u << 16) | 32u);
            accRB += bias, accGA += bias;
            const CopyLanes top = CopyLanes{} + 255;
            r = CopyLanes(accRB >> 22), b = CopyLanes((accRB & 0xFFFFu) >> 6), g = CopyLanes(accGA >> 22);
            r = r > top ? top : r, g = g > top ? top : g, b = b > top ? top : b;
        } else {
            // Three accumulators in registers (an array of them would be cleared through memory).
            CopyLanes accR = CopyLanes{}, accG = CopyLanes{}, accB = CopyLanes{};
            for (int t = 0; t < taps; ++t) {
                CopyLanes c = CopyLanes{};
                if (count == kCopyLanes) __builtin_memcpy(&c, rows[t] + x0, sizeof c);
                else
                    for (u32 l = 0; l < count; ++l) c[l] = s32(rows[t][x0 + l]);
                const s32 w = s32(weights[t]);
                accR += ((c >> 24) & 255) * w, accG += ((c >> 16) & 255) * w, accB += ((c >> 8) & 255) * w;
            }
            auto channel = [](CopyLanes acc) {
                const CopyLanes v = (acc + 32) >> 6;
                return v > 255 ? CopyLanes{} + 255 : v;
            };
            r = channel(accR), g = channel(accG), b = channel(accB);
        }
        const CopyLanes y = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
        // Chroma of each pair (the mean of both pixels' chroma, rounded once): blue difference on the
        // pair's first pixel, red difference on its second.
        const CopyLanes swap = {1, 0, 3, 2, 5, 4, 7, 6};
        const CopyLanes r2 = r + __builtin_shuffle(r, swap), g2 = g + __builtin_shuffle(g, swap);
        const CopyLanes b2 = b + __builtin_shuffle(b, swap);
        const CopyLanes cb = (-11059 * r2 - 21709 * g2 + 32768 * b2 + (256 << 16) + 65536) >> 17;
        const CopyLanes cr = (32768 * r2 - 27439 * g2 - 5329 * b2 + (256 << 16) + 65536) >> 17;
        const CopyLanes even = {-1, 0, -1, 0, -1, 0, -1, 0};
        CopyLanes c = (cb & even) | (cr & ~even);
        c = c < 255 ? c : CopyLanes{} + 255;
        // Each pixel's two bytes: its luma, then the pair's chroma byte.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (count == kCopyLanes) {
            typedef u16 Words __attribute__((vector_size(2 * kCopyLanes)));
            const Words words = __builtin_convertvector(y | (c << 8), Words);
            __builtin_memcpy(row + x0 * 2, &words, sizeof words);
            continue;
        }
#endif
        for (u32 l = 0; l < count; ++l) {
            row[(x0 + l) * 2] = u8(y[l]);
            row[(x0 + l) * 2 + 1] = u8(c[l]);
        }
    }
}

// One output row: the filter's taps (rows and weights; a row of weight 64 without the filter),
// then the conversion. Eight pixels at a time, the same integer steps as a pixel at a time.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void CopyRow(const u32* const* rows, const u32* weights, int taps,
                                                               u32 outWidth, u8* row) {
    // With several taps whose weights sum to at most 256 (a display filter's sum to 64), two
    // channels share a lane's multiply and sum (a single row is no faster that way).
    u32 weightSum = 0;
    for (int t = 0; t < taps; ++t) weightSum += weights[t];
    if (taps > 1 && weightSum <= 256) CopyRowWith<true>(rows, weights, taps, outWidth, row);
    else CopyRowWith<false>(rows, weights, taps, outWidth, row);
}

// Output row j of the display copy: the filter's taps (rows and weights), then the conversion.
void CopyDispRow(const DispCopy& c, u32 j) {
    const State& s = S();
    const u32 left = c.left, top = c.top, height = c.height;
    const u32* efb = s.efbColor.data();
    const size_t stride = EfbWidth();
    // Every displayed frame goes through here: the filter's zero taps are skipped.
    const u32* rows[7];
    u32 weights[7];
    const u32 sy = top + std::min<u32>(((2 * j + 1) * s.yScaleStep) >> 9, height - 1);  // line centres
    int taps = 0;
    if (s.vfEnable) {
        for (int k = 0; k < 7; ++k) {
            if (!s.vfilter[k]) continue;
            const int yy = std::clamp(int(sy) + k - 3, int(top), int(top + height - 1));
            rows[taps] = efb + size_t(yy) * stride + left;
            weights[taps++] = s.vfilter[k];
        }
    } else {
        // Unfiltered: the line itself at weight 64, which gives each channel back unchanged.
        rows[0] = efb + size_t(sy) * stride + left;
        weights[0] = 64;
        taps = 1;
    }
    CopyRow(rows, weights, taps, c.outWidth, c.dest + size_t(j) * s.copyDstWidth * 2);
}

// The output rows j of one thread (blocks of 8 rows dealt in turn).
void CopyDispRows(int thread, int threads, void* user) {
    const DispCopy& c = *static_cast<const DispCopy*>(user);
    for (u32 j = 0; j < c.lines; ++j) {
        if (threads > 1 && int((j >> 3) % u32(threads)) != thread) continue;
        CopyDispRow(c, j);
    }
}

// The display copy and the clear after it in one pass, for a copy of one source line per output
// line: output row j reads the source rows j - reach .. j + reach (the filter's furthest tap), so
// a source row whose readers all lie in its own block of 8 is cleared as soon as that block is
// copied, while it is still in the cache; the rows at the blocks' edges wait until every thread
// has copied.
// The blocks are claimed one at a time (a thread on a slower or busier core takes fewer).
struct CopyClear {
    DispCopy copy;
    Fill fill;
    u32 reach;
    alignas(64) std::atomic<u32> next{0};  // the next block to claim
    alignas(64) std::atomic<int> copied{0};
};
void CopyThenClearRows(int thread, int threads, void* user) {
    (void)thread;
    CopyClear& cc = *static_cast<CopyClear*>(user);
    const u32 lines = cc.copy.lines, reach = cc.reach;
    // Whether source row r is read only by output rows of its own block.
    auto inner = [&](u32 r) {
        const u32 b = r >> 3, firstReader = r > reach ? r - reach : 0;
        const u32 lastReader = std::min(r + reach, lines - 1);
        return (firstReader >> 3) == b && (lastReader >> 3) == b;
    };
    const u32 blocks = (lines + 7) / 8;
    bool claimed[(GX_EFB_MAX_HEIGHT + 7) / 8] = {};
    for (;;) {
        const u32 b = cc.next.fetch_add(1, std::memory_order_relaxed);
        if (b >= blocks) break;
        claimed[b] = true;
        const u32 end = std::min(b * 8 + 8, lines);
        for (u32 j = b * 8; j < end; ++j) CopyDispRow(cc.copy, j);
        for (u32 r = b * 8; r < end; ++r) FillRow(cc.fill, r, inner(r), true);
    }
    if (threads > 1) {
        cc.copied.fetch_add(1, std::memory_order_acq_rel);
        for (int spins = 0; cc.copied.load(std::memory_order_acquire) < threads; ++spins) {
            if (spins < 4096) __builtin_ia32_pause();
            else std::this_thread::yield();
        }
    }
    for (u32 b = 0; b < blocks; ++b) {
        if (!claimed[b]) continue;
        const u32 end = std::min(b * 8 + 8, lines);
        for (u32 r = b * 8; r < end; ++r)
            if (!inner(r)) FillRow(cc.fill, r, true, false);
    }
}
}  // namespace

void GXCopyDisp(void* dest, GXBool clear) {
    GX_RECORD("GXCopyDisp(%u)", clear);
    FlushDraws();
    if (!RasterOn()) return;
    State& s = S();
    const u32 left = std::min<u32>(s.copySrc[0], EfbWidth()), top = std::min<u32>(s.copySrc[1], EfbHeight());
    const u32 width = std::min<u32>(s.copySrc[2], EfbWidth() - left);
    const u32 height = std::min<u32>(s.copySrc[3], EfbHeight() - top);
    DispCopy copy;
    copy.dest = static_cast<u8*>(dest);
    copy.left = left, copy.top = top, copy.width = width, copy.height = height;
    copy.outWidth = std::min<u32>(width, s.copyDstWidth) & ~1u;
    copy.lines = CopyLines(height, s.yScaleStep);
    // Rows are independent: the drawing threads share them.
    if (dest && height && clear && width && s.yScaleStep == 256 && copy.lines == height) {
        CopyClear both;
        if (RowFill(left, top, width, height, both.fill)) {
            both.copy = copy;
            both.reach = 0;
            for (int k = 0; k < 7 && s.vfEnable; ++k)
                if (s.vfilter[k]) both.reach = std::max<u32>(both.reach, u32(k < 3 ? 3 - k : k - 3));
            RunOnThreads(CopyThenClearRows, &both);
            return;
        }
    }
    if (dest && height) RunOnThreads(CopyDispRows, &copy);
    if (clear) ClearRect(left, top, width, height);
}
