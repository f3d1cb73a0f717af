// MeshData_Z: the shared data of a mesh (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class MeshData_Z : public ObjectDatas_Z {
public:
};
