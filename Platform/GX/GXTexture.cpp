// Texture objects, palettes, the decoders of the tiled big-endian texture layouts, and sampling.
//
// Layouts: textures are stored in tiles, tiles left to right then top to bottom; each tile holds
// its pixels row by row. I4, C4: 8 x 8 tiles of 4-bit texels (the first pixel in the high nibble);
// I8, IA4, C8: 8 x 4 tiles of bytes; IA8, RGB565, RGB5A3, C14X2: 4 x 4 tiles of big-endian 16-bit
// words; RGBA8: 4 x 4 tiles of 64 bytes, the 16 alpha-red pairs then the 16 green-blue pairs;
// CMPR: 8 x 8 tiles of four 4 x 4 blocks (top-left, top-right, bottom-left, bottom-right), each two
// big-endian RGB565 end points and 4 bytes of 2-bit indices (a byte a row, the first pixel in the
// top bits). When the first end point is greater, the two middle colours are (2a + b) / 3 and
// (a + 2b) / 3; otherwise the third is (a + b) / 2 and the fourth transparent black.
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>

#include "Platform/GX/GXSampleLanes.h"
#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

namespace gx {
namespace {

u16 Be16(const u8* p) { return u16((p[0] << 8) | p[1]); }
u32 Pack(u32 r, u32 g, u32 b, u32 a) { return (r << 24) | (g << 16) | (b << 8) | a; }
u32 Expand5(u32 v) { return (v << 3) | (v >> 2); }
u32 Expand6(u32 v) { return (v << 2) | (v >> 4); }
u32 Expand3(u32 v) { return (v << 5) | (v << 2) | (v >> 1); }

u32 FromRGB565(u16 v) { return Pack(Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255); }
u32 FromRGB5A3(u16 v) {
    if (v & 0x8000) return Pack(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255);
    return Pack(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, Expand3((v >> 12) & 7));
}
u32 FromIA8(u16 v) {
    const u32 i = v & 255;
    return Pack(i, i, i, v >> 8);
}

struct Tile {
    u32 w, h, bits;
};
Tile TileOf(u32 fmt) {
    switch (fmt) {
    case GX_TF_I4: case GX_TF_C4: return {8, 8, 4};
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: return {8, 4, 8};
    case GX_TF_RGBA8: return {4, 4, 32};
    case GX_TF_CMPR: return {8, 8, 4};
    default: return {4, 4, 16};
    }
}

using CacheKey = std::tuple<const void*, u32, u32, u32, const void*, u32, u32, u32>;
std::map<CacheKey, std::shared_ptr<Texture>>& Cache() {
    static auto* cache = new std::map<CacheKey, std::shared_ptr<Texture>>;
    return *cache;
}

u32 PaletteEntry(const GXTlutObj& t, u32 index) {
    if (!t.lut || index >= t.entries) return 0;
    const u16 v = Be16(static_cast<const u8*>(t.lut) + index * 2);
    switch (t.format) {
    case GX_TL_RGB565: return FromRGB565(v);
    case GX_TL_RGB5A3: return FromRGB5A3(v);
    default: return FromIA8(v);
    }
}

void DecodeCMPRBlock(const u8* b, u32* out, u32 stride) {
    const u16 c0 = Be16(b), c1 = Be16(b + 2);
    u32 pal[4];
    pal[0] = FromRGB565(c0);
    pal[1] = FromRGB565(c1);
    auto ch = [](u32 c, int s) { return (c >> s) & 255; };
    for (int k = 0; k < 2; ++k) {
        u32 r, g, bl, a = 255;
        if (c0 > c1) {
            const u32 p = k == 0 ? pal[0] : pal[1], q = k == 0 ? pal[1] : pal[0];
            r = (2 * ch(p, 24) + ch(q, 24)) / 3, g = (2 * ch(p, 16) + ch(q, 16)) / 3, bl = (2 * ch(p, 8) + ch(q, 8)) / 3;
        } else if (k == 0) {
            r = (ch(pal[0], 24) + ch(pal[1], 24)) / 2, g = (ch(pal[0], 16) + ch(pal[1], 16)) / 2;
            bl = (ch(pal[0], 8) + ch(pal[1], 8)) / 2;
        } else {
            r = g = bl = a = 0;
        }
        pal[2 + k] = Pack(r, g, bl, a);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) out[y * stride + x] = pal[(b[4 + y] >> (6 - 2 * x)) & 3];
}

}  // namespace

void InvalidateTextureCache() { Cache().clear(); }

void InvalidateLoadedMaps() {
    InvalidateTextureCache();
    for (TexMap& m : S().maps) {
        m.decoded = nullptr;
        m.stale = m.loaded;
    }
}

void RefreshSampledMaps() {
    State& s = S();
    for (u32 st = 0; st < s.numTevStages; ++st) {
        const u32 map = s.tev[st].map;
        if (map >= GX_MAX_TEXMAP || s.tev[st].coord >= kTexGens) continue;
        TexMap& m = s.maps[map];
        if (m.loaded && m.stale) {
            m.decoded = DecodeTexture(m.obj);
            m.stale = false;
            PrepareSampling(m);
        }
    }
}

namespace {
// Decodes one level of w x h texels from src.
void DecodeLevel(const u8* src, u32 w, u32 h, u32 fmt, const GXTlutObj* tlut, TexLevel& tex) {
    static const GXTlutObj kNoPalette = {};
    if (!tlut) tlut = &kNoPalette;  // a palette format on a map made without GXInitTexObjCI reads black
    tex.width = w, tex.height = h;
    tex.texels.assign(size_t(w) * h, 0);
    const Tile t = TileOf(fmt);
    const u32 tilesX = (w + t.w - 1) / t.w, tilesY = (h + t.h - 1) / t.h;
    u32 tile[64];
    for (u32 ty = 0; ty < tilesY; ++ty) {
        for (u32 tx = 0; tx < tilesX; ++tx) {
            const u8* p = src;
            if (fmt == GX_TF_CMPR) {
                for (int blk = 0; blk < 4; ++blk) DecodeCMPRBlock(p + blk * 8, &tile[(blk >> 1) * 32 + (blk & 1) * 4], 8);
                src += 32;
            } else if (fmt == GX_TF_RGBA8) {
                for (int i = 0; i < 16; ++i) tile[i] = Pack(p[i * 2 + 1], p[32 + i * 2], p[32 + i * 2 + 1], p[i * 2]);
                src += 64;
            } else {
                for (u32 i = 0; i < t.w * t.h; ++i) {
                    u32 c = 0;
                    switch (fmt) {
                    case GX_TF_I4: {
                        const u32 v = (p[i / 2] >> ((i & 1) ? 0 : 4)) & 15;
                        c = Pack(v * 17, v * 17, v * 17, v * 17);
                        break;
                    }
                    case GX_TF_C4: c = PaletteEntry(*tlut, (p[i / 2] >> ((i & 1) ? 0 : 4)) & 15); break;
                    case GX_TF_I8: c = Pack(p[i], p[i], p[i], p[i]); break;
                    case GX_TF_IA4: {
                        const u32 in = (p[i] & 15) * 17;
                        c = Pack(in, in, in, (p[i] >> 4) * 17);
                        break;
                    }
                    case GX_TF_C8: c = PaletteEntry(*tlut, p[i]); break;
                    case GX_TF_IA8: c = FromIA8(Be16(p + i * 2)); break;
                    case GX_TF_RGB565: c = FromRGB565(Be16(p + i * 2)); break;
                    case GX_TF_RGB5A3: c = FromRGB5A3(Be16(p + i * 2)); break;
                    case GX_TF_C14X2: c = PaletteEntry(*tlut, Be16(p + i * 2) & 0x3FFF); break;
                    default: break;
                    }
                    tile[i] = c;
                }
                src += 32;
            }
            for (u32 y = 0; y < t.h; ++y) {
                for (u32 x = 0; x < t.w; ++x) {
                    const u32 px = tx * t.w + x, py = ty * t.h + y;
                    if (px < w && py < h) tex.texels[size_t(py) * w + px] = tile[y * t.w + x];
                }
            }
        }
    }
}

// Levels a texture object holds: 1 without mip levels, else down to 1 x 1 or its largest level.
u32 LevelCount(const GXTexObj& obj) {
    if (!obj.mipmap) return 1;
    u32 n = 1, w = obj.width, h = obj.height;
    while ((w > 1 || h > 1) && f32(n) <= obj.maxLod) w = std::max<u32>(1, w / 2), h = std::max<u32>(1, h / 2), ++n;
    return n;
}
}  // namespace

std::shared_ptr<const Texture> DecodeTexture(const GXTexObj& obj) {
    if (!obj.image || obj.width == 0 || obj.height == 0) return nullptr;
    const State& s = S();
    const GXTlutObj* tlut = obj.ci ? &s.tluts[obj.tlut % GX_MAX_TLUT] : nullptr;
    const u32 levels = LevelCount(obj);
    const CacheKey key{obj.image, obj.format, obj.width, obj.height, tlut ? tlut->lut : nullptr,
                       tlut ? tlut->format : 0, tlut ? tlut->entries : 0, levels};
    auto& cache = Cache();
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    if (cache.size() >= 512) cache.clear();

    std::shared_ptr<Texture> made = std::make_shared<Texture>();
    cache[key] = made;
    Texture& tex = *made;
    const u8* src = static_cast<const u8*>(obj.image);
    tex.image = src;
    tex.bytes = GXGetTexBufferSize(obj.width, obj.height, obj.format, levels > 1, u8(levels - 1));
    if (tlut) tex.lut = static_cast<const u8*>(tlut->lut), tex.lutBytes = u32(tlut->entries) * 2;
    DecodeLevel(src, obj.width, obj.height, obj.format, tlut, tex);
    tex.intensity = std::all_of(tex.texels.begin(), tex.texels.end(), [](u32 c) {
        return (c >> 24) == ((c >> 16) & 255) && (c >> 24) == ((c >> 8) & 255);
    });
    u32 w = obj.width, h = obj.height;
    for (u32 l = 1; l < levels; ++l) {
        src += GXGetTexBufferSize(u16(w), u16(h), obj.format, GX_FALSE, 0);
        w = std::max<u32>(1, w / 2), h = std::max<u32>(1, h / 2);
        tex.mips.emplace_back();
        DecodeLevel(src, w, h, obj.format, tlut, tex.mips.back());
    }
    return made;
}

void InvalidateTextureRange(const void* start, u32 bytes) {
    const u8* lo = static_cast<const u8*>(start);
    const u8* hi = lo + bytes;
    auto overlaps = [&](const u8* p, u32 n) { return p && n && p < hi && lo < p + n; };
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        const Texture& t = *it->second;
        if (overlaps(t.image, t.bytes) || overlaps(t.lut, t.lutBytes)) it = cache.erase(it);
        else ++it;
    }
    for (TexMap& m : S().maps) {
        const Texture* t = m.decoded.get();
        if (m.loaded && t && (overlaps(t->image, t->bytes) || overlaps(t->lut, t->lutBytes))) {
            m.decoded = nullptr;
            m.stale = true;
        }
    }
}

