// The realistic frame of the graphics benchmark, shared by the pipeline's benchmark and the
// OpenGL reference beside it: a lit, textured height field of 3,040 triangles seen in perspective
// over two thirds of a 640 x 480 screen, two lights, two textures (RGB565 64 x 64 and I8 32 x 32).
#pragma once

#include <cmath>
#include <vector>

#include "Engine/Includes/Types_Z.h"

namespace gxbench {

constexpr int kGridX = 40, kGridZ = 38;  // 40 x 38 quads = 3,040 triangles
constexpr int kWidth = 640, kHeight = 480;

struct SceneVertex {
    f32 pos[3], nrm[3], uv[2];
};

inline f32 Height(f32 x, f32 z) { return 0.6f * std::sin(0.9f * x) * std::cos(0.7f * z) + 0.25f * std::sin(2.3f * x + z); }

// Row r of the grid as a strip: 2 x (kGridX + 1) vertices, the first of each pair on row r, so that
// the field's upper side is clockwise on the screen.
inline std::vector<SceneVertex> StripOfRow(int r) {
    std::vector<SceneVertex> out;
    for (int i = 0; i <= kGridX; ++i) {
        for (int k = 0; k <= 1; ++k) {
            const f32 x = -10.0f + 20.0f * f32(i) / kGridX, z = -2.0f - 18.0f * f32(r + k) / kGridZ;
            const f32 e = 0.01f;
            const f32 dx = (Height(x + e, z) - Height(x - e, z)) / (2 * e), dz = (Height(x, z + e) - Height(x, z - e)) / (2 * e);
            const f32 len = std::sqrt(dx * dx + 1 + dz * dz);
            out.push_back({{x, Height(x, z) - 2.5f, z}, {-dx / len, 1 / len, -dz / len}, {x * 0.5f, z * 0.5f}});
        }
    }
    return out;
}

// The view: eye at the origin looking down the -z axis, tilted down towards the field.
constexpr f32 kFovY = 60.0f, kNear = 0.5f, kFar = 100.0f;
constexpr f32 kTilt = 0.42f;  // radians
inline void ViewRows(f32 m[3][4]) {
    const f32 c = std::cos(kTilt), s = std::sin(kTilt);
    const f32 rows[3][4] = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) m[r][k] = rows[r][k];
}

// Light positions in eye space and colours; ambient.
constexpr f32 kLight0[3] = {-8, 10, -4}, kLight1[3] = {10, 4, -15};
constexpr u8 kLightColor0[3] = {220, 200, 170}, kLightColor1[3] = {90, 110, 160};
constexpr u8 kAmbient[3] = {40, 40, 50};

// The textures' texels: a 64 x 64 colour pattern (RGB565) and a 32 x 32 detail pattern (I8).
inline u16 Texel0(int x, int y) {
    const int r = (x * 4) & 31, g = ((x ^ y) * 2) & 63, b = (y * 4) & 31;
    return u16((r << 11) | (g << 5) | b);
}
inline u8 Texel1(int x, int y) { return u8(128 + ((((x >> 2) + (y >> 2)) & 1) ? 90 : -40) + ((x * y) & 15)); }

}  // namespace gxbench
