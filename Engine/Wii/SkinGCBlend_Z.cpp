// The skin blending primitives: palette transforms of packed positions and normals, the 32-byte
// clears and the quantised stores.
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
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

void ClearArray(void* buffer, u32 bytes) {
    if (buffer && bytes) std::memset(buffer, 0, (bytes + 31u) & ~31u);
}

void PackVertex(const f32* source, u8* target, s32 count) {
    for (s32 i = 0; i < count; ++i, source += 3, target += 6) {
        StoreBE16(target, u16(QuantizePos(source[0])));
        StoreBE16(target + 2, u16(QuantizePos(source[1])));
        StoreBE16(target + 4, u16(QuantizePos(source[2])));
    }
}
