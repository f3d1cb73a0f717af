// IT_DYNOBJMove_G: settings and forces of a loose object's body.
#include "Game/Physics/IT_DYNOBJMove_G.h"

#include "Game/Physics/PhysicItemForces_G.h"

// Gives the body its starting mass, after the base's Init or Reset so that these values stand, and
// sums its forces; InvMass is the reciprocal of Mass, so change them together.
void IT_DYNOBJMove_G::Start() {
    InvMass = 0.001f;
    Mass = 1000.0f;
    RefreshDepth = 1;
}

void IT_DYNOBJMove_G::Init() {
    PhysicObj_G::Init();
    Start();
}

void IT_DYNOBJMove_G::Reset() {
    PhysicObj_G::Reset();
    Start();
}

void IT_DYNOBJMove_G::GetForces() {
    PhysItemGravity(*this);
    PhysItemQuadraticDrag(*this, 0.5f * Radius2 * AirDrag, 0.05f * AirDrag * Radius2);
    Damping();
    PhysItemWater(*this);
    if (ForceFieldList.GetSize() > 0) {
        u32 flags = 0;
        // At the starting mass of 1000 the limit is 150000.
        ComputeForceFieldsMax(flags, 150.0f * Mass);
    }
}
