// Spline_Z: a curve of control points. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Spline_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Spline_Z; }
};
