// GenWorld_Z: a world generated at run time: an object with nothing of its own. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class GenWorld_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new GenWorld_Z; }
};
