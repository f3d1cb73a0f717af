// The batched texture sampling on lanes, inlined where a batch is shaded (a call through the
// host dispatcher would spill the caller's lane values around it) and behind SampleTextures.
#pragma once

#include <algorithm>
#include <bit>
#include <vector>

#include "Platform/GX/GXState.h"

// The lanes are passed between inlined helpers only; the ABI note about wide vectors does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gx {
namespace sampling {

inline u32 Wrap(s32 v, u32 size, u32 mode) {
    const s32 n = s32(size);
    if (u32(v) < size) return u32(v);  // inside: every mode agrees
    if (mode == GX_REPEAT && (size & (size - 1)) == 0) return u32(v) & (size - 1);
    switch (mode) {
    case GX_REPEAT: return u32(((v % n) + n) % n);
    case GX_MIRROR: {
        const s32 m = ((v % (2 * n)) + 2 * n) % (2 * n);
        return u32(m < n ? m : 2 * n - 1 - m);
    }
    default: return u32(std::clamp(v, 0, n - 1));
    }
}

// The axes whose wrap the batched sampling computes on lanes: clamped, or repeating over a power of two.
inline bool LaneWrap(u32 mode, u32 size) { return mode == GX_CLAMP || (mode == GX_REPEAT && (size & (size - 1)) == 0); }

typedef ShadeLanes TexLanes;
typedef ShadeLanesF TexLanesF;
static_assert(kShadeLanes == 8, "the lane shuffles below are written for 8 lanes");

// The lanes' texel indices as offsets from the first lane's, when every one is 0..7 (the lanes
// walk a row forward by one texel or less a pixel, as a picture drawn at its size or magnified
// does): their texels are then one run of 8 in memory, read with one load and spread to the lanes
// by the offsets. The indices are the ones computed for the lanes, so each lane reads the very
// texel the lane-by-lane fetch reads; the check is a few instructions, as it fails on minified
// surfaces.
__attribute__((always_inline)) inline bool RunOf8(TexLanes idx, s32& base, TexLanes& off) {
    typedef u32 Unsigned __attribute__((vector_size(4 * kShadeLanes)));
    base = idx[0];
    off = idx - __builtin_shufflevector(idx, idx, 0, 0, 0, 0, 0, 0, 0, 0);
    typedef u64 Wide __attribute__((vector_size(4 * kShadeLanes)));
    const Wide high = Wide(Unsigned(off) & ~7u);  // a bit above 7 on some lane, or a negative offset
    return (high[0] | high[1] | high[2] | high[3]) == 0;
}

// Lane l of the result: run[off[l]], off[l] in 0..7.
__attribute__((always_inline)) inline TexLanes FromRun(const u32* p, TexLanes off) {
    TexLanes run;
    __builtin_memcpy(&run, p, sizeof run);
    return __builtin_shuffle(run, off);
}

// The four bilinear corners of every lane from a bordered level of `size` texels, `bw` a row, each
// lane's top-left texel at `i0`: four runs of 8 (the top row's left and right texels, then the
// bottom row's) when the lanes walk forward within 8 texels, else a pair of texels a row and lane.
__attribute__((always_inline)) inline void BilinearCorners(const u32* base, size_t size, s32 bw, TexLanes i0,
                                                           TexLanes& p00, TexLanes& p10, TexLanes& p01, TexLanes& p11) {
    s32 first;
    TexLanes off;
    if (RunOf8(i0, first, off) && size_t(first) + bw + kShadeLanes + 1 <= size) {
        const u32* run = base + first;
        p00 = FromRun(run, off), p10 = FromRun(run + 1, off);
        p01 = FromRun(run + bw, off), p11 = FromRun(run + bw + 1, off);
        return;
    }
    typedef u64 PairLanes __attribute__((vector_size(32)));
    // Built element by element in registers (a store per lane then a vector load would stall).
    auto pair = [base](s32 i) {
        u64 p;
        __builtin_memcpy(&p, base + i, 8);
        return p;
    };
    const TexLanes i1 = i0 + bw;
    const PairLanes top0 = {pair(i0[0]), pair(i0[1]), pair(i0[2]), pair(i0[3])};
    const PairLanes top1 = {pair(i0[4]), pair(i0[5]), pair(i0[6]), pair(i0[7])};
    const PairLanes bot0 = {pair(i1[0]), pair(i1[1]), pair(i1[2]), pair(i1[3])};
    const PairLanes bot1 = {pair(i1[4]), pair(i1[5]), pair(i1[6]), pair(i1[7])};
    const TexLanes t0 = TexLanes(top0), t1 = TexLanes(top1), b0 = TexLanes(bot0), b1 = TexLanes(bot1);
    p00 = __builtin_shufflevector(t0, t1, 0, 2, 4, 6, 8, 10, 12, 14);
    p10 = __builtin_shufflevector(t0, t1, 1, 3, 5, 7, 9, 11, 13, 15);
    p01 = __builtin_shufflevector(b0, b1, 0, 2, 4, 6, 8, 10, 12, 14);
    p11 = __builtin_shufflevector(b0, b1, 1, 3, 5, 7, 9, 11, 13, 15);
}

// SampleTexture on n lanes: the float steps of SampleLevel on all lanes at once (the same IEEE
// operations, so the same texels), the wrap and fetch a lane at a time (the wrap on all lanes for
// clamped axes and power-of-two repeating ones), the bilinear weights on all lanes.
__attribute__((always_inline)) inline void SampleLanes(const TexMap& map, int n, const ShadeLanesF* s,
                                                     const ShadeLanesF* t, ShadeLanes* out) {
    const Texture* tex = map.decoded.get();
    if (!tex || tex->texels.empty()) {
        for (int c = 0; c < 4; ++c) out[c] = ShadeLanes{};
        return;
    }
    const GXTexObj& o = map.obj;
    const u32 w = tex->width, h = tex->height;
    const u32* texels = tex->texels.data();
    const TexLanesF lo = TexLanesF{} - 4096.0f, hi = TexLanesF{} + 4096.0f;
    // std::clamp(v, lo, hi): v < lo ? lo : hi < v ? hi : v.
    TexLanesF fs = *s < lo ? lo : (hi < *s ? hi : *s);
    TexLanesF ft = *t < lo ? lo : (hi < *t ? hi : *t);
    fs = fs * f32(w), ft = ft * f32(h);
    // FloorToInt on every lane: the coordinates are well inside the 32-bit range.
    auto floorLanes = [](TexLanesF v) __attribute__((always_inline)) {
        const TexLanes i = __builtin_convertvector(v, TexLanes);
        return __builtin_convertvector(i, TexLanesF) > v ? i - 1 : i;
    };
    // Each axis wraps on all lanes when it clamps or repeats over a power of two (Wrap's own results).
    const bool pow2 = LaneWrap(o.wrapS, w) && LaneWrap(o.wrapT, h);
    const s32 mw = s32(w - 1), mh = s32(h - 1);
    const bool clampS = o.wrapS == GX_CLAMP, clampT = o.wrapT == GX_CLAMP;
#define WRAP_LANES(v, clamp, m) ((clamp) ? ((v) < 0 ? TexLanes{} : ((v) > (m) ? TexLanes{} + (m) : (v))) : (v) & (m))
#define wrapS(x) WRAP_LANES(x, clampS, mw)
#define wrapT(y) WRAP_LANES(y, clampT, mh)
    if (o.magFilter == GX_NEAR) {
        const TexLanes xi = floorLanes(fs), yi = floorLanes(ft);
        TexLanes p;
        if (pow2) {
            const TexLanes idx = wrapT(yi) * s32(w) + wrapS(xi);
            s32 base;
            TexLanes off;
            if (RunOf8(idx, base, off) && size_t(base) + kShadeLanes <= size_t(w) * h) {
                p = FromRun(texels + base, off);
            } else {
                for (int l = 0; l < kShadeLanes; ++l) p[l] = s32(texels[idx[l]]);
            }
        } else {
            for (int l = 0; l < kShadeLanes; ++l) {
                const u32 x = Wrap(xi[l], w, o.wrapS), y = Wrap(yi[l], h, o.wrapT);
                p[l] = s32(texels[size_t(y) * w + x]);
            }
        }
        for (int c = 0; c < 4; ++c) out[c] = (p >> (24 - 8 * c)) & 255;
        return;
    }
    const TexLanes u = floorLanes((fs - 0.5f) * 256.0f), v = floorLanes((ft - 0.5f) * 256.0f);
    const TexLanes x0 = u >> 8, y0 = v >> 8, wx = u & 255, wy = v & 255;
    TexLanes p00, p10, p01, p11;
    const std::vector<u32>& bordered = tex->bordered[(clampS ? 1 : 0) + (clampT ? 2 : 0)];
    if (pow2 && !bordered.empty() && std::endian::native == std::endian::little) {
        // The bordered level: x0 and x0 + 1 wrap to neighbours (a clamped axis clamps x0 to -1 ..
        // width - 1 first, where both wrap as Wrap does), so each row's pair is one 64-bit load.
        const s32 bw = s32(w) + 2;
        const TexLanes xa = clampS ? ((x0 < -1) ? TexLanes{} - 1 : (x0 > mw ? TexLanes{} + mw : x0)) : x0 & mw;
        const TexLanes ya = clampT ? ((y0 < -1) ? TexLanes{} - 1 : (y0 > mh ? TexLanes{} + mh : y0)) : y0 & mh;
        const TexLanes i0 = (ya + 1) * bw + xa + 1;
        BilinearCorners(bordered.data(), bordered.size(), bw, i0, p00, p10, p01, p11);
    } else if (pow2) {
        const TexLanes ra = wrapT(y0) * s32(w), rb = wrapT(y0 + 1) * s32(w);
        const TexLanes xa = wrapS(x0), xb = wrapS(x0 + 1);
        const TexLanes i00 = ra + xa, i10 = ra + xb, i01 = rb + xa, i11 = rb + xb;
        for (int l = 0; l < kShadeLanes; ++l) {
            p00[l] = s32(texels[i00[l]]), p10[l] = s32(texels[i10[l]]);
            p01[l] = s32(texels[i01[l]]), p11[l] = s32(texels[i11[l]]);
        }
    } else {
        for (int l = 0; l < kShadeLanes; ++l) {
            const u32 xa = Wrap(x0[l], w, o.wrapS), xb = Wrap(x0[l] + 1, w, o.wrapS);
            const u32 ya = Wrap(y0[l], h, o.wrapT), yb = Wrap(y0[l] + 1, h, o.wrapT);
            p00[l] = s32(texels[size_t(ya) * w + xa]), p10[l] = s32(texels[size_t(ya) * w + xb]);
            p01[l] = s32(texels[size_t(yb) * w + xa]), p11[l] = s32(texels[size_t(yb) * w + xb]);
        }
    }
    // The horizontal step two channels at a time: red and blue, green and alpha in the two 16-bit
    // halves of a lane. Each half's sum c0 (256 - wx) + c1 wx is at most 255 x 256, so no half
    // carries into the other and the halves are the per-channel sums.
    typedef u32 PackedLanes __attribute__((vector_size(4 * kShadeLanes)));
    const PackedLanes m = PackedLanes{} + 0x00FF00FFu, ux = PackedLanes(wx), vx = 256u - ux;
    auto mix = [&](TexLanes a, TexLanes b, int sh) __attribute__((always_inline)) {
        return ((PackedLanes(a) >> sh) & m) * vx + ((PackedLanes(b) >> sh) & m) * ux;
    };
    auto vertical = [&](PackedLanes top, PackedLanes bot) __attribute__((always_inline)) {
        return (TexLanes(top) * (256 - wy) + TexLanes(bot) * wy + 32768) >> 16;
    };
    const PackedLanes topGA = mix(p00, p10, 0), botGA = mix(p01, p11, 0);
    out[1] = vertical(topGA >> 16, botGA >> 16);
    out[3] = vertical(topGA & 0xFFFFu, botGA & 0xFFFFu);
    if (tex->intensity) {
        // Red and blue are green's texels, so their mixes are green's.
        out[0] = out[2] = out[1];
    } else {
        const PackedLanes topRB = mix(p00, p10, 8), botRB = mix(p01, p11, 8);
        out[0] = vertical(topRB >> 16, botRB >> 16);
        out[2] = vertical(topRB & 0xFFFFu, botRB & 0xFFFFu);
    }
#undef wrapS
#undef wrapT
#undef WRAP_LANES
    (void)n;
}

// What SampleHalves reads of a map (kind 0 when it cannot take the map: SampleLanes then).
inline void MakeLaneSampler(const TexMap& map, LaneSampler& ls) {
    ls = LaneSampler{};
    const Texture* tex = map.loaded ? map.decoded.get() : nullptr;
    if (!tex || tex->texels.empty()) return;
    const GXTexObj& o = map.obj;
    const u32 w = tex->width, h = tex->height;
    if (!LaneWrap(o.wrapS, w) || !LaneWrap(o.wrapT, h)) return;
    ls.clampS = o.wrapS == GX_CLAMP, ls.clampT = o.wrapT == GX_CLAMP;
    ls.fw = f32(w), ls.fh = f32(h);
    ls.w = s32(w), ls.mw = s32(w - 1), ls.mh = s32(h - 1);
    ls.intensity = tex->intensity;
    if (o.magFilter == GX_NEAR) {
        ls.texels = tex->texels.data(), ls.size = tex->texels.size(), ls.stride = s32(w);
        ls.kind = 1;
        return;
    }
    const std::vector<u32>& bordered = tex->bordered[(ls.clampS ? 1 : 0) + (ls.clampT ? 2 : 0)];
    if (bordered.empty() || std::endian::native != std::endian::little) return;
    ls.texels = bordered.data(), ls.size = bordered.size(), ls.stride = s32(w) + 2;
    ls.kind = 2;
}

// Sixteen 16-bit halves: two channels of the 8 lanes (red then green, or blue then alpha).
typedef s16 TexHalves __attribute__((vector_size(32)));
typedef u16 TexUHalves __attribute__((vector_size(32)));

// Texels 0xRRGGBBAA of 8 lanes as halves: red and green, then blue and alpha.
__attribute__((always_inline)) inline void TexelHalves(TexLanes p, TexHalves& rg, TexHalves& ba) {
    // As halves, p & 0x00FF00FF holds alpha, green of each lane; (p >> 8) & 0x00FF00FF blue, red.
    typedef u32 Unsigned __attribute__((vector_size(4 * kShadeLanes)));
    const TexHalves ga = TexHalves(Unsigned(p) & 0x00FF00FFu), rb = TexHalves((Unsigned(p) >> 8) & 0x00FF00FFu);
    rg = __builtin_shufflevector(rb, ga, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    ba = __builtin_shufflevector(rb, ga, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

// SampleLanes for a map of kind 1 or 2 (LaneSampler), straight into halves: the same float steps
// and texel indices, and the bilinear mix on halves. A channel's row sums c0 (256 - wx) + c1 wx are
// at most 65,280; with H and L the mixes of their high and low bytes by 256 - wy and wy (each at
// most 65,280), the vertical step (top (256 - wy) + bot wy + 32768) >> 16 equals
// (H + (L >> 8) + 128) >> 8, at most 65,408: exact in unsigned halves.
__attribute__((always_inline)) inline void SampleHalves(const LaneSampler& ls, const ShadeLanesF* s,
                                                      const ShadeLanesF* t, TexHalves& rg, TexHalves& ba) {
    const TexLanesF lo = TexLanesF{} - 4096.0f, hi = TexLanesF{} + 4096.0f;
    TexLanesF fs = *s < lo ? lo : (hi < *s ? hi : *s);
    TexLanesF ft = *t < lo ? lo : (hi < *t ? hi : *t);
    fs = fs * ls.fw, ft = ft * ls.fh;
    auto floorLanes = [](TexLanesF v) __attribute__((always_inline)) {
        const TexLanes i = __builtin_convertvector(v, TexLanes);
        return __builtin_convertvector(i, TexLanesF) > v ? i - 1 : i;
    };
    const s32 mw = ls.mw, mh = ls.mh;
    const bool clampS = ls.clampS, clampT = ls.clampT;
    if (ls.kind == 1) {
        const TexLanes xi = floorLanes(fs), yi = floorLanes(ft);
        const TexLanes xs = clampS ? (xi < 0 ? TexLanes{} : (xi > mw ? TexLanes{} + mw : xi)) : xi & mw;
        const TexLanes ys = clampT ? (yi < 0 ? TexLanes{} : (yi > mh ? TexLanes{} + mh : yi)) : yi & mh;
        const TexLanes idx = ys * ls.stride + xs;
        TexLanes p;
        s32 base;
        TexLanes off;
        if (RunOf8(idx, base, off) && size_t(base) + kShadeLanes <= ls.size) {
            p = FromRun(ls.texels + base, off);
        } else {
            for (int l = 0; l < kShadeLanes; ++l) p[l] = s32(ls.texels[idx[l]]);
        }
        TexelHalves(p, rg, ba);
        return;
    }
    const TexLanes u = floorLanes((fs - 0.5f) * 256.0f), v = floorLanes((ft - 0.5f) * 256.0f);
    const TexLanes x0 = u >> 8, y0 = v >> 8, wx = u & 255, wy = v & 255;
    const s32 bw = ls.stride;
    const TexLanes xa = clampS ? ((x0 < -1) ? TexLanes{} - 1 : (x0 > mw ? TexLanes{} + mw : x0)) : x0 & mw;
    const TexLanes ya = clampT ? ((y0 < -1) ? TexLanes{} - 1 : (y0 > mh ? TexLanes{} + mh : y0)) : y0 & mh;
    const TexLanes i0 = (ya + 1) * bw + xa + 1;
    TexLanes p00, p10, p01, p11;
    BilinearCorners(ls.texels, ls.size, bw, i0, p00, p10, p01, p11);
    // The weights on both halves of each lane.
    typedef u32 Unsigned __attribute__((vector_size(4 * kShadeLanes)));
    const TexUHalves ux = TexUHalves(Unsigned(wx) * 0x10001u), vx = 256 - ux;
    const TexUHalves uy = TexUHalves(Unsigned(wy) * 0x10001u), vy = 256 - uy;
    const Unsigned m = Unsigned{} + 0x00FF00FFu;
    // Two channels of every lane (as halves: alpha and green, or blue and red) bilinearly mixed.
    auto mix = [&](int sh) __attribute__((always_inline)) {
        const TexUHalves top = TexUHalves((Unsigned(p00) >> sh) & m) * vx + TexUHalves((Unsigned(p10) >> sh) & m) * ux;
        const TexUHalves bot = TexUHalves((Unsigned(p01) >> sh) & m) * vx + TexUHalves((Unsigned(p11) >> sh) & m) * ux;
        const TexUHalves hsum = (top >> 8) * vy + (bot >> 8) * uy;
        const TexUHalves lsum = (top & 255) * vy + (bot & 255) * uy;
        return TexHalves((hsum + (lsum >> 8) + 128) >> 8);
    };
    const TexHalves ga = mix(0);
    if (ls.intensity) {
        // Red and blue are green's texels, so their mixes are green's.
        rg = __builtin_shufflevector(ga, ga, 1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15);
        ba = __builtin_shufflevector(ga, ga, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12, 14);
        return;
    }
    const TexHalves rb = mix(8);
    rg = __builtin_shufflevector(rb, ga, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    ba = __builtin_shufflevector(rb, ga, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

}  // namespace sampling
}  // namespace gx

#pragma GCC diagnostic pop
