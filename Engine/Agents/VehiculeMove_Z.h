// VehiculeMove_Z: a vehicle mover. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/LodMove_Z.h"

class VehiculeMove_Z : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new VehiculeMove_Z; }
};
