// Keyframers: building keys in code (the quantisation of the compressed kinds).
#include "Engine/Anim/Keyframer_Z.h"

#include "Engine/Runtime/Console_Z.h"

namespace {

// The low 16 bits of the value truncated toward zero (values beyond the 32-bit range are clamped
// to it first).
s16 Quantise(f32 v) { return static_cast<s16>(static_cast<u16>(static_cast<u32>(TruncToS32(v)) & 0xFFFFu)); }

}  // namespace

void KeyVec3fComp_Z::Set(const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent) {
    const Vec3f* src[3] = {&value, &inTangent, &outTangent};
    s16* dst[3] = {Value, InTangent, OutTangent};
    for (int k = 0; k < 3; ++k) {
        dst[k][0] = Quantise(4096.0f * src[k]->x);
        dst[k][1] = Quantise(4096.0f * src[k]->y);
        dst[k][2] = Quantise(4096.0f * src[k]->z);
    }
}

void KeyRot_Z::Set(const Quat& q) {
    Q[0] = Quantise(2000.0f * q.x + 0.5f);
    Q[1] = Quantise(2000.0f * q.y + 0.5f);
    Q[2] = Quantise(2000.0f * q.z + 0.5f);
    Q[3] = Quantise(2000.0f * q.w + 0.5f);
}
