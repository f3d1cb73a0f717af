// The force terms the physics items' bodies share in their GetForces: a force added at the centre
// of mass (the force's w set to 1), the speed-capped air drag of the loose objects and balls (the
// drag grows with the square of the speed up to 10 m/s), the speed-proportional drag of the linked
// objects, and the water test of the items (the surface above the centre minus the radius, one
// metre more with "HRDEPTH"). Main thread only, inside the island step.
#pragma once

#include "Engine/Includes/Types_Z.h"

class PhysicObj_G;
struct Vec4f;

// The drag speeds are capped here.
constexpr f32 PHYS_ITEM_DRAG_CAP = 10.0f;

// Forces.Force += (x, y, z), its w set to 1.
void PhysItemAddForce(PhysicObj_G& b, f32 x, f32 y, f32 z);
// Gravity x Mass.
void PhysItemGravity(PhysicObj_G& b);
// Linear: v x (-cl c^2 / |v|) with c = min(|v|, 10); angular: InvMass I(w x (-ca c / |w|)).
void PhysItemQuadraticDrag(PhysicObj_G& b, f32 cl, f32 ca);
// Linear: v x (-cl c / |v|); angular: InvMass I(w x (-ca c / |w|)), c capped the same way.
void PhysItemLinearDrag(PhysicObj_G& b, f32 cl, f32 ca);
// The torque InvMass x I(u), I the world inertia's rows applied to u.
void PhysItemInertiaTorque(PhysicObj_G& b, f32 ux, f32 uy, f32 uz);
// Buoyancy (ComputeWaterArchimede(1, 1, 1, 0, 1)) once the water is above the centre minus the
// radius (minus 1 more with HRDepth); never at the no-water height.
void PhysItemWater(PhysicObj_G& b);
