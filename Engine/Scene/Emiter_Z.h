// Emiter_Z: a particle emitter placed in the scene. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Emiter_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Emiter_Z; }
};
