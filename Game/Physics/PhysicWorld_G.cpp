// PhysicWorld_G: the list of registered bodies and the penetration pool.
#include "Game/Physics/PhysicWorld_G.h"

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicObj_G.h"

const BaseObject_ZHdl* (*PhysicWorld_G::WorldHandleHook)() = nullptr;

PhysicWorld_G* GetCurrentPhysicsWorldPtr() {
    const BaseObject_ZHdl* h = PhysicWorld_G::WorldHandleHook ? PhysicWorld_G::WorldHandleHook() : nullptr;
    return h ? dynamic_cast<PhysicWorld_G*>(h->GetPtr()) : nullptr;
}

namespace {
template <class T>
Node_Z* WorldOwnerOf(const DynArray_Z<T, 32, 0, 0, 4>& a, const DynPtrArray_Z<Node_Z*, 32, 4>& nodes, const T* x) {
    const T* first = a.GetArrayPtr();
    if (!first || x < first || x >= first + a.GetSize()) return nullptr;
    const s32 i = static_cast<s32>(x - first);
    return i < static_cast<s32>(nodes.GetSize()) ? nodes[i] : nullptr;
}
}  // namespace

Node_Z* PhysicWorld_G::OwnerOf(const BoxFlag_Z* x) const { return WorldOwnerOf(CandidateBoxes, CandidateBoxNodes, x); }
Node_Z* PhysicWorld_G::OwnerOf(const SphereFlag_Z* x) const {
    return WorldOwnerOf(CandidateSpheres, CandidateSphereNodes, x);
}
Node_Z* PhysicWorld_G::OwnerOf(const TriangleFlag_Z* x) const {
    return WorldOwnerOf(CandidateTriangles, CandidateTriangleNodes, x);
}

PhysicWorld_G::~PhysicWorld_G() {
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s))
        if (PhysicObj_G* b = Objects[s].Obj)
            if (b->World == this) b->World = nullptr;
    Objects.Destroy();
    Groups.Clear();
    PendingObjects.Flush();
    if (CurrentWorld == this) CurrentWorld = nullptr;
    for (s32 i = 0; i < PenetrationLists.GetSize(); ++i)
        if (PenetrationLists[i].Buffer) Z_Free(PenetrationLists[i].Buffer);
    PenetrationLists.Flush();
    CandidateBoxes.Flush();
    CandidateSpheres.Flush();
    CandidateTriangles.Flush();
    CandidateBoxNodes.Flush();
    CandidateSphereNodes.Flush();
    CandidateTriangleNodes.Flush();
}

void PhysicWorld_G::SetGame(const Game_ZHdl& game) {
    ObjectGame_Z::SetGame(game);
    Game_Z* g = Game;
    if (!g) return;
    for (s32 i = 0; i < g->Agents.GetSize(); ++i)
        if (IT_DYNBASE_G* a = dynamic_cast<IT_DYNBASE_G*>(static_cast<Agent_Z*>(g->Agents[i].GetPtr())))
            if (PhysicObj_G* body = a->GetBody()) AddPWObj(body);
}

PhysicObj_G* PhysicWorld_G::GetObject(u32 i) const {
    u16 s = Objects.GetHead();
    for (; s && i > 0; --i) s = Objects.GetNext(s);
    return s ? Objects[s].Obj : nullptr;
}

void PhysicWorld_G::AddPWObj(PhysicObj_G* body) {
    if (!body) return;
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s))
        if (Objects[s].Obj == body) return;
    if (body->World && body->World != this) body->World->RemovePWObj(body);
    // Newest first: the step visits the bodies from the most recently registered. A full list
    // refuses the body (reported by the list): it stays out of the physics.
    if (!Objects.Add(PWorldObj{body})) return;
    Groups.World = this;
    Groups.Reserve(Objects.GetCount());
    ReservePenetrationLists(static_cast<s32>(Objects.GetCount()));
    // Room for the later neighbours of a body in two piles merged into one island.
    if (body->Neighbours.GetSize() + body->Neighbours.GetSpare() < PHYS_NEIGHBOURS_RESERVE) body->Neighbours.SetReserve(PHYS_NEIGHBOURS_RESERVE);
    if (IT_DYNBASE_G* agent = body->GetAgentPtr()) agent->EnableScriptFlag(AGENT_FLAG_PHYSICS_BODY);
    body->GroupIndex = 0;
    body->IndexInGroup = 0;
    body->World = this;
}

