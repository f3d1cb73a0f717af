// Omni_Z: a point light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Omni_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Omni_Z; }
};
