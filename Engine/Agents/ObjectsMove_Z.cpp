// ObjectsMove_Z: the records, their slots and the base's per-object arrays, the objects' poses and
// their ageing.
#include "Engine/Agents/ObjectsMove_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/ObjectBankManager_Z.h"

namespace {
// Has static life because GetLastEffectiveSpeed and GetLastEffectiveAccel return a reference to it
// for a dead index.
const Vec3f ZeroVec(0.0f, 0.0f, 0.0f);
// ComputeNewPos clears these results of the last frame in the object's flags.
constexpr u64 FrameBits = 0x383ull | MOVE_FLAG_FRAME_RESULTS;

// Rotation does not change a column's length, so this is the scale as long as it is uniform: a
// column (0,2,0) gives 2.
f32 FirstColumnLength(const Mat4x4& m) { return Vec3f(m.m[0][0], m.m[1][0], m.m[2][0]).GetNorm(); }
}  // namespace

// Only drops the records. Nodes and datas go back to the bank through Shut, which has to run
// before this.
ObjectsMove_Z::~ObjectsMove_Z() { Objects.SetEnd(0); }

void ObjectsMove_Z::Init() {
    ObjectMove_Z::Init();
    // Until a bank is set, RemoveObjectMove and Shut do nothing.
    BankId = -1;
    CollisionMsg = 0;
    Flags |= MOVE_FLAGS_OBJECTS_DEFAULT;
}

// Only grows, never shrinks. A failure may leave some arrays longer than others; since each size
// is tested on its own, a later call grows just those still too short.
bool ObjectsMove_Z::GrowObjectArrays(s32 n) {
    if (StartPos.GetSize() < n && !StartPos.SetSize(n, true)) return false;
    if (StartRot.GetSize() < n && !StartRot.SetSize(n, true)) return false;
    if (StartScale.GetSize() < n && !StartScale.SetSize(n, true)) return false;
    if (StartFather.GetSize() < n && !StartFather.SetSize(n, true)) return false;
    if (CollideData.GetSize() < n && !CollideData.SetSize(n, true)) return false;
    return true;
}

void ObjectsMove_Z::SetNodeObjectNb(s32 n) {
    // A negative count is taken as 0. The loop below resets the entry of every slot, so size the
    // mover before giving objects a starting pose.
    if (n < 0) n = 0;
    if (!Objects.SetEnd(n)) return;
    StartPos.SetSize(n, false);
    StartRot.SetSize(n, false);
    StartScale.SetSize(n, false);
    StartFather.SetSize(n, false);
    CollideData.SetSize(n, false);
    for (s32 i = 0; i < n; ++i) {
        StartPos[i] = ZeroVec;
        StartRot[i] = Quat(1, 0, 0, 0);
        StartScale[i] = 1.0f;
        StartFather[i] = Node_ZHdl();
        CollideData[i] = ObjectMoveCollData_Z();
    }
}

s32 ObjectsMove_Z::AddObjectMove(const ObjectMove& record) {
    const s32 i = Objects.Add(record);
    if (i < 0) return -1;
    // A slot appended past the sized store takes the base's per-object entries with it.
    const s32 before = StartPos.GetSize();
    if (!GrowObjectArrays(i + 1)) {
        // The record is taken back out, so that no live slot is left without its per-object
        // entries.
        Objects.Remove(i);
        return -1;
    }
    // Only entries the arrays did not have before are filled. With 4 entries, a new slot 4 fills
    // entry 4; a reused slot 2 runs no turn and its entries stay as they are.
    for (s32 k = before; k <= i; ++k) {
        StartPos[k] = ZeroVec;
        StartRot[k] = Quat(1, 0, 0, 0);
        StartScale[k] = 1.0f;
        CollideData[k] = ObjectMoveCollData_Z();
    }
    return i;
}

