// The skin blending primitives: palette transforms of packed positions and normals, the 32-byte
// clears and the quantised stores.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/SkinGC_Z.h"

Vec4f gVertexSkinning[SKIN_MAX_VERTICES];

namespace {
constexpr f32 kPosScale = 1.0f / 4096.0f;  // 12 fraction bits
constexpr f32 kNrmScale = 1.0f / 64.0f;    // 6 fraction bits

// Saturating first and then converting truncates toward zero as the quantised store does (the
// conversion instruction truncates); NaN stores the low end.
inline s32 Quantized(f32 v, f32 scale, f32 lo, f32 hi) {
#if defined(__SSE2__)
    // (maxss answers its second operand for NaN: no branch, no out-of-range conversion.)
    const __m128 s = _mm_min_ss(_mm_max_ss(_mm_set_ss(v * scale), _mm_set_ss(lo)), _mm_set_ss(hi));
    return _mm_cvttss_si32(s);
#else
    f32 s = v * scale;
    s = s >= lo ? s : lo;
    s = s > hi ? hi : s;
    return s32(s);
#endif
}
inline s16 QuantizePos(f32 v) { return s16(Quantized(v, 4096.0f, -32768.0f, 32767.0f)); }
}  // namespace

s16 QuantizeS16(f32 v, u32 frac) { return s16(Quantized(v, f32(1u << frac), -32768.0f, 32767.0f)); }
s8 QuantizeS8(f32 v, u32 frac) { return s8(Quantized(v, f32(1u << frac), -128.0f, 127.0f)); }

#if defined(__SSE2__)
namespace {
// A one-source lane shuffle written as pshufd, which needs no copy of its source.
template <int imm>
inline __m128 Swz(__m128 v) {
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), imm));
}
inline __m128 Splat(__m128 v) { return Swz<_MM_SHUFFLE(0, 0, 0, 0)>(v); }
// The palette entry as columns: lane r of column c holds m[r][c] (lane 3 is 0). A row's sum
// ((m[r][0] x + m[r][1] y) + m[r][2] z) + m[r][3] is then lane r of ((c0 x + c1 y) + c2 z) + c3:
// the scalar operations in their order, three rows at once.
struct Columns {
    __m128 c0, c1, c2, c3;
    explicit Columns(const f32 m[3][4])
        : c0(_mm_setr_ps(m[0][0], m[1][0], m[2][0], 0.0f)), c1(_mm_setr_ps(m[0][1], m[1][1], m[2][1], 0.0f)),
          c2(_mm_setr_ps(m[0][2], m[1][2], m[2][2], 0.0f)), c3(_mm_setr_ps(m[0][3], m[1][3], m[2][3], 0.0f)) {}
    __m128 Linear(__m128 x, __m128 y, __m128 z) const {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z));
    }
};
// A packed position's three coordinates as floats, each in all four lanes (exact conversions:
// a 16-bit integer times a power of two).
inline void SplatPosition(const Vec3f_S16_Z& s, __m128& x, __m128& y, __m128& z) {
    s32 xy;
    std::memcpy(&xy, &s.X, 4);
    const __m128i i = _mm_insert_epi16(_mm_cvtsi32_si128(xy), s.Z, 2);
    // Each value in the high half of its lane is the value times 2^16, sign included; converted
    // and scaled by 2^-28 it is the value / 4096.
    const __m128 v = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), i)), _mm_set1_ps(kPosScale / 65536.0f));
    x = Swz<_MM_SHUFFLE(0, 0, 0, 0)>(v);
    y = Swz<_MM_SHUFFLE(1, 1, 1, 1)>(v);
    z = Swz<_MM_SHUFFLE(2, 2, 2, 2)>(v);
}
// Three s8 as sign-extended 32-bit lanes 0 to 2 (lane 3 is 0), and back (the values in range).
// (Read as a 2-byte and a 1-byte load, the sizes the stores below write, and taken apart in
// registers: a wide load of bytes just stored in smaller pieces would stall.)
inline __m128i Load3S8High(const s8* p) {  // each value times 2^24
    u16 lo;
    std::memcpy(&lo, p, 2);
    const __m128i i = _mm_cvtsi32_si128(s32(lo) | s32(u8(p[2])) << 16);
    const __m128i z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(z, _mm_unpacklo_epi8(z, i));
}
inline __m128i Load3S8(const s8* p) { return _mm_srai_epi32(Load3S8High(p), 24); }
inline void Store3S8(s8* p, __m128i q) {
    const u32 v = u32(_mm_cvtsi128_si32(_mm_packs_epi16(_mm_packs_epi32(q, q), q)));
    p[0] = s8(v);
    p[1] = s8(v >> 8);
    p[2] = s8(v >> 16);
}
// x, y, z of a 12-byte target (lane 3 is 0) and back, touching only those 12 bytes.
inline __m128 Load3(const f32* t) {
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(t)), _mm_load_ss(t + 2));
}
inline void Store3(f32* t, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(t), v);
    _mm_store_ss(t + 2, _mm_movehl_ps(v, v));
}
}  // namespace

