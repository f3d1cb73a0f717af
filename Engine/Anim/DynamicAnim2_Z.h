// DynamicAnim2_Z: the second form of computed animation (the spring bones). (Least form: its
// subsystem completes it; the rule of which bones it drives is complete.)
#pragma once

#include "Engine/Anim/DynamicAnim_Z.h"

class BoneNode_Z;

class DynamicAnim2_Z : public DynamicAnim_Z {
public:
    static BaseObject_Z* NewObject() { return new DynamicAnim2_Z; }
    void Update(f32) override {}

    // Standard bone ids of the spring bones "DYN1" to "DYN16".
    static constexpr int FirstDynamicId = 38;
    static constexpr int LastDynamicId = 53;
    // True when the bone's editor text has a line beginning with "DYNAMICON", or when its
    // standard id is one of the spring bones; false for a null bone.
    static bool IsNodeDynamic(BoneNode_Z* bone, int index);
};
