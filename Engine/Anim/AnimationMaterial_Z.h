// AnimationMaterial_Z: the material tracks of a skeletal animation: texture offsets U and V,
// diffuse and emissive colours and texture rotation, written into a material.
#pragma once

#include "Engine/Anim/AnimationTrack_Z.h"

class Material_Z;

class AnimationMaterial_Z {
public:
    // U, V, diffuse, emissive, rotation.
    static void Load(AnimationMtlData_Z& data, ReadCursor_Z& cursor);
    // Each channel with keys, at t with its key index (updated), then the material's texture
    // matrix rebuilt (also when no channel had keys).
    static void UpdateCct(f32 t, const AnimationMtlData_Z& data, const AnimationConcatMtl_Z& track,
                          AnimationMaterialKeyId_Z& keyIds, Material_Z* material);
};
