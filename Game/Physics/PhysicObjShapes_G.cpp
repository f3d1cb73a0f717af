// PhysicObj_G: the collision shapes. The spheres and boxes are the node's Lod_Z primitives that
// carry the flag DYN_DUR_FLAG, taken once (InitDynDur) into the body frame and moved into the world
// from the state at each interaction pass (LocalizeDynDur); the sphere-box penetration test that
// every contact path shares, and the overlap test of the force fields.
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SphereCol_Z.h"
#include "Game/Physics/PhysicObj_G.h"

namespace {
// The test's intermediate vectors (the contact code is single-threaded and not re-entrant).
Vec4f ShapeScratchOffset;
Vec4f ShapeScratchLocal;
Vec4f ShapeScratchNormal;

Vec3f ShapeSub(const Vec3f& a, const Vec4f& b) { return Vec3f(a.x - b.x, a.y - b.y, a.z - b.z); }
}  // namespace

Lod_Z* PhysicObj_G::GetLod() {
    if (!LodCache) {
        Node_Z* n = GetNodePtr();
        LodCache = n ? dynamic_cast<Lod_Z*>(n->GetObject()) : nullptr;
    }
    return LodCache;
}

// Steps through the flagged spheres: the caller starts index at 0 and calls until false, which
// leaves out as it was. The centre is made relative to the centre of mass, because State.Pos is
// that point and the body turns about it.
bool PhysicObj_G::GetAbsDynSphereDur(Sphere_Z& out, s32& index) {
    const Lod_Z* lod = GetLod();
    if (!lod) return false;
    const SphereCol_Z* s = lod->ItSphere(index, DurFlag, 0);
    if (!s) return false;
    out.Center = ShapeSub(s->Sphere.Center, CenterOfMassOffset);
    out.Radius = s->Sphere.Radius;
    return true;
}

bool PhysicObj_G::GetAbsDynBoxDur(FastBox_Z& out, s32& index) {
    const Lod_Z* lod = GetLod();
    if (!lod) return false;
    const BoxCol_Z* b = lod->ItBox(index, DurFlag, 0);
    if (!b) return false;
    out = b->Box;
    out.Center.x -= CenterOfMassOffset.x;
    out.Center.y -= CenterOfMassOffset.y;
    out.Center.z -= CenterOfMassOffset.z;
    return true;
}

void PhysicObj_G::InitDynDur() {
    if (DurInitialized) return;
    // Set before the work, so an allocation that fails below is not tried again: the body goes on
    // without that kind of shape.
    DurInitialized = 1;
    DurBoundSphere.Radius = Radius;

    Sphere_Z sphere;
    s32 it = 0;
    s32 count = 0;
    while (GetAbsDynSphereDur(sphere, it)) ++count;
    NbSphereDur = BodySpheres.SetSize(count, false) ? count : 0;
    it = 0;
    for (s32 i = 0; i < NbSphereDur && GetAbsDynSphereDur(sphere, it); ++i) BodySpheres[i] = sphere;

    FastBox_Z box;
    it = 0;
    count = 0;
    while (GetAbsDynBoxDur(box, it)) ++count;
    NbBoxDur = BodyBoxes.SetSize(count, false) ? count : 0;
    it = 0;
    for (s32 i = 0; i < NbBoxDur && GetAbsDynBoxDur(box, it); ++i) BodyBoxes[i] = box;

    if (!WorldSpheres.SetSize(NbSphereDur, false)) NbSphereDur = 0;
    // Taken after SetSize, since resizing can move the storage. DoesTouchSphere walks these
    // pointers, so a later resize of the array would need them taken again.
    WorldSpheresBegin = WorldSpheres.GetArrayPtr();
    WorldSpheresEnd = WorldSpheresBegin ? WorldSpheresBegin + NbSphereDur : nullptr;
    if (!WorldBoxes.SetSize(NbBoxDur, false)) NbBoxDur = 0;
    WorldBoxesBegin = WorldBoxes.GetArrayPtr();
    WorldBoxesEnd = WorldBoxesBegin ? WorldBoxesBegin + NbBoxDur : nullptr;

    NbSpecialSphere = SpecialSpheres.GetSize();

    DynFlags &= ~(DYN_HAS_SPHERES | DYN_HAS_SPECIAL_SPHERES | DYN_HAS_BOXES);
    if (NbSphereDur) DynFlags |= DYN_HAS_SPHERES;
    if (NbSpecialSphere) DynFlags |= DYN_HAS_SPECIAL_SPHERES;
    if (NbBoxDur) DynFlags |= DYN_HAS_BOXES;
    SingleSphere = (NbSphereDur == 1 && NbSpecialSphere == 0 && NbBoxDur == 0) ? 1 : 0;

    // Extents and radius do not change as the body moves, so they are written here once;
    // LocalizeDynDur rewrites only the axes and the centre.
    for (s32 i = 0; i < NbBoxDur; ++i) {
        FastBox_Z& w = WorldBoxes[i];
        const Box_Z& b = BodyBoxes[i];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) w.Axes.m[r][k] = w.TAxes.m[r][k] = 0.0f;
        w.Center = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        w.Extents = Vec4f(b.Extents.x, b.Extents.y, b.Extents.z, 0.0f);
        w.Radius = b.Radius;
    }
}

