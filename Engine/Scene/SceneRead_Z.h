// Readers of the value types that scene records store as consecutive big-endian floats: a vector
// (x, y, z), a quaternion (x, y, z, w) and a matrix (16 floats, row after row). Each advances the
// cursor by what it reads; a cursor cut short gives zeros and stays failed (ReadCursor_Z).
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Vec3f.h"

inline Vec3f ReadVec3f(ReadCursor_Z& c) {
    const f32 x = c.ReadF32();
    const f32 y = c.ReadF32();
    const f32 z = c.ReadF32();
    return Vec3f(x, y, z);
}

inline Quat ReadQuat(ReadCursor_Z& c) {
    const f32 x = c.ReadF32();
    const f32 y = c.ReadF32();
    const f32 z = c.ReadF32();
    const f32 w = c.ReadF32();
    return Quat(w, x, y, z);
}

inline Mat4x4 ReadMat4x4(ReadCursor_Z& c) {
    Mat4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) m.m[r][k] = c.ReadF32();
    return m;
}
