// PhysicObj_G: the contact records between two bodies: the commit into a body's buffer and the
// narrow phase (spheres, boxes and special spheres against the other body's shapes). Normals point
// from the other body toward the record's owner; points lie midway through the overlap.
#include <cmath>

#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

// Finds the contacts between two bodies and stores them as records. GetCollisions runs one pass
// per kind of shape its body has; the passes fill the world's pair scratch, and the results are
// then copied one by one into the body's own buffer through AddGlobalPenetrationResult. Special
// spheres gather depth and push during the passes, before it is decided whether records are
// stored. The scratch is reused for each pair, so one pair must be finished before the next
// begins. While Dyn_Stabilization is set, a stored record is also mirrored into the other body's
// buffer if that has room.
u8 Dyn_Stabilization = 0;

namespace {
Vec3f ContactV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

// Taken component by component, so each parameter comes from whichever side has the lower value:
// frictions 0.8 and 0.3 give 0.3.
Vec4f ContactMin(const Vec4f& a, const Vec4f& b) {
    return Vec4f(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w));
}

void ContactSetParams(PENETRATION& p, const Vec4f& params) {
    p.Param0 = params.x;
    p.Friction = params.y;
    p.Param2 = params.z;
    p.EnergyLoss = params.w;
}

void ContactNoSurface(PENETRATION& p) { p.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f); }

// The surface velocity a spinning special sphere (centre c) adds at the point: (point - c) x spin
// for the record owner's sphere, the opposite arm for the other body's.
void ContactSpin(PENETRATION& p, const SpecialSphere& s, bool own) {
    const Vec3f c = s.WorldSphere.Center;
    // The shape test must have written Point before this runs.
    const Vec3f pt = ContactV3(p.Point);
    const Vec3f arm = own ? pt - c : c - pt;
    const Vec3f v = arm ^ ContactV3(s.WorldSpin);
    p.SurfaceVelocity = Vec4f(v.x, v.y, v.z, 0.0f);
}

void ContactAccumulate(SpecialSphere& s, const PENETRATION& p) {
    s.MaxDepth = Max(s.MaxDepth, p.Depth);
    // Weighted by depth, so deep contacts dominate the direction of the sum.
    s.PushSum.x += p.Normal.x * p.Depth;
    s.PushSum.y += p.Normal.y * p.Depth;
    s.PushSum.z += p.Normal.z * p.Depth;
}

void ContactTurn(PENETRATION& p) { p.Normal = Vec4f(-p.Normal.x, -p.Normal.y, -p.Normal.z, -p.Normal.w); }

Vec3f ContactCentre(const FastBox_Z& b) { return Vec3f(b.Center.x, b.Center.y, b.Center.z); }

PhysCollisionScratch* ContactScratch(PhysicObj_G* body) {
    // The world being stepped comes first, the body's own world second; with neither there is no
    // scratch and GetCollisions gives up.
    if (CurrentWorld) return &CurrentWorld->Scratch;
    return body->World ? &body->World->Scratch : nullptr;
}
}  // namespace

bool PhysSphereVsSphere(const Vec3f& c, f32 r, const Vec3f& c2, f32 r2, PENETRATION* p) {
    const Vec3f D = c - c2;
    const f32 d2 = D.GetNorm2();
    const f32 reach = r + r2;
    // Coincident centres give no contact, since no normal can be drawn from them and the division
    // by len would fail. Written as negated tests, the line also rejects NaN distances.
    if (!(d2 < reach * reach) || !(d2 > 0.0f)) return false;
    const f32 len = Sqrt(d2);
    const Vec3f n = D * (1.0f / len);
    p->Normal = Vec4f(n.x, n.y, n.z, 0.0f);
    p->Depth = reach - len;
    // Two radii of 1 with centres 1.5 apart give a depth of 0.5 and back = 0.75, so the point lies
    // halfway between the centres, in the middle of the overlap.
    const f32 back = r - p->Depth / 2.0f;
    p->Point = Vec4f(c.x - n.x * back, c.y - n.y * back, c.z - n.z * back, 0.0f);
    return true;
}

void AddGlobalPenetrationResult(PhysicObj_G* obj, PhysicObj_G* other, PENETRATION& record) {
    if (obj->PenetrationCount >= PHYS_PENETRATION_RECORDS) return;
    // The record passed in is normally the slot at PenetrationEnd itself, already filled; counting
    // it here is what makes it part of the buffer. Count and end must move together.
    ++obj->PenetrationCount;
    ++obj->PenetrationEnd;
    record.Obj = obj;
    record.OtherObj = other;
    // The mirrored record needs its own checks: the other body may be full or have no buffer, and
    // then only this side keeps the contact.
    if (other && Dyn_Stabilization && other->PenetrationCount < PHYS_PENETRATION_RECORDS && other->PenetrationEnd) {
        PENETRATION& copy = *other->PenetrationEnd;
        copy = record;
        copy.Normal = Vec4f(-record.Normal.x, -record.Normal.y, -record.Normal.z, 0.0f);
        ++other->PenetrationCount;
        ++other->PenetrationEnd;
    }
}

