// MeshGC_Z: the console mesh. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class MeshGC_Z : public Mesh_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshGC_Z; }

    // The vertex arrays its display lists index.
    MeshStreamList_Z StreamList;
};
