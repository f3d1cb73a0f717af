// Points_Z: an object made of points. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

DECLARE_HDL_Z(Points_Z, Object_ZHdl);

class Points_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Points_Z; }
};
