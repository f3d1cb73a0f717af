// Packing of collision vertices.
#include "Engine/World/Vec3f_S16_Z.h"

namespace {
s16 Pack(float c) {
    const float v = c * 1024.0f + 0.5f;
    s32 i;
    if (v >= 2147483647.0f) i = 2147483647;
    else if (v <= -2147483648.0f) i = static_cast<s32>(0x80000000u);
    else if (v == v) i = static_cast<s32>(v);
    else i = 0;
    return static_cast<s16>(static_cast<u16>(static_cast<u32>(i) & 0xFFFFu));
}
}  // namespace

void Vec3f_S16_Z::Set(const Vec3f& v) {
    X = Pack(v.x);
    Y = Pack(v.y);
    Z = Pack(v.z);
}
