// LodMove_Z: carrying: the grab search after the pass, the placing of the carried object on the
// carry bone (the pick-up path, then the bone), the throw, and the spherical interpolation they use.
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/Agents/LodMoveZone_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/Throwable_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/WorldManager_Z.h"

namespace {
// The grab search's contact query.
constexpr u64 GrabInclude = 0x70000008000ull;
// The "COLLECT" sphere reaches a little further for the grab.
constexpr f32 GrabReach = 1.1f;
// The throw's corrections.
constexpr u64 ThrowInclude = 0x7E200000002ull;
constexpr u64 ThrowExclude = 0x8ull;
// How far off a wall between carrier and object the object starts its flight.
constexpr f32 WallGap = 0.02f;
// An agent's answer refusing an interaction.
constexpr u64 InteractionRefused = 1;
// Above this dot product two unit quaternions are one rotation for Slerp.
constexpr f32 SameRotation = 0.999999f;
// Links of the chain of carriers and vehicles the grab search looks through.
constexpr s32 ChainLinks = 4;

World_Z* WorldOfNode(const Node_Z* n) { return n && gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(n->GetWorldId()) : nullptr; }

// The mover a moving agent holds, null otherwise.
ObjectMove_Z* MoverOfAgent(Agent_Z* a) {
    if (!a || !(a->ScriptFlags() & AGENT_FLAG_MOVE_SET)) return nullptr;
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(a);
    return moving ? static_cast<ObjectMove_Z*>(moving->GetObjectMove()) : nullptr;
}

// Chain walk over carriers and vehicles, depth first, a few links deep.
bool InChain(const ObjectMove_Z* from, const ObjectMove_Z* o, s32 links) {
    if (!from) return false;
    if (from == o) return true;
    if (links <= 0) return false;
    const ObjectThrow_Z* t = dynamic_cast<const ObjectThrow_Z*>(from);
    if (t && InChain(static_cast<ObjectThrow_Z*>(t->Carrier), o, links - 1)) return true;
    const LodMove_Z* lod = dynamic_cast<const LodMove_Z*>(from);
    return lod && InChain(static_cast<ObjectMove_Z*>(lod->Vehicule), o, links - 1);
}
}  // namespace

// ---- the grab search ----

bool LodMove_Z::InCarrierChain(const ObjectMove_Z* o) const { return InChain(this, o, ChainLinks); }

void LodMove_Z::UpdateCollisionCarrying(SeadZone_Z& zone, const Vec3f&, const Vec3f&) {
    Sphere_Z reach;
    if (!GetSphere(reach, MOVE_SPHERE_COLLECT, 0)) return;
    reach.Radius *= GrabReach;
    GrabCandidate.Reset();
    World_Z* w = zone.GetWorld();
    if (!w) return;
    const f32 r = reach.Radius;
    zone.ValidZone(w->CollisionGrid, Vec2f(reach.Center.x - r, reach.Center.z - r),
                   Vec2f(reach.Center.x + r, reach.Center.z + r));
    const Node_Z* own = Node;
    for (s32 i = 0; i < zone.GetCount(); ++i) {
        const SeadZoneData_Z& d = zone[i];
        if (!d.Node || !d.Object || d.Node == own || !static_cast<Agent_Z*>(d.Node->GetAgent())) continue;
        ColSphereResultArray_Z contacts;
        d.Object->GetCollisionSphere(d.Node, d.ObjectDatas, reach, contacts, GrabInclude, 0);
        if (contacts.GetSize() == 0) continue;
        const ColSphereResult_Z& c = contacts[0];
        if (GrabCandidate.Hit && !(c.Dist < GrabCandidate.Dist)) continue;
        GrabCandidate.Hit = true;
        GrabCandidate.Pos = Vec4f(c.Pos.x, c.Pos.y, c.Pos.z, 1.0f);
        GrabCandidate.Normal = Vec4f(c.Normal.x, c.Normal.y, c.Normal.z, 0.0f);
        GrabCandidate.Dist = c.Dist;
        GrabCandidate.Index = c.Index;
        GrabCandidate.Flags = c.Flags;
        GrabCandidate.Node = d.Node;
        GrabCandidate.Object = d.Object;
        GrabCandidate.ObjectDatas = d.ObjectDatas;
    }
    if (!GrabCandidate.Hit) return;

    Agent_Z* mine = GetAgentPtr();
    Agent_Z* theirs = GrabCandidate.Node->GetAgent();
    if (!mine || !theirs) return;
    // The agents' answers may delete anything: the candidate is held by its handle meanwhile.
    const Node_ZHdl candidateHdl(GrabCandidate.Node->GetHandle());
    Agent_ZHdl mineHdl(mine->GetHandle()), theirsHdl(theirs->GetHandle());
    if (mine->AuthorizeInteractionWith(theirsHdl, 1) == InteractionRefused) return;
    // The first answer may have changed anything: both are looked up again.
    mine = mineHdl;
    theirs = theirsHdl;
    if (!mine || !theirs || theirs->AuthorizeInteractionWith(mineHdl, 2) == InteractionRefused) return;
    if (static_cast<ObjectThrow_Z*>(Carrying)) return;
    Node_Z* candidate = candidateHdl;
    if (!candidate) GrabCandidate.Reset();
    if (!candidate || static_cast<Agent_Z*>(candidate->GetAgent()) != static_cast<Agent_Z*>(theirsHdl) ||
        candidate->GetHeadSon())
        return;
    ObjectThrow_Z* o = dynamic_cast<ObjectThrow_Z*>(MoverOfAgent(theirsHdl));
    if (!o) return;
    // Taking one of its own carriers or vehicles would close a loop of carriers.
    if (InCarrierChain(o)) return;
    if (!(o->Flags & LOD_FLAG_CHARACTER) &&
        (static_cast<ObjectThrow_Z*>(o->Carrier) || static_cast<ObjectMove_Z*>(o->CollisionPartner)))
        return;
    SetCarrying(ObjectThrow_ZHdl(o->GetHandle()));
}

