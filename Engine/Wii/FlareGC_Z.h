// FlareGC_Z: the console lens flare. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Flare_Z.h"

class FlareGC_Z : public Flare_Z {
public:
    static BaseObject_Z* NewObject() { return new FlareGC_Z; }
};
