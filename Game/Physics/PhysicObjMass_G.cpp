// PhysicObj_G: volume, mass and inertia from the collision shapes (the inertia through ODE's mass
// functions), the world inertia, the forces turned into accelerations, forces at a point, the
// velocity of a point, and the box and sphere that bound the shapes.
#include <cmath>

#include "Game/Physics/OdeMass_G.h"
#include "Game/Physics/PhysicObj_G.h"

namespace {
// The shape's volume, 0 for a degenerate one (radius or a half extent not above 0), which also
// takes no part in the inertia.
f32 MassSphereVolume(f32 r) { return r > 0.0f ? 1.33f * 3.14f * r * r * r : 0.0f; }
// A NaN extent fails these comparisons too, so such a box is left out as well.
bool MassBoxIsSolid(const Vec4f& h) { return h.x > 0.0f && h.y > 0.0f && h.z > 0.0f; }
// Extents are half sizes: 0.5, 1, 1 gives 1 * 2 * 2 = 4.
f32 MassBoxVolume(const Vec4f& h) { return MassBoxIsSolid(h) ? (2.0f * h.x) * (2.0f * h.y) * (2.0f * h.z) : 0.0f; }

// The determinant of the 3 x 3 part, for the invertibility check.
f32 MassDet3(const f32 m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

void MassWiden(Vec3f& min, Vec3f& max, const Vec3f& p) {
    min = Vec3f(Min(min.x, p.x), Min(min.y, p.y), Min(min.z, p.z));
    max = Vec3f(Max(max.x, p.x), Max(max.y, p.y), Max(max.z, p.z));
}
}  // namespace

// Has to run again whenever the shapes or Density change, followed by UpdateWorldInertia, which
// builds on the body inertia set here. Special spheres add neither volume nor inertia.
void PhysicObj_G::UpdateMasse() {
    // Not 0, so that a body without shapes still gets a mass and a finite InvMass: at Density 1000
    // the mass is 0.1 and InvMass 10. Density itself must not be 0.
    Volume = 0.0001f;
    bool any = false;
    Sphere_Z s;
    s32 it = 0;
    while (GetAbsDynSphereDur(s, it)) {
        any = true;
        Volume += MassSphereVolume(s.Radius);
    }
    FastBox_Z b;
    it = 0;
    while (GetAbsDynBoxDur(b, it)) {
        any = true;
        Volume += MassBoxVolume(b.Extents);
    }
    Mass = Volume * Density;
    InvMass = 1.0f / Mass;
    // Set before any early return, so each way out that gives up on the shapes leaves a usable
    // identity pair.
    InertiaBody.SetIdentity();
    InvInertiaBody.SetIdentity();
    if (!any) return;

    // Spreads a mass of about 1 over the shapes; only their shares matter here, as Adjust is then
    // given the real Mass.
    const f32 d = 1.0f / Volume;
    OdeMass_G total;
    it = 0;
    while (GetAbsDynSphereDur(s, it))
        if (s.Radius > 0.0f) total.AddSphere(d, s.Radius, s.Center);
    it = 0;
    // ODE takes full side lengths, so the half extents are doubled.
    while (GetAbsDynBoxDur(b, it))
        if (MassBoxIsSolid(b.Extents))
            total.AddBox(d, Vec3f(2.0f * b.Extents.x, 2.0f * b.Extents.y, 2.0f * b.Extents.z), b.TAxes,
                         Vec3f(b.Center.x, b.Center.y, b.Center.z));
    f32 I[3][3];
    // Only degenerate shapes, or an inertia that cannot be inverted: the shapeless rule.
    if (!total.Adjust(Mass, I)) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(I[i][j])) return;
    const f32 det = MassDet3(I);
    // Tested before the inverse is taken, as a determinant of 0 would mean dividing by zero.
    if (!std::isfinite(det) || !(std::fabs(det) > 0.0f)) return;
    Mat4x4 inertia;
    inertia.SetIdentity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inertia.m[i][j] = I[i][j];
    Mat4x4 inv;
    Inverse2(inertia, inv);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(inv.m[i][j])) return;
    // Stored only after every check has passed. InertiaBody is then worked out from this stored
    // inverse, not from the sum, so the two belong together.
    InvInertiaBody = inv;
    Inverse2(InvInertiaBody, InertiaBody);
}

// Depends on State.Rot, so it has to run after each change of rotation and before ConvertForces or
// the impulse solver, which read the world matrices.
void PhysicObj_G::UpdateWorldInertia() {
    Mat4x4 rot, back, t;
    State.Rot.GetMatrix(rot);
    (-State.Rot).GetMatrix(back);
    // Row vectors: a world vector goes into the body frame (back), through the body inverse
    // inertia, and out again (rot).
    Mat4x4_Mul(t, back, InvInertiaBody);
    Mat4x4_Mul(InvInertiaWorld, t, rot);
    Inverse2(InvInertiaWorld, InertiaWorld);
}

