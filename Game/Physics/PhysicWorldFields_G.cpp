// PhysicWorld_G: the force fields: adding one (and waking what it reaches), the questions of the
// gathering and of the bodies (which fields are near, which one acts the strongest), the
// explosions' object scan and the fields' lifetime. The answer of a sampler is the single
// strongest field, never a sum.
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The explosions' object scan: the swept query's masks and results, the sphere query's masks,
// and the agent flag of the objects the sphere query tells.
constexpr u64 FieldSweepInclude = 0x0000000400000000ull;
constexpr s32 FieldSweepResults = 8;
constexpr u64 FieldSphereInclude = 0x000007E000000002ull;
constexpr u64 FieldSphereExclude = 0x0000000300000000ull;
constexpr u32 FieldFireAgentFlag = 0x80000;
// A body's sampler asks with the sphere grown by this in GetForceField.
constexpr f32 FieldNodeReach = 1.0f;
// Below this squared length a vector is not normalised.
constexpr f32 FieldTiny2 = 1e-6f;

ColSphereResultArray_Z FieldScanSpheres;

f32 FieldLen2(const Vec4f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The threshold of an explosion's target: 0, replaced by the value of every "MINPOWER" or
// "EXPLODAMAGE" line of the user define (the last one read counts).
f32 FieldThreshold(UserDefine_Z* user) {
    f32 threshold = 0.0f;
    if (!user) return threshold;
    char w[EXT_LINE_WORDS][EXT_WORD_SIZE];
    u32 length = 0;
    for (const char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
        EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]);
        if (strcasecmp(w[0], "MINPOWER") == 0 || strcasecmp(w[0], "EXPLODAMAGE") == 0)
            threshold = static_cast<f32>(std::atof(w[1]));
    }
    return threshold;
}

Agent_Z* FieldAgentOf(Node_Z* node) { return node ? static_cast<Agent_Z*>(node->GetAgent().GetPtr()) : nullptr; }
}  // namespace

bool PhysicWorld_G::AddForceField(Node_Z* node, const Vec3f& position, const Vec3f& direction, f32 power, f32 duration,
                                  f32 radius, u32 flags) {
    // 1 / radius is the fall-off's scale: a radius that is not a positive number would spread NaN
    // through every body the field reaches.
    if (!(std::isfinite(radius) && radius > 0.0f)) {
        ExceptionFonc_Z("radius > 0", "PhysicWorld_G", __LINE__, "PhysicWorld_G: a force field without a positive radius is refused");
        return false;
    }
    PForceField f;
    f.Pos = Vec4f(position.x, position.y, position.z, 0.0f);
    f.Dir = direction;
    f.Power = power;
    f.Duration = duration;
    f.Radius = radius;
    f.InvRadius = 1.0f / radius;
    f.FirstUpdate = 1;
    f.Node = node;
    f.Flags = direction.GetNorm() > 0.1f ? (flags | FF_DIRECTIONAL) : (flags & ~FF_DIRECTIONAL);
    if (!ForceFields.Add(f)) return false;
    // Wake the bodies the field reaches.
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
        PWorldGroup* island = Groups.Get(g);
        const f32 reach = island->Radius + radius;
        if (!((island->Center - position).GetNorm2() < reach * reach)) continue;
        bool woken = false;
        for (u16 s = island->Objects.GetHead(); s; s = island->Objects.GetNext(s)) {
            PhysicObj_G* b = island->Objects[s].Obj;
            Vec3f at;
            if (!b->PositionReady) {
                Node_Z* n = b->GetNodePtr();
                at = n ? n->GetWorldTranslation() : Vec3f(b->State.Pos.x, b->State.Pos.y, b->State.Pos.z);
            } else {
                const Vec3f off = b->State.Rot * Vec3f(b->CenterOfMassOffset.x, b->CenterOfMassOffset.y, b->CenterOfMassOffset.z);
                at = Vec3f(b->State.Pos.x - off.x, b->State.Pos.y - off.y, b->State.Pos.z - off.z);
            }
            const f32 r = radius + b->Radius;
            if ((at - position).GetNorm2() < r * r) {
                b->WakeMe();
                woken = true;
            }
        }
        if (woken) island->Sleeping = 0;
    }
    return true;
}

