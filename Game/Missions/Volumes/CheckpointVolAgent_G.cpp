// CheckpointVolAgent_G: the class-wide list of checkpoint volumes and the agents they react to.
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Physics/IT_BALL.h"

// Keeps the class-wide list of checkpoint volumes, filled at registration and emptied by
// unregistering or destruction, and filters which agents already inside a volume count as entering
// it. A last check at shut-down reports leftovers.
DynPtrArray_Z<CheckpointVolAgent_G*, 8, 4>& CheckpointVolAgent_G::Instances() {
    static DynPtrArray_Z<CheckpointVolAgent_G*, 8, 4> list;
    return list;
}

// Covers a volume destroyed without being unregistered, whose pointer would otherwise stay in the
// list.
CheckpointVolAgent_G::~CheckpointVolAgent_G() { InstanceListRemove(Instances(), this); }

void CheckpointVolAgent_G::RegisterWithGame(Game_ZHdl& game) {
    VolumeDelayedStart_G::RegisterWithGame(game);
    InstanceListAdd(Instances(), this);
}

void CheckpointVolAgent_G::UnRegisterFromGame(Game_ZHdl& game) {
    InstanceListRemove(Instances(), this);
    Agent_Z::UnRegisterFromGame(game);
}

CheckpointVolAgent_G* CheckpointVolAgent_G::GetIndAgent(s32 i) {
    // The sign is tested before the cast, since -1 as a u32 would be a huge index. With three
    // volumes, 0 to 2 are valid.
    return i >= 0 && i < GetNbAgents() ? Instances()[static_cast<u32>(i)] : nullptr;
}

void CheckpointVolAgent_G::Inside(const Agent_ZHdl& agent) {
    // An empty handle gives null here and is ignored.
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (a && a->HasFlag(KIND_PLAYER | KIND_PHYSICS_BALL)) Entering(agent);
}

void CheckpointVolAgent_G::CheckListEmpty() {
    if (Instances().GetSize() == 0) return;
    ExceptionFonc_Z("checkpoint volumes == 0", __FILE__, __LINE__, "Checkpoint volumes still listed at shut-down");
    Instances().Flush();
}
