// MaterialGC_Z: the console material. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Material_Z.h"

class MaterialGC_Z : public Material_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialGC_Z; }
};