// ---- the placing ----

void LodMove_Z::LinkCarrying(const Vec3f& pos, const Quat& rot) { LinkCarryingLevel(pos, rot, 0); }

void LodMove_Z::LinkCarryingLevel(const Vec3f& pos, const Quat& rot, s32 level) {
    ObjectThrow_Z* o = Carrying;
    if (!o) return;
    if (level >= MaxCarryChain) {
        ExceptionFonc_Z("Level<MaxCarryChain", "LodMove_Z", __LINE__,
                        "LodMove_Z::LinkCarrying: a chain of carried characters deeper than four levels is not placed further");
        return;
    }
    Skel_Z* skel = SkelObject;
    Mat4x4 bone;
    Quat rb;
    if (!skel || !skel->GetLocalMatrix(CarryBone, bone) || !skel->GetLocalRot(CarryBone, rb)) {
        // Nothing to hold it with: the pair is dissolved, the object gets its own flags back.
        ExceptionFonc_Z("CarryBone", "LodMove_Z", __LINE__, "LodMove_Z::LinkCarrying: no carry bone, the object is let go");
        SetCarrying(ObjectThrow_ZHdl());
        return;
    }
    Node_Z* on = o->Node;
    if (!on) return;
    const Vec3f tb = bone.GetMatrixTrans();
    const ObjectThrow_ZHdl objectHdl(o->GetHandle());
    const BaseObject_ZHdl self = GetHandle();

    if (CarryTime < 0.0f) {
        Agent_Z* mine = GetAgentPtr();
        Agent_Z* theirs = o->Agent;
        if (mine && theirs) {
            theirs->Send(LOD_MSG_PICKED, mine, MOVE_MSG_NO_VALUE);
            mine->Send(LOD_MSG_PICK_START, theirs, MOVE_MSG_NO_VALUE);
        }
        const Quat inv = -rot;
        PickBonePos = tb;
        PickPos = inv * (on->GetWorldTranslation() - pos);
        PickRot = inv * on->GetRotInWorld();
        const Vec3f f = PickRot * Vec3f(0.0f, 0.0f, 1.0f);
        Vec2f sc;
        O_SinCos(sc, O_Atan2(f.x, f.z) * 0.5f);
        PickYaw = Quat(sc.y, 0.0f, sc.x, 0.0f);
        CarryCurve[0] = PickPos * 2.0f - PickBonePos * 2.0f;
        CarryCurve[1] = PickBonePos * 3.0f - PickPos * 3.0f;
        CarryCurve[2] = Vec3f(0.0f, 0.0f, 0.0f);
        CarryCurve[3] = PickPos;
        CarryTime = 0.0f;
    }

    const f32 s = Min(CarryTime, PickUpTime) / PickUpTime;
    Vec3f pc = tb;
    if (CarryTime < PickUpTime) {
        pc = ((CarryCurve[0] * s + CarryCurve[1]) * s + CarryCurve[2]) * s + CarryCurve[3];
        if (s > 0.1f) pc += (tb - PickBonePos) * (s - 0.1f);
    }
    const Quat q = (o->Flags & LOD_FLAG_CARRY_BONE_ROT) ? Slerp(PickRot, rb, s) : Slerp(PickRot, rb * PickYaw, s);
    const Vec3f at = pos + rot * pc;
    Quat qw = rot * q;
    qw.Normalize();
    o->SetCurRot(qw);
    o->SetLastRot(qw);
    on->SetFromWorldTransRot(at, qw);
    on->Update();

    if (o->Flags & MOVE_FLAG_CARRIED_40) {
        // The carried object enters and leaves trigger volumes; a volume's reaction may delete
        // either mover, so both are looked up again after it.
        if (World_Z* w = WorldOfNode(on); w && LodMoveZoneFree()) o->UpdateCollisionVolume(w, false);
        if (self.GetPtr() != this || static_cast<ObjectThrow_Z*>(objectHdl) != o ||
            static_cast<ObjectThrow_Z*>(Carrying) != o)
            return;
    }
    if (CarryTime > PickUpTime && !(o->Flags & MOVE_FLAG_CARRY_STATE)) {
        o->Flags |= MOVE_FLAG_CARRY_STATE;
        Agent_Z* mine = GetAgentPtr();
        Agent_Z* theirs = o->Agent;
        if (mine && theirs) mine->Send(LOD_MSG_PICK_HELD, theirs, MOVE_MSG_NO_VALUE);
    }
    if (o->Flags & LOD_FLAG_CHARACTER)
        if (LodMove_Z* next = dynamic_cast<LodMove_Z*>(o); next && static_cast<ObjectThrow_Z*>(next->Carrying))
            next->LinkCarryingLevel(at, qw, level + 1);
}

