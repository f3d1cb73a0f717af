// ObjectsGame_Z: the lists of the move container, their deferral and the container's life cycle.
#include "Engine/Agents/ObjectsGame_Z.h"

#include "Engine/World/World_Z.h"

namespace {
// The pending lists' room kept from Init on, so that a steady frame allocates nothing.
constexpr s32 PendingReserve = 128;
}  // namespace

// Sets the updating flag for a walk and puts it back as it was.
struct ObjectsGame_Z::Guard {
    explicit Guard(ObjectsGame_Z& c) : C(c), Was(c.Updating) { C.Updating = 1; }
    ~Guard() { C.Updating = Was; }
    ObjectsGame_Z& C;
    u8 Was;
};

// The arrays free their buffers.
ObjectsGame_Z::~ObjectsGame_Z() = default;

void ObjectsGame_Z::Init() {
    ObjectGame_Z::Init();
    SetGroup(11);
    Updating = 0;
    Deferring = 0;
    PendingAdds.SetReserve(PendingReserve);
    PendingRemoves.SetReserve(PendingReserve);
}

void ObjectsGame_Z::Update(f32 dt) {
    Updating = 1;
    UpdateObject(dt);
    UpdateSkelCollision();
    Updating = 0;
}

s32 ObjectsGame_Z::FindMove(const ObjectMove_ZHdl& mover) const {
    for (s32 i = 0; i < Moves.GetSize(); ++i)
        if (Moves[i].MoveHdl == mover) return i;
    return -1;
}

void ObjectsGame_Z::InsertMove(ObjectMove_Z* m, Node_Z* n) {
    // Before the first entry of a lower group: descending order, a newcomer after its own group.
    const s32 group = m->GetGroup();
    s32 at = Moves.GetSize();
    for (s32 i = 0; i < Moves.GetSize(); ++i) {
        const ObjectMove_Z* other = Moves[i].Move;
        if (other && other->GetGroup() < group) {
            at = i;
            break;
        }
    }
    if (!Moves.Insert(at)) return;
    ObjectMoveGame_Z& e = Moves[at];
    e = ObjectMoveGame_Z();
    e.Move = m;
    e.MoveHdl = ObjectMove_ZHdl(m->GetHandle());
    e.SkipTable = m->GetSkipTable(e.SkipSlot);
    e.Node = n;
    if (!n) return;
    e.NodeHdl = Node_ZHdl(n->GetHandle());
    const Agent_ZHdl agent = n->GetAgent();
    e.Agent = agent;
    e.AgentHdl = e.Agent ? agent : Agent_ZHdl();
}

void ObjectsGame_Z::AddGameObject(const ObjectMove_ZHdl& mover) {
    if (Updating || Deferring) {
        PendingAdds.Add(mover);
        return;
    }
    ObjectMove_Z* m = mover;
    if (!m || FindMove(mover) >= 0) return;
    if (IsActive() && m->HasFlag(MOVE_FLAG_VOLUMES)) {
        m->UpdateCollisionVolume(GetGameWorld(), true);
        // A volume's reaction may have deleted the mover.
        m = mover;
        if (!m || FindMove(mover) >= 0) return;
    }
    // A mover of many objects moves their nodes: its own node and its own first-frame flags (which
    // its Init sets and nothing clears) do not keep it out.
    const bool many = m->MovesManyObjects();
    if (!many && m->HasFlag(MOVE_FLAG_FRAME_1 | MOVE_FLAG_FRAME_2)) return;
    // A mover whose node is gone (or not bound yet) has nothing to move.
    Node_Z* n = m->Node;
    if (!n && !many) return;
    InsertMove(m, n);
}

void ObjectsGame_Z::AddGamePlayerObject(const ObjectMove_ZHdl& mover) {
    AddGameObject(mover);
    if (ObjectMove_Z* m = mover) m->EnableFlag(MOVE_FLAG_PLAYER);
}

void ObjectsGame_Z::RemoveGameObject(const ObjectMove_ZHdl& mover) {
    if (Updating || Deferring) {
        PendingRemoves.Add(mover);
        return;
    }
    const s32 i = FindMove(mover);
    if (i < 0) return;
    Moves.Remove(i);
    if (ObjectMove_Z* m = mover) m->Deactivate();
}

void ObjectsGame_Z::AddGamePlayAnim(const PlayAnim_ZHdl& player) {
    PlayAnim_Z* p = player;
    if (!p) return;
    for (s32 i = 0; i < PlayAnims.GetSize(); ++i)
        if (PlayAnims[i].Hdl == player) return;
    ObjectsGameAnim_Z e;
    e.Play = p;
    e.Hdl = player;
    if (PlayAnims.Add(e) < 0) return;
    const u32 n = static_cast<u32>(PlayAnims.GetSize());
    Skels.SetReserve(n);
    SkelNodes.SetReserve(n);
    SkelAgents.SetReserve(n);
}

void ObjectsGame_Z::RemoveGamePlayAnim(const PlayAnim_ZHdl& player) {
    for (s32 i = 0; i < PlayAnims.GetSize(); ++i) {
        if (PlayAnims[i].Hdl != player) continue;
        PlayAnims.Remove(i);
        if (PlayAnim_Z* p = player) p->Deactivate();
        return;
    }
}

