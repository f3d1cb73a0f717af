// Light_Z: a light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Light_Z : public Object_Z {
public:
    Light_Z() { Type = OBJ_LIGHT; }
    static BaseObject_Z* NewObject() { return new Light_Z; }
};
