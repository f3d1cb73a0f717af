// LodGCData_Z: the console level-of-detail data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/LodData_Z.h"

class LodGCData_Z : public LodData_Z {
public:
    static BaseObject_Z* NewObject() { return new LodGCData_Z; }
};
