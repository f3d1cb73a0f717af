// MeshDataGC_Z: the console mesh data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/MeshData_Z.h"

class MeshDataGC_Z : public MeshData_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshDataGC_Z; }
};