// ---- the throw ----

void LodMove_Z::ThrowCarrying(ObjectMoveData_Z* data, s32) {
    ObjectThrow_Z* o = Carrying;
    if (!o) return;
    if (!data) {
        ExceptionFonc_Z("Data", "LodMove_Z", __LINE__, "LodMove_Z::ThrowCarrying without a throw record");
        return;
    }
    Node_Z* own = Node;
    Node_Z* on = o->Node;

    // The corrections look at the world only: both nodes out of the queries meanwhile.
    const u32 ownBit = own ? own->GetFlag() & NODE_COLLIDES : 0;
    const u32 objectBit = on ? on->GetFlag() & NODE_COLLIDES : 0;
    if (own) own->DisableFlag(NODE_COLLIDES);
    if (on) on->DisableFlag(NODE_COLLIDES);
    Sphere_Z so, sm;
    World_Z* w = WorldOfNode(own);
    if (w && on && o->GetSphere(so, MOVE_SPHERE_DURL, 0) && GetSphere(sm, MOVE_SPHERE_DURL, 0)) {
        if (!LodMoveZoneFree()) {
            ExceptionFonc_Z("SeadZonesCount<=1", "LodMove_Z", __LINE__,
                            "LodMove_Z::ThrowCarrying: no query zone free, thrown from where it is");
        } else {
            Vec3f p = o->GetPos(0);
            const Vec3f off = so.Center - p;
            LodMoveZone_Z z(w);
            w->GetCollisionZone(z.Zone, Vec2f(p.x, p.z), Vec2f(p.x, p.z), NODE_COLLIDES, 0);
            ColLineResult_Z hit;
            const Segment_Z between(sm.Center, so.Center);
            if (between.Length > 0.0f &&
                w->GetCollisionMovingSphere(z.Zone, Capsule_Z(between.Origin, between.Direction, between.Length, so.Radius),
                                            hit, ThrowInclude, ThrowExclude) &&
                hit.Hit) {
                Vec3f c, n;
                c = hit.Pos;
                n = hit.Normal;
                p = c - off + n * WallGap;
            }
            if (off.y > 0.0f) {
                hit.Reset();
                if (w->GetCollisionLines(z.Zone, Segment_Z(p + off, Vec3f(0.0f, -1.0f, 0.0f), off.y), hit, ThrowInclude,
                                         ThrowExclude) &&
                    hit.Hit)
                    p.y = hit.Pos.y;
            }
            const f32 up = off.y + so.Radius;
            if (up > 0.0f) {
                hit.Reset();
                if (w->GetCollisionLines(z.Zone, Segment_Z(p, Vec3f(0.0f, 1.0f, 0.0f), up), hit, ThrowInclude, ThrowExclude) &&
                    hit.Hit)
                    p.y -= up - hit.Dist;
            }
            o->SetPos(p, 0);
            on->Update();
        }
    }
    if (own && ownBit) own->EnableFlag(NODE_COLLIDES);
    if (on && objectBit) on->EnableFlag(NODE_COLLIDES);

    Vec2f sc;
    O_SinCos(sc, data->ThrowPitch * 0.5f);
    const Quat pitch(sc.y, sc.x, 0.0f, 0.0f);
    const Quat facing = own ? own->GetRotInWorld() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    data->Speed = facing * (pitch * Vec3f(0.0f, 0.0f, data->ThrowSpeed));
    data->Thrower = ObjectMove_ZHdl(GetHandle());
    const ObjectThrow_ZHdl objectHdl(o->GetHandle());
    const BaseObject_ZHdl self = GetHandle();
    o->UnLinkThrow(data);

    // The carrier and the thrown object do not collide until they are apart: the partner is the
    // mover of the agent the object names for the throw, the object itself without one.
    ObjectMove_Z* partner = static_cast<ObjectThrow_Z*>(objectHdl);
    Agent_Z* objectAgent = partner ? static_cast<Agent_Z*>(partner->Agent) : nullptr;
    if (Throwable_Z* t = dynamic_cast<Throwable_Z*>(objectAgent)) {
        const Agent_ZHdl to = t->UnLinked();
        if (Agent_Z* n = to) {
            Send(LOD_MSG_THROWN, n, MOVE_MSG_NO_VALUE);
            n->DeactivateCategory(CAT_CHECK_THROWN);
            n->ActivateCategory(CAT_CHECK_THROWN);
            // The category's behaviours may have changed anything: everything is looked up again.
            if (ObjectMove_Z* m = MoverOfAgent(to)) partner = m;
            else partner = static_cast<ObjectThrow_Z*>(objectHdl);
        }
    }
    if (self.GetPtr() != this) return;
    CollisionPartner = partner ? ObjectMove_ZHdl(partner->GetHandle()) : ObjectMove_ZHdl();
    SetCarrying(ObjectThrow_ZHdl());
}

