// Clipping, rasterisation and the pixel engine.
//
// Triangles are clipped in clip space (Sutherland-Hodgman against the frustum, or only against
// w > 0 with clipping off), culled by the sign of their screen area (clockwise on the screen is
// front facing), then scanned with fixed-point edge functions at 1/16 pixel and the top-left fill
// rule over the scissor box. Depth is interpolated linearly on the screen, the other attributes
// perspective-correct. Every step is integer or IEEE single/double arithmetic without contraction,
// so the bytes written are the same on every machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/GX/GXStageTimes.h"
#include "Platform/GX/GXState.h"

// The lanes are passed between inlined helpers only; the ABI note about wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gx {
namespace {

constexpr f32 kMinW = 1e-6f;
constexpr s64 kSub = 16;          // sub-pixel steps per pixel
constexpr f32 kMaxScreen = 8192;  // screen coordinates are clamped to +/- this before snapping

struct ScreenVertex {
    f32 x, y, z;  // pixels, pixels, depth in 0..0xFFFFFF
    f32 invW;
    f32 var[kVaryings];  // attributes multiplied by invW
};

f32 PlaneDist(int plane, const ClipVertex& v) {
    switch (plane) {
    case 0: return v.clip[3] + v.clip[0];
    case 1: return v.clip[3] - v.clip[0];
    case 2: return v.clip[3] + v.clip[1];
    case 3: return v.clip[3] - v.clip[1];
    case 4: return v.clip[3] + v.clip[2];  // near: z >= -w
    case 5: return -v.clip[2];             // far: z <= 0
    default: return v.clip[3] - kMinW;
    }
}

s64 FloorDiv(s64 a, s64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
s64 CeilDiv(s64 a, s64 b) { return -FloorDiv(-a, b); }
// floor(a / b) for b > 0 through a double division (a 64-bit integer division costs several times
// more, and each row solves three) corrected by one exact integer step: |a| and b stay far below
// 2^53, so the rounded quotient is off by at most one.
inline s64 FloorDivPositive(s64 a, s64 b) {
    // Truncation then a step down for negative quotients: floor without a library call.
    const f64 d = f64(a) / f64(b);
    s64 q = s64(d);
    if (f64(q) > d) --q;
    if (q * b > a) --q;
    else if ((q + 1) * b <= a) ++q;
    return q;
}

int FirstPlane() { return S().clipMode == GX_CLIP_ENABLE ? 0 : 6; }

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, f32 t, int nvar) {
    ClipVertex r;
    for (int i = 0; i < 4; ++i) r.clip[i] = a.clip[i] + t * (b.clip[i] - a.clip[i]);
    for (int i = 0; i < nvar; ++i) r.var[i] = a.var[i] + t * (b.var[i] - a.var[i]);
    return r;
}

bool Inside(const ClipVertex& v) {
    for (int p = FirstPlane(); p <= 6; ++p)
        if (PlaneDist(p, v) < 0) return false;
    return true;
}

// Clips a convex polygon in place; answers the new vertex count.
int ClipPolygon(ClipVertex* poly, int n, int nvar) {
    ClipVertex tmp[16];
    for (int p = FirstPlane(); p <= 6 && n > 0; ++p) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % n];
            const f32 da = PlaneDist(p, a), db = PlaneDist(p, b);
            if (da >= 0) tmp[m++] = a;
            if ((da >= 0) != (db >= 0) && m < 16) tmp[m++] = Lerp(a, b, da / (da - db), nvar);
        }
        n = std::min(m, 15);
        std::copy(tmp, tmp + n, poly);
    }
    return n;
}

ScreenVertex ToScreen(const ClipVertex& v, int nvar) {
    const State& s = S();
    ScreenVertex o;
    const f32 w = std::max(v.clip[3], kMinW);
    o.invW = 1.0f / w;
    const f32 nx = v.clip[0] * o.invW, ny = v.clip[1] * o.invW, nz = v.clip[2] * o.invW;
    o.x = std::clamp(s.vp[0] + s.vp[2] * (nx + 1.0f) * 0.5f, -kMaxScreen, kMaxScreen);
    o.y = std::clamp(s.vp[1] + s.vp[3] * (1.0f - ny) * 0.5f, -kMaxScreen, kMaxScreen);
    f32 d = (1.0f + nz) * s.zScale + s.zOffset;
    d = std::clamp(d, 0.0f, 1.0f);
    d = std::clamp(s.vp[4] + d * (s.vp[5] - s.vp[4]), 0.0f, 1.0f);
    o.z = d * 16777215.0f;
    for (int i = 0; i < nvar; ++i) o.var[i] = v.var[i] * o.invW;
    return o;
}

__attribute__((always_inline)) inline bool Compare(u32 func, u32 a, u32 b) {
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    default: return true;
    }
}

u32 Factor(u32 f, bool forSrc, const u32* src, const u32* dst, int ch) {
    switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return forSrc ? dst[ch] : src[ch];
    case GX_BL_INVSRCCLR: return 255 - (forSrc ? dst[ch] : src[ch]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
    }
}

// The logic operations, for one pixel's word or for a batch's lanes.
template <class T>
__attribute__((always_inline)) inline T LogicOf(u32 op, T s, T d) {
    switch (op) {
    case GX_LO_CLEAR: return T{};
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    default: return T{} + 0xFF;
    }
}

u32 Logic(u32 op, u32 s, u32 d) { return LogicOf<u32>(op, s, d); }

// What one drawing thread gathers while it draws: merged into the state after each flush. A cache
// line each, so that the threads' counts never share one.
struct alignas(64) ThreadTally {
    u64 pixels = 0;
    u32 bbox[4] = {1023, 1023, 0, 0};
};

inline u32 Pack(const RasterState& r, u32 cr, u32 cg, u32 cb, u32 ca) {
    if (r.pixelFmt == GX_PF_RGBA6_Z24) {
        cr = Quantise6(cr), cg = Quantise6(cg), cb = Quantise6(cb), ca = Quantise6(ca);
    } else if (r.pixelFmt == GX_PF_RGB565_Z16) {
        cr = (cr & 0xF8) | (cr >> 5), cg = (cg & 0xFC) | (cg >> 6), cb = (cb & 0xF8) | (cb >> 5), ca = 255;
    } else {
        ca = 255;  // RGB8 keeps no alpha
    }
    return (cr << 24) | (cg << 16) | (cb << 8) | ca;
}