void TransformVerticesAndNormals(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                                 s32 vertexCount, const BlendVtx_Z* normalBlends, const s8* sourceNormals, s8* targetNormals,
                                 s32 normalCount) {
    const Columns c(m);
    for (s32 i = 0; i < vertexCount; ++i) {
        const u32 k = vertices[i].Index;
        __m128 x, y, z;
        SplatPosition(source[k], x, y, z);
        f32* t = target + 3 * size_t(k);
        const __m128 p = _mm_add_ps(c.Linear(x, y, z), c.c3);
        Store3(t, _mm_add_ps(Load3(t), _mm_mul_ps(Splat(_mm_load_ss(&vertices[i].Weight)), p)));
    }
    const __m128 lo = _mm_set1_ps(-128.0f), hi = _mm_set1_ps(127.0f);
    for (s32 i = 0; i < normalCount; ++i) {
        const u32 k = normalBlends[i].Index;
        // (t / 64 + w d) x 64 = t + 64 w d exactly: scaling by a power of two does not round.
        const f32 w = normalBlends[i].Weight * 64.0f;
        const s8* n = sourceNormals + 3 * size_t(k);
        s8* t = targetNormals + 3 * size_t(k);
        // (n 2^24 converts exactly; times 2^-30 it is n / 64.)
        const __m128 nv = _mm_mul_ps(_mm_cvtepi32_ps(Load3S8High(n)), _mm_set1_ps(kNrmScale / 16777216.0f));
        const __m128 d = c.Linear(Swz<_MM_SHUFFLE(0, 0, 0, 0)>(nv), Swz<_MM_SHUFFLE(1, 1, 1, 1)>(nv),
                                  Swz<_MM_SHUFFLE(2, 2, 2, 2)>(nv));
        const __m128 sum = _mm_add_ps(_mm_cvtepi32_ps(Load3S8(t)), _mm_mul_ps(Splat(_mm_set_ss(w)), d));
        // Each partial sum goes back through the 8-bit quantisation: saturated (a NaN to the low
        // end), then truncated, as Quantized does one at a time.
        Store3S8(t, _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(sum, _mm_set1_ps(1.0f)), lo), hi)));
    }
}

