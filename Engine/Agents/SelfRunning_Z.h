// SelfRunning_Z: a demonstration that plays itself. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class SelfRunning_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new SelfRunning_Z; }
    void Update(f32) override {}
};
