// InGameObjectsManipulator_Z: the updater of in-game objects. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class InGameObjectsManipulator_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameObjectsManipulator_Z; }
    void Update(f32) override {}
};
