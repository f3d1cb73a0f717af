// FlareDataGC_Z: the console lens flare data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/FlareData_Z.h"

class FlareDataGC_Z : public FlareData_Z {
public:
    static BaseObject_Z* NewObject() { return new FlareDataGC_Z; }
};
