// InGameObjectsManipulator_Z: turns the root node of a target InGameObjects_Z about the vertical
// axis, one turn in 6 seconds. The angle is one value shared by every object of the class: two
// turning manipulators updated in one frame advance it twice. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class InGameObjectsManipulator_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameObjectsManipulator_Z; }
    // With a target and its root: the root's rotation becomes the shared angle about +Y, then the
    // angle advances by 2 pi dt / 6 (less 2 pi past a turn). Otherwise nothing, the angle stays.
    void Update(f32 dt) override;
    virtual void SetTarget(InGameObjects_ZHdl& target) { Target = target; }
    virtual InGameObjects_ZHdl& GetTarget() { return Target; }
    virtual bool LoadDataDesc(const char*) { return false; }

    // The shared angle (radians), for tests and the owner.
    static f32& SharedAngle();

    InGameObjects_ZHdl Target;
};
