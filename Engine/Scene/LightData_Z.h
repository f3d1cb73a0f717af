// LightData_Z: the per-instance data of a light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

// LightData_Z::LightFlags: the light lights the nodes below it.
constexpr u32 LIGHT_LIGHTS_SONS = 0x100000;

class LightData_Z : public ObjectDatas_Z {
public:
    static BaseObject_Z* NewObject() { return new LightData_Z; }
    // Its copy of the light's object flags.
    u32 LightFlags = 0;
};