using sampling::LaneWrap;
using sampling::Wrap;

void PrepareSampling(const TexMap& map) {
    const Texture* tex = map.decoded.get();
    const GXTexObj& o = map.obj;
    if (!map.loaded || !tex || tex->texels.empty() || o.magFilter == GX_NEAR) return;
    const u32 w = tex->width, h = tex->height;
    if (!LaneWrap(o.wrapS, w) || !LaneWrap(o.wrapT, h)) return;
    std::vector<u32>& b = tex->bordered[(o.wrapS == GX_CLAMP ? 1 : 0) + (o.wrapT == GX_CLAMP ? 2 : 0)];
    if (!b.empty()) return;
    const u32 bw = w + 2;
    b.resize(size_t(bw) * (h + 2));
    for (u32 py = 0; py < h + 2; ++py) {
        const u32 y = Wrap(s32(py) - 1, h, o.wrapT);
        for (u32 px = 0; px < bw; ++px)
            b[size_t(py) * bw + px] = tex->texels[size_t(y) * w + Wrap(s32(px) - 1, w, o.wrapS)];
    }
}

namespace {
// floor() for the folded coordinates (well inside the 32-bit range), without a library call.
inline s32 FloorToInt(f32 v) {
    const s32 i = s32(v);
    return f32(i) > v ? i - 1 : i;
}

u32 SampleLevel(const TexLevel* tex, const GXTexObj& o, bool linear, f32 s, f32 t) {
    // Coordinates far outside the texture are folded first so the fixed-point step cannot overflow.
    const f32 fs = std::clamp(s, -4096.0f, 4096.0f) * f32(tex->width);
    const f32 ft = std::clamp(t, -4096.0f, 4096.0f) * f32(tex->height);
    if (!linear) {
        const u32 x = Wrap(FloorToInt(fs), tex->width, o.wrapS);
        const u32 y = Wrap(FloorToInt(ft), tex->height, o.wrapT);
        return tex->texels[size_t(y) * tex->width + x];
    }
    // Bilinear with 8-bit weights.
    const s32 us = FloorToInt((fs - 0.5f) * 256.0f), vt = FloorToInt((ft - 0.5f) * 256.0f);
    const s32 x0 = us >> 8, y0 = vt >> 8;
    const u32 wx = u32(us & 255), wy = u32(vt & 255);
    const u32 xa = Wrap(x0, tex->width, o.wrapS), xb = Wrap(x0 + 1, tex->width, o.wrapS);
    const u32 ya = Wrap(y0, tex->height, o.wrapT), yb = Wrap(y0 + 1, tex->height, o.wrapT);
    const u32 c00 = tex->texels[size_t(ya) * tex->width + xa], c10 = tex->texels[size_t(ya) * tex->width + xb];
    const u32 c01 = tex->texels[size_t(yb) * tex->width + xa], c11 = tex->texels[size_t(yb) * tex->width + xb];
    u32 out = 0;
    for (int sh = 24; sh >= 0; sh -= 8) {
        const u32 top = ((c00 >> sh) & 255) * (256 - wx) + ((c10 >> sh) & 255) * wx;
        const u32 bot = ((c01 >> sh) & 255) * (256 - wx) + ((c11 >> sh) & 255) * wx;
        out |= (((top * (256 - wy) + bot * wy) + 32768) >> 16) << sh;
    }
    return out;
}
}  // namespace