// Reads the gathered Forces but does not clear them; that is left to the caller, or they would
// count again in the next step.
void PhysicObj_G::ConvertForces() {
    State.LinAcc = Forces.Force * InvMass;
    Vec4f iw = State.AngVel;
    InertiaWorld.MulWithoutTrans(State.AngVel, iw);
    const Vec4f gyro = State.AngVel ^ iw;
    Vec4f t = Forces.Torque;
    t += gyro;
    Vec4f acc = t;
    InvInertiaWorld.MulWithoutTrans(t, acc);
    acc.w = 0.0f;
    State.AngAcc = acc;
}

// The point is in world space. Only the part of the force across the arm turns the body: an arm of
// (1, 0, 0) with a force of (0, 10, 0) adds a torque of (0, 0, 10), and a force at State.Pos adds
// none.
void PhysicObj_G::AddForce(const DYN_STATE& state, DYN_FORCES& forces, const Vec4f& point, const Vec4f& force) {
    Vec4_Add(forces.Force, forces.Force, force);
    const Vec4f arm = point - state.Pos;
    forces.Torque += arm ^ force;
}

// Unlike AddForce it leaves the w parts of both sums alone.
void PhysicObj_G::AddForce3(const DYN_STATE& state, DYN_FORCES& forces, const Vec3f& point, const Vec3f& force) {
    forces.Force.x += force.x;
    forces.Force.y += force.y;
    forces.Force.z += force.z;
    const Vec3f arm(point.x - state.Pos.x, point.y - state.Pos.y, point.z - state.Pos.z);
    const Vec3f t = arm ^ force;
    forces.Torque.x += t.x;
    forces.Torque.y += t.y;
    forces.Torque.z += t.z;
}

// Adds the turning part to the linear velocity: spinning at (0, 2, 0), a point at arm (1, 0, 0)
// gains (0, 0, -2). The arm is taken before out is written, so point and out may be the same
// vector.
void PhysicObj_G::GetLocalSpeed3(const DYN_STATE& state, const Vec3f& point, Vec3f& out) {
    const Vec3f w(state.AngVel.x, state.AngVel.y, state.AngVel.z);
    const Vec3f arm(point.x - state.Pos.x, point.y - state.Pos.y, point.z - state.Pos.z);
    out = Vec3f(state.LinVel.x, state.LinVel.y, state.LinVel.z) + (w ^ arm);
}

void PhysicObj_G::GetBoundingDimensions(Vec3f& min, Vec3f& max) {
    // Starts inside out so that the first shape sets both ends. A body with no shapes returns it
    // that way, min above max, which callers have to expect.
    min = Vec3f(100000.0f, 100000.0f, 100000.0f);
    max = Vec3f(-100000.0f, -100000.0f, -100000.0f);
    Sphere_Z s;
    s32 it = 0;
    while (GetAbsDynSphereDur(s, it)) {
        const Vec3f r(s.Radius, s.Radius, s.Radius);
        MassWiden(min, max, s.Center - r);
        MassWiden(min, max, s.Center + r);
    }
    FastBox_Z b;
    it = 0;
    while (GetAbsDynBoxDur(b, it)) {
        Vec3f corners[8];
        b.GetVtx(corners);
        // A box may be turned, so its eight corners are taken instead of its extents.
        for (const Vec3f& c : corners) MassWiden(min, max, c);
    }
    for (s32 i = 0; i < SpecialSpheres.GetSize(); ++i) {
        const SpecialSphere& sp = SpecialSpheres[i];
        if (!sp.Active) continue;
        const Vec3f r(sp.LocalSphere.Radius, sp.LocalSphere.Radius, sp.LocalSphere.Radius);
        MassWiden(min, max, sp.LocalSphere.Center - r);
        MassWiden(min, max, sp.LocalSphere.Center + r);
    }
}

// Measured from BoundCenter, which must be set first. A sphere of radius 0.5 whose centre lies 2
// away gives 2.5. The start value keeps the radius above 0 for a body without shapes.
void PhysicObj_G::UpdateBoundingRay() {
    const Vec3f c(BoundCenter.x, BoundCenter.y, BoundCenter.z);
    BoundingRay = 0.01f;
    Sphere_Z s;
    s32 it = 0;
    while (GetAbsDynSphereDur(s, it)) BoundingRay = Max((s.Center - c).GetNorm() + s.Radius, BoundingRay);
    FastBox_Z b;
    it = 0;
    while (GetAbsDynBoxDur(b, it)) {
        Vec3f corners[8];
        b.GetVtx(corners);
        // The point of a box farthest from any centre is a corner, so the corners are enough.
        for (const Vec3f& p : corners) BoundingRay = Max((p - c).GetNorm(), BoundingRay);
    }
    for (s32 i = 0; i < SpecialSpheres.GetSize(); ++i) {
        const SpecialSphere& sp = SpecialSpheres[i];
        // Inactive special spheres are left out, so the radius does not cover one switched on
        // later until this runs again.
        if (sp.Active) BoundingRay = Max((sp.LocalSphere.Center - c).GetNorm() + sp.LocalSphere.Radius, BoundingRay);
    }
}
