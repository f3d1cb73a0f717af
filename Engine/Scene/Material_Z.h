// Material_Z: how a surface is drawn: colours, opacity, up to four bitmaps, a texture transform,
// render flags and an optional material user (the console builds its own subclass).
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/MaterialUser_Z.h"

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

// State byte: the texture transform turns about the texture centre.
constexpr u8 MAT_STATE_CENTRED = 0x10;

// Size of the material's data block.
constexpr u32 MATERIAL_RECORD_SIZE = 161;

class Material_Z : public ResourceObject_Z {
public:
    static constexpr u32 DefaultRdrFlag = 0x800000;

    Material_Z() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) TMatrix.m[r][c] = r == c ? 1.0f : 0.0f;
    }
    // Releases the material user.
    ~Material_Z() override;

    // The 161-byte block; a short block fails the cursor (reported) and changes nothing.
    void Load(ReadCursor_Z& cursor) override;
    // Resolves the links and the bitmap links, then Changed.
    void EndLoad() override;
    // Releases and deletes the material user.
    void Clean() override;
    bool MarkHandles() override;

    // A copy into out, under the handle name "<resource name>_CL", with this material's name.
    virtual void Clone(Material_ZHdl& out);
    // Rebuilds rows 0-2 (first two columns) from rotation, translation and scale.
    virtual void UpdateTMatrix();
    // Recomputes the bitmap bits, the transparency flags and the material user.
    virtual void Changed();

    u32* GetCollisionFlag() { return &CollisionFlags; }

    // Setters of materials built in code. SetCode replaces the material kind (the low five render
    // flags); SetBitmap, SetOpacity and EnableRenderFlag end with Changed; the colours and the
    // four parameters (the first user parameters) are written directly.
    void SetCode(u32 kind) { RdrFlags = (RdrFlags & ~MAT_KIND_MASK) | (kind & MAT_KIND_MASK); }
    void EnableRenderFlag(u32 bits) {
        RdrFlags |= bits;
        Changed();
    }
    void SetBitmap(const Bitmap_ZHdl& bitmap, s32 slot) {
        if (slot >= 0 && slot < 4) Bitmaps[slot] = bitmap;
        Changed();
    }
    void SetOpacity(f32 opacity) {
        Diffuse.a = opacity;
        Changed();
    }
    void SetDiffuse(const Vec3f& c) { Diffuse.r = c.x; Diffuse.g = c.y; Diffuse.b = c.z; }
    void SetEmissive(const Vec3f& c) { Combiner[0] = c.x; Combiner[1] = c.y; Combiner[2] = c.z; }
    Vec4f& GetParams() { return UserParams1; }

    // Colour of the lighting channel; an alpha below 1 makes the material transparent.
    Color Diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // r, g, b: the texture combiner's constant colour (the fourth value is not used).
    f32 Combiner[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    // Texture-coordinate transform of row vectors (u, v, 1): rows 0 and 1 rotate and scale, row 2
    // translates.
    Mat3x3 TMatrix;
    // Parameters of the material user (the water height map reads normal steepness in
    // UserParams1.z, amplitude in UserParams2.x and speed in UserParams2.y).
    Vec4f UserParams1 = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vec4f UserParams2 = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    f32 TexRotation = -1.0f;
    Vec2f TexTranslation = Vec2f(0.0f, 0.0f);
    Vec2f TexScale = Vec2f(0.0f, 0.0f);
    u32 CollisionFlags = 7;
    u32 RdrFlags = DefaultRdrFlag;
    // Kept, copied and animated; not interpreted here.
    u32 WordB = 0;
    // Bits 0-3: bitmap slot 0-3 holds a bitmap; 0x10: transform about the centre.
    u8 State = 0;
    u32 UserKind = 0;
    MaterialUser_Z* User = nullptr;
    // Slot 0 is the texture the renderer binds.
    Bitmap_ZHdl Bitmaps[4];
};