u32 SampleTexture(const TexMap& map, f32 s, f32 t) {
    const Texture* tex = map.decoded.get();
    if (!tex || tex->texels.empty()) return 0;
    return SampleLevel(tex, map.obj, map.obj.magFilter != GX_NEAR, s, t);
}

// The lanes are passed between inlined helpers only; the ABI note about wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
// SampleTexture on n lanes (sampling::SampleLanes), built for the host's wider vector unit when it has one.
__attribute__((target_clones("avx2", "default"))) void SampleTextures(const TexMap& map, int n, const ShadeLanesF* s,
                                                                      const ShadeLanesF* t, ShadeLanes* out) {
    sampling::SampleLanes(map, n, s, t, out);
}

// The level of detail is log2 of the larger of the footprint's two sides in level-0 texels, plus
// the bias, kept in [minLod, maxLod]. At 0 or below the magnification filter samples level 0;
// above, the minification filter: GX_NEAR / GX_LINEAR stay on level 0, *_MIP_NEAR take the
// nearest level, *_MIP_LIN mix the two levels around it by 8-bit weights.
u32 SampleTextureLod(const TexMap& map, f32 s, f32 t, const f32* d) {
    const Texture* tex = map.decoded.get();
    if (!tex || tex->texels.empty()) return 0;
    const GXTexObj& o = map.obj;
    if (tex->mips.empty() || !d) return SampleLevel(tex, o, o.magFilter != GX_NEAR, s, t);
    const f32 w = f32(tex->width), h = f32(tex->height);
    const f32 ax = std::hypot(d[0] * w, d[1] * h), ay = std::hypot(d[2] * w, d[3] * h);
    const f32 foot = std::max(ax, ay);
    f32 lod = (foot > 0 ? std::log2(foot) : -16.0f) + o.lodBias;
    if (lod <= 0) return SampleLevel(tex, o, o.magFilter != GX_NEAR, s, t);
    lod = std::clamp(lod, o.minLod, std::min(o.maxLod, f32(tex->mips.size())));
    const u32 f = o.minFilter;
    const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    auto level = [&](u32 l) -> const TexLevel* { return l == 0 ? tex : &tex->mips[std::min<size_t>(l, tex->mips.size()) - 1]; };
    if (f == GX_NEAR || f == GX_LINEAR) return SampleLevel(tex, o, linear, s, t);
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) return SampleLevel(level(u32(lod + 0.5f)), o, linear, s, t);
    const u32 l0 = u32(lod);
    const u32 wgt = u32((lod - f32(l0)) * 256.0f);
    const u32 a = SampleLevel(level(l0), o, linear, s, t), b = SampleLevel(level(l0 + 1), o, linear, s, t);
    u32 out = 0;
    for (int sh = 24; sh >= 0; sh -= 8)
        out |= ((((a >> sh) & 255) * (256 - wgt) + ((b >> sh) & 255) * wgt + 128) >> 8) << sh;
    return out;
}

}  // namespace gx

