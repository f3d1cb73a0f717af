// Light_Z: a light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Light_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Light_Z; }
};
