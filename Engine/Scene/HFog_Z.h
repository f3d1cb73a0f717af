// HFog_Z: a height fog. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class HFog_Z : public Object_Z {
public:
    HFog_Z() { Type = OBJ_HFOG; }
    static BaseObject_Z* NewObject() { return new HFog_Z; }
    // 0: the fog applies to nothing.
    u32 Mode = 0;
};