// ---- interpolation ----

Quat Slerp(const Quat& a, const Quat& b, f32 t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    f32 d = Min(Max(a.DotProduct(b), -1.0f), 1.0f);
    Quat c = b;
    if (d < 0.0f) {
        c = Quat(-b.w, -b.x, -b.y, -b.z);
        d = -d;
    }
    // The same quaternion (b = a, or b = -a turned back): the input itself, not a renormalised copy.
    if (c.w == a.w && c.x == a.x && c.y == a.y && c.z == a.z) return a;
    // The dot of a unit quaternion with itself lands a few ulps off 1: that is the same rotation.
    if (d < SameRotation) {
        const f32 theta = O_ACos(d);
        const f32 sn = O_Sin(theta);
        // Where the table gives no angle the two are the same rotation: the linear blend below.
        if (sn > 0.0f) {
            const f32 ka = O_Sin((1.0f - t) * theta) / sn, kb = O_Sin(t * theta) / sn;
            return Quat(a.w * ka + c.w * kb, a.x * ka + c.x * kb, a.y * ka + c.y * kb, a.z * ka + c.z * kb);
        }
    }
    Quat q(a.w * (1.0f - t) + c.w * t, a.x * (1.0f - t) + c.x * t, a.y * (1.0f - t) + c.y * t, a.z * (1.0f - t) + c.z * t);
    q.Normalize();
    return q;
}
