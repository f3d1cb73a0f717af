// MaterialAnim_Z: an animated material. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Material_Z.h"

class MaterialAnim_Z : public Material_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialAnim_Z; }
};
