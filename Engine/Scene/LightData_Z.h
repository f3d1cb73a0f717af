// LightData_Z: the shared data of a light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectData_Z.h"

class LightData_Z : public ObjectData_Z {
public:
    static BaseObject_Z* NewObject() { return new LightData_Z; }
};