// One fragment through depth, alpha compare, blending and the update masks.
// Answers whether the fragment reached the buffer; the tally counts it when given.
__attribute__((always_inline)) inline bool WritePixel(const RasterState& s, u32* efbColor, u32* efbZ, ThreadTally* tally,
                                                      u32 x, u32 y, u32 z, const u8 rgba[4]) {
    const size_t i = size_t(y) * EfbWidth() + x;
    if (s.zEnable && s.zBeforeTex) {
        if (!Compare(s.zFunc, z, efbZ[i])) return false;
        if (s.zUpdate) efbZ[i] = z;
    }
    if (!s.alphaPass[rgba[3]]) return false;
    if (s.zEnable && !s.zBeforeTex) {
        if (!Compare(s.zFunc, z, efbZ[i])) return false;
        if (s.zUpdate) efbZ[i] = z;
    }
    if (tally) {
        tally->bbox[0] = std::min(tally->bbox[0], x), tally->bbox[1] = std::min(tally->bbox[1], y);
        tally->bbox[2] = std::max(tally->bbox[2], x), tally->bbox[3] = std::max(tally->bbox[3], y);
        ++tally->pixels;
    }
    if (s.blendMode == GX_BM_NONE && s.colorUpdate && s.alphaUpdate) {
        efbColor[i] = Pack(s, rgba[0], rgba[1], rgba[2], s.dstAlphaEnable ? s.dstAlpha : rgba[3]);
        return true;
    }
    const u32 old = efbColor[i];
    const u32 dst[4] = {old >> 24, (old >> 16) & 255, (old >> 8) & 255, old & 255};
    const u32 src[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    if (s.blendMode == GX_BM_BLEND && s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA &&
        s.colorUpdate && FastPaths()) {
        // The usual alpha blend, without the factor switches: (src x a + dst x (255 - a) + 127) / 255,
        // where the numerator is at most 255 x 255 + 127 and (n + 1 + (n >> 8)) >> 8 is n / 255.
        const u32 sa = src[3], ia = 255 - sa;
        auto mix = [&](u32 sc, u32 dc) {
            const u32 n = sc * sa + dc * ia + 127;
            return (n + 1 + (n >> 8)) >> 8;
        };
        const u32 a = s.alphaUpdate ? (s.dstAlphaEnable ? s.dstAlpha : mix(sa, dst[3])) : dst[3];
        efbColor[i] = Pack(s, mix(src[0], dst[0]), mix(src[1], dst[1]), mix(src[2], dst[2]), a);
        return true;
    }
    u32 out[4];
    for (int c = 0; c < 4; ++c) {
        switch (s.blendMode) {
        case GX_BM_BLEND: {
            // Alpha-only writes count in destination alpha (shadow volumes): there a source factor
            // of source alpha adds the source alpha once, unweighted, so that a pass adding a step
            // and a pass subtracting it (GX_BM_SUBTRACT) cancel exactly.
            const bool counting = c == 3 && !s.colorUpdate && s.blendSrc == GX_BL_SRCALPHA;
            const u32 fs = counting ? 255 : Factor(s.blendSrc, true, src, dst, c);
            const u32 v = src[c] * fs + dst[c] * Factor(s.blendDst, false, src, dst, c);
            out[c] = std::min<u32>(255, (v + 127) / 255);
            break;
        }
        case GX_BM_SUBTRACT: out[c] = dst[c] > src[c] ? dst[c] - src[c] : 0; break;
        case GX_BM_LOGIC: out[c] = Logic(s.logicOp, src[c], dst[c]) & 255; break;
        default: out[c] = src[c]; break;
        }
    }
    u32 r = dst[0], g = dst[1], b = dst[2], a = dst[3];
    if (s.colorUpdate) r = out[0], g = out[1], b = out[2];
    if (s.alphaUpdate) a = s.dstAlphaEnable ? s.dstAlpha : out[3];
    efbColor[i] = Pack(s, r, g, b, a);
    return true;
}

// How a triangle's fragments go through the pixel engine on lanes, chosen once from its state.
struct WritePlan {
    bool zTest;    // the depth test runs at the write (it did not run before shading)
    bool zWrite;   // the depth is stored
    bool zFirst;   // ... before the alpha test (every fragment here passed the early test)
    bool alphaAlways;
    // The alpha values that pass are the run alphaLo .. alphaHi (empty when alphaLo > alphaHi): the
    // test is then two compares on all lanes instead of a table look-up a lane.
    bool alphaRun;
    u32 alphaLo, alphaHi;
    bool needDst;  // the stored colour takes part (blending, or a channel kept)
    bool replace;  // the shaded colour replaces the stored one whole (no blending, both masks on)
};

WritePlan MakeWritePlan(const RasterState& s) {
    WritePlan p;
    p.zTest = s.zEnable && !s.earlyZ;
    p.zWrite = s.zEnable && s.zUpdate;
    p.zFirst = s.zEnable && s.zBeforeTex;
    p.alphaAlways = true;
    for (int a = 0; a < 256; ++a) p.alphaAlways = p.alphaAlways && s.alphaPass[a];
    int first = 256, last = -1;
    for (int a = 0; a < 256; ++a)
        if (s.alphaPass[a]) first = std::min(first, a), last = a;
    p.alphaRun = true;
    for (int a = first; a <= last; ++a) p.alphaRun = p.alphaRun && s.alphaPass[a];
    p.alphaLo = first <= last ? u32(first) : 1u, p.alphaHi = first <= last ? u32(last) : 0u;
    p.needDst = s.blendMode != GX_BM_NONE || !s.colorUpdate || !s.alphaUpdate;
    p.replace = s.blendMode == GX_BM_NONE && s.colorUpdate && s.alphaUpdate && !s.dstAlphaEnable;
    return p;
}

typedef u32 WordLanes __attribute__((vector_size(4 * kShadeLanes)));
typedef s32 MaskLanes __attribute__((vector_size(4 * kShadeLanes)));

__attribute__((always_inline)) inline WordLanes LaneFactor(u32 f, bool forSrc, const WordLanes* src,
                                                           const WordLanes* dst, int ch) {
    switch (f) {
    case GX_BL_ZERO: return WordLanes{};
    case GX_BL_ONE: return WordLanes{} + 255;
    case GX_BL_SRCCLR: return forSrc ? dst[ch] : src[ch];
    case GX_BL_INVSRCCLR: return 255 - (forSrc ? dst[ch] : src[ch]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
    }
}

__attribute__((always_inline)) inline WordLanes LaneLogic(u32 op, WordLanes s, WordLanes d) {
    return LogicOf<WordLanes>(op, s, d);
}

// The blended colour of a batch's lanes that passed (done), packed 0xRRGGBBAA in the pixel
// format: WritePixel's steps for each lane.
__attribute__((always_inline)) inline WordLanes Blend(const RasterState& s, const WritePlan& p, const WordLanes* src,
                                                      MaskLanes done, bool dense, const u32* colorRow, WordLanes idx,
                                                      const u32* efbColor) {
    WordLanes old = WordLanes{};
    if (p.needDst) {
        if (dense) __builtin_memcpy(&old, colorRow, sizeof old);
        else
            for (int l = 0; l < kShadeLanes; ++l) old[l] = done[l] ? efbColor[idx[l]] : 0;
    }
    const WordLanes dst[4] = {old >> 24, (old >> 16) & 255, (old >> 8) & 255, old & 255};
    WordLanes out[4];
    switch (s.blendMode) {
    case GX_BM_BLEND:
        if (s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA && s.colorUpdate) {
            // (src x a + dst x (255 - a) + 127) / 255 with the numerator at most 255 x 255 + 127.
            const WordLanes ia = 255 - src[3];
            for (int c = 0; c < 4; ++c) {
                const WordLanes v = src[c] * src[3] + dst[c] * ia + 127;
                out[c] = (v + 1 + (v >> 8)) >> 8;
            }
            break;
        }
        for (int c = 0; c < 4; ++c) {
            // Alpha-only writes count in destination alpha (see WritePixel).
            const bool counting = c == 3 && !s.colorUpdate && s.blendSrc == GX_BL_SRCALPHA;
            const WordLanes fs = counting ? WordLanes{} + 255 : LaneFactor(s.blendSrc, true, src, dst, c);
            const WordLanes v = src[c] * fs + dst[c] * LaneFactor(s.blendDst, false, src, dst, c);
            const WordLanes q = (v + 127) / 255;
            out[c] = q > 255 ? WordLanes{} + 255 : q;
        }
        break;
    case GX_BM_SUBTRACT:
        for (int c = 0; c < 4; ++c) out[c] = dst[c] > src[c] ? dst[c] - src[c] : WordLanes{};
        break;
    case GX_BM_LOGIC:
        for (int c = 0; c < 4; ++c) out[c] = LaneLogic(s.logicOp, src[c], dst[c]) & 255;
        break;
    default:
        for (int c = 0; c < 4; ++c) out[c] = src[c];
        break;
    }
    WordLanes r = dst[0], g = dst[1], bl = dst[2], a = dst[3];
    if (s.colorUpdate) r = out[0], g = out[1], bl = out[2];
    if (s.alphaUpdate) a = s.dstAlphaEnable ? WordLanes{} + s.dstAlpha : out[3];
    if (s.pixelFmt == GX_PF_RGBA6_Z24) {
        r = (r & 0xFC) | (r >> 6), g = (g & 0xFC) | (g >> 6), bl = (bl & 0xFC) | (bl >> 6), a = (a & 0xFC) | (a >> 6);
    } else if (s.pixelFmt == GX_PF_RGB565_Z16) {
        r = (r & 0xF8) | (r >> 5), g = (g & 0xFC) | (g >> 6), bl = (bl & 0xF8) | (bl >> 5), a = WordLanes{} + 255;
    } else {
        a = WordLanes{} + 255;
    }
    return (r << 24) | (g << 16) | (bl << 8) | a;
}

// A shaded batch (distinct pixels at buffer offsets idx, depths zs) through the depth and alpha
// tests, blending and the update masks, all lanes at once: WritePixel's integer steps for each lane.
// Answers the lanes that reached the buffer.
__attribute__((always_inline)) inline MaskLanes WriteFragments(const WritePlan& p, const RasterState& s,
                                                               const FragmentBatch& b, const u32* zs, WordLanes idx,
                                                               u32* efbColor, u32* efbZ) {
    const int n = b.count;
    // Eight lanes at consecutive offsets are one vector in memory.
    const bool dense = n == kShadeLanes && idx[kShadeLanes - 1] - idx[0] == kShadeLanes - 1;
    u32* const colorRow = efbColor + idx[0];
    u32* const zRow = efbZ + idx[0];
    WordLanes z, words;
    __builtin_memcpy(&z, zs, sizeof z);
    __builtin_memcpy(&words, b.out, sizeof words);  // byte i of lane l: channel i
    const WordLanes src[4] = {words & 255, (words >> 8) & 255, (words >> 16) & 255, words >> 24};
    const MaskLanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const MaskLanes pass = lane < n;
    MaskLanes zPass = pass;
    if (p.zTest) {
        WordLanes stored;
        if (dense) __builtin_memcpy(&stored, zRow, sizeof stored);
        else
            for (int l = 0; l < kShadeLanes; ++l) stored[l] = l < n ? efbZ[idx[l]] : 0;
        switch (s.zFunc) {
        case GX_NEVER: zPass = MaskLanes{}; break;
        case GX_LESS: zPass &= z < stored; break;
        case GX_EQUAL: zPass &= z == stored; break;
        case GX_LEQUAL: zPass &= z <= stored; break;
        case GX_GREATER: zPass &= z > stored; break;
        case GX_NEQUAL: zPass &= z != stored; break;
        case GX_GEQUAL: zPass &= z >= stored; break;
        default: break;
        }
    }
    MaskLanes alphaPass = pass;
    if (!p.alphaAlways && p.alphaRun) {
        const WordLanes alpha = words >> 24;
        alphaPass &= (alpha >= p.alphaLo) & (alpha <= p.alphaHi);
    } else if (!p.alphaAlways) {
        // The compare's table for each lane's alpha, gathered as bits (lanes filled one by one
        // through memory would stall the vector read after them).
        u32 bits = 0;
        for (int l = 0; l < kShadeLanes; ++l) bits |= u32(s.alphaPass[b.out[l][3]]) << l;
        alphaPass &= MaskLanes{} - (((MaskLanes{} + s32(bits)) >> lane) & 1);
    }
    // The depth goes in before the alpha test when the test comes first, else with the colour.
    const MaskLanes done = zPass & alphaPass;
    auto every = [&](MaskLanes m) { return __builtin_memcmp(&m, &pass, sizeof m) == 0; };
    if (p.zWrite) {
        const MaskLanes zStore = p.zFirst ? zPass : done;
        if (every(zStore)) {
            if (dense) __builtin_memcpy(zRow, &z, sizeof z);
            else if (n == kShadeLanes)
                for (int l = 0; l < kShadeLanes; ++l) efbZ[idx[l]] = z[l];
            else
                for (int l = 0; l < n; ++l) efbZ[idx[l]] = z[l];
        } else {
            for (int l = 0; l < n; ++l)
                if (zStore[l]) efbZ[idx[l]] = z[l];
        }
    }
    const bool all = every(done);
    if (!all) {
        bool any = false;
        for (int l = 0; l < kShadeLanes; ++l) any = any || done[l];
        if (!any) return done;
    }

    WordLanes packed;
    if (p.replace) {
        // The shaded bytes (channel i in byte i) turned to 0xRRGGBBAA and quantised a byte at a
        // time: Blend's steps for each channel, on the whole word.
        const WordLanes w = (words << 24) | ((words & 0xFF00) << 8) | ((words >> 8) & 0xFF00) | (words >> 24);
        if (s.pixelFmt == GX_PF_RGBA6_Z24) packed = (w & 0xFCFCFCFCu) | ((w >> 6) & 0x03030303u);
        else if (s.pixelFmt == GX_PF_RGB565_Z16)
            packed = (w & 0xF8FCF800u) | ((w >> 5) & 0x07000700u) | ((w >> 6) & 0x00030000u) | 0xFFu;
        else packed = w | 0xFFu;
    } else {
        packed = Blend(s, p, src, done, dense, colorRow, idx, efbColor);
    }
    if (all && dense) {
        __builtin_memcpy(colorRow, &packed, sizeof packed);
    } else if (all && n == kShadeLanes) {
        // A whole batch over several rows: every lane at its place, without a test a lane.
        for (int l = 0; l < kShadeLanes; ++l) efbColor[idx[l]] = packed[l];
    } else {
        for (int l = 0; l < n; ++l)
            if (done[l]) efbColor[idx[l]] = packed[l];
    }
    return done;
}

// The perspective-correct varyings of a batch of pixels from their weights b1, b2: the arithmetic
// of the per-pixel path on eight lanes of doubles (the same IEEE operations in the same order).
struct BatchSetup {
    f64 invW0, dw1, dw2, flatInvQ;
    bool flatW;
    int nv;
    u8 vars[kVaryings];
    f64 var0[kVaryings], dv1[kVaryings], dv2[kVaryings];
};
typedef f64 DoubleLanes __attribute__((vector_size(8 * kShadeLanes)));
__attribute__((always_inline)) inline void BatchVaryings(const BatchSetup& s, const f64* b1, const f64* b2,
                                                                     FragmentBatch& batch) {
    DoubleLanes w1, w2;
    for (int l = 0; l < kShadeLanes; ++l) w1[l] = b1[l], w2[l] = b2[l];
    DoubleLanes invQ = DoubleLanes{} + s.flatInvQ;
    if (!s.flatW) {
        const DoubleLanes q = s.invW0 + w1 * s.dw1 + w2 * s.dw2;
        invQ = q > 0 ? 1.0 / q : DoubleLanes{};
    }
    for (int k = 0; k < s.nv; ++k) {
        const int i = s.vars[k];
        const DoubleLanes v = (s.var0[i] + w1 * s.dv1[i] + w2 * s.dv2[i]) * invQ;
        batch.var[i] = __builtin_convertvector(v, ShadeLanesF);
    }
}

// What a triangle's batches wrote: the count, and the bounds of the pixels written, per lane
// (reduced once a call).
struct SpanTally {
    MaskLanes count = MaskLanes{};  // minus the pixels written, by lane
    u64 pixels = 0;
    WordLanes minX = WordLanes{} + 0xFFFFFFFFu, minY = WordLanes{} + 0xFFFFFFFFu;
    WordLanes maxX = WordLanes{}, maxY = WordLanes{};
};

// A triangle's passing pixels (weights rb1, rb2, depths rz, columns rx, rows ry), `count` of them,
// in batches of kShadeLanes (the last one may be partial): varyings, shading and the pixel engine.
// A batch may take pixels of several rows: a triangle covers each pixel once, so the order of the
// writes of its pixels changes no byte. One call for many batches, with the batch steps inlined.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void ShadeSpan(
    const BatchSetup& setup, const WritePlan& plan, const RasterState& rs, FragmentBatch& batch, const f64* rb1,
    const f64* rb2, const u32* rz, const u16* rx, const u16* ry, int count, u32* efbColor, u32* efbZ,
    SpanTally& out) {
    typedef u16 HalfLanes __attribute__((vector_size(2 * kShadeLanes)));
    const MaskLanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int k = 0; k < count; k += kShadeLanes) {
        const int n = std::min(kShadeLanes, count - k);
        batch.count = n;
        HalfLanes hx, hy;
        __builtin_memcpy(&hx, rx + k, sizeof hx);
        __builtin_memcpy(&hy, ry + k, sizeof hy);
        WordLanes x = __builtin_convertvector(hx, WordLanes), y = __builtin_convertvector(hy, WordLanes);
        if (n < kShadeLanes) {
            // Lanes past the count repeat the last fragment's place.
            const MaskLanes used = lane < n;
            x = used ? x : WordLanes{} + x[n - 1], y = used ? y : WordLanes{} + y[n - 1];
        }
        __builtin_memcpy(batch.x, &x, sizeof x);
        BatchVaryings(setup, rb1 + k, rb2 + k, batch);
        ShadeFragments(rs, batch);
        const WordLanes idx = y * EfbWidth() + x;
        const MaskLanes done = WriteFragments(plan, rs, batch, rz + k, idx, efbColor, efbZ);
        out.minX = done ? (x < out.minX ? x : out.minX) : out.minX;
        out.maxX = done ? (x > out.maxX ? x : out.maxX) : out.maxX;
        out.minY = done ? (y < out.minY ? y : out.minY) : out.minY;
        out.maxY = done ? (y > out.maxY ? y : out.maxY) : out.maxY;
        out.count += done;
    }
    // Each lane's count stays far below 2^31 (a call draws at most one block of rows).
    u64 sum = 0;
    for (int l = 0; l < kShadeLanes; ++l) sum += u64(-s64(out.count[l]));
    out.pixels += sum;
    out.count = MaskLanes{};
}

