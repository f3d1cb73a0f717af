// V_RAFT, V_RAFTM, V_Book: class set-up, the body they make, and the list of registered rafts.
#include "Game/Characters/V_Raft.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/V_RaftMove.h"

DynPtrArray_Z<V_RAFT*, 8, 4> V_RAFT::instances;

namespace {
// The rider's states walk the registered rafts in their order.
s32 RaftRideCount() { return static_cast<s32>(V_RAFT::instances.GetSize()); }
RaftRide_G* RaftRideAt(s32 i) {
    if (i < 0 || i >= RaftRideCount()) return nullptr;
    V_RAFT* raft = V_RAFT::instances[static_cast<u32>(i)];
    return raft ? raft->GetRaftMove() : nullptr;
}
}  // namespace

void V_RAFT::InitClass() {
    IT_DYNBASE_G::InitClass();
    gRaftRides.Count = RaftRideCount;
    gRaftRides.At = RaftRideAt;
    V_RAFT temp;
}

void V_RAFTM::InitClass() {
    IT_DYNBASE_G::InitClass();
    { V_RAFT raft; }
    V_RAFTM temp;
}

void V_Book::InitClass() {
    IT_DYNBASE_G::InitClass();
    { V_RAFT raft; }
    V_Book temp;
}

void V_RAFT::Init() {
    IT_DYNBASE_G::Init();
    if (!gData.ClassMgr) return;
    BaseObject_ZHdl move = gData.ClassMgr->NewObject(Name_Z("V_RaftMove"));
    if (move.IsValid()) SetObjectMove(move);
}

void V_RAFT::RegisterWithGame(Game_ZHdl& game) {
    IT_DYNBASE_G::RegisterWithGame(game);
    // A raft registered again (another game, a second activation) stays listed once.
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

V_RAFT::~V_RAFT() {
    // Every entry of this agent goes: the creature layer dereferences whatever the list holds.
    u32 n = instances.GetSize();
    for (u32 i = 0; i < n;) {
        if (instances[i] != this) {
            ++i;
            continue;
        }
        for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
        --n;
    }
    instances.SetSize(n, false);
    instances.Minimize();
}

V_RaftMove* V_RAFT::GetRaftMove() { return dynamic_cast<V_RaftMove*>(GetObjectMove().GetPtr()); }

void V_RAFT::FreeInstances() { instances.Flush(); }
