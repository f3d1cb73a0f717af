// MeshGC_Z: the console mesh. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Mesh_Z.h"

class MeshGC_Z : public Mesh_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshGC_Z; }
};
