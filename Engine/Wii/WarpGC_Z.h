// WarpGC_Z: the console screen warp. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Warp_Z.h"

class WarpGC_Z : public Warp_Z {
public:
    static BaseObject_Z* NewObject() { return new WarpGC_Z; }
};
