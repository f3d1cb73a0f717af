// StreamFile_Z: a file read in the background. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class StreamFile_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new StreamFile_Z; }
    void Update(f32) override {}
};
