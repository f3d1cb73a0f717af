// The impulse response of the contact records: a sequential impulse solver. Each pass of one
// record works on the current velocities, applies its impulse at once to the record's body (and
// opposite to the other body of a two-body record) and answers the velocity change it aimed at;
// the body's ComputeImpacts repeats the passes over its records until that falls below 0.01.
// Resting contact comes out of the normal pass: it also acts on a contact separating slower than
// 0.02 and adds a separation speed of the depth beyond 0.001; on a contact separating faster it
// takes back what this solve pushed too much, never more than the record gave. A solve starts
// from the resting contacts' impulses of the last one (ImpactWarmStart). Friction is limited by
// the friction times the approach until the record has pushed in this solve, then by the friction
// times the normal impulse it has given less what it has spent (the solve clears both first:
// ImpactClearCarried). Allocates nothing; not re-entrant (the contact velocity is shared).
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

// A warm contact continues a record when the record's point is this close to the kept one.
constexpr f32 WarmReach2 = 0.02f * 0.02f;
// A record whose contact approached faster than this when the solve started was an impact.
constexpr f32 WarmRestingApproach = 0.5f;

// The normal pass's target of a record at the current velocities (the velocity change it aims at).
f32 ImpactNormalTarget(const PENETRATION* p, const ImpactPair& q) {
    const f32 vn = ImpactV3(p->Normal) * (q.vA - q.vB);
    f32 target = -(2.0f - p->EnergyLoss) * vn;
    if (p->Depth > ImpactSlop) target += p->Depth - ImpactSlop;
    return target;
}

bool ImpactAgentHas(PhysicObj_G* b, u32 flag) {
    const IT_DYNBASE_G* a = b ? b->GetAgentPtr() : nullptr;
    return a && a->HasFlag(flag);
}
}  // namespace

void ComputeContact(PENETRATION*) {}

void ImpactClearCarried(PENETRATION* begin, PENETRATION* end) {
    for (PENETRATION* p = begin; p && p != end; ++p) {
        p->NormalImpulse = p->FrictionImpulse = 0.0f;
        p->StartApproach = 0.0f;
        if (ImpactSkipped(p)) continue;
        const ImpactPair q = ImpactPairOf(p);
        p->StartApproach = -(ImpactV3(p->Normal) * (q.vA - q.vB));
    }
}

f32 ComputeImpact(PENETRATION* p, const Vec4f& dir, const Vec4f& normal, f32 mu) {
    if (ImpactSkipped(p)) return 0.0f;
    const ImpactPair q = ImpactPairOf(p);
    const Vec3f rel = q.vA - q.vB;
    const Vec3f d = ImpactV3(dir);
    const f32 s = -(ImpactV3(normal) * rel);
    const f32 vt = d * rel;
    const f32 k = ImpactK(q, d);
    if (!(k > 0.0f)) return 0.0f;
    // Before the record has pushed in this solve, the friction is limited by the approach; after,
    // by the friction times the normal impulse it has given, less the friction it has spent (a
    // Coulomb bound). Without the second, a contact held up by the resting push (separating
    // slowly), or one between two bodies falling together, would have no friction at all and
    // slide as on ice: a stack of boxes creeps apart.
    const f32 bound = p->NormalImpulse > 0.0f ? Max(mu * p->NormalImpulse - p->FrictionImpulse, 0.0f) * k : mu * Max(s, 0.0f);
    if (!(bound > 0.0f)) return 0.0f;
    const f32 change = Clamp(-vt, -bound, bound);
    ImpactApply(q, d, change / k);
    p->FrictionImpulse += std::fabs(change / k);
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
    const f32 target = ImpactNormalTarget(p, q);
    const f32 k = ImpactK(q, n);
    if (!(k > 0.0f)) return 0.0f;
    f32 j = target / k;
    if (target <= ImpactSeparating) {
        // Separating: nothing, unless this solve pushed the record harder than it needed; that
        // push is taken back (never more), which lets the passes settle a stack. What it needed:
        // the bounce of the approach the solve started with, and the resting push.
        if (!(p->NormalImpulse > 0.0f)) return 0.0f;
        f32 keep = (1.0f - p->EnergyLoss) * Max(p->StartApproach, 0.0f);
        if (p->Depth > ImpactSlop) keep += p->Depth - ImpactSlop;
        j = Max((keep - n * (q.vA - q.vB)) / k, -p->NormalImpulse);
        if (!(j < 0.0f)) return 0.0f;
    }
    ImpactApply(q, n, j);
    p->NormalImpulse += j;
    return std::fabs(j * k);
}

void ImpactWarmStart(PhysicObj_G* body) {
    if (!body->WarmCount) return;
    for (PENETRATION* p = body->PenetrationBegin; p && p != body->PenetrationEnd; ++p) {
        if (ImpactSkipped(p)) continue;
        const Vec3f pt = ImpactV3(p->Point);
        for (s32 i = 0; i < body->WarmCount; ++i) {
            WarmContact& w = body->Warm[i];
            if (!(w.Impulse > 0.0f) || w.Other != p->OtherObj || (w.Point - pt).GetNorm2() >= WarmReach2) continue;
            const ImpactPair q = ImpactPairOf(p);
            const Vec3f n = ImpactV3(p->Normal);
            const f32 k = ImpactK(q, n);
            const f32 need = ImpactNormalTarget(p, q);
            if (k > 0.0f && need > 0.0f && p->StartApproach <= WarmRestingApproach) {
                const f32 j = w.Impulse;
                ImpactApply(q, n, j);
                p->NormalImpulse = j;
            }
            w.Impulse = 0.0f;
            break;
        }
    }
}

void ImpactKeepWarm(PhysicObj_G* body) {
    body->WarmCount = 0;
    for (PENETRATION* p = body->PenetrationBegin; p && p != body->PenetrationEnd; ++p) {
        if (body->WarmCount >= PHYS_WARM_CONTACTS) break;
        if (ImpactSkipped(p) || !(p->NormalImpulse > 0.0f)) continue;
        if (p->StartApproach > WarmRestingApproach) continue;
        WarmContact& w = body->Warm[body->WarmCount++];
        w.Other = p->OtherObj;
        w.Point = ImpactV3(p->Point);
        w.Impulse = p->NormalImpulse;
    }
}