// One row's pixels from j = 0 to count - 1: their weights (b1 from edge 2, b2 from edge 0), their
// depth, and the early depth test against the stored depths zrow[j]. The pixels that pass are
// written in order (column x0 + j, depth, weights); answers how many. The edge values are integers well
// inside a double's exact range, so e + j x step is exact either way, and the depth steps are the
// per-pixel path's own, four lanes at a time.
typedef f64 RowLanes __attribute__((vector_size(32)));
typedef s32 RowInts __attribute__((vector_size(16)));
// The row scan for one depth compare (Func; -1: no early test), so that the compare is chosen
// once per row and the lanes stay in registers.
template <int Func>
__attribute__((always_inline)) inline int ScanRowFor(s64 e0, s64 step0, s64 e2, s64 step2, s64 count, f64 invArea,
                                                     f64 z0, f64 dz1, f64 dz2, const u32* zrow, s64 x0, f64* b1,
                                                     f64* b2, u32* zs, u16* js) {
    int n = 0;
    const RowLanes lane = {0, 1, 2, 3};
    for (s64 j = 0; j < count; j += 4) {
        const RowLanes k = lane + f64(j);
        const RowLanes w1 = (f64(e2) + k * f64(step2)) * invArea, w2 = (f64(e0) + k * f64(step0)) * invArea;
        const RowLanes z = z0 + w1 * dz1 + w2 * dz2;
        // z <= 0: 0; z >= 0xFFFFFF: 0xFFFFFF; else z + 0.5 truncated (a NaN converts to 0).
        RowLanes zc = z <= 0 ? RowLanes{} : z;
        zc = z >= 16777215.0 ? RowLanes{} + 16777215.0 : zc;
        zc = z == z ? zc : RowLanes{};
        const RowInts z24 = __builtin_convertvector(zc + 0.5, RowInts);
        const int m = int(std::min<s64>(4, count - j));
        RowInts pass = RowInts{} - 1;
        if constexpr (Func >= 0) {
            // A whole group is loaded as one vector (a partial copy through memory would stall the
            // compare's load); only the row's last group is copied lane by lane.
            RowInts stored;
            if (m == 4) {
                __builtin_memcpy(&stored, zrow + j, sizeof stored);
            } else {
                // The row's last group, built in registers (lanes stored one by one and read back
                // as a vector would wait for the stores).
                const u32* z = zrow + j;
                stored = RowInts{s32(z[0]), m > 1 ? s32(z[1]) : 0, m > 2 ? s32(z[2]) : 0, 0};
            }
            if constexpr (Func == GX_NEVER) pass = RowInts{};
            else if constexpr (Func == GX_LESS) pass = z24 < stored;
            else if constexpr (Func == GX_EQUAL) pass = z24 == stored;
            else if constexpr (Func == GX_LEQUAL) pass = z24 <= stored;
            else if constexpr (Func == GX_GREATER) pass = z24 > stored;
            else if constexpr (Func == GX_NEQUAL) pass = z24 != stored;
            else if constexpr (Func == GX_GEQUAL) pass = z24 >= stored;
        }
        if (m == 4 && (pass[0] & pass[1] & pass[2] & pass[3])) {
            // The usual case, four pixels in a row passing: stored as they are.
            __builtin_memcpy(b1 + n, &w1, sizeof w1);
            __builtin_memcpy(b2 + n, &w2, sizeof w2);
            __builtin_memcpy(zs + n, &z24, sizeof z24);
            for (int l = 0; l < 4; ++l) js[n + l] = u16(x0 + j + l);
            n += 4;
            continue;
        }
        for (int l = 0; l < m; ++l) {
            if (!pass[l]) continue;
            b1[n] = w1[l], b2[n] = w2[l], zs[n] = u32(z24[l]), js[n] = u16(x0 + j + l);
            ++n;
        }
    }
    return n;
}

