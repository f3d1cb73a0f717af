// IT_DYNOBJMove_G: the body of a loose object (IT_DYNOBJ_G): it falls, tumbles under a speed-capped
// air drag, floats once the water reaches it and is pushed by force fields. Heavy until its mass is
// computed from its volume and density. Main thread only.
#pragma once

#include "Game/Physics/PhysicObj_G.h"

class IT_DYNOBJMove_G : public PhysicObj_G {
public:
    static BaseObject_Z* NewObject() { return new IT_DYNOBJMove_G; }
    ~IT_DYNOBJMove_G() override = default;
    // The body's defaults, then mass 1000 and the depth refresh.
    void Init() override;
    void Reset() override;
    // Gravity, air drag, damping, buoyancy, the strongest force field (limited to 150 x Mass).
    void GetForces() override;

private:
    void Start();
};