using namespace gx;

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
    *obj = GXTexObj{image, width, height, format, u8(wrapS), u8(wrapT), GX_LINEAR, GX_LINEAR, 0, 0, u8(mipmap ? 1 : 0),
                    0.0f, 0.0f, 0.0f};
    if (mipmap) {
        // Every level down to 1 x 1, mixed linearly between levels.
        u32 levels = 0;
        for (u32 w = width, h = height; w > 1 || h > 1; w = std::max<u32>(1, w / 2), h = std::max<u32>(1, h / 2)) ++levels;
        obj->maxLod = f32(levels);
        obj->minFilter = GX_LIN_MIP_LIN;
    }
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName) {
    GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
    obj->ci = 1;
    obj->tlut = tlutName;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool, GXBool, GXAnisotropy) {
    obj->minFilter = u8(minFilt);
    obj->minLod = std::max(0.0f, minLod);
    obj->maxLod = std::max(obj->minLod, maxLod);
    obj->lodBias = lodBias;
    obj->magFilter = magFilt == GX_NEAR ? GX_NEAR : GX_LINEAR;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id) {
    GX_RECORD("GXLoadTexObj(%u, %ux%u fmt %u)", id, obj->width, obj->height, obj->format);
    if (id >= GX_MAX_TEXMAP) return;
    TexMap& m = S().maps[id];
    m.obj = *obj;
    m.loaded = true;
    m.stale = false;
    m.decoded = DecodeTexture(*obj);
    PrepareSampling(m);
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries) {
    *obj = GXTlutObj{lut, format, entries};
}

