// RotShape_Z: a set of camera-facing sprites: a points object whose positions are the sprite
// centres, with per-sprite material indices, two corner vectors and four uv pairs per sprite, and
// the list of materials the sprites use. The console rot-shape (RotShapeGC_Z, registered for
// "RotShape_Z") draws them; the generic Draw only writes the distance fade. No collision.
//
// Data block (big-endian), after the points block: u32 N, N sprite material words; with object
// flag 2, N more words (material-name ids, over the first ones); u32 V, V vectors (3 f32); u32 T,
// T uv pairs (2 f32); u32 M, M resource ids of the material list; the near distance (f32) and the
// sprite mode (u16). Every count is checked against the rest of the block before an array is sized.
//
// The material list is read as links to material animations; AfterEndLoad replaces each by that
// animation's material, then, with object flag 2, each sprite word by the animation manager's
// index of its material name. Main thread only.
#pragma once

#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Points_Z.h"

class RotShape_Z : public Points_Z {
public:
    // Sprite mode 0: upright sprites turning about the vertical axis only; otherwise facing the viewer.
    static constexpr u16 SPRITE_UPRIGHT = 0;

    RotShape_Z() { Type = OBJ_ROTSHAPE; }
    ~RotShape_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override;
    bool MarkHandles() override;
    // Writes the distance fade into the draw context; draws nothing.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* data) override;
    s32 GetCollisions(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, const Vec3f&, f32, ColLineResult_Z*, s32, u64, u64) override {
        return 0;
    }

    const DynArray_Z<s32, 32, 0, 0, 4>& GetSpriteMaterials() const { return SpriteMaterials; }
    const DynArray_Z<Vec3f, 32, 0, 0, 32>& GetSpriteVectors() const { return SpriteVectors; }
    const DynArray_Z<Vec2f, 32, 0, 0, 32>& GetUVs() const { return UVs; }
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& GetMaterials() { return Materials; }
    f32 GetNearDist() const { return NearDist; }
    u16 GetSpriteMode() const { return SpriteMode; }

protected:
    DynArray_Z<s32, 32, 0, 0, 4> SpriteMaterials;
    DynArray_Z<Vec3f, 32, 0, 0, 32> SpriteVectors;
    DynArray_Z<Vec2f, 32, 0, 0, 32> UVs;
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4> Materials;
    f32 NearDist = 0.0f;
    u16 SpriteMode = 0;

private:
    // Between Load and EndLoad the material list holds ids, then animation handles until
    // AfterEndLoad; the sprite words hold name ids until AfterEndLoad (object flag 2).
    bool MaterialIdsPending = false;
    bool MaterialAnimsPending = false;
    bool SpriteNamesPending = false;
};
