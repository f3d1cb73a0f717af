// SkinGC_Z: the console skin, made for the class name "Skin_Z". A skin is drawn by software
// skinning: every frame, for every mesh of the skin, the CPU blends the mesh's packed positions
// and normals with the skeleton's palette (SkelGC_Z, the node's instance data) into two frame
// blocks in the same quantised formats as a static mesh (positions three s16 with 12 fraction
// bits, normals three s8 with 6), and the mesh's display lists are drawn from them through
// MeshGC_Z::DrawWithMaterials with the skeleton's materials. The same blending feeds the shadow
// volumes (the mesh instance data's points) and the bounding spheres.
//
// Limits and checks: a mesh of more than SKIN_MAX_VERTICES vertices is not drawn; before a mesh is
// first blended its bindings are checked against its position and normal counts
// (Skin_Z::DropBadBlendIndices), and a binding whose bone has no palette slot is skipped (reported
// once per skin). A block that cannot be had skips the mesh for the frame (counted in
// GCRenderer_Z::BlockSkipCount). Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/Skin_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

class SkelGC_Z;
class MeshGC_Z;

// The most vertices a mesh of a skin may have to be drawn.
constexpr s32 SKIN_MAX_VERTICES = 2450;

// The scratch positions (f32, 12 bytes a vertex) of a mesh being skinned with its normals.
extern Vec4f gVertexSkinning[SKIN_MAX_VERTICES];

// The blending primitives. m is a palette entry: three rows of (x, y, z coefficients, translation).
// Positions are read as three s16 with 12 fraction bits, normals as three s8 with 6 (normal k at
// 3 k). Targets: f32 x, y, z, 12 bytes a vertex (TransformVerticesAndNormals) or 16
// (TransformVertices); normals three s8, re-quantised (truncated toward zero, saturated) at every
// addition. Indices are the callers' to check.
void TransformVerticesAndNormals(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target,
                                 s32 vertexCount, const BlendVtx_Z* normalBlends, const s8* sourceNormals, s8* targetNormals,
                                 s32 normalCount);
void TransformVertices(const f32 m[3][4], const BlendVtx_Z* vertices, const Vec3f_S16_Z* source, f32* target, s32 vertexCount);
// Zeroes bytes rounded up to a multiple of 32 (the buffer must be that long).
void ClearArray(void* buffer, u32 bytes);
// count f32 x, y, z (12 bytes a vertex) stored as three big-endian s16 with 12 fraction bits.
void PackVertex(const f32* source, u8* target, s32 count);
// The quantisations of the blending: value x 2^frac truncated toward zero, saturated.
s16 QuantizeS16(f32 v, u32 frac);
s8 QuantizeS8(f32 v, u32 frac);

class SkinGC_Z : public Skin_Z {
public:
    static BaseObject_Z* NewObject() { return new SkinGC_Z; }
    // The generic skin's class-resource flag is cleared.
    SkinGC_Z();
    ~SkinGC_Z() override = default;

    // datas: the node's SkelGC_Z.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) override;
    void DrawReceiveShadow(DrawInfo_Z&, ObjectDatas_Z*, s32) override {}
    void DrawCastingShadow(DrawInfo_Z& di, ObjectDatas_Z* datas) override;
    void UpdateBSphere(const ObjectDatas_ZHdl& skeleton) override;

    // Blends mesh `mesh` into positions and, when normals is not null, into normals (the skin's
    // position block: 6 bytes a vertex, big-endian; normals: 3 bytes a normal). Without normals
    // positions are f32 `stride` bytes apart (16: a volume's points). False when the mesh cannot be
    // blended (no such mesh, too many vertices).
    bool CalcSkin(DrawInfo_Z& di, SkelGC_Z* skeleton, s32 mesh, void* positions, void* normals, s32 stride);

    // Quad and cap capacities (vertices) of a skin mesh's shadow volume.
    static s32 QuadCapacity(s32 shadowSize) { return 4 * s32(0.7f * f32(shadowSize)); }
    static s32 CapCapacity(s32 shadowSize) { return 6 * s32(0.7f * f32(shadowSize)); }

    // The mesh i as a console mesh (null when it is not one).
    MeshGC_Z* GetMeshGC(s32 i);

private:
    // Checks mesh i's bindings against its counts once (again when they change).
    void CheckBindings(s32 i, MeshGC_Z* mesh);
    // The palette row of a binding's bone; null (reported once) when the bone has no slot.
    const f32 (*PaletteEntry(SkelGC_Z* skeleton, u32 boneIndex))[4];

    struct Checked_Z {
        u32 Positions = ~0u, Normals = ~0u;
    };
    DynArray_Z<Checked_Z, 8, 0, 0, 4> Checked;
    bool SlotReported = false;
};
