// SurfaceGC_Z: the console patch surface. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Surface_Z.h"

class SurfaceGC_Z : public Surface_Z {
public:
    static BaseObject_Z* NewObject() { return new SurfaceGC_Z; }
};
