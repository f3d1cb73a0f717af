// DynamicAnim_Z: the base of the animations computed at run time over a posed skeleton (the
// spring bones, DynamicAnim2_Z): a manipulator of group 17, after the animation players of group 5.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class DynamicAnim_Z : public Manipulator_Z {
public:
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(17);
    }
    bool MarkHandles() override { return Manipulator_Z::MarkHandles(); }
    void Update(f32) override {}
};