void TransformVertices(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                       s32 vertexCount) {
    const Columns c(m);
    for (s32 i = 0; i < vertexCount; ++i) {
        const u32 k = vertices[i].Index;
        __m128 x, y, z;
        SplatPosition(source[k], x, y, z);
        f32* t = target + 4 * size_t(k);
        const __m128 p = _mm_add_ps(c.Linear(x, y, z), c.c3);
        Store3(t, _mm_add_ps(Load3(t), _mm_mul_ps(Splat(_mm_load_ss(&vertices[i].Weight)), p)));
    }
}
#else
void TransformVerticesAndNormals(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                                 s32 vertexCount, const BlendVtx_Z* normalBlends, const s8* sourceNormals, s8* targetNormals,
                                 s32 normalCount) {
    const f32 m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m03 = m[0][3];
    const f32 m10 = m[1][0], m11 = m[1][1], m12 = m[1][2], m13 = m[1][3];
    const f32 m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m23 = m[2][3];
    for (s32 i = 0; i < vertexCount; ++i) {
        const u32 k = vertices[i].Index;
        const f32 w = vertices[i].Weight;
        const Vec3f_S16_Z& s = source[k];
        const f32 x = f32(s.X) * kPosScale, y = f32(s.Y) * kPosScale, z = f32(s.Z) * kPosScale;
        f32* t = target + 3 * size_t(k);
        t[0] += w * (m00 * x + m01 * y + m02 * z + m03);
        t[1] += w * (m10 * x + m11 * y + m12 * z + m13);
        t[2] += w * (m20 * x + m21 * y + m22 * z + m23);
    }
    for (s32 i = 0; i < normalCount; ++i) {
        const u32 k = normalBlends[i].Index;
        // (t / 64 + w d) x 64 = t + 64 w d exactly: scaling by a power of two does not round.
        const f32 w = normalBlends[i].Weight * 64.0f;
        const s8* n = sourceNormals + 3 * size_t(k);
        const f32 x = f32(n[0]) * kNrmScale, y = f32(n[1]) * kNrmScale, z = f32(n[2]) * kNrmScale;
        s8* t = targetNormals + 3 * size_t(k);
        // Each partial sum goes back through the 8-bit quantisation.
        t[0] = s8(Quantized(f32(t[0]) + w * (m00 * x + m01 * y + m02 * z), 1.0f, -128.0f, 127.0f));
        t[1] = s8(Quantized(f32(t[1]) + w * (m10 * x + m11 * y + m12 * z), 1.0f, -128.0f, 127.0f));
        t[2] = s8(Quantized(f32(t[2]) + w * (m20 * x + m21 * y + m22 * z), 1.0f, -128.0f, 127.0f));
    }
}

void TransformVertices(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                       s32 vertexCount) {
    for (s32 i = 0; i < vertexCount; ++i) {
        const u32 k = vertices[i].Index;
        const f32 w = vertices[i].Weight;
        const Vec3f_S16_Z& s = source[k];
        const f32 x = f32(s.X) * kPosScale, y = f32(s.Y) * kPosScale, z = f32(s.Z) * kPosScale;
        f32* t = target + 4 * size_t(k);
        t[0] += w * (m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
        t[1] += w * (m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
        t[2] += w * (m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
    }
}

#endif

void ClearArray(void* buffer, u32 bytes) {
    if (buffer && bytes) std::memset(buffer, 0, (bytes + 31u) & ~31u);
}

void PackVertex(const f32* source, u8* target, s32 count) {
    s32 done = 0;
#if defined(__SSE2__)
    // x, y and z are quantised alike, so the floats are taken eight at a time whatever vertex
    // they belong to: saturated, truncated (as QuantizePos), narrowed (in range, so exact) and
    // stored big-endian.
    const s32 floats = 3 * count;
    const __m128 scale = _mm_set1_ps(4096.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    for (; done + 8 <= floats; done += 8) {
        const __m128i a = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(source + done), scale), lo), hi));
        const __m128i b =
            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(source + done + 4), scale), lo), hi));
        const __m128i h = _mm_packs_epi32(a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 2 * done), _mm_or_si128(_mm_slli_epi16(h, 8), _mm_srli_epi16(h, 8)));
    }
#endif
    for (; done < 3 * count; ++done) StoreBE16(target + 2 * done, u16(QuantizePos(source[done])));
}
