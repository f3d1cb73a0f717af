// SkinGC_Z: the console skinned object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Skin_Z.h"

class SkinGC_Z : public Skin_Z {
public:
    static BaseObject_Z* NewObject() { return new SkinGC_Z; }
};
