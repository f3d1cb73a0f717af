// SkelGC_Z: the console skeleton. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Skel_Z.h"

class SkelGC_Z : public Skel_Z {
public:
    static BaseObject_Z* NewObject() { return new SkelGC_Z; }
};