void PhysicWorld_G::RemovePWObj(PhysicObj_G* body) {
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s)) {
        if (Objects[s].Obj != body) continue;
        Objects.Remove(s);
        if (body->GroupIndex) {
            Groups.FlushInits();
            Groups.RemoveObj(body);
            Groups.UpdateBounding();
        }
        break;
    }
    if (body && body->World == this) body->World = nullptr;
}

// ---- the penetration pool ----

PENETRATION* PhysicWorld_G::GetNextPenetrationList() {
    s32 chosen = -1;
    for (s32 i = 0; i < PenetrationLists.GetSize() && chosen < 0; ++i)
        if (PenetrationLists[i].Buffer && !PenetrationLists[i].InUse) chosen = i;
    for (s32 i = 0; i < PenetrationLists.GetSize() && chosen < 0; ++i)
        if (!PenetrationLists[i].Buffer) chosen = i;
    if (chosen < 0) {
        chosen = PenetrationLists.Add(PENETRATIONENTRY{});
        if (chosen < 0) return nullptr;
    }
    PENETRATIONENTRY& e = PenetrationLists[chosen];
    if (!e.Buffer) {
        e.Buffer = static_cast<PENETRATION*>(Z_Alloc(sizeof(PENETRATION) * PHYS_PENETRATION_RECORDS, "PenetrationList",
                                                     __FILE__, __LINE__, Z_AlignFor<PENETRATION>(4)));
        if (!e.Buffer) {
            ExceptionFonc_Z("Buffer", "PhysicWorld_G", __LINE__, "PhysicWorld_G: no memory for a penetration buffer");
            return nullptr;
        }
    }
    e.InUse = 1;
    e.IdleTime = 0.0f;
    if (PenetrationListsUsed < chosen + 1) PenetrationListsUsed = chosen + 1;
    return e.Buffer;
}

bool PhysicWorld_G::ReservePenetrationLists(s32 count) {
    const s32 want = Min(count, PHYS_PENETRATION_KEPT);
    while (PenetrationLists.GetSize() < want)
        if (PenetrationLists.Add(PENETRATIONENTRY{}) < 0) return false;
    for (s32 i = 0; i < want; ++i) {
        PENETRATIONENTRY& e = PenetrationLists[i];
        if (e.Buffer) continue;
        e.Buffer = static_cast<PENETRATION*>(Z_Alloc(sizeof(PENETRATION) * PHYS_PENETRATION_RECORDS, "PenetrationList",
                                                     __FILE__, __LINE__, Z_AlignFor<PENETRATION>(4)));
        if (!e.Buffer) {
            ExceptionFonc_Z("Buffer", "PhysicWorld_G", __LINE__, "PhysicWorld_G: no memory for a penetration buffer");
            return false;
        }
        e.InUse = 0;
        e.IdleTime = 0.0f;
    }
    return true;
}

void PhysicWorld_G::ReleasePenetrationLists() {
    for (s32 i = 0; i < PenetrationListsUsed && i < PenetrationLists.GetSize(); ++i) PenetrationLists[i].InUse = 0;
    PenetrationListsUsed = 0;
}

void PhysicWorld_G::UpdatePenetrationList(f32 dt) {
    for (s32 i = 0; i < PenetrationLists.GetSize(); ++i) {
        PENETRATIONENTRY& e = PenetrationLists[i];
        if (!e.Buffer) continue;
        e.IdleTime += dt;
        if (i >= PHYS_PENETRATION_KEPT && e.IdleTime > PHYS_PENETRATION_IDLE_FREE) {
            Z_Free(e.Buffer);
            e.Buffer = nullptr;
        }
    }
}