// Works without a bank, unlike RemoveObjectMove, and does nothing on a slot already free.
void ObjectsMove_Z::ClearObjectMove(s32 index) {
    if (ObjectMove* r = GetObjectMove(index)) {
        r->VolumeMemory.Empty();
        Objects.Remove(index);
    }
}

void ObjectsMove_Z::RemoveObjectMove(s32 index) {
    if (BankId < 0) return;
    // The agent is told while the object is still live. The record is fetched only afterwards,
    // because that call may itself have removed the object.
    if (Agent_Z* owner = GetAgentPtr()) owner->RemoveObjectMove(index);
    ObjectMove* r = GetObjectMove(index);
    if (!r) return;
    r->VolumeMemory.Empty();
    if (ObjectBankManager_Z* banks = gGlobals.ObjectBankMgr) {
        Node_Z* n = r->Node;
        // The datas' handle must be taken before FreeNode, while the node can still be asked for
        // them. It is tested again afterwards, so datas that went away with the node are not freed
        // twice.
        ObjectDatas_ZHdl data;
        if (ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr) data = ObjectDatas_ZHdl(d->GetHandle());
        banks->FreeNode(r->Node);
        if (data.GetPtr()) banks->FreeObject(BankId, data);
    }
    Objects.Remove(index);
}

void ObjectsMove_Z::Reset() {
    // Every live slot ends free even where RemoveObjectMove gives nothing back (no bank).
    for (s32 i = Objects.FindFirst(); i >= 0; i = Objects.FindFirst()) {
        RemoveObjectMove(i);
        // Finds no record when the removal above already freed the slot. Without a bank it is what
        // frees the slot; otherwise FindFirst would answer the same index forever.
        ClearObjectMove(i);
    }
}

// The objects have no common pose to return to, so both arguments are ignored and all objects are
// removed.
void ObjectsMove_Z::ResetPosAndRot(const Vec3f&, const Quat&) { Reset(); }

void ObjectsMove_Z::Shut() {
    ObjectBankManager_Z* banks = gGlobals.ObjectBankMgr;
    if (BankId < 0 || !banks) return;
    // Must come before FreeBank: RemoveObjectMove returns nodes and datas to the bank by BankId.
    // Clearing BankId afterwards makes a second Shut do nothing.
    Reset();
    banks->FreeBank(BankId);
    BankId = -1;
}

bool ObjectsMove_Z::IsVisible() {
    bool drawn = false;
    for (s32 i = Objects.FindFirst(); i >= 0; i = Objects.FindNext(i)) {
        if (Node_Z* n = Objects[i].Node) {
            // No early exit on the first drawn node, or the others would keep their flag and make
            // the next call answer true for an old frame.
            if (n->GetFlag() & MOVE_NODE_DRAWN) drawn = true;
            n->DisableFlag(MOVE_NODE_DRAWN);
        }
    }
    return drawn;
}

BoneNode_Z* ObjectsMove_Z::GetBoneNodeObject(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    return r ? r->BoneNode : nullptr;
}

void ObjectsMove_Z::Update(f32 dt) {
    for (s32 i = Objects.FindFirst(); i >= 0; i = Objects.FindNext(i)) {
        if (!CheckObjectMove(i, dt)) continue;
        // Fetched only after CheckObjectMove, since a subclass's override may have removed the
        // object.
        ObjectMove* r = GetObjectMove(i);
        if (!r) continue;
        r->Speed += r->Accel * dt;
        // The timer ends once: 0.03 s left with a dt of 0.05 gives -0.02 and calls
        // EndLiveTimeObject. If the object survives that call, its negative time then counts as
        // unlimited.
        if (r->LiveTime >= 0.0f) {
            r->LiveTime -= dt;
            if (r->LiveTime < 0.0f) {
                // Cleared before the call below, after which the record may be gone.
                r->Ignored = ObjectMove_ZHdl();
                EndLiveTimeObject(i);
            }
        }
    }
}

void ObjectsMove_Z::Update(const Vec3f&, const Vec3f& newPos, const Vec3f&, f32, s32 index) { SetPos(newPos, index); }

