// RaftHideAgent_G: a raft put away on entering.
#include "Game/Missions/Volumes/RaftHideAgent_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

// Wakes the entering agent's raft body through ExitSleepItem, then traces the event; an agent
// without a raft body is ignored and not traced.
void RaftHideAgent_G::Entering(const Agent_ZHdl& agent) {
    PhysicObj_G* raft = ZoneRaftBodyOf(ZoneAgentOf(agent));
    if (!raft) return;
    raft->ExitSleepItem();
    ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "RAFTHIDE");
}
