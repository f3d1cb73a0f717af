// ObjectMove_Z: life cycle, node binding, pose accessors, starting pose and relinking.
#include "Engine/Agents/ObjectMove_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/World/SeadZone_Z.h"

// Ties the mover to one scene node held by handle, which the pose accessors resolve again at each
// call, so a deleted node gives neutral values on reads and makes writes do nothing. Init has to
// run before SetNodeObject, because the binding stores the starting pose into arrays that Init
// sizes. That pose is kept in the father's space, while the accessors work in world space. Reset
// goes through RestoreStartingPos, which relinks the node to its stored father before writing the
// pose back.
ColLineResult_Z ObjectMove_Z::ColLineResult;

namespace {
const Vec3f ZeroVec(0.0f, 0.0f, 0.0f);
}  // namespace

ObjectMove_Z::~ObjectMove_Z() {
    CollideData.Flush();
    StartFather.Flush();
    StartScale.Flush();
    StartRot.Flush();
    StartPos.Flush();
}

void ObjectMove_Z::Init() {
    Manipulator_Z::Init();
    Speed = ZeroVec;
    LastAccel = ZeroVec;
    Flags = MOVE_FLAGS_DEFAULT;
    NoCollisionFlags = 0;
    ShadowDistance = -1.0f;
    Node = Node_ZHdl();
    CollisionPartner = ObjectMove_ZHdl();
    IgnoredNode = Node_ZHdl();
    // One slot per array makes 0 the only index that StoreStartingPos, ParentLink and
    // SetCollideData accept, unless the arrays are sized again.
    StartPos.SetSize(1, false);
    StartPos[0] = ZeroVec;
    StartRot.SetSize(1, false);
    StartRot[0] = Quat(1, 0, 0, 0);
    StartScale.SetSize(1, false);
    StartScale[0] = 1.0f;
    StartFather.SetSize(1, false);
    StartFather[0] = Node_ZHdl();
    CollideData.SetSize(1, false);
    CollideData[0] = ObjectMoveCollData_Z();
    SetGroup(6);
    LinkRotation = Quat(1, 0, 0, 0);
}

void ObjectMove_Z::Reset() {
    RestoreStartingPos(0);
    Speed = ZeroVec;
    LastAccel = ZeroVec;
    IgnoredNode = Node_ZHdl();
    CollisionPartner = ObjectMove_ZHdl();
    // Only bits 0x4 and 0x8 survive, so an active goto ends here: 0x4000000C becomes 0xC, then
    // 0x3C00C once the defaults are added.
    Flags = (Flags & (MOVE_FLAG_KEEP_4 | MOVE_FLAG_PLAYER)) | MOVE_FLAGS_DEFAULT;
    NoCollisionFlags = 0;
    ShadowDistance = -1.0f;
    // Emptied without any leaving message; a volume still touched at the next UpdateVolume counts
    // as newly found.
    VolumeMemory.Empty();
    Goto.SplineNode = Node_ZHdl();
    Goto.GoalNode = Node_ZHdl();
    LinkRotation = Quat(1, 0, 0, 0);
}

void ObjectMove_Z::Update(f32) { Speed = ZeroVec; }

void ObjectMove_Z::Update(const Vec3f&, const Vec3f& newPos, const Vec3f&, f32, s32) { SetPos(newPos, 0); }

void ObjectMove_Z::Update(SeadZone_Z&, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt, s32) {
    // Goes through the virtual overload without a zone, so a subclass overriding only that one is
    // still reached; the index is replaced by 0.
    Update(oldPos, newPos, frontPos, dt, 0);
}

void ObjectMove_Z::ResetPosAndRot(const Vec3f& pos, const Quat& rot) {
    SetPosAndRot(pos, rot, 0);
    // The setters leave the node's matrices stale, so a direct placement refreshes them here.
    if (Node_Z* n = Node) n->Update();
}

const Vec3f& ObjectMove_Z::GetAcceleration() const { return ZeroVec; }

Agent_Z* ObjectMove_Z::GetAgentPtr() { return Agent; }

void ObjectMove_Z::SendToAgent(s32 message, f32 value) {
    if (Agent_Z* a = Agent) Send(message, a, value);
}

// ---- node binding ----

void ObjectMove_Z::SetNodeObject(const Node_ZHdl& node, s32 index) {
    Node = node;
    const Node_Z* n = node;
    // Taken once at binding; a null node clears it.
    Agent = n ? n->GetAgent() : Agent_ZHdl();
    StoreStartingPos(index);
}

u32 ObjectMove_Z::IsNodeFlag(u32 flag, s32) {
    const Node_Z* n = Node;
    return n ? (n->GetFlag() & flag) : 0;
}

void ObjectMove_Z::SetNodeFlag(u32 flag, s32) {
    if (Node_Z* n = Node) {
        // Clearing all 32 bits first makes this replace the whole flag word, whereas
        // EnableNodeFlag adds to it.
        n->DisableFlag(~0u);
        n->EnableFlag(flag);
    }
}

void ObjectMove_Z::EnableNodeFlag(u32 flag, s32) {
    if (Node_Z* n = Node) n->EnableFlag(flag);
}

