// DynamicAnim_Z: an animation computed at run time. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class DynamicAnim_Z : public Manipulator_Z {
public:
    void Update(f32) override {}
};
