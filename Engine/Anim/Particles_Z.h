// Particles_Z: a particle system object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Particles_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Particles_Z; }
};
