// Occluder_Z: a zone that hides what lies behind it. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/SplineZone_Z.h"

class Occluder_Z : public SplineZone_Z {
public:
    static BaseObject_Z* NewObject() { return new Occluder_Z; }
    Occluder_Z() { Type = OBJ_OCCLUDER; }
};
