// ObjectThrow_Z: life cycle, node binding, carrying pairs, the throw, the live time and the
// rotation blend towards an upright (or settled) attitude.
#include <cmath>

#include "Engine/Agents/ObjectThrow_Z.h"

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/LodData_Z.h"

namespace {
const Vec3f ThrowZeroVec(0.0f, 0.0f, 0.0f);

// The skeleton a node's per-instance data holds: the data itself (a node showing a skin), or its
// first level's (a node showing a level of detail over a skin, whose instance data keeps the
// skeleton as that level's data).
Skel_Z* ThrowNodeSkeleton(Node_Z* n) {
    ObjectDatas_Z* data = n->GetObjectDatas();
    if (Skel_Z* skel = dynamic_cast<Skel_Z*>(data)) return skel;
    if (LodData_Z* lod = dynamic_cast<LodData_Z*>(data)) return dynamic_cast<Skel_Z*>(lod->GetLevelData(0));
    return nullptr;
}

// The carried bits from their stored copies (0x4000 -> 0x10, 0x2000 -> 0x40, 0x10000 -> 0x20). A
// bit already in its carried place stays there: an object taken from another carrier keeps what it
// had, where clearing first would lose it.
u64 TakeCarriedFlags(u64 f) {
    u64 out = f & ~(MOVE_FLAGS_CARRIED | MOVE_FLAGS_CARRIED_STORE);
    if (f & (MOVE_FLAG_SHADOW | MOVE_FLAG_CARRIED_10)) out |= MOVE_FLAG_CARRIED_10;
    if (f & (MOVE_FLAG_VOLUMES | MOVE_FLAG_CARRIED_40)) out |= MOVE_FLAG_CARRIED_40;
    if (f & (MOVE_FLAG_REFLECTION | MOVE_FLAG_CARRIED_20)) out |= MOVE_FLAG_CARRIED_20;
    return out;
}

// The stored copies from the carried bits (and a copy already stored stays).
u64 StoreCarriedFlags(u64 f) {
    u64 out = f & ~(MOVE_FLAGS_CARRIED | MOVE_FLAGS_CARRIED_STORE);
    if (f & (MOVE_FLAG_CARRIED_10 | MOVE_FLAG_SHADOW)) out |= MOVE_FLAG_SHADOW;
    if (f & (MOVE_FLAG_CARRIED_40 | MOVE_FLAG_VOLUMES)) out |= MOVE_FLAG_VOLUMES;
    if (f & (MOVE_FLAG_CARRIED_20 | MOVE_FLAG_REFLECTION)) out |= MOVE_FLAG_REFLECTION;
    return out;
}

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

ObjectThrow_Z::~ObjectThrow_Z() {
    // A carried object whose carrier goes away is free again, with its own flags back.
    if (ObjectThrow_Z* o = Carrying; o && static_cast<ObjectThrow_Z*>(o->Carrier) == this) {
        o->Flags = StoreCarriedFlags(o->Flags);
        o->Carrier = ObjectThrow_ZHdl();
    }
    if (ObjectThrow_Z* c = Carrier; c && static_cast<ObjectThrow_Z*>(c->Carrying) == this)
        c->Carrying = ObjectThrow_ZHdl();
}

Agent_Z* ObjectThrow_Z::AgentOf(const ObjectMove_ZHdl& mover) {
    ObjectMove_Z* m = mover;
    return m ? static_cast<Agent_Z*>(m->Agent) : nullptr;
}

void ObjectThrow_Z::Init() {
    ObjectMove_Z::Init();
    Flags |= MOVE_FLAGS_THROW_DEFAULT;
    RotBlendTime = RotBlendDuration;
    GroundFactor = 0.0f;
    BounceFactor = 0.0f;
    GroundBounceCount = 0;
}

void ObjectThrow_Z::LeaveCarrier() {
    if (ObjectThrow_Z* c = Carrier) {
        Carrier = ObjectThrow_ZHdl();
        c->SetCarrying(ObjectThrow_ZHdl());
    }
}

void ObjectThrow_Z::Reset() {
    LeaveCarrier();
    Flags &= ~MOVE_FLAG_CARRY_STATE;
    Carrier = ObjectThrow_ZHdl();
    ObjectMove_Z::Reset();
    Flags |= MOVE_FLAGS_THROW_DEFAULT;
    EndCollisionNode(true, 0);
    if (Node_Z* n = Node) {
        n->EnableFlag(NODE_COLLIDES);
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->UnHideObject(-1);
        CurRot = n->GetRotation();
        LastRot = CurRot;
    }
    RotBlendTime = RotBlendDuration;
    LastAccel = ThrowZeroVec;
    Thrower = ObjectMove_ZHdl();
    Target = ObjectMove_ZHdl();
    GroundFactor = 0.0f;
    BounceFactor = 0.0f;
    GroundBounceCount = 0;
}

void ObjectThrow_Z::SetNodeObject(const Node_ZHdl& node, s32 index) {
    ObjectMove_Z::SetNodeObject(node, index);
    Node_Z* n = Node;
    CurRot = n ? n->GetRotation() : Quat(1, 0, 0, 0);
    LastRot = CurRot;
    RotBlendTime = RotBlendDuration;
    Object_Z* obj = n ? n->GetObject() : nullptr;
    LodObject = obj ? Object_ZHdl(obj->GetHandle()) : Object_ZHdl();
    if (n && (n->GetFlag() & MOVE_NODE_PATCH)) {
        if (Skel_Z* skel = ThrowNodeSkeleton(n)) SkelObject = Skel_ZHdl(skel->GetHandle());
    }
}

void ObjectThrow_Z::UnHideMesh(const Name_Z& name) {
    if (Skel_Z* skel = SkelObject) skel->UnhideObjectNamed(name, true);
}

// ---- the frame ----

void ObjectThrow_Z::Update(f32 dt) {
    if ((Flags & MOVE_FLAG_LIVE_TIME) && LiveTime > 0.0f) {
        LiveTime -= dt;
        if (LiveTime < 0.0f) EndLiveTimeObject();
    }
    Speed += LastAccel * dt;
}

void ObjectThrow_Z::Update(const Vec3f&, const Vec3f& newPos, const Vec3f&, f32 dt, s32 index) {
    SetPos(newPos, index);
    const f32 t = Min(RotBlendTime, RotBlendDuration) / RotBlendDuration;
    if (t >= 1.0f) return;
    // The table slerp (the shorter way, a plain blend where the angle is zero); CurRot itself moves,
    // so the rotation closes on LastRot faster than linearly.
    Quat q = t == 0.0f ? CurRot : KeySlerp_Z(CurRot, LastRot, t);
    q.Normalize();
    CurRot = q;
    if (Node_Z* n = Node) {
        n->SetRotation(CurRot);
        n->Changed();
    }
    RotBlendTime += dt;
}

void ObjectThrow_Z::StartRotBlendTowards(const Vec3f& dir) {
    Node_Z* n = Node;
    if (!n) return;
    const Quat w = n->GetRotInWorld();
    const Node_Z* father = n->GetParent();
    const Quat p = father ? father->GetRotInWorld() : Quat(1, 0, 0, 0);
    const Vec3f up = w * VEC3F_UP;
    Quat goal = -p * (Quat(up, dir) * w);
    goal.Normalize();
    LastRot = goal;
    RotBlendTime = 0.0f;
    CurRot = n->GetRotation();
}

void ObjectThrow_Z::Abort() {
    ObjectMove_Z::Abort();
    Thrower = ObjectMove_ZHdl();
    Target = ObjectMove_ZHdl();
    RotBlendTime = RotBlendDuration;
}

void ObjectThrow_Z::FatherUnLinked(s32 index) {
    ObjectMove_Z::FatherUnLinked(index);
    GroundFactor = 0.0f;
    LiveTime = -1.0f;
    BounceFactor = 1.1f;
    RestSpeed = 2.0f;
}

// ---- carrying and the throw ----

void ObjectThrow_Z::SetCarrying(ObjectThrow_ZHdl object) {
    ObjectThrow_Z* taken = object;
    if (taken) {
        // Carrying itself or one of its own carriers would close a loop of carriers.
        bool cycle = taken == this;
        ObjectThrow_Z* c = Carrier;
        for (s32 i = 0; !cycle && c && i < MaxCarrierChain; ++i, c = c->Carrier) cycle = c == taken;
        if (cycle) {
            ExceptionFonc_Z("!IsCarrier(Object)", "ObjectThrow_Z", __LINE__,
                            "ObjectThrow_Z::SetCarrying of itself or of one of its carriers refused");
            return;
        }
    }

    if (ObjectThrow_Z* old = Carrying) {
        Carrying = ObjectThrow_ZHdl();
        Agent_Z* from = old->GetAgentPtr();
        if (Agent_Z* to = GetAgentPtr(); from && to) from->Send(THROW_MSG_RELEASED, to, MOVE_MSG_NO_VALUE);
        old->Flags = StoreCarriedFlags(old->Flags);
        if (ObjectMove_Z* partner = CollisionPartner) partner->CollisionPartner = ObjectMove_ZHdl();
        CollisionPartner = ObjectMove_ZHdl();
        old->LeaveCarrier();
        old->Flags &= ~MOVE_FLAG_CARRY_STATE;
        old->Carrier = ObjectThrow_ZHdl();
    }

    if (taken) {
        if (Node_Z* tn = taken->Node) {
            const Node_Z* father = tn->GetParent();
            if (father && (father->GetFlag() & MOVE_NODE_CARRIER)) ChangeLink(taken->Node, tn->GetRoot(), true, 0);
        }
        taken->Flags = TakeCarriedFlags(taken->Flags);
        // The old carrier's release runs after the carried bits were set: they end in their stored
        // copies again.
        taken->LeaveCarrier();
        taken->Speed = ThrowZeroVec;
        taken->LastAccel = ThrowZeroVec;
        taken->Flags &= ~(MOVE_FLAG_LIVE_TIME | MOVE_FLAG_CARRY_STATE);
        taken->Carrier = ObjectThrow_ZHdl(GetHandle());
        // Negative: a carry that has just begun, which the carrier's linking code recognises.
        CarryTime = -10.0f;
    }
    Carrying = object;
}

void ObjectThrow_Z::UnLinkThrow(ObjectMoveData_Z* data) {
    if (!data) {
        ExceptionFonc_Z("Data", "ObjectThrow_Z", __LINE__, "ObjectThrow_Z::UnLinkThrow without a throw record");
        return;
    }
    Target = data->Target;
    Thrower = data->Thrower;
    GroundFactor = data->GroundFactor;
    BounceFactor = data->BounceFactor;
    RestSpeed = data->RestSpeed;
    LiveTime = data->LiveTime;
    Speed = data->Speed;
    if (!Finite(Speed)) {
        ExceptionFonc_Z("Speed finite", "ObjectThrow_Z", __LINE__, "ObjectThrow_Z::UnLinkThrow: a speed that is not finite, thrown at rest");
        Speed = ThrowZeroVec;
    }
    Speed.CMaximize(MaxSpeed);
    LastAccel = Vec3f(0.0f, data->Gravity, 0.0f);
    Flags |= MOVE_FLAG_LIVE_TIME;
    RotBlendTime = RotBlendDuration;
    CollisionPartner = Thrower;
    LeaveCarrier();
    Flags &= ~MOVE_FLAG_CARRY_STATE;
    Carrier = ObjectThrow_ZHdl();
    EndCollisionNode(true, 0);
    GroundBounceCount = 0;
    StartRotBlendTowards(VEC3F_UP);
}