__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) int ScanRow(s64 e0, s64 step0, s64 e2, s64 step2, s64 count,
                                                              f64 invArea, f64 z0, f64 dz1, f64 dz2, bool earlyZ,
                                                              u32 zFunc, const u32* zrow, s64 x0, f64* b1, f64* b2,
                                                              u32* zs, u16* js) {
#define SCAN_ROW(F) ScanRowFor<F>(e0, step0, e2, step2, count, invArea, z0, dz1, dz2, zrow, x0, b1, b2, zs, js)
    if (!earlyZ) return SCAN_ROW(-1);
    switch (zFunc) {
    case GX_NEVER: return SCAN_ROW(GX_NEVER);
    case GX_LESS: return SCAN_ROW(GX_LESS);
    case GX_EQUAL: return SCAN_ROW(GX_EQUAL);
    case GX_LEQUAL: return SCAN_ROW(GX_LEQUAL);
    case GX_GREATER: return SCAN_ROW(GX_GREATER);
    case GX_NEQUAL: return SCAN_ROW(GX_NEQUAL);
    case GX_GEQUAL: return SCAN_ROW(GX_GEQUAL);
    default: return SCAN_ROW(-1);
    }
#undef SCAN_ROW
}

// A queued triangle: screen vertices with positive area (clockwise on the screen).
struct TriJob {
    ScreenVertex v[3];
    int nvar;
    u32 state;
};

// Rows go to the threads in blocks of 32 (dealt in turn while a batch is queued, claimed at the
// flush). Fewer, taller blocks set each triangle up fewer times; 32 rows measured faster than 8
// and 16 (and than 64, which balances the threads worse).
constexpr int kBandShift = 5;

// Which rows of a triangle a call draws, besides the thread's blocks: none before `from`; in block b,
// none below drawnBelow[b mod drawnBlocks] (drawn earlier by another thread); and it stops at the
// first row it would draw once `stop` is set, answering that row (kAllRows when it drew them all).
constexpr s64 kAllRows = INT64_MAX;
struct RowLimits {
    s64 from = INT64_MIN;
    s64 to = INT64_MAX;  // the last row drawn (a claimed block's)
    const s64* drawnBelow = nullptr;
    int drawnBlocks = 1;
    const std::atomic<bool>* stop = nullptr;
};