// Answers the number of records written from out onward, leaving their contact parameters to
// GetCollisions. A test writes into out + n, but the slot counts only once n goes up, so the next
// test reuses it after a miss. Every loop checks room, because out + room is past the end.
s32 PhysicObj_G::GetCollisionsSphere(PhysicObj_G* other, PENETRATION* out, s32 room) {
    s32 n = 0;
    if (other->DynFlags & DYN_HAS_SPHERES)
        for (Sphere_Z* s = WorldSpheresBegin; s != WorldSpheresEnd && n < room; ++s)
            for (Sphere_Z* o = other->WorldSpheresBegin; o != other->WorldSpheresEnd && n < room; ++o)
                if (PhysSphereVsSphere(s->Center, s->Radius, o->Center, o->Radius, out + n)) {
                    ContactNoSurface(out[n]);
                    ++n;
                }
    if (other->DynFlags & DYN_HAS_SPECIAL_SPHERES)
        for (Sphere_Z* s = WorldSpheresBegin; s != WorldSpheresEnd && n < room; ++s)
            for (s32 i = 0; i < other->SpecialSpheres.GetSize() && n < room; ++i) {
                SpecialSphere& sp = other->SpecialSpheres[i];
                if (!sp.Active) continue;
                if (PhysSphereVsSphere(s->Center, s->Radius, sp.WorldSphere.Center, sp.WorldSphere.Radius, out + n)) {
                    // The sphere belongs to the other body, hence the false.
                    ContactSpin(out[n], sp, false);
                    ContactAccumulate(sp, out[n]);
                    ++n;
                }
            }
    if (other->DynFlags & DYN_HAS_BOXES)
        for (Sphere_Z* s = WorldSpheresBegin; s != WorldSpheresEnd && n < room; ++s)
            for (FastBox_Z* b = other->WorldBoxesBegin; b != other->WorldBoxesEnd && n < room; ++b)
                if (DynSphereVsBox(s, b, out + n)) {
                    ContactNoSurface(out[n]);
                    ++n;
                }
    return n;
}

s32 PhysicObj_G::GetSpecialCollisionsSphere(PhysicObj_G* other, PENETRATION* out, s32 room) {
    s32 n = 0;
    for (s32 i = 0; i < SpecialSpheres.GetSize() && n < room; ++i) {
        SpecialSphere& sp = SpecialSpheres[i];
        if (!sp.Active) continue;
        // The special sphere's own parameters stand in for its body's ground parameters here,
        // which is why this pass sets them itself.
        const Vec4f params = ContactMin(sp.ContactParams, other->GroundContactParams);
        // Runs only after a successful test has filled out[n], whose point, normal and depth the
        // two calls below read.
        auto commit = [&]() {
            ContactSetParams(out[n], params);
            ContactSpin(out[n], sp, true);
            ContactAccumulate(sp, out[n]);
            ++n;
        };
        if (other->DynFlags & DYN_HAS_SPHERES)
            for (Sphere_Z* o = other->WorldSpheresBegin; o != other->WorldSpheresEnd && n < room; ++o)
                if (PhysSphereVsSphere(sp.WorldSphere.Center, sp.WorldSphere.Radius, o->Center, o->Radius, out + n)) commit();
        if (other->DynFlags & DYN_HAS_BOXES)
            for (FastBox_Z* b = other->WorldBoxesBegin; b != other->WorldBoxesEnd && n < room; ++b)
                if (DynSphereVsBox(&sp.WorldSphere, b, out + n)) commit();
    }
    return n;
}

