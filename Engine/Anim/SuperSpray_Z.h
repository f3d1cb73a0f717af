// SuperSpray_Z: a spray of particles. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Anim/PlayParticles_Z.h"

class SuperSpray_Z : public PlayParticles_Z {
public:
    static BaseObject_Z* NewObject() { return new SuperSpray_Z; }
};
