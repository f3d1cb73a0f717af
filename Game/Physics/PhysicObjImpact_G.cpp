// The impulse response of the contact records: a sequential impulse solver. Each pass of one
// record works on the current velocities, applies its impulse at once to the record's body (and
// opposite to the other body of a two-body record) and answers the velocity change it aimed at;
// the body's ComputeImpacts repeats the passes over its records until that falls below 0.01.
// Resting contact comes out of the normal pass: it also acts on a contact separating slower than
// 0.02 and adds a separation speed of the depth beyond 0.001. Friction acts only while the bodies
// approach. Allocates nothing; not re-entrant (the contact velocity is shared).
#include <cmath>

#include "Engine/Includes/Scalar_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicObj_G.h"

namespace {
// Contacts separating at least this fast get no normal impulse.
constexpr f32 ImpactSeparating = -0.02f;
// The penetration left alone, and the squared lengths under which a direction is degenerate.
constexpr f32 ImpactSlop = 0.001f;
constexpr f32 ImpactTiny2 = 0.000001f;

Vec4f ImpactContactVelocity;

Vec3f ImpactV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

// The velocity of the body's point at arm r.
Vec3f ImpactPointVelocity(const PhysicObj_G* b, const Vec3f& r) { return ImpactV3(b->State.LinVel) + (ImpactV3(b->State.AngVel) ^ r); }

Vec3f ImpactInertia(const PhysicObj_G* b, const Vec3f& v) {
    Vec3f out;
    b->InvInertiaWorld.MulWithoutTrans(v, out);
    return out;
}

// The record's bodies, arms and point velocities.
struct ImpactPair {
    PhysicObj_G* A;
    PhysicObj_G* B;
    Vec3f rA, rB, vA, vB;
};

ImpactPair ImpactPairOf(const PENETRATION* p) {
    ImpactPair q;
    q.A = p->Obj;
    q.B = p->OtherObj;
    const Vec3f pt = ImpactV3(p->Point);
    q.rA = pt - ImpactV3(q.A->State.Pos);
    q.vA = ImpactPointVelocity(q.A, q.rA);
    q.rB = Vec3f(0.0f, 0.0f, 0.0f);
    q.vB = Vec3f(0.0f, 0.0f, 0.0f);
    if (q.B) {
        q.rB = pt - ImpactV3(q.B->State.Pos);
        q.vB = ImpactPointVelocity(q.B, q.rB);
    }
    return q;
}

// The effective inverse mass along d.
f32 ImpactK(const ImpactPair& q, const Vec3f& d) {
    const Vec3f a = q.rA ^ d;
    f32 k = q.A->InvMass + a * ImpactInertia(q.A, a);
    if (q.B) {
        const Vec3f b = q.rB ^ d;
        k += q.B->InvMass + b * ImpactInertia(q.B, b);
    }
    return k;
}

// The impulse j along d: +d on A, -d on B.
void ImpactApply(const ImpactPair& q, const Vec3f& d, f32 j) {
    PhysicObj_G* A = q.A;
    const Vec3f la = d * (j * A->InvMass);
    const Vec3f wa = ImpactInertia(A, q.rA ^ d) * j;
    A->State.LinVel += Vec4f(la.x, la.y, la.z, 0.0f);
    A->State.AngVel += Vec4f(wa.x, wa.y, wa.z, 0.0f);
    if (PhysicObj_G* B = q.B) {
        const Vec3f lb = d * (j * B->InvMass);
        const Vec3f wb = ImpactInertia(B, q.rB ^ d) * j;
        B->State.LinVel -= Vec4f(lb.x, lb.y, lb.z, 0.0f);
        B->State.AngVel -= Vec4f(wb.x, wb.y, wb.z, 0.0f);
    }
}

bool ImpactSkipped(const PENETRATION* p) { return !(p->Depth > 0.0f) || p->EnergyLoss < 0.0f || !p->Obj; }

bool ImpactAgentHas(PhysicObj_G* b, u32 flag) {
    const IT_DYNBASE_G* a = b ? b->GetAgentPtr() : nullptr;
    return a && a->HasFlag(flag);
}
}  // namespace

void ComputeContact(PENETRATION*) {}

f32 ComputeImpact(PENETRATION* p, const Vec4f& dir, const Vec4f& normal, f32 mu) {
    if (ImpactSkipped(p)) return 0.0f;
    const ImpactPair q = ImpactPairOf(p);
    const Vec3f rel = q.vA - q.vB;
    const Vec3f d = ImpactV3(dir);
    const f32 s = -(ImpactV3(normal) * rel);
    if (s <= 0.0f) return 0.0f;
    const f32 vt = d * rel;
    const f32 bound = mu * s;
    const f32 change = Clamp(-vt, -bound, bound);
    const f32 k = ImpactK(q, d);
    if (!(k > 0.0f)) return 0.0f;
    ImpactApply(q, d, change / k);
    return std::fabs(change);
}

f32 ComputeImpact(PENETRATION* p, bool friction) {
    if (ImpactSkipped(p)) return 0.0f;
    const ImpactPair q = ImpactPairOf(p);
    q.A->ContactNow = 1;
    if (q.B) q.B->ContactNow = 1;
    const Vec3f u = ImpactV3(p->SurfaceVelocity) + q.vA - q.vB;
    ImpactContactVelocity = Vec4f(u.x, u.y, u.z, 0.0f);
    const Vec3f n = ImpactV3(p->Normal);
    const f32 un = u * n;
    if (friction) {
        if (p->Friction <= 0.0f) return 0.0f;
        Vec3f a = n ^ u;
        const f32 a2 = a.GetNorm2();
        if (a2 <= ImpactTiny2) return 0.0f;
        a *= InvSqrt(1.0f, a2);
        Vec3f t = n ^ a;
        const f32 t2 = t.GetNorm2();
        if (t2 > ImpactTiny2) t *= InvSqrt(1.0f, t2);
        return ComputeImpact(p, Vec4f(t.x, t.y, t.z, 0.0f), p->Normal, p->Friction);
    }
    PhysicObj_G* A = q.A;
    PhysicObj_G* B = q.B;
    const f32 approach = -un;
    if (!(B && (A->NoImpactPower || B->NoImpactPower))) {
        bool creatureA = false, creatureB = false;
        if (B) {
            if (ImpactAgentHas(A, PHYS_AGENT_CREATURE_IMPACT) && ImpactAgentHas(B, PHYS_AGENT_CREATURE_IMPACTOR)) {
                A->CreatureImpactPower = approach;
                creatureA = true;
            } else if (ImpactAgentHas(B, PHYS_AGENT_CREATURE_IMPACT) && ImpactAgentHas(A, PHYS_AGENT_CREATURE_IMPACTOR)) {
                B->CreatureImpactPower = approach;
                creatureB = true;
            }
        }
        if (!creatureA) A->ImpactPower = Max(A->ImpactPower, approach);
        if (B && !creatureB) B->ImpactPower = Max(B->ImpactPower, approach);
    }
    const f32 vn = n * (q.vA - q.vB);
    f32 target = -(2.0f - p->EnergyLoss) * vn;
    if (p->Depth > ImpactSlop) target += p->Depth - ImpactSlop;
    if (target <= ImpactSeparating) return 0.0f;
    const f32 k = ImpactK(q, n);
    if (!(k > 0.0f)) return 0.0f;
    ImpactApply(q, n, target / k);
    return std::fabs(target);
}