// A body-frame centre becomes State.Rot * centre + State.Pos. InitDynDur must have filled the
// arrays first, and this must run again after State changes, or the contact tests read old places.
void PhysicObj_G::LocalizeDynDur() {
    const Quat& q = State.Rot;
    const Vec3f pos(State.Pos.x, State.Pos.y, State.Pos.z);
    DurBoundSphere.Center = pos;
    for (s32 i = 0; i < NbSphereDur; ++i) {
        WorldSpheres[i].Center = q * BodySpheres[i].Center + pos;
        WorldSpheres[i].Radius = BodySpheres[i].Radius;
    }
    for (s32 i = 0; i < NbSpecialSphere && i < SpecialSpheres.GetSize(); ++i) {
        SpecialSphere& s = SpecialSpheres[i];
        if (!s.Active) continue;
        s.WorldSphere.Center = q * s.LocalSphere.Center + pos;
        s.WorldSphere.Radius = s.LocalSphere.Radius;
        const Vec3f spin = q * Vec3f(s.LocalSpin.x, s.LocalSpin.y, s.LocalSpin.z);
        s.WorldSpin = Vec4f(spin.x, spin.y, spin.z, 0.0f);
        s.PushSum = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        s.MaxDepth = 0.0f;
    }
    for (s32 i = 0; i < NbBoxDur; ++i) {
        const Box_Z& b = BodyBoxes[i];
        FastBox_Z& w = WorldBoxes[i];
        for (int k = 0; k < 3; ++k) {
            // Row k of Axes and column k of TAxes both hold the box's axis k in the world: Axes
            // turns box coordinates into world ones, TAxes does the reverse.
            const Vec3f a = q * b.Axes.GetRow(k);
            w.Axes.m[k][0] = a.x;
            w.Axes.m[k][1] = a.y;
            w.Axes.m[k][2] = a.z;
            w.Axes.m[k][3] = 0.0f;
            w.TAxes.m[0][k] = a.x;
            w.TAxes.m[1][k] = a.y;
            w.TAxes.m[2][k] = a.z;
        }
        for (int k = 0; k < 3; ++k) w.TAxes.m[k][3] = 0.0f;
        const Vec3f c = q * b.GetCenter() + pos;
        w.Center = Vec4f(c.x, c.y, c.z, 0.0f);
    }
}

