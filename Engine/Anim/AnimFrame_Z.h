// AnimFrame_Z: a frame of animation keys. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class AnimFrame_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new AnimFrame_Z; }
};
DECLARE_HDL_Z(AnimFrame_Z, ResourceObject_ZHdl);
