// ConsoleInterp_Z: the command-script interpreter, built idle: no pushed command, no open script. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class ConsoleInterp_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new ConsoleInterp_Z; }
    void Update(f32) override {}
};
