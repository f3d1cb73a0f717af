// The physics items' shared force terms.
#include "Game/Physics/PhysicItemForces_G.h"

#include <cmath>

#include "Game/Physics/PhysicObj_G.h"

// Builds a body's gravity and drag by adding to its force and torque sums, which nothing here
// clears, and asks the body for its buoyancy once the water reaches it.
void PhysItemAddForce(PhysicObj_G& b, f32 x, f32 y, f32 z) {
    b.Forces.Force.x += x;
    b.Forces.Force.y += y;
    b.Forces.Force.z += z;
    b.Forces.Force.w = 1.0f;
}

void PhysItemGravity(PhysicObj_G& b) { PhysItemAddForce(b, b.Gravity.x * b.Mass, b.Gravity.y * b.Mass, b.Gravity.z * b.Mass); }

// Each component sums a column of the matrix, so u multiplies it from the left as a row vector.
void PhysItemInertiaTorque(PhysicObj_G& b, f32 ux, f32 uy, f32 uz) {
    const f32(&m)[4][4] = b.InertiaWorld.m;
    b.Forces.Torque.x += b.InvMass * (ux * m[0][0] + uy * m[1][0] + uz * m[2][0]);
    b.Forces.Torque.y += b.InvMass * (ux * m[0][1] + uy * m[1][1] + uz * m[2][1]);
    b.Forces.Torque.z += b.InvMass * (ux * m[0][2] + uy * m[1][2] + uz * m[2][2]);
}

namespace {
f32 Len3(const Vec4f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The angular part both drags share: w x (-ca c / |w|) through the inertia.
void AngularDrag(PhysicObj_G& b, f32 ca) {
    const Vec4f& w = b.State.AngVel;
    const f32 n = Len3(w);
    // The division by n below needs a speed clearly above zero.
    if (!(n > 0.0001f)) return;
    const f32 k = -ca * Min(n, PHYS_ITEM_DRAG_CAP) / n;
    PhysItemInertiaTorque(b, w.x * k, w.y * k, w.z * k);
}
}  // namespace

void PhysItemQuadraticDrag(PhysicObj_G& b, f32 cl, f32 ca) {
    const Vec4f& v = b.State.LinVel;
    const f32 n = Len3(v);
    if (n > 0.0001f) {
        const f32 c = Min(n, PHYS_ITEM_DRAG_CAP);
        // Dividing by n leaves only the direction of v: at speed 5 the force is 25 cl, at speed 20
        // the cap holds it at 100 cl.
        const f32 k = -cl * c * c / n;
        PhysItemAddForce(b, v.x * k, v.y * k, v.z * k);
    }
    AngularDrag(b, ca);
}

void PhysItemLinearDrag(PhysicObj_G& b, f32 cl, f32 ca) {
    const Vec4f& v = b.State.LinVel;
    const f32 n = Len3(v);
    if (n > 0.0001f) {
        const f32 k = -cl * Min(n, PHYS_ITEM_DRAG_CAP) / n;
        PhysItemAddForce(b, v.x * k, v.y * k, v.z * k);
    }
    AngularDrag(b, ca);
}

void PhysItemWater(PhysicObj_G& b) {
    const f32 reach = b.Radius + (b.HRDepth ? 1.0f : 0.0f);
    // With Radius 0.5 and the water at 2, a centre at 2.4 passes (2.5 > 2.4); with HRDepth, one
    // just under 3.5 still does.
    if (b.DepthOrigin + reach > b.State.Pos.y) b.ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
}