// Scans the rows of one triangle that belong to one thread.
s64 RasterTriangle(const TriJob& job, const RasterState& rs, const WritePlan& plan, int thread, int threads,
                   ThreadTally& tally, const RowLimits& lim) {
    const ScreenVertex &v0 = job.v[0], &v1 = job.v[1], &v2 = job.v[2];
    const int nvar = job.nvar;
    const s64 X0 = std::lrint(v0.x * kSub), Y0 = std::lrint(v0.y * kSub);
    const s64 X1 = std::lrint(v1.x * kSub), Y1 = std::lrint(v1.y * kSub);
    const s64 X2 = std::lrint(v2.x * kSub), Y2 = std::lrint(v2.y * kSub);
    const s64 area = (X1 - X0) * (Y2 - Y0) - (Y1 - Y0) * (X2 - X0);
    if (area <= 0) return kAllRows;

    // Pixel box: the triangle's bounds inside the scissor box and the embedded buffer.
    const s64 minX = std::max<s64>({std::min({X0, X1, X2}) / kSub - 1, s64(rs.scissor[0]), 0});
    const s64 minY = std::max<s64>({std::min({Y0, Y1, Y2}) / kSub - 1, s64(rs.scissor[1]), 0});
    const s64 maxX = std::min<s64>({std::max({X0, X1, X2}) / kSub + 1, s64(rs.scissor[0]) + rs.scissor[2] - 1,
                                    s64(EfbWidth()) - 1});
    const s64 maxY = std::min<s64>({std::max({Y0, Y1, Y2}) / kSub + 1, s64(rs.scissor[1]) + rs.scissor[3] - 1,
                                    s64(EfbHeight()) - 1});
    if (minX > maxX || minY > maxY) return kAllRows;
    const s64 firstRow = std::max(minY, lim.from), lastRow = std::min(maxY, lim.to);
    if (firstRow > lastRow) return kAllRows;
    // A triangle with no row in this thread's blocks costs no set-up here.
    if (threads > 1 && (maxY >> kBandShift) - (minY >> kBandShift) + 1 < threads) {
        bool mine = false;
        for (s64 b = minY >> kBandShift; b <= (maxY >> kBandShift); ++b) mine = mine || b % threads == thread;
        if (!mine) return kAllRows;
    }

    // Edge k runs from vertex k to vertex k+1; E = dx * (py - y) - dy * (px - x) is positive inside.
    const s64 ex[3] = {X0, X1, X2}, ey[3] = {Y0, Y1, Y2};
    s64 rowE0[3], stepX[3], stepY[3], bias[3];
    const s64 px = minX * kSub + kSub / 2, py = minY * kSub + kSub / 2;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        const s64 dx = ex[j] - ex[k], dy = ey[j] - ey[k];
        rowE0[k] = dx * (py - ey[k]) - dy * (px - ex[k]);
        stepX[k] = -dy * kSub;
        stepY[k] = dx * kSub;
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        bias[k] = topLeft ? 0 : -1;
    }

    const f64 invArea = 1.0 / f64(area);
    const f64 dz1 = f64(v1.z) - v0.z, dz2 = f64(v2.z) - v0.z;
    const f64 dw1 = f64(v1.invW) - v0.invW, dw2 = f64(v2.invW) - v0.invW;
    f64 dv1[kVaryings], dv2[kVaryings];
    for (int i = 0; i < nvar; ++i) dv1[i] = f64(v1.var[i]) - v0.var[i], dv2[i] = f64(v2.var[i]) - v0.var[i];

    State& st = S();
    u32* efbColor = st.efbColor.data();
    u32* efbZ = st.efbZ.data();
    const bool footprint = nvar > kVarTex0 && rs.footprint;
    const bool earlyZ = rs.earlyZ;
    // The varyings to interpolate: those the shading reads (all of them for the footprint).
    u8 vars[kVaryings];
    int nv = 0;
    if (footprint) {
        for (int i = 0; i < nvar; ++i) vars[nv++] = u8(i);
    } else {
        for (int k = 0; k < rs.numUsedVar; ++k)
            if (rs.usedVar[k] < nvar) vars[nv++] = rs.usedVar[k];
    }
    // With every vertex at the same w (orthographic), the perspective divisor is one number.
    const bool flatW = dw1 == 0 && dw2 == 0 && v0.invW > 0;
    const f64 flatInvQ = flatW ? 1.0 / f64(v0.invW) : 0.0;
    // The varyings of one pixel at weights b1, b2.
    auto varyings = [&](f64 b1, f64 b2, f32* var) {
        f64 invQ = flatInvQ;
        if (!flatW) {
            const f64 q = v0.invW + b1 * dw1 + b2 * dw2;
            invQ = q > 0 ? 1.0 / q : 0.0;
        }
        for (int k = 0; k < nv; ++k) {
            const int i = vars[k];
            var[i] = f32((v0.var[i] + b1 * dv1[i] + b2 * dv2[i]) * invQ);
        }
    };
    if (!footprint && FastPaths()) {
        // Pixels that pass the early depth test are gathered, row after row, into whole batches
        // shaded together; each is then written in its turn (a triangle's pixels are distinct, so
        // the order of their tests and writes does not change a byte).
        FragmentBatch batch;
        // Fragments waiting for a whole batch (fewer than kShadeLanes carried from the rows before),
        // then a row's passing pixels, and room for a batch's unused lanes past the end.
        constexpr int kPending = GX_EFB_MAX_WIDTH + 2 * kShadeLanes;
        f64 rb1[kPending], rb2[kPending];
        u32 rz[kPending];
        u16 rx[kPending], ry[kPending];
        int pending = 0;
        SpanTally spans;
        // With the depth test after the alpha test, a pixel hidden at the scan stays hidden at its
        // write: nothing else writes its stored depth in between (the triangle covers it once, and
        // its rows belong to this thread until the call returns, its pixels all written). Such a
        // pixel is not shaded; the write still runs the test in its order.
        const bool scanZ = earlyZ || rs.zEnable;
        for (int i = 0; i < kVaryings; ++i) batch.var[i] = ShadeLanesF{};
        BatchSetup setup;
        setup.invW0 = v0.invW, setup.dw1 = dw1, setup.dw2 = dw2, setup.flatInvQ = flatInvQ, setup.flatW = flatW;
        setup.nv = 0;
        for (int k = 0; k < nv; ++k) {
            const int i = vars[k];
            // With one divisor for the triangle, an attribute equal at the three vertices is one
            // number: the weights are never negative inside, so b1 x (+0) and b2 x (+0) are +0 and
            // every pixel's (v0 + b1 dv1 + b2 dv2) x invQ is (v0 + 0 + 0) x invQ.
            if (flatW && dv1[i] == 0 && dv2[i] == 0 && !std::signbit(dv1[i]) && !std::signbit(dv2[i])) {
                batch.var[i] = ShadeLanesF{} + f32((f64(v0.var[i]) + 0.0 + 0.0) * flatInvQ);
                continue;
            }
            setup.vars[setup.nv++] = u8(i);
            setup.var0[i] = v0.var[i], setup.dv1[i] = dv1[i], setup.dv2[i] = dv2[i];
        }
        // The fragments still waiting, then what the call wrote into the thread's tally.
        auto finish = [&] {
            if (pending) {
                // The last batch's unused lanes: weights 0 (vertex 0's values), shaded and ignored.
                for (int l = pending; l < kShadeLanes; ++l) rb1[l] = rb2[l] = 0, rz[l] = 0, rx[l] = rx[0], ry[l] = ry[0];
                ShadeSpan(setup, plan, rs, batch, rb1, rb2, rz, rx, ry, pending, efbColor, efbZ, spans);
                pending = 0;
            }
            if (!spans.pixels) return;
            u32 b[4] = {tally.bbox[0], tally.bbox[1], tally.bbox[2], tally.bbox[3]};
            for (int l = 0; l < kShadeLanes; ++l) {
                b[0] = std::min(b[0], spans.minX[l]), b[1] = std::min(b[1], spans.minY[l]);
                b[2] = std::max(b[2], spans.maxX[l]), b[3] = std::max(b[3], spans.maxY[l]);
            }
            for (int i = 0; i < 4; ++i) tally.bbox[i] = b[i];
            tally.pixels += spans.pixels;
        };
        // Each edge's floor((E + bias) / |stepX|) on the row, held as quotient and remainder: solved
        // at a block's first row, then stepped exactly from row to row (E grows by stepY a row).
        s64 div[3], quot[3] = {}, rem[3] = {}, stepQuot[3] = {}, stepRem[3] = {};
        for (int k = 0; k < 3; ++k) {
            div[k] = stepX[k] < 0 ? -stepX[k] : stepX[k];
            if (div[k]) stepQuot[k] = FloorDivPositive(stepY[k], div[k]), stepRem[k] = stepY[k] - stepQuot[k] * div[k];
        }
        s64 solved = minY - 2;  // the row the quotients and the edge values hold
        s64 rowE[3] = {};
        for (s64 y = firstRow; y <= lastRow; ++y) {
            if (threads > 1 && ((y >> kBandShift) % threads) != thread) {
                y = (((y >> kBandShift) + 1) << kBandShift) - 1;
                continue;
            }
            if (lim.drawnBelow && y < lim.drawnBelow[(y >> kBandShift) % lim.drawnBlocks]) continue;
            if (lim.stop && lim.stop->load(std::memory_order_relaxed)) {
                finish();
                return y;
            }
            if (y == solved + 1) {
                // Without branches: the carry of the remainder is as likely as not.
                for (int k = 0; k < 3; ++k) {
                    const s64 r = rem[k] + stepRem[k];
                    const s64 carry = r >= div[k];
                    rem[k] = r - (div[k] & -carry), quot[k] += stepQuot[k] + carry;
                    rowE[k] += stepY[k];
                }
            } else {
                for (int k = 0; k < 3; ++k) rowE[k] = rowE0[k] + (y - minY) * stepY[k];
                for (int k = 0; k < 3; ++k) {
                    if (!div[k]) continue;
                    const s64 e = rowE[k] + bias[k];
                    quot[k] = FloorDivPositive(e, div[k]), rem[k] = e - quot[k] * div[k];
                }
            }
            solved = y;
            // The span from the edges (without branches): left edges bound it below, right edges
            // above, and a horizontal edge with the row outside empties it.
            s64 lo = 0, hi = maxX - minX;
            for (int k = 0; k < 3; ++k) {
                lo = std::max(lo, stepX[k] > 0 ? -quot[k] : s64(0));
                hi = std::min(hi, stepX[k] < 0 ? quot[k] : (stepX[k] == 0 && rowE[k] + bias[k] < 0) ? s64(-1) : hi);
            }
            if (lo > hi) continue;
            const s64 e0 = rowE[0] + lo * stepX[0], e2 = rowE[2] + lo * stepX[2];
            const size_t rowBase = size_t(y) * EfbWidth();
            if (y < lastRow && (threads <= 1 || ((y + 1) >> kBandShift) == (y >> kBandShift))) {
                // The next row's span is about this one's: its depths and colours are asked for
                // from memory while this row is drawn (only a row this call draws: another
                // thread's rows are not pulled away from it).
                const size_t next = rowBase + EfbWidth() + size_t(minX + lo), last = next + size_t(hi - lo);
                __builtin_prefetch(efbZ + next), __builtin_prefetch(efbZ + last);
                __builtin_prefetch(efbColor + next, 1), __builtin_prefetch(efbColor + last, 1);
            }
            const int passed =
                ScanRow(e0, stepX[0], e2, stepX[2], hi - lo + 1, invArea, f64(v0.z), dz1, dz2, scanZ, rs.zFunc,
                        efbZ + rowBase + size_t(minX + lo), minX + lo, rb1 + pending, rb2 + pending, rz + pending,
                        rx + pending);
            if (!passed) continue;
            {
                // The row of each (whole groups: the buffers have room past the end).
                typedef u16 Rows __attribute__((vector_size(2 * kShadeLanes)));
                const Rows row = Rows{} + u16(y);
                for (int l = 0; l < passed; l += kShadeLanes) __builtin_memcpy(ry + pending + l, &row, sizeof row);
            }
            pending += passed;
            if (pending < kShadeLanes) continue;
            // The whole batches now; the rest (fewer than a batch) waits for the next rows, moved
            // to the front a whole group at a time.
            const int whole = pending & ~(kShadeLanes - 1);
            ShadeSpan(setup, plan, rs, batch, rb1, rb2, rz, rx, ry, whole, efbColor, efbZ, spans);
            pending -= whole;
            if (pending) {
                __builtin_memcpy(rb1, rb1 + whole, kShadeLanes * sizeof *rb1);
                __builtin_memcpy(rb2, rb2 + whole, kShadeLanes * sizeof *rb2);
                __builtin_memcpy(rz, rz + whole, kShadeLanes * sizeof *rz);
                __builtin_memcpy(rx, rx + whole, kShadeLanes * sizeof *rx);
                __builtin_memcpy(ry, ry + whole, kShadeLanes * sizeof *ry);
            }
        }
        finish();
        return kAllRows;
    }
    for (s64 y = firstRow; y <= lastRow; ++y) {
        if (threads > 1 && ((y >> kBandShift) % threads) != thread) {
            // Skip to the first row of this thread's next block.
            const s64 next = ((y >> kBandShift) + 1) << kBandShift;
            y = next - 1;
            continue;
        }
        if (lim.drawnBelow && y < lim.drawnBelow[(y >> kBandShift) % lim.drawnBlocks]) continue;
        if (lim.stop && lim.stop->load(std::memory_order_relaxed)) return y;
        s64 rowE[3];
        for (int k = 0; k < 3; ++k) rowE[k] = rowE0[k] + (y - minY) * stepY[k];
        // The covered span of this row, solved from the three edge functions.
        s64 lo = 0, hi = maxX - minX;
        for (int k = 0; k < 3 && lo <= hi; ++k) {
            const s64 e = rowE[k] + bias[k];
            if (stepX[k] > 0) lo = std::max(lo, CeilDiv(-e, stepX[k]));
            else if (stepX[k] < 0) hi = std::min(hi, FloorDiv(e, -stepX[k]));
            else if (e < 0) hi = -1;
        }
        s64 e0 = rowE[0] + lo * stepX[0], e2 = rowE[2] + lo * stepX[2];
        const size_t rowBase = size_t(y) * EfbWidth();
        for (s64 j = lo; j <= hi; ++j, e0 += stepX[0], e2 += stepX[2]) {
            // Weights: vertex 1 is opposite edge 2, vertex 2 opposite edge 0.
            const f64 b1 = f64(e2) * invArea, b2 = f64(e0) * invArea;
            const f64 z = v0.z + b1 * dz1 + b2 * dz2;
            const u32 z24 = z <= 0 ? 0 : z >= 16777215.0 ? 0xFFFFFF : u32(z + 0.5);
            // Hidden pixels cost nothing when the depth test does not wait for the alpha test.
            if (earlyZ && !Compare(rs.zFunc, z24, efbZ[rowBase + size_t(minX + j)])) continue;
            f32 var[kVaryings];
            varyings(b1, b2, var);
            u8 rgba[4];
            if (footprint) {
                // The texture coordinates one pixel right and one pixel down: the footprint of the
                // pixel for the maps with mip levels.
                f32 deriv[4 * kTexGens];
                auto coords = [&](f64 c1, f64 c2, int g, f32 out[2]) {
                    const int k = kVarTex0 + 3 * g;
                    f64 qq = v0.invW + c1 * dw1 + c2 * dw2;
                    qq = qq > 0 ? 1.0 / qq : 0.0;
                    const f32 s0 = f32((v0.var[k] + c1 * dv1[k] + c2 * dv2[k]) * qq);
                    const f32 t0 = f32((v0.var[k + 1] + c1 * dv1[k + 1] + c2 * dv2[k + 1]) * qq);
                    f32 q0 = f32((v0.var[k + 2] + c1 * dv1[k + 2] + c2 * dv2[k + 2]) * qq);
                    if (q0 == 0) q0 = 1;
                    out[0] = s0 / q0, out[1] = t0 / q0;
                };
                for (int g = 0; g < kTexGens; ++g) {
                    f32 c[2], cx[2], cy[2];
                    coords(b1, b2, g, c);
                    coords(f64(e2 + stepX[2]) * invArea, f64(e0 + stepX[0]) * invArea, g, cx);
                    coords(f64(e2 + stepY[2]) * invArea, f64(e0 + stepY[0]) * invArea, g, cy);
                    deriv[4 * g + 0] = cx[0] - c[0], deriv[4 * g + 1] = cx[1] - c[1];
                    deriv[4 * g + 2] = cy[0] - c[0], deriv[4 * g + 3] = cy[1] - c[1];
                }
                ShadeFragment(rs, var, u32(minX + j), rgba, deriv);
            } else {
                ShadeFragment(rs, var, u32(minX + j), rgba, nullptr);
            }
            WritePixel(rs, efbColor, efbZ, &tally, u32(minX + j), u32(y), z24, rgba);
        }
    }
    return kAllRows;
}

