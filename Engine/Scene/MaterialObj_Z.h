// MaterialObj_Z: a material bound to an object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class MaterialObj_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialObj_Z; }
};
