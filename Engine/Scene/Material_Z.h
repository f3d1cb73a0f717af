// Material_Z: a surface material (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class Material_Z : public ResourceObject_Z {
public:
};