// ---- the queue and the drawing threads ---------------------------------------------------------

constexpr int kBlocks = int((GX_EFB_MAX_HEIGHT + (1u << kBandShift) - 1) >> kBandShift);
struct Queue {
    std::vector<TriJob> tris;
    std::vector<std::unique_ptr<RasterState>> states;
    std::vector<WritePlan> plans;  // each state's write steps
    u32 used = 0;          // states in use this batch
    bool current = false;  // the last state is the current primitive's
    // With several threads: each block's triangles (those with rows in it), in queue order, so that
    // a thread claiming a block at the flush walks only its triangles. Filled by the main thread,
    // read by the others only after the flush's hand-over.
    std::vector<u32> bins[kBlocks];
};
constexpr size_t kMaxQueued = 16384;
// The queue's storage is reserved once: the workers read triangles, states and plans while the
// main thread appends to them (see Stream), so they must never move.
Queue& Q() {
    static Queue* q = [] {
        Queue* n = new Queue;
        n->tris.reserve(kMaxQueued);
        n->states.reserve(kMaxQueued + 1);
        n->plans.reserve(kMaxQueued + 1);
        return n;
    }();
    return *q;
}

// A small pool: threads - 1 workers and the caller. The pool is never destroyed (the state is
// not), so drawing from exit hooks stays safe. A frame flushes its draws many times (every copy,
// clear and read-back), so each side first watches for the other for a short while before it
// sleeps on a condition variable: a sleeping worker would otherwise wake late for each flush.
struct Pool {
    std::mutex m;
    std::condition_variable start, done;
    std::vector<std::thread> workers;
    std::atomic<u64> generation{0};
    std::atomic<int> pending{0};
    int threads = 1;
    void (*job)(int, int, void*) = nullptr;
    void* user = nullptr;
    std::atomic<bool> stop{false};

    static constexpr auto kSpin = std::chrono::microseconds(50);
    // After the pure watch, looks between yields of the core for this much longer before sleeping:
    // a hand-over within a frame mostly comes within a few hundred microseconds, and waking a
    // sleeping thread costs tens of microseconds on a virtual machine (and, on a busy host, its
    // core may be taken meanwhile), while a yielding thread gives way to any other on its core.
    static constexpr auto kYieldingWatch = std::chrono::microseconds(400);
    // Watches ready() for a moment; answers whether it came true.
    template <class F>
    static bool Spin(F ready) {
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + kSpin;
        for (int i = 0;; ++i) {
            if (ready()) return true;
            for (int k = 0; k < 16; ++k) __builtin_ia32_pause();
            if ((i & 15) == 15 && std::chrono::steady_clock::now() >= until) break;
        }
        const auto yieldUntil = start + kSpin + kYieldingWatch;
        for (int i = 0;; ++i) {
            if (ready()) return true;
            std::this_thread::yield();
            if ((i & 3) == 3 && std::chrono::steady_clock::now() >= yieldUntil) return ready();
        }
    }

    void Worker(int index, u64 seen) {
        for (;;) {
            auto ready = [&] { return stop.load(std::memory_order_acquire) ||
                                      generation.load(std::memory_order_acquire) != seen; };
            if (!Spin(ready)) {
                std::unique_lock<std::mutex> lock(m);
                start.wait(lock, ready);
            }
            if (stop.load(std::memory_order_acquire)) return;
            void (*fn)(int, int, void*);
            void* arg;
            int n;
            {
                std::lock_guard<std::mutex> lock(m);
                seen = generation.load(std::memory_order_relaxed);
                fn = job, arg = user, n = threads;
            }
            fn(index, n, arg);
            if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard<std::mutex> lock(m);
                done.notify_one();
            }
        }
    }
    void Resize(int n) {
        {
            std::lock_guard<std::mutex> lock(m);
            stop.store(true, std::memory_order_release);
        }
        start.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
        stop.store(false, std::memory_order_release);
        threads = n;
        // A new worker waits for the next batch, not the one before it.
        const u64 now = generation.load();
        for (int i = 1; i < n; ++i) workers.emplace_back([this, i, now] { Worker(i, now); });
    }
    // Starts fn(index, threads) on every worker (index 1 .. threads - 1) and returns at once.
    void Start(void (*fn)(int, int, void*), void* arg) {
        {
            std::lock_guard<std::mutex> lock(m);
            job = fn, user = arg;
            pending.store(threads - 1, std::memory_order_relaxed);
            generation.fetch_add(1, std::memory_order_release);
        }
        start.notify_all();
    }
    // Waits until every worker has finished the job started last.
    void Wait() {
        auto finished = [&] { return pending.load(std::memory_order_acquire) == 0; };
        if (Spin(finished)) return;
        std::unique_lock<std::mutex> lock(m);
        done.wait(lock, finished);
    }
    void Run(void (*fn)(int, int, void*), void* arg) {
        if (threads <= 1) return fn(0, 1, arg);
        Start(fn, arg);
        fn(0, threads, arg);
        Wait();
    }
};
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// Waits for a hand-over between the drawing threads that comes within a triangle's time: watched
// for a moment, then the core is given up between looks (the other thread may be waiting for it).
template <class F>
void WaitUntil(F ready) {
    if (Pool::Spin(ready)) return;
    while (!ready()) std::this_thread::yield();
}

struct DrawBatch {
    ThreadTally tallies[64];
};
DrawBatch* Batch() {
    static DrawBatch* batch = new DrawBatch;
    return batch;
}

