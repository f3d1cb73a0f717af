// Packing of collision vertices.
#include "Engine/World/Vec3f_S16_Z.h"

namespace {
// c * 1024 + 0.5 toward zero as a 32-bit integer (saturated at the 32-bit range, NaN as 0, so no
// conversion is undefined), then its low 16 bits: in-range values are exact, and a value beyond
// the range wraps the way 16-bit storage of the integer does.
s16 Pack(float c) {
    const float v = c * 1024.0f + 0.5f;
    s32 i;
    if (!(v == v)) i = 0;
    else if (v >= 2147483648.0f) i = 0x7FFFFFFF;
    else if (v < -2147483648.0f) i = s32(-0x7FFFFFFF - 1);
    else i = static_cast<s32>(v);
    return static_cast<s16>(static_cast<u16>(static_cast<u32>(i) & 0xFFFFu));
}
s16 PackSaturated(float c) {
    const float v = c * 1024.0f + 0.5f;
    if (!(v == v)) return 0;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<s16>(v);
}
}  // namespace

void Vec3f_S16_Z::Set(const Vec3f& v) {
    X = Pack(v.x);
    Y = Pack(v.y);
    Z = Pack(v.z);
}

void Vec3f_S16_Z::SetSaturated(const Vec3f& v) {
    X = PackSaturated(v.x);
    Y = PackSaturated(v.y);
    Z = PackSaturated(v.z);
}