void GXLoadTlut(const GXTlutObj* obj, u32 tlutName) {
    GX_RECORD("GXLoadTlut(%u, %u)", tlutName, obj->entries);
    State& s = S();
    const u32 name = tlutName % GX_MAX_TLUT;
    s.tluts[name] = *obj;
    // Palettes are read at decode time: the maps using this palette, and the textures decoded
    // from its memory, are stale.
    InvalidateTextureRange(obj->lut, u32(obj->entries) * 2);
    for (TexMap& m : s.maps)
        if (m.loaded && m.obj.ci && m.obj.tlut % GX_MAX_TLUT == name) m.decoded = nullptr, m.stale = true;
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    const Tile t = TileOf(format);
    const u32 tileBytes = format == GX_TF_RGBA8 ? 64 : 32;
    u32 w = width, h = height, size = 0;
    const u32 levels = mipmap ? std::max<u32>(1, maxLod + 1u) : 1;
    for (u32 l = 0; l < levels; ++l) {
        size += ((w + t.w - 1) / t.w) * ((h + t.h - 1) / t.h) * tileBytes;
        if (w == 1 && h == 1) break;
        w = std::max<u32>(1, w / 2), h = std::max<u32>(1, h / 2);
    }
    return size;
}

void GXInvalidateTexAll() {
    GX_RECORD("GXInvalidateTexAll()");
    InvalidateLoadedMaps();
}