// Drawing while the queue fills. With more than one thread, the workers start on the first
// triangle of a batch and draw each triangle as soon as it is queued, while the main thread goes
// on with the vertex work; worker w (1 .. threads - 1) owns the blocks b with
// b mod (threads - 1) = w - 1. At the flush every worker stops inside its current triangle, the
// ones behind catch up to the furthest (on their own blocks), and then every thread, the main one
// too, draws the rest, claiming blocks one at a time (DrawRest). Every block still takes its
// triangles in queue order from one thread at a time, so the bytes are those of one thread.
struct Stream {
    static constexpr u32 kPublishStep = 16;
    alignas(64) std::atomic<u32> published{0};  // triangles the workers may draw
    std::atomic<int> sleepers{0};               // workers asleep waiting for triangles
    u32 woken = 0;                              // main thread: published when the sleepers were last woken
    bool active = false;                        // main thread: the workers are drawing this batch
    alignas(64) std::atomic<bool> flushing{false};
    std::atomic<int> stopped{0}, caughtUp{0};
    std::atomic<u32> target{0};  // where the workers stopped, the furthest
    std::atomic<bool> go{false};
    alignas(64) std::atomic<int> nextBlock{0};  // the next block to claim at the flush
    std::condition_variable more;  // with the pool's mutex
    // Where each worker stopped: triangles before `done` drawn on its blocks, and triangle `done`
    // on its rows before `resume` (a worker stops inside a triangle, so that a large one does not
    // keep the others waiting).
    struct alignas(64) Progress {
        std::atomic<u32> done{0};
        std::atomic<s64> resume{INT64_MIN};
    };
    Progress progress[64];
    // For the triangle `target`, each worker's resume row when it stopped inside it (else none):
    // the rows below it on that worker's blocks are not drawn again.
    s64 drawnBelow[64];
};
Stream& TheStream() {
    static Stream* stream = new Stream;
    return *stream;
}

// Wakes the workers asleep for triangles (the main thread).
void WakeSleepers(Stream& st) {
    if (st.sleepers.load(std::memory_order_seq_cst) == 0) return;
    st.woken = st.published.load(std::memory_order_relaxed);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.m);
    st.more.notify_all();
}

void StreamJob(int thread, int threads, void* user);

void Enqueue(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int nvar) {
    if (!RasterOn()) return;
    Queue& q = Q();
    const u32 state = CurrentRasterState();
    q.tris.push_back(TriJob{{a, b, c}, nvar, state});
    Stream& st = TheStream();
    Pool& pool = ThePool();
    if (pool.threads > 1) {
        // The blocks of the rows RasterTriangle may draw (the same bounds).
        const RasterState& rs = *q.states[state];
        const s64 Y0 = std::lrint(a.y * kSub), Y1 = std::lrint(b.y * kSub), Y2 = std::lrint(c.y * kSub);
        const s64 minY = std::max<s64>({std::min({Y0, Y1, Y2}) / kSub - 1, s64(rs.scissor[1]), 0});
        const s64 maxY = std::min<s64>({std::max({Y0, Y1, Y2}) / kSub + 1, s64(rs.scissor[1]) + rs.scissor[3] - 1,
                                        s64(EfbHeight()) - 1});
        const u32 k = u32(q.tris.size() - 1);
        for (s64 bl = minY >> kBandShift; bl <= (maxY >> kBandShift); ++bl) q.bins[bl].push_back(k);
        if (!st.active) {
            static DrawBatch* const batch = Batch();
            for (int t = 0; t < pool.threads; ++t) batch->tallies[t] = ThreadTally();
            st.published.store(0, std::memory_order_relaxed);
            st.flushing.store(false, std::memory_order_relaxed);
            st.stopped.store(0, std::memory_order_relaxed), st.caughtUp.store(0, std::memory_order_relaxed);
            st.go.store(false, std::memory_order_relaxed);
            st.woken = 0;
            st.active = true;
            pool.Start(StreamJob, batch);
        }
        // Published in groups (the count's cache line moves between the cores each time), and a
        // sleeping worker is woken for a handful of triangles, not for each one.
        const u32 n = u32(q.tris.size());
        if (n - st.published.load(std::memory_order_relaxed) >= Stream::kPublishStep) {
            st.published.store(n, std::memory_order_release);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (n - st.woken >= 4 * Stream::kPublishStep) WakeSleepers(st);
        }
    }
    if (q.tris.size() >= kMaxQueued) FlushDraws();
}

void RasterAnyWinding(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int nvar) {
    const f64 area = (f64(b.x) - a.x) * (f64(c.y) - a.y) - (f64(b.y) - a.y) * (f64(c.x) - a.x);
    if (area > 0) Enqueue(a, b, c, nvar);
    else Enqueue(a, c, b, nvar);
}

// A screen-space rectangle around a line or point, drawn as two triangles.
void RasterQuad(const ScreenVertex* q, int nvar) {
    RasterAnyWinding(q[0], q[1], q[2], nvar);
    RasterAnyWinding(q[0], q[2], q[3], nvar);
}

void DrawBand(int thread, int threads, void* user) {
    DrawBatch& batch = *static_cast<DrawBatch*>(user);
    const Queue& q = Q();
    ThreadTally& tally = batch.tallies[thread];
    for (const TriJob& job : q.tris)
        RasterTriangle(job, *q.states[job.state], q.plans[job.state], thread, threads, tally, RowLimits());
}

s64 DrawQueued(u32 k, int slot, int blocks, ThreadTally& tally, const RowLimits& lim) {
    const Queue& q = Q();
    const TriJob& job = q.tris.data()[k];
    return RasterTriangle(job, *q.states[job.state], q.plans[job.state], slot, blocks, tally, lim);
}

// The flush's share of one thread: blocks claimed one at a time until none is left (a thread on a
// slower or busier core takes fewer), each drawn from triangle `target` (without the rows the
// workers drew of it) to the end of the queue. A block is drawn by one thread, in queue order.
void DrawRest(Stream& st, u32 target, u32 end, int producers, ThreadTally& tally) {
    if (target >= end) return;
    const Queue& q = Q();
    for (;;) {
        const int b = st.nextBlock.fetch_add(1, std::memory_order_relaxed);
        if (b >= kBlocks) return;
        const std::vector<u32>& bin = q.bins[b];
        RowLimits lim;
        lim.from = s64(b) << kBandShift, lim.to = lim.from + (1 << kBandShift) - 1;
        auto it = std::lower_bound(bin.begin(), bin.end(), target);
        if (it != bin.end() && *it == target) {
            RowLimits first = lim;
            first.drawnBelow = st.drawnBelow, first.drawnBlocks = producers;
            DrawQueued(target, 0, 1, tally, first);
            ++it;
        }
        for (; it != bin.end() && *it < end; ++it) DrawQueued(*it, 0, 1, tally, lim);
    }
}

// A worker's part of a streamed batch (see Stream).
void StreamJob(int thread, int threads, void* user) {
    DrawBatch& batch = *static_cast<DrawBatch*>(user);
    Stream& st = TheStream();
    Pool& pool = ThePool();
    ThreadTally& tally = batch.tallies[thread];
    const int producers = threads - 1, slot = thread - 1;
    u32 k = 0, avail = 0;
    RowLimits lim;
    lim.stop = &st.flushing;
    for (;;) {
        if (k == avail) avail = st.published.load(std::memory_order_acquire);
        if (st.flushing.load(std::memory_order_acquire)) break;
        if (k < avail) {
            const s64 stoppedAt = DrawQueued(k, slot, producers, tally, lim);
            if (stoppedAt != kAllRows) {
                lim.from = stoppedAt;
                break;
            }
            lim.from = INT64_MIN;
            ++k;
            continue;
        }
        auto ready = [&] {
            return st.flushing.load(std::memory_order_seq_cst) || st.published.load(std::memory_order_seq_cst) > k;
        };
        if (Pool::Spin(ready)) continue;
        std::unique_lock<std::mutex> lock(pool.m);
        st.sleepers.fetch_add(1, std::memory_order_seq_cst);
        st.more.wait(lock, ready);
        st.sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
    st.progress[slot].done.store(k, std::memory_order_relaxed);
    st.progress[slot].resume.store(lim.from, std::memory_order_relaxed);
    st.stopped.fetch_add(1, std::memory_order_release);
    WaitUntil([&] { return st.go.load(std::memory_order_acquire); });
    const u32 target = st.target.load(std::memory_order_relaxed);
    const u32 end = st.published.load(std::memory_order_relaxed);
    // Catching up: the rest of the triangle stopped in, then the triangles up to the target.
    if (k < target) {
        RowLimits rest;
        rest.from = lim.from;
        DrawQueued(k, slot, producers, tally, rest);
        for (u32 j = k + 1; j < target; ++j) DrawQueued(j, slot, producers, tally, RowLimits());
    }
    st.caughtUp.fetch_add(1, std::memory_order_acq_rel);
    WaitUntil([&] { return st.caughtUp.load(std::memory_order_acquire) >= producers; });
    DrawRest(st, target, end, producers, tally);
}

// The main thread's end of a streamed batch: stops the workers, then draws its share of the rest.
void FinishStream() {
    Stream& st = TheStream();
    Pool& pool = ThePool();
    const int threads = pool.threads, producers = threads - 1;
    const u32 end = u32(Q().tris.size());
    st.published.store(end, std::memory_order_release);
    st.flushing.store(true, std::memory_order_seq_cst);
    WakeSleepers(st);
    WaitUntil([&] { return st.stopped.load(std::memory_order_acquire) >= producers; });
    u32 target = 0;
    for (int w = 0; w < producers; ++w) target = std::max(target, st.progress[w].done.load(std::memory_order_relaxed));
    for (int w = 0; w < producers; ++w)
        st.drawnBelow[w] = st.progress[w].done.load(std::memory_order_relaxed) == target
                               ? st.progress[w].resume.load(std::memory_order_relaxed)
                               : INT64_MIN;
    st.target.store(target, std::memory_order_relaxed);
    st.nextBlock.store(0, std::memory_order_relaxed);
    st.go.store(true, std::memory_order_release);
    WaitUntil([&] { return st.caughtUp.load(std::memory_order_acquire) >= producers; });
    DrawRest(st, target, end, producers, Batch()->tallies[0]);
    pool.Wait();
    st.active = false;
}

}  // namespace

