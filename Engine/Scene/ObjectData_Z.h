// ObjectData_Z: the shared data of an object, referenced by its instances. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class ObjectData_Z : public ResourceObject_Z {
public:
};
