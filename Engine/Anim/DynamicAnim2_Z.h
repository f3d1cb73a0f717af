// DynamicAnim2_Z: the second form of computed animation. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Anim/DynamicAnim_Z.h"

class DynamicAnim2_Z : public DynamicAnim_Z {
public:
    static BaseObject_Z* NewObject() { return new DynamicAnim2_Z; }
    void Update(f32) override {}
};