u32 CurrentRasterState() {
    Queue& q = Q();
    if (!q.current) {
        if (q.used == q.states.size()) q.states.push_back(std::make_unique<RasterState>()), q.plans.emplace_back();
        RasterState& made = *q.states[q.used];
        MakeRasterState(made);
        q.current = true;
        // A primitive drawn with the same state as the one before shares its record: the drawing
        // then reads one state instead of one a primitive.
        if (q.used > 0 && std::memcmp(&made, q.states[q.used - 1].get(), sizeof made) == 0) {
            for (TexMap& m : made.maps) m.decoded = nullptr;
            return q.used - 1;
        }
        q.plans[q.used] = MakeWritePlan(made);
        ++q.used;
    }
    return q.used - 1;
}

const RasterState& RasterStateAt(u32 index) { return *Q().states[index]; }

void NewPrimitive() {
    RefreshSampledMaps();
    Q().current = false;
}

void FlushDraws() {
    Queue& q = Q();
    if (q.tris.empty()) {
        q.current = false;
        q.used = 0;
        return;
    }
    DrawBatch* batch = Batch();
    Pool& pool = ThePool();
    const u64 stageStart = gStageTimers ? StageNow() : 0;
    if (TheStream().active) {
        FinishStream();
    } else {
        for (int t = 0; t < pool.threads; ++t) batch->tallies[t] = ThreadTally();
        pool.Run(DrawBand, batch);
    }
    if (gStageTimers) gStageTimes.rasterNs += StageNow() - stageStart;
    State& s = S();
    for (int t = 0; t < pool.threads; ++t) {
        const ThreadTally& k = batch->tallies[t];
        s.stats.pixelsWritten += k.pixels;
        s.bbox[0] = std::min(s.bbox[0], k.bbox[0]), s.bbox[1] = std::min(s.bbox[1], k.bbox[1]);
        s.bbox[2] = std::max(s.bbox[2], k.bbox[2]), s.bbox[3] = std::max(s.bbox[3], k.bbox[3]);
    }
    q.tris.clear();
    for (std::vector<u32>& bin : q.bins) bin.clear();
    // The states' decoded textures are let go; the records are kept for the next batch.
    for (u32 i = 0; i < q.used; ++i)
        for (TexMap& m : q.states[i]->maps) m.decoded = nullptr;
    q.used = 0;
    q.current = false;
}

void RunOnThreads(void (*job)(int thread, int threads, void* user), void* user) {
    if (TheStream().active) FlushDraws();  // the drawing threads are free again
    ThePool().Run(job, user);
}

namespace {
bool gFastPaths = true;
bool gRaster = true;
}
bool FastPaths() { return gFastPaths; }
bool RasterOn() { return gRaster; }

namespace {
bool SamePosition(const ClipVertex& a, const ClipVertex& b) {
    return a.clip[0] == b.clip[0] && a.clip[1] == b.clip[1] && a.clip[2] == b.clip[2] && a.clip[3] == b.clip[3];
}
}  // namespace

namespace {
// The projected polygon sv[0 .. n) of one triangle: culled by its screen area, else queued as a fan.
void DrawProjected(const ScreenVertex* sv, int n, int nvar);

// The vertices of the primitive being assembled: whether each is inside the clip volume, and its
// screen vertex when it is.
struct Projected {
    std::vector<u8> inside;
    std::vector<ScreenVertex> screen;
    int nvar = 0;
};
Projected& ThePrimitive() {
    static Projected* p = new Projected;
    return *p;
}
}  // namespace

void ProjectVertices(const ClipVertex* v, u32 count) {
    Projected& p = ThePrimitive();
    p.nvar = ActiveVaryings();
    p.inside.resize(count);
    if (p.screen.size() < count) p.screen.resize(count);
    for (u32 i = 0; i < count; ++i) {
        p.inside[i] = Inside(v[i]);
        if (p.inside[i]) p.screen[i] = ToScreen(v[i], p.nvar);
    }
}

void DrawTriangleOf(const ClipVertex* v, u32 a, u32 b, u32 c) {
    const Projected& p = ThePrimitive();
    if (!(p.inside[a] && p.inside[b] && p.inside[c])) return DrawTriangle(v[a], v[b], v[c]);
    if (SamePosition(v[a], v[b]) || SamePosition(v[b], v[c]) || SamePosition(v[a], v[c])) return;
    const ScreenVertex sv[3] = {p.screen[a], p.screen[b], p.screen[c]};
    DrawProjected(sv, 3, p.nvar);
}

void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    // A triangle with two vertices at one place (the joins of strips) has no area on the screen and
    // is dropped before the projection; when it needs no clipping it would be dropped after it anyway.
    if ((SamePosition(a, b) || SamePosition(b, c) || SamePosition(a, c)) && Inside(a) && Inside(b) && Inside(c))
        return;
    const int nvar = ActiveVaryings();
    ClipVertex poly[16] = {a, b, c};
    int n = 3;
    if (!(Inside(a) && Inside(b) && Inside(c))) n = ClipPolygon(poly, n, nvar);
    if (n < 3) return;
    ScreenVertex sv[16];
    for (int i = 0; i < n; ++i) sv[i] = ToScreen(poly[i], nvar);
    DrawProjected(sv, n, nvar);
}

namespace {
void DrawProjected(const ScreenVertex* sv, int n, int nvar) {
    State& s = S();
    f64 area = 0;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex& p = sv[i];
        const ScreenVertex& q = sv[(i + 1) % n];
        area += f64(p.x) * q.y - f64(q.x) * p.y;
    }
    if (area == 0) return;
    const bool front = area > 0;
    const u32 cull = s.cullMode;
    if (cull == GX_CULL_ALL || (cull == GX_CULL_BACK && !front) || (cull == GX_CULL_FRONT && front)) {
        ++s.stats.culled;
        return;
    }
    ++s.stats.triangles;
    for (int i = 1; i + 1 < n; ++i) {
        if (front) Enqueue(sv[0], sv[i], sv[i + 1], nvar);
        else Enqueue(sv[0], sv[i + 1], sv[i], nvar);
    }
}
}  // namespace

void DrawLine(const ClipVertex& a, const ClipVertex& b) {
    const State& s = S();
    const int nvar = ActiveVaryings();
    ClipVertex p = a, q = b;
    for (int plane = FirstPlane(); plane <= 6; ++plane) {
        const f32 dp = PlaneDist(plane, p), dq = PlaneDist(plane, q);
        if (dp < 0 && dq < 0) return;
        if (dp < 0) p = Lerp(p, q, dp / (dp - dq), nvar);
        else if (dq < 0) q = Lerp(q, p, dq / (dq - dp), nvar);
    }
    const ScreenVertex sp = ToScreen(p, nvar), sq = ToScreen(q, nvar);
    const f32 half = f32(s.lineWidth) / 12.0f;
    const bool xMajor = std::fabs(sq.x - sp.x) >= std::fabs(sq.y - sp.y);
    const f32 ox = xMajor ? 0.0f : half, oy = xMajor ? half : 0.0f;
    ScreenVertex quad[4] = {sp, sq, sq, sp};
    quad[0].x -= ox, quad[0].y -= oy;
    quad[1].x -= ox, quad[1].y -= oy;
    quad[2].x += ox, quad[2].y += oy;
    quad[3].x += ox, quad[3].y += oy;
    RasterQuad(quad, nvar);
}

void DrawPoint(const ClipVertex& a) {
    if (!Inside(a)) return;
    const int nvar = ActiveVaryings();
    const ScreenVertex c = ToScreen(a, nvar);
    const f32 half = f32(S().pointSize) / 12.0f;
    ScreenVertex quad[4] = {c, c, c, c};
    quad[0].x -= half, quad[0].y -= half;
    quad[1].x += half, quad[1].y -= half;
    quad[2].x += half, quad[2].y += half;
    quad[3].x -= half, quad[3].y += half;
    RasterQuad(quad, nvar);
}

}  // namespace gx

void GXHostSetThreads(int threads) {
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int n = std::clamp(threads, 1, std::min(cores, 64));
    gx::FlushDraws();
    if (n != gx::ThePool().threads) gx::ThePool().Resize(n);
}
int GXHostGetThreads() { return gx::ThePool().threads; }

void GXHostSetFastPaths(bool on) {
    gx::FlushDraws();
    gx::gFastPaths = on;
}
bool GXHostGetFastPaths() { return gx::gFastPaths; }

void GXHostSetRaster(bool on) {
    gx::FlushDraws();
    gx::gRaster = on;
}
bool GXHostGetRaster() { return gx::gRaster; }
