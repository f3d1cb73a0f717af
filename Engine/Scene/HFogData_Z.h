// HFogData_Z: the shared data of a height fog. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectData_Z.h"

class HFogData_Z : public ObjectData_Z {
public:
    static BaseObject_Z* NewObject() { return new HFogData_Z; }
};