void ObjectsMove_Z::Update(SeadZone_Z&, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                           s32 index) {
    // Goes through the virtual overload without a zone, so a subclass that overrides that one is
    // reached from here too.
    Update(oldPos, newPos, frontPos, dt, index);
}

void ObjectsMove_Z::ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& front, f32 dt, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (!r) {
        newPos = curPos;
        front = curPos;
        return;
    }
    r->Flags &= ~FrameBits;
    // Uses the speed as it stands; acceleration is added in Update(f32). A speed of (2,0,0) over
    // 0.5 s moves the object 1 m along x.
    newPos = curPos + r->Speed * dt;
    front = newPos;
}

void ObjectsMove_Z::SetCollideData(const Node_ZHdl& node, const ObjectMoveCollData_Z& data) {
    const s32 i = FindObjectMove(node);
    // Data for a node that belongs to no live object is dropped silently.
    if (i >= 0) ObjectMove_Z::SetCollideData(data, i);
}

s32 ObjectsMove_Z::FindObjectMove(const Node_ZHdl& node) const {
    const Node_Z* wanted = node;
    // Without this test a null handle would match any live object whose own node has gone away.
    if (!wanted) return -1;
    for (s32 i = Objects.FindFirst(); i >= 0; i = Objects.FindNext(i))
        if (Objects[i].Node.GetPtr() == wanted) return i;
    return -1;
}

void ObjectsMove_Z::FatherUnLinked(s32 index) {
    ObjectMove_Z::FatherUnLinked(index);
    // The object's own flags are overwritten by the mover's, so bits cleared for this object
    // alone, such as the shadow bits at rest, come back if the mover has them.
    if (ObjectMove* r = GetObjectMove(index)) r->Flags = Flags;
}

// ---- per-object pose ----

Node_ZHdl ObjectsMove_Z::GetNode(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    return r ? r->Node : Node_ZHdl();
}

// The pose getters answer neutral values for a dead index or a missing node: the origin, no
// rotation, scale 1. Test GetObjectMove first where that differs from a real pose.
Vec3f ObjectsMove_Z::GetPos(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    const Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr;
    return n ? n->GetWorldTranslation() : ZeroVec;
}

Quat ObjectsMove_Z::GetRot(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    const Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr;
    return n ? n->GetRotInWorld() : Quat(1, 0, 0, 0);
}

f32 ObjectsMove_Z::GetScale(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    const Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr;
    return n ? FirstColumnLength(n->GetWorldMatrix()) : 1.0f;
}

// Like the other pose setters, silently does nothing for a dead index or a missing node.
void ObjectsMove_Z::SetPos(const Vec3f& pos, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr) n->SetFromWorldTrans(pos);
}

void ObjectsMove_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr) n->SetFromWorldTransRot(pos, rot);
}

void ObjectsMove_Z::SetPosAndScale(const Vec3f& pos, f32 scale, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr) n->SetFromWorldTransScale(pos, scale);
}

void ObjectsMove_Z::SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr) n->SetFromWorldTransRotScale(pos, rot, scale);
}

void ObjectsMove_Z::SetScale(f32 scale, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (Node_Z* n = r ? static_cast<Node_Z*>(r->Node) : nullptr) n->SetFromWorldScale(scale);
}

// Answers the speed set in the record, not a measured displacement. The reference points into the
// record, so copy it before objects are added or removed.
const Vec3f& ObjectsMove_Z::GetLastEffectiveSpeed(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    return r ? r->Speed : ZeroVec;
}

const Vec3f& ObjectsMove_Z::GetLastEffectiveAccel(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    return r ? r->Accel : ZeroVec;
}

StaticArray_Z<Node_ZHdl, 8, 0, 1>& ObjectsMove_Z::GetVolumeMemory(s32 index) {
    ObjectMove* r = GetObjectMove(index);
    // A reference must be returned even for a dead index, so the mover's own memory stands in.
    return r ? r->VolumeMemory : VolumeMemory;
}
