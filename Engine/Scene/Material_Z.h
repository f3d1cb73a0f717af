// Material_Z: a surface material (the console builds its own subclass). (Least form: the fields the
// renderer reads; its subsystem completes loading, animation and the material user.)
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec4f.h"

// Material_Z::RdrFlags bits read by the renderer.
constexpr u32 MAT_KIND_MASK = 0x1F;
constexpr u32 MAT_BLENDED = 0x20;
constexpr u32 MAT_CUTOUT = 0x40;
constexpr u32 MAT_CLAMP_S = 0x100;
constexpr u32 MAT_CLAMP_T = 0x200;
constexpr u32 MAT_ADD_SRCALPHA = 0x1000;  // also no fog
constexpr u32 MAT_SUBTRACT = 0x2000;
constexpr u32 MAT_ADD_DSTALPHA = 0x4000;
constexpr u32 MAT_DOUBLE_SIDED = 0x20000;

class Material_Z : public ResourceObject_Z {
public:
    static constexpr u32 DefaultRdrFlag = 0x800000;

    Material_Z() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) TMatrix.m[r][c] = r == c ? 1.0f : 0.0f;
    }

    // Colour of the lighting channel; an alpha below 1 makes the material transparent.
    Color Diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // r, g, b: the texture combiner's constant colour, added to the lit colour (the fourth value
    // is not used).
    f32 Combiner[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    // Texture-coordinate transform of row vectors (u, v, 1): rows 0 and 1 rotate and scale, row 2
    // translates.
    Mat3x3 TMatrix;
    // Parameters of the material user (the water height map reads normal steepness in
    // UserParams1.z, amplitude in UserParams2.x and speed in UserParams2.y).
    Vec4f UserParams1 = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vec4f UserParams2 = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    u32 RdrFlags = DefaultRdrFlag;
    // Bits 0-3: bitmap slot 0-3 holds a bitmap; the renderer keys its contexts on bit 0.
    u8 State = 0;
    // Slot 0 is the texture the renderer binds.
    Bitmap_ZHdl Bitmaps[4];

    // The collision flag word: the surface kinds a collision query's include and exclude masks
    // select faces of this material by.
    u32 GetCollisionFlag() const { return CollisionFlag; }
    u32 CollisionFlag = 0;
};
