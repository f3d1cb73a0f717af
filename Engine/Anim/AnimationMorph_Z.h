// AnimationMorph_Z: the morph tracks of a skeletal animation: the weight of a morph target.
#pragma once

#include "Engine/Anim/AnimationTrack_Z.h"

struct MorphTarget_Z;

class AnimationMorph_Z {
public:
    static void Load(AnimationMorphData_Z& data, ReadCursor_Z& cursor) { data.Values.Load(cursor); }
    static void UpdateCct(f32 t, const AnimationMorphData_Z& data, const AnimationConcat_Z& track,
                          AnimationMorphKeyId_Z& keyId, MorphTarget_Z& target);
};
