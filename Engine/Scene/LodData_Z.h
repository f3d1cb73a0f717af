// LodData_Z: the per-instance data of a level-of-detail set (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class LodData_Z : public ObjectDatas_Z {
public:
    // The lighting the instance takes from the ground under it; a null ground resets it.
    virtual void SetLightingData(Node_Z* node, Node_Z* ground, f32 dt) {
        (void)node;
        (void)ground;
        (void)dt;
    }
};
