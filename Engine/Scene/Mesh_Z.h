// Mesh_Z: a mesh (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Points_Z.h"

class Mesh_Z : public Points_Z {
public:
};
