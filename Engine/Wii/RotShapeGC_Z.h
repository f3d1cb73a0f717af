// RotShapeGC_Z: the console camera-facing shape. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/RotShape_Z.h"

class RotShapeGC_Z : public RotShape_Z {
public:
    static BaseObject_Z* NewObject() { return new RotShapeGC_Z; }
};
