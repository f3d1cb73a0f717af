// Packing of collision vertices.
#include "Engine/World/Vec3f_S16_Z.h"

namespace {
s16 Pack(float c) {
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
