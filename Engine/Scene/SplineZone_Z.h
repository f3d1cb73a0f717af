// SplineZone_Z: a zone bounded by a closed curve. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class SplineZone_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new SplineZone_Z; }
};