void ObjectMove_Z::DisableNodeFlag(u32 flag, s32) {
    if (Node_Z* n = Node) n->DisableFlag(flag);
}

void ObjectMove_Z::SetCollideData(const Node_ZHdl&, const ObjectMoveCollData_Z& data) { SetCollideData(data, 0); }

void ObjectMove_Z::SetCollideData(const ObjectMoveCollData_Z& data, s32 index) {
    if (index < 0 || index >= CollideData.GetSize()) return;
    CollideData[index] = data;
}

// ---- position, rotation and scale ----

Vec3f ObjectMove_Z::GetPos(s32) {
    const Node_Z* n = Node;
    // A missing node reads as the origin, which a caller cannot tell from a real position there.
    return n ? n->GetWorldTranslation() : ZeroVec;
}

f32 ObjectMove_Z::GetScale(s32) {
    const Node_Z* n = Node;
    return n ? n->GetWorldScale() : 1.0f;
}

Quat ObjectMove_Z::GetRot(s32) {
    const Node_Z* n = Node;
    return n ? n->GetRotInWorld() : Quat(1, 0, 0, 0);
}

void ObjectMove_Z::SetPos(const Vec3f& pos, s32) {
    if (Node_Z* n = Node) n->SetFromWorldTrans(pos);
}

void ObjectMove_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot, s32) {
    if (Node_Z* n = Node) n->SetFromWorldTransRot(pos, rot);
}

void ObjectMove_Z::SetPosAndScale(const Vec3f& pos, f32 scale, s32) {
    if (Node_Z* n = Node) n->SetFromWorldTransScale(pos, scale);
}

void ObjectMove_Z::SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32) {
    if (Node_Z* n = Node) n->SetFromWorldTransRotScale(pos, rot, scale);
}

void ObjectMove_Z::SetScale(f32 scale, s32) {
    if (Node_Z* n = Node) n->SetFromWorldScale(scale);
}

// ---- starting pose and links ----

void ObjectMove_Z::StoreStartingPos(s32 index) {
    const Node_Z* n = Node;
    // All four arrays are checked before the first write, so a pose is stored whole or not at all.
    if (!n || index < 0 || index >= StartPos.GetSize() || index >= StartRot.GetSize() ||
        index >= StartScale.GetSize() || index >= StartFather.GetSize())
        return;
    StartPos[index] = n->GetTranslation();
    StartRot[index] = n->GetRotation();
    StartScale[index] = n->GetScale();
    const Node_Z* father = n->GetParent();
    // A node without a father stores a null handle; ParentLink then answers false and
    // RestoreStartingPos leaves the pose as it is.
    StartFather[index] = father ? Node_ZHdl(father->GetHandle()) : Node_ZHdl();
}

bool ObjectMove_Z::ParentLink(s32 index) {
    if (index < 0 || index >= StartFather.GetSize()) return false;
    Node_Z* father = StartFather[index];
    Node_Z* n = Node;
    if (!father || !n) return false;
    if (n->GetParent() == father) return true;
    // A stored father that is now below the node cannot take it back.
    if (father == n || father->IsSon(Node)) {
        ExceptionFonc_Z("!Father->IsSon(Node)", "ObjectMove_Z", __LINE__, "ObjectMove_Z::ParentLink under its own branch");
        return false;
    }
    n->Remove(false, false);
    father->AddSon(Node, true, true);
    return true;
}

void ObjectMove_Z::RestoreStartingPos(s32 index) {
    Speed = ZeroVec;
    // The stored values only make sense under the stored father, so a failed relink skips them,
    // though the speed is already cleared. Success also means Node resolved, hence no null test
    // below.
    if (!ParentLink(index)) return;
    Node_Z* n = Node;
    n->SetTranslation(StartPos[index]);
    n->SetRotation(StartRot[index]);
    n->SetScale(StartScale[index]);
    n->Changed();
    n->Update();
}

bool ObjectMove_Z::ChangeLink(const Node_ZHdl& node, Node_Z* newFather, bool update, s32) {
    Node_Z* n = node;
    if (!n || !newFather) return false;
    // ParentLink has no such test, so a locked node can still go back to its starting father.
    if (n->GetFlag() & MOVE_NODE_LINK_LOCKED) return false;
    // Refused before anything moves: under itself or its own branch the node would be left detached.
    if (newFather == n || newFather->IsSon(node)) {
        ExceptionFonc_Z("!NewFather->IsSon(Node)", "ObjectMove_Z", __LINE__, "ObjectMove_Z::ChangeLink under its own branch");
        return false;
    }
    n->Remove(false, false);
    newFather->AddSon(node, true, true);
    if (update) n->Update();
    return true;
}

void ObjectMove_Z::FatherUnLinked(s32) {
    if (Node_Z* n = Node) {
        Node_ZHdl root = n->GetRoot();
        Node_Z* r = root;
        // A node that is its own root has nowhere to go and stays put.
        if (r && r != n) ChangeLink(Node, r, true, 0);
    }
    // Set even when the node is gone or the relink was refused.
    LastAccel = Vec3f(0.0f, -9.8f, 0.0f);
}
