// ParticlesData_Z: the shared data of a particle system (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class ParticlesData_Z : public ObjectDatas_Z {
public:
};
