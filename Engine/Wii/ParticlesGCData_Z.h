// ParticlesGCData_Z: the console particle data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Anim/ParticlesData_Z.h"

class ParticlesGCData_Z : public ParticlesData_Z {
public:
    static BaseObject_Z* NewObject() { return new ParticlesGCData_Z; }
};