s32 PhysicObj_G::GetCollisionsBox(PhysicObj_G* other, PENETRATION* out, s32 room) {
    s32 n = 0;
    PhysCollisionScratch* scratch = ContactScratch(this);
    if (other->DynFlags & DYN_HAS_SPHERES)
        for (FastBox_Z* y = WorldBoxesBegin; y != WorldBoxesEnd && n < room; ++y)
            for (Sphere_Z* o = other->WorldSpheresBegin; o != other->WorldSpheresEnd && n < room; ++o)
                if (DynSphereVsBox(o, y, out + n)) {
                    // The test is made from the sphere's side, and here the sphere is the other
                    // body's, so the normal has to be reversed to point toward this body, the
                    // owner of the box.
                    ContactTurn(out[n]);
                    ContactNoSurface(out[n]);
                    ++n;
                }
    if (other->DynFlags & DYN_HAS_SPECIAL_SPHERES)
        for (FastBox_Z* y = WorldBoxesBegin; y != WorldBoxesEnd && n < room; ++y)
            for (s32 i = 0; i < other->SpecialSpheres.GetSize() && n < room; ++i) {
                SpecialSphere& sp = other->SpecialSpheres[i];
                if (!sp.Active) continue;
                if (DynSphereVsBox(&sp.WorldSphere, y, out + n)) {
                    ContactTurn(out[n]);
                    ContactSpin(out[n], sp, false);
                    ContactAccumulate(sp, out[n]);
                    ++n;
                }
            }
    if ((other->DynFlags & DYN_HAS_BOXES) && scratch) {
        FastBoxVsCol& q = scratch->BoxBoxQuery;
        q.TestOnly = 0;
        // Points and depths land in the world's scratch and are overwritten by the next box pair,
        // so they are copied into records right after each query.
        q.Contacts = scratch->BoxPoints;
        q.Depths = scratch->BoxDepths;
        // The body's radius is measured from its bound centre, not from its centre of mass: the
        // cull sphere stands there, so that it holds every shape of the body.
        const Vec3f P = DurBoundSphere.Center + State.Rot * Vec3f(BoundCenter.x, BoundCenter.y, BoundCenter.z);
        const f32 R = DurBoundSphere.Radius;
        for (FastBox_Z* x = other->WorldBoxesBegin; x != other->WorldBoxesEnd && n < room; ++x) {
            const Vec3f xc = ContactCentre(*x);
            const f32 reach = R + x->Radius;
            // Cheap rejections come before the costly box test, on squared distances to avoid
            // roots. With R = 1 and a box radius of 2, centres 3.5 apart are skipped, as 12.25 >
            // 9.
            if ((P - xc).GetNorm2() > reach * reach) continue;
            if (PhysicPointToBox2(P, *x) > R * R) continue;
            for (FastBox_Z* y = WorldBoxesBegin; y != WorldBoxesEnd && n < room; ++y) {
                const Vec3f yc = ContactCentre(*y);
                const f32 both = x->Radius + y->Radius;
                if ((xc - yc).GetNorm2() > both * both) continue;
                // Each box is now tested against the other's bounding sphere, which drops pairs
                // whose spheres overlap but whose boxes stay apart, such as long thin ones side by
                // side.
                if (PhysicPointToBox2(xc, *y) > x->Radius * x->Radius) continue;
                if (PhysicPointToBox2(yc, *x) > y->Radius * y->Radius) continue;
                // The other body's box goes first and this body's second. The normal is used below
                // without being turned, so this order decides which body it points to.
                q.Box1 = x;
                q.Box2 = y;
                const s32 k = FastBoxVsFastBox(&q);
                // The contacts of one box pair share a single normal; only depth and point differ.
                // Those beyond the room left are dropped.
                for (s32 i = 0; i < k && n < room; ++i) {
                    PENETRATION& p = out[n];
                    p.Normal = Vec4f(q.Normal.x, q.Normal.y, q.Normal.z, 0.0f);
                    p.Depth = q.Depths[i];
                    p.Point = q.Contacts[i];
                    ContactNoSurface(p);
                    ++n;
                }
            }
        }
    }
    return n;
}

void PhysicObj_G::GetCollisions(PhysicObj_G* other) {
    PhysCollisionScratch* scratch = ContactScratch(this);
    if (!other || !scratch) return;
    const Vec4f pair = ContactMin(GroundContactParams, other->GroundContactParams);
    PENETRATION* out = scratch->PairScratch;
    // The passes share one buffer: if the spheres wrote 10 records, the boxes start at out + 10
    // with room - 10 left.
    const s32 room = PHYS_PENETRATION_RECORDS;
    s32 n = 0;
    if (DynFlags & DYN_HAS_SPHERES) {
        const s32 k = GetCollisionsSphere(other, out + n, room - n);
        for (s32 i = n; i < n + k; ++i) ContactSetParams(out[i], pair);
        n += k;
    }
    if (DynFlags & DYN_HAS_BOXES) {
        const s32 k = GetCollisionsBox(other, out + n, room - n);
        for (s32 i = n; i < n + k; ++i) ContactSetParams(out[i], pair);
        n += k;
    }
    // No parameters are set afterwards, as this pass has already written its own and the pair's
    // would overwrite them.
    if (DynFlags & DYN_HAS_SPECIAL_SPHERES) n += GetSpecialCollisionsSphere(other, out + n, room - n);
    if (n == 0) return;
    // Set on both bodies even when no record is stored below.
    TouchedNow = other->TouchedNow = 1;
    // Records are kept only when neither body is marked touched or on a fixed step, and only if
    // this body has a buffer.
    if (!(Touched || FixedStep || other->Touched || other->FixedStep) && PenetrationEnd) {
        for (s32 i = 0; i < n; ++i) {
            // Checked before the copy, since writing to PenetrationEnd with a full buffer would
            // run past its end.
            if (PenetrationCount >= PHYS_PENETRATION_RECORDS) break;
            *PenetrationEnd = out[i];
            // The reference stays bound to the slot just filled, although the call moves
            // PenetrationEnd on to the next one.
            AddGlobalPenetrationResult(this, other, *PenetrationEnd);
        }
    }
    ContactNow = other->ContactNow = 1;
}
