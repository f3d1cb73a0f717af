// PENETRATION: one contact of the rigid-body physics (the physics keeps a list of them per body),
// written by the sphere-penetration test of the collision code and by the physics' own pair
// tests. Plain data; the physics owns the lists.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

class PhysicObj_G;

struct PENETRATION {
    u8 Reserved[4];         // copied with the record; nothing reads them
    float Depth;            // penetration depth along Normal; a test writes only a deeper one
    PhysicObj_G* Obj;       // the body the record pushes
    PhysicObj_G* OtherObj;  // the other body; null for the ground
    Vec4f Point;            // contact point, w = 0
    Vec4f Normal;           // unit direction moving Obj out of the contact, w = 0
    Vec4f SurfaceVelocity;  // filled by the physics (a ground triangle's UserVec is copied here)
    float Param0;
    float Friction;
    float Param2;
    float EnergyLoss;
    // The solver's own scratch, cleared when a solve of the records starts: the normal impulse the
    // record has given so far in this solve, and the friction impulse it has spent of it.
    float NormalImpulse;
    float FrictionImpulse;
    float StartApproach;  // the contact's approach speed when the solve started
};
