// HFog_Z: a height fog. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class HFog_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new HFog_Z; }
};
