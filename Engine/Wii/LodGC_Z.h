// LodGC_Z: the console level-of-detail set. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Lod_Z.h"

class LodGC_Z : public Lod_Z {
public:
    static BaseObject_Z* NewObject() { return new LodGC_Z; }
};
