// Animation_Z: an animation resource, its data in the second memory bank. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(Animation_Z, ResourceObject_ZHdl);

class Animation_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Animation_Z; }
};