bool PhysicWorld_G::DoesTouchForceField(const Sphere_Z& sphere) const {
    for (u16 s = ForceFields.GetHead(); s; s = ForceFields.GetNext(s)) {
        const PForceField& f = ForceFields[s];
        const f32 r = f.Radius + sphere.Radius;
        if ((Vec3f(f.Pos.x, f.Pos.y, f.Pos.z) - sphere.Center).GetNorm2() < r * r) return true;
    }
    return false;
}

void PhysicWorld_G::GetForceFieldList(const Vec4f& position, f32 radius, DynArray_Z<s32, 32, 0, 0, 4>& list) const {
    for (u16 s = ForceFields.GetHead(); s; s = ForceFields.GetNext(s)) {
        const PForceField& f = ForceFields[s];
        const f32 r = f.Radius + radius;
        const Vec4f d(position.x - f.Pos.x, position.y - f.Pos.y, position.z - f.Pos.z, 0.0f);
        if (FieldLen2(d) < r * r) list.Add(static_cast<s32>(s));
    }
}

namespace {
// One candidate of a sampler: skipped (false) when out of reach, weaker than the field taken, or
// not touched; otherwise taken into force, point, best and flags.
bool FieldSample(const PForceField& f, const Vec4f& position, f32 radius, f32 extraReach, f32 factor, PhysicObj_G* touch,
                 bool& taken, f32& best, Vec4f& force, Vec4f& point, u32& flags) {
    const Vec4f delta(position.x - f.Pos.x, position.y - f.Pos.y, position.z - f.Pos.z, 0.0f);
    const f32 reach = f.Radius + radius + extraReach;
    const f32 d2 = FieldLen2(delta);
    if (d2 >= reach * reach) return false;
    const f32 d = std::sqrt(d2);
    f32 k;
    if (f.Power < 0.0f) {
        const f32 u = d * f.InvRadius;
        k = u <= 1.0f ? std::sqrt(2.0f * (1.0f - u)) : 0.01f;
    } else {
        f32 s = d - radius - 1.0f;
        if (s < 0.0f) s = 0.001f;
        const f32 u = s * f.InvRadius;
        k = 1.0f - u * u;
    }
    if (k < 0.01f) k = 0.01f;
    f32 strength = k * f.Power;
    if (f.Flags & FF_MAGNET) strength *= factor;
    if (taken && !(std::fabs(strength) > best)) return false;
    if (touch) {
        Sphere_Z reach(Vec3f(f.Pos.x, f.Pos.y, f.Pos.z), f.Radius);
        if (!touch->DoesTouchSphere(&reach)) return false;
    }
    Vec4f n = delta;
    if (d2 > FieldTiny2) n = Vec4f(delta.x / d, delta.y / d, delta.z / d, 0.0f);
    if (f.Flags & FF_DIRECTIONAL) {
        force = Vec4f(f.Dir.x * strength, f.Dir.y * strength, f.Dir.z * strength, 0.0f);
    } else {
        Vec4f v = delta;
        if (f.Flags & FF_UPWARD) v.y = 2.0f * v.y + 1.0f;
        const f32 v2 = FieldLen2(v);
        if (v2 > FieldTiny2) {
            const f32 l = std::sqrt(v2);
            v = Vec4f(v.x / l, v.y / l, v.z / l, 0.0f);
        }
        force = Vec4f(v.x * strength, v.y * strength, v.z * strength, 0.0f);
    }
    const f32 arm = 0.5f * Min(d, f.Radius);
    point = Vec4f(f.Pos.x + n.x * arm, f.Pos.y + n.y * arm, f.Pos.z + n.z * arm, 0.0f);
    best = std::fabs(strength);
    flags |= f.Flags;
    taken = true;
    return true;
}
}  // namespace

bool PhysicWorld_G::GetForceFieldFromList(PhysicObj_G* body, const Vec4f& position, f32 radius, f32 factor, Vec4f& force,
                                          Vec4f& point, const DynArray_Z<s32, 32, 0, 0, 4>& list, f32& strength,
                                          u32& flags) {
    if (list.GetSize() == 0) return false;
    flags = 0;
    bool taken = false;
    f32 best = 0.0f;
    for (s32 i = 0; i < list.GetSize(); ++i) {
        const s32 slot = list[i];
        if (slot <= 0 || slot >= ForceFields.GetCapacity()) continue;
        FieldSample(ForceFields[static_cast<u16>(slot)], position, radius, 0.0f, factor, body, taken, best, force, point,
                    flags);
    }
    if (taken) strength = best;
    return taken;
}

