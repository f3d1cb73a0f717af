// MeshDataGC_Z: the console mesh data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/MeshData_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class MeshDataGC_Z : public MeshData_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshDataGC_Z; }

    // The vertex arrays its display lists index.
    StencilStreamList_Z StencilStreamList;
};
