// Keyframers: building keys in code (the quantisation of the compressed kinds) and the blend of
// the rotation keys.
#include "Engine/Anim/Keyframer_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"

namespace {

// The truncation toward zero of v, clamped to the 32-bit range (NaN gives 0).
s32 Trunc32(f32 v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return 0x7FFFFFFF;
    if (v <= -2147483648.0f) return static_cast<s32>(0x80000000u);
    return static_cast<s32>(v);
}

// The low 16 bits of the truncation (values beyond the range wrap, as stored keys do).
s16 Wrapped16(f32 v) { return static_cast<s16>(static_cast<u16>(static_cast<u32>(Trunc32(v)) & 0xFFFFu)); }

// The truncation saturated to the 16-bit range; `saturated` is raised when it had to be.
s16 Saturated16(f32 v, bool& saturated) {
    const s32 i = Trunc32(v);
    if (i > 32767) {
        saturated = true;
        return 32767;
    }
    if (i < -32768) {
        saturated = true;
        return -32768;
    }
    return static_cast<s16>(i);
}

}  // namespace

void KeyVec3fComp_Z::Set(const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent) {
    const Vec3f* src[3] = {&value, &inTangent, &outTangent};
    s16* dst[3] = {Value, InTangent, OutTangent};
    bool saturated = false;
    for (int k = 0; k < 3; ++k) {
        dst[k][0] = Saturated16(4096.0f * src[k]->x, saturated);
        dst[k][1] = Saturated16(4096.0f * src[k]->y, saturated);
        dst[k][2] = Saturated16(4096.0f * src[k]->z, saturated);
    }
    if (saturated)
        ExceptionFonc_Z("-8<=c&&c<8", "KeyVec3fComp_Z", __LINE__,
                        "Compressed key value out of range: saturated to the 16-bit range");
}

void KeyRot_Z::Set(const Quat& q) {
    Q[0] = Wrapped16(2000.0f * q.x + 0.5f);
    Q[1] = Wrapped16(2000.0f * q.y + 0.5f);
    Q[2] = Wrapped16(2000.0f * q.z + 0.5f);
    Q[3] = Wrapped16(2000.0f * q.w + 0.5f);
}

Quat KeySlerp_Z(const Quat& q0, const Quat& q1In, f32 u) {
    if (u == 0.0f) return q0;
    if (u == 1.0f) return q1In;
    Quat q1 = q1In;
    f32 c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    if (c < 0.0f) {
        // All four components: the same rotation, the shorter way (not the conjugate).
        c = -c;
        q1.x = -q1.x;
        q1.y = -q1.y;
        q1.z = -q1.z;
        q1.w = -q1.w;
    }
    Quat out;
    const f32 theta = c < 1.0f ? O_ACos(c) : 0.0f;
    const f32 sine = c < 1.0f ? O_Sin(theta) : 0.0f;
    // The table may give a zero angle for a dot just below 1: no division by its sine then.
    if (sine != 0.0f) {
        const f32 k = 1.0f / sine;
        const f32 s0 = O_Sin((1.0f - u) * theta);
        const f32 s1 = O_Sin(u * theta);
        out.x = (s0 * q0.x + s1 * q1.x) * k;
        out.y = (s0 * q0.y + s1 * q1.y) * k;
        out.z = (s0 * q0.z + s1 * q1.z) * k;
        out.w = (s0 * q0.w + s1 * q1.w) * k;
        return out;
    }
    const f32 v = 1.0f - u;
    out.x = v * q0.x + u * q1.x;
    out.y = v * q0.y + u * q1.y;
    out.z = v * q0.z + u * q1.z;
    out.w = v * q0.w + u * q1.w;
    out.Normalize();
    return out;
}
