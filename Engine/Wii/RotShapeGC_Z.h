// RotShapeGC_Z: the console rot-shape. Every visible sprite is its own deferred draw with its own
// object-to-camera matrix (an upright frame turning about the world's vertical, or a frame facing
// the viewer), so sprites sort with the other translucent objects. The quad geometry is one small
// display list per sprite, shared by the shape's instances (built by the first instance's
// UpdatePointers); the instance (RotShapeGCData_Z) rewrites its corners, colours and texture
// coordinates every frame. 8-bit indices, four a sprite, hold at most 64 sprites: a shape with more
// draws its first 64 and is reported once. Main thread only.
#pragma once

#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Scene/RotShape_Z.h"

class RotShapeGC_Z : public RotShape_Z {
public:
    static BaseObject_Z* NewObject() { return new RotShapeGC_Z; }
    static constexpr s32 MaxSprites = 64;
    static constexpr u32 SpriteListBytes = 64;

    ~RotShapeGC_Z() override;
    // The draw alpha (RotShape_Z::Draw), then one deferred draw per visible sprite.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) override;

    // Sizes the list array to the point count and records the lists of sprites 0 to n - 1 (at
    // most 64): a triangle strip of four vertices in vertex format 3 indexing position 4 i + j,
    // colour i and texture 4 i + j. Nothing when the lists exist.
    void BuildSpriteLists(s32 n);
    bool HasSpriteLists() const { return SpriteLists.GetSize() != 0; }

    // Sprite lists, one per point; empty until the first instance builds them.
    DynArray_Z<DisplayList_Z, 64, 1, 1, 4> SpriteLists;
    // Sprites pushed by the last Draw (statistics and tests).
    s32 DrawnSprites = 0;
    // Set once the shape has been reported for holding more than 64 sprites.
    bool TooManyReported = false;

    // Test access to the shape's data (the loader fills it from a resource).
    DynArray_Z<Vec3f, 32, 0, 0, 32>& EditPositions() { return Positions; }
    DynArray_Z<s32, 32, 0, 0, 4>& EditSpriteMaterials() { return SpriteMaterials; }
    DynArray_Z<Vec3f, 32, 0, 0, 32>& EditSpriteVectors() { return SpriteVectors; }
    DynArray_Z<Vec2f, 32, 0, 0, 32>& EditUVs() { return UVs; }
    void SetSpriteMode(u16 mode) { SpriteMode = mode; }
};
