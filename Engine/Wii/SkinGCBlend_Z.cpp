// The skin blending primitives: palette transforms of packed positions and normals, the 32-byte
// clears and the quantised stores.
#include <cmath>
#include <cstring>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/SkinGC_Z.h"

Vec4f gVertexSkinning[SKIN_MAX_VERTICES];

namespace {
constexpr f32 kPosScale = 1.0f / 4096.0f;  // 12 fraction bits
constexpr f32 kNrmScale = 1.0f / 64.0f;    // 6 fraction bits

f32 Quantized(f32 v, u32 frac, f32 lo, f32 hi) {
    const f32 s = v * f32(1u << frac);
    if (!(s == s)) return 0.0f;  // NaN
    const f32 t = std::trunc(s);
    return t < lo ? lo : (t > hi ? hi : t);
}
}  // namespace

s16 QuantizeS16(f32 v, u32 frac) { return s16(Quantized(v, frac, -32768.0f, 32767.0f)); }
s8 QuantizeS8(f32 v, u32 frac) { return s8(Quantized(v, frac, -128.0f, 127.0f)); }

void TransformVerticesAndNormals(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                                 s32 vertexCount, const BlendVtx_Z* normalBlends, const s8* sourceNormals, s8* targetNormals,
                                 s32 normalCount) {
    for (s32 i = 0; i < vertexCount; ++i) {
        const u32 k = vertices[i].Index;
        const f32 w = vertices[i].Weight;
        const Vec3f_S16_Z& s = source[k];
        const f32 x = f32(s.X) * kPosScale, y = f32(s.Y) * kPosScale, z = f32(s.Z) * kPosScale;
        f32* t = target + 3 * size_t(k);
        t[0] += w * (m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
        t[1] += w * (m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
        t[2] += w * (m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
    }
    for (s32 i = 0; i < normalCount; ++i) {
        const u32 k = normalBlends[i].Index;
        const f32 w = normalBlends[i].Weight;
        const s8* n = sourceNormals + 3 * size_t(k);
        const f32 x = f32(n[0]) * kNrmScale, y = f32(n[1]) * kNrmScale, z = f32(n[2]) * kNrmScale;
        s8* t = targetNormals + 3 * size_t(k);
        // Each partial sum goes back through the 8-bit quantisation.
        for (int r = 0; r < 3; ++r)
            t[r] = QuantizeS8(f32(t[r]) * kNrmScale + w * (m[r][0] * x + m[r][1] * y + m[r][2] * z), 6);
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
        StoreBE16(target, u16(QuantizeS16(source[0], 12)));
        StoreBE16(target + 2, u16(QuantizeS16(source[1], 12)));
        StoreBE16(target + 4, u16(QuantizeS16(source[2], 12)));
    }
}
