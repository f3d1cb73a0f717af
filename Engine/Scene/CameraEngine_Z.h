// CameraEngine_Z: a camera driver. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class CameraEngine_Z : public Manipulator_Z {
public:
    void Update(f32) override {}
};
