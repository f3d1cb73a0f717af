// Omni_Z: a point light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Object_Z.h"

struct OmniFrust_Z;

// One omni light as seen by the object being drawn (Omni_Z::SetOmnis fills them in the draw
// context): the light's position in the object's space (sphere centre) and its end distance in the
// object's units (radius), its squared start distance and inverse squared range in object units.
// ZeroRange marks a light whose start equals its end: its InvRange is 0, and it weighs fully inside
// its start distance and not at all outside.
struct OmniStruct_Z {
    Sphere_Z Sphere{Vec3f(0, 0, 0), 0.0f};
    Vec3f Dir{0, 0, 0};
    f32 ConeTerm = 0.0f;
    f32 Sin2 = 0.0f, Cos2 = 0.0f;
    f32 Start2 = 0.0f;
    f32 InvRange = 0.0f;
    f32 Shading[2] = {0.0f, 0.0f};
    u32 Flags = 0;
    OmniFrust_Z* Frust = nullptr;
    bool ZeroRange = false;
};

class Omni_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Omni_Z; }
};
