// Ghost_Z: a recorded run played back. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class Ghost_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new Ghost_Z; }
    void Update(f32) override {}
};