void ObjectsGame_Z::AddGamePlayParticles(const PlayParticles_ZHdl& player) {
    PlayParticles_Z* p = player;
    if (!p) return;
    for (s32 i = 0; i < Particles.GetSize(); ++i)
        if (Particles[i].PlayHdl == player) return;
    Node_Z* n = p->GetNode();
    if (!n) return;
    PlayParticlesGame_Z e;
    e.Play = p;
    e.PlayHdl = player;
    e.Node = n;
    e.NodeHdl = p->GetNode();
    const Agent_ZHdl agent = n->GetAgent();
    e.Agent = agent;
    if (e.Agent) e.AgentHdl = agent;
    e.Object = n->GetObject();
    if (e.Object) e.ObjectHdl = Object_ZHdl(e.Object->GetHandle());
    Particles.Add(e);
}

void ObjectsGame_Z::RemoveGamePlayParticles(const PlayParticles_ZHdl& player) {
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        if (Particles[i].PlayHdl != player) continue;
        Particles.Remove(i);
        if (PlayParticles_Z* p = player) p->Deactivate();
        return;
    }
}

void ObjectsGame_Z::AddGameNode(const Node_ZHdl& node) {
    Node_Z* n = node;
    if (!n) return;
    for (s32 i = 0; i < Nodes.GetSize(); ++i)
        if (Nodes[i].Hdl == node) return;
    ObjectsGameNode_Z e;
    e.Node = n;
    e.Hdl = node;
    Nodes.Add(e);
}

void ObjectsGame_Z::RemoveGameNode(const Node_ZHdl& node) {
    for (s32 i = 0; i < Nodes.GetSize(); ++i) {
        if (Nodes[i].Hdl != node) continue;
        Nodes.Remove(i);
        return;
    }
}

void ObjectsGame_Z::DropDeadEntries() {
    for (s32 i = Moves.GetSize() - 1; i >= 0; --i)
        if (!Moves[i].IsLive()) Moves.Remove(i);
    for (s32 i = Particles.GetSize() - 1; i >= 0; --i)
        if (!Particles[i].IsLive()) Particles.Remove(i);
    for (s32 i = Nodes.GetSize() - 1; i >= 0; --i)
        if (!Nodes[i].IsLive()) Nodes.Remove(i);
    for (s32 i = PlayAnims.GetSize() - 1; i >= 0; --i)
        if (!PlayAnims[i].IsLive()) PlayAnims.Remove(i);
}

void ObjectsGame_Z::UpdateBuffer() {
    DropDeadEntries();
    // By index: an addition's volume reaction may add or remove movers, which (neither flag being
    // set) changes the move list at once, never these lists.
    for (s32 i = 0; i < PendingAdds.GetSize(); ++i) {
        const ObjectMove_ZHdl h = PendingAdds[i];
        AddGameObject(h);
    }
    PendingAdds.Empty();
    for (s32 i = 0; i < PendingRemoves.GetSize(); ++i) {
        const ObjectMove_ZHdl h = PendingRemoves[i];
        RemoveGameObject(h);
    }
    PendingRemoves.Empty();
}

void ObjectsGame_Z::Reset() {
    Guard guard(*this);
    for (s32 i = 0; i < Particles.GetSize(); ++i)
        if (Particles[i].IsLive()) Particles[i].Play->Reset();
    for (s32 i = 0; i < PlayAnims.GetSize(); ++i)
        if (PlayAnims[i].IsLive()) PlayAnims[i].Play->Reset();
    for (s32 i = 0; i < Moves.GetSize(); ++i) {
        if (!Moves[i].IsLive()) continue;
        const ObjectMove_ZHdl h = Moves[i].MoveHdl;
        Moves[i].Move->Reset();
        ObjectMove_Z* m = h;
        if (m && m->HasFlag(MOVE_FLAG_VOLUMES) && IsActive()) m->UpdateCollisionVolume(GetGameWorld(), true);
    }
}

void ObjectsGame_Z::ActionOnActivate() {
    ObjectGame_Z::ActionOnActivate();
    Guard guard(*this);
    World_Z* w = GetGameWorld();
    for (s32 i = 0; i < Moves.GetSize(); ++i) {
        if (!Moves[i].IsLive()) continue;
        ObjectMove_Z* m = Moves[i].Move;
        if (m->HasFlag(MOVE_FLAG_VOLUMES)) m->UpdateCollisionVolume(w, true);
    }
}

void ObjectsGame_Z::ActionOnDeactivate() {
    ObjectGame_Z::ActionOnDeactivate();
    Guard guard(*this);
    for (s32 i = 0; i < Moves.GetSize(); ++i)
        if (Moves[i].IsLive()) Moves[i].Move->Deactivate();
    for (s32 i = 0; i < Particles.GetSize(); ++i)
        if (Particles[i].IsLive()) Particles[i].Play->Deactivate();
    for (s32 i = 0; i < PlayAnims.GetSize(); ++i)
        if (PlayAnims[i].IsLive()) PlayAnims[i].Play->Deactivate();
}