// Returns 1 and fills p on contact, else returns 0 with p untouched. The separation is found in
// box coordinates and the normal is then turned back to the world. For a centre outside the box it
// points from the box towards the sphere.
int DynSphereVsBox(Sphere_Z* s, FastBox_Z* b, PENETRATION* p) {
    const Vec3f& c = s->Center;
    const f32 r = s->Radius;
    Vec4f& g = ShapeScratchOffset;
    Vec4f& l = ShapeScratchLocal;
    Vec4f& e = ShapeScratchNormal;
    g = Vec4f(c.x - b->Center.x, c.y - b->Center.y, c.z - b->Center.z, 0.0f);
    // Box coordinates through the transposed axes: l_k = g . axis_k.
    l = Vec4f(g.x * b->TAxes.m[0][0] + g.y * b->TAxes.m[1][0] + g.z * b->TAxes.m[2][0],
              g.x * b->TAxes.m[0][1] + g.y * b->TAxes.m[1][1] + g.z * b->TAxes.m[2][1],
              g.x * b->TAxes.m[0][2] + g.y * b->TAxes.m[1][2] + g.z * b->TAxes.m[2][2], 0.0f);
    const f32 h[3] = {b->Extents.x, b->Extents.y, b->Extents.z};
    const f32 lk[3] = {l.x, l.y, l.z};
    f32 ek[3];
    // Signed distance outside the box on this axis, 0 within it. With h = 1, a coordinate of 1.5
    // gives 1.5 - 1 = 0.5, 0.3 gives 1 - 1 = 0, and -1.5 gives 1 - 1.5 = -0.5.
    for (int k = 0; k < 3; ++k) ek[k] = Max(lk[k], h[k]) + Min(lk[k], -h[k]);
    const f32 d2 = ek[0] * ek[0] + ek[1] * ek[1] + ek[2] * ek[2];
    if (d2 > r * r) return 0;
    f32 n[3] = {0.0f, 0.0f, 0.0f};
    f32 depth;
    if (d2 > 0.0001f) {
        const f32 d = Sqrt(d2);
        for (int k = 0; k < 3; ++k) n[k] = ek[k] / d;
        depth = r - d;
    } else {
        // The centre is inside the box or within 0.01 of it, where ek is too short to give a
        // direction, so the nearest face decides. With half-sizes of 1 and a centre at (0.8, 0, 0)
        // the distances are 0.2, 1 and 1: the normal is +x and the depth r + 0.2.
        f32 best = 1000000.0f;
        int axis = 0;
        f32 sign = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const f32 dist = lk[k] > 0.0f ? h[k] - lk[k] : h[k] + lk[k];
            if (dist < best) {
                best = dist;
                axis = k;
                sign = lk[k] < 0.0f ? -1.0f : (lk[k] > 0.0f ? 1.0f : 0.0f);
            }
        }
        n[axis] = sign;
        depth = r + best;
    }
    const Mat4x4& A = b->Axes;
    e = Vec4f(n[0] * A.m[0][0] + n[1] * A.m[1][0] + n[2] * A.m[2][0],
              n[0] * A.m[0][1] + n[1] * A.m[1][1] + n[2] * A.m[2][1],
              n[0] * A.m[0][2] + n[1] * A.m[1][2] + n[2] * A.m[2][2], 0.0f);
    // Puts the point midway through the overlap. With r = 1 and depth = 0.4 the two surfaces lie 1
    // and 0.6 from the centre along the normal, and back is 0.8.
    const f32 back = r - depth / 2.0f;
    p->Depth = depth;
    p->Normal = e;
    p->Point = Vec4f(c.x - e.x * back, c.y - e.y * back, c.z - e.z * back, 0.0f);
    return 1;
}

// A yes or no answer against the world shapes of the last LocalizeDynDur; SpecialSpheres are not
// looked at.
bool PhysicObj_G::DoesTouchSphere(Sphere_Z* s) {
    const Vec3f& c = s->Center;
    const f32 r = s->Radius;
    for (const Sphere_Z* w = WorldSpheresBegin; w && w != WorldSpheresEnd; ++w) {
        const Vec3f d = c - w->Center;
        const f32 reach = r + w->Radius;
        if (d.GetNorm2() < reach * reach) return true;
    }
    for (const FastBox_Z* b = WorldBoxesBegin; b && b != WorldBoxesEnd; ++b) {
        const Vec3f d(c.x - b->Center.x, c.y - b->Center.y, c.z - b->Center.z);
        const f32 reach = b->Radius + r;
        if (d.GetNorm2() > reach * reach) continue;
        const f32 h[3] = {b->Extents.x, b->Extents.y, b->Extents.z};
        f32 q2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const f32 lk = d.x * b->TAxes.m[0][k] + d.y * b->TAxes.m[1][k] + d.z * b->TAxes.m[2][k];
            // Only the squared length is needed here, so the sign is dropped: h = 1 and lk = -1.5
            // give 0.5.
            const f32 q = Max(std::fabs(lk) - h[k], 0.0f);
            q2 += q * q;
        }
        if (q2 <= r * r) return true;
    }
    return false;
}