bool PhysicWorld_G::GetForceField(Node_Z* node, const Vec4f& position, f32 radius, f32 factor, Vec4f& force, Vec4f& point,
                                  u32& flags, Node_Z* onlyNode) {
    flags = 0;
    // The node's physics body, when its agent's movement object is one, must touch the field.
    PhysicObj_G* touch = nullptr;
    if (Agent_Z* a = FieldAgentOf(node))
        if (a->ScriptFlags() & AGENT_FLAG_PHYSICS_BODY)
            if (MovingAgent_Z* m = dynamic_cast<MovingAgent_Z*>(a)) touch = dynamic_cast<PhysicObj_G*>(static_cast<ObjectMove_Z*>(m->GetObjectMove().GetPtr()));
    bool taken = false;
    f32 best = 0.0f;
    for (u16 s = ForceFields.GetHead(); s; s = ForceFields.GetNext(s)) {
        const PForceField& f = ForceFields[s];
        if (f.Node == node) continue;
        if (onlyNode && f.Node != onlyNode) continue;
        FieldSample(f, position, radius, FieldNodeReach, factor, touch, taken, best, force, point, flags);
    }
    return taken;
}

void PhysicWorld_G::UpdateForceFields(f32 dt) {
    World_Z* world = GetGameWorld();
    for (u16 s = ForceFields.GetHead(); s;) {
        const u16 next = ForceFields.GetNext(s);
        PForceField& f = ForceFields[s];
        if (f.FirstUpdate) {
            f.FirstUpdate = 0;
            if ((f.Flags & FF_EXPLOSION) && world) {
                const Sphere_Z sphere(Vec3f(f.Pos.x, f.Pos.y, f.Pos.z), f.Radius);
                ColLineResult_Z hits[FieldSweepResults];
                world->GetCollisions(sphere, Vec3f(0.0f, -1.0f, 0.0f), 1.0f, hits, FieldSweepResults, FieldSweepInclude, 0);
                for (const ColLineResult_Z& h : hits) {
                    if (!h.Hit || !h.Node) continue;
                    if (f.Power >= FieldThreshold(h.Node->GetUserDefine()) && FieldAgentOf(h.Node)) SendFireMessage();
                }
                FieldScanSpheres.Empty();
                world->GetCollisionSphere(sphere, FieldScanSpheres, FieldSphereInclude, FieldSphereExclude);
                for (s32 i = 0; i < FieldScanSpheres.GetSize(); ++i) {
                    Node_Z* n = FieldScanSpheres[i].Node;
                    Agent_Z* a = FieldAgentOf(n);
                    if (!a || !(a->ScriptFlags() & FieldFireAgentFlag)) continue;
                    UserDefine_Z* user = n->GetUserDefine();
                    if (!user)
                        if (Object_Z* o = n->GetObject())
                            if (o->GetType() == OBJ_LOD) user = static_cast<Lod_Z*>(o)->GetUserDefine();
                    if (0.1f * f.Power >= FieldThreshold(user)) SendFireMessage();
                }
            }
        }
        f.Duration -= dt;
        if (f.Duration < 0.0f) ForceFields.Remove(s);
        s = next;
    }
}

namespace {
void FieldFromCreature(const CreatureForceField_G& f) {
    if (PhysicWorld_G* w = GetCurrentPhysicsWorldPtr()) w->AddForceField(f.Node, f.Pos, f.Dir, f.Strength, f.Second, f.Radius, f.Flags);
}
}  // namespace

void PhysicWorld_G::InstallCreatureHooks() { gCreatureFrameHooks.AddForceField = FieldFromCreature; }

void PhysicWorld_G::RemoveCreatureHooks() {
    if (gCreatureFrameHooks.AddForceField == FieldFromCreature) gCreatureFrameHooks.AddForceField = nullptr;
}
