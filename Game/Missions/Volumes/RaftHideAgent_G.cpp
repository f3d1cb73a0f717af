// RaftHideAgent_G: a raft put away on entering.
#include "Game/Missions/Volumes/RaftHideAgent_G.h"

#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

void RaftHideAgent_G::Entering(const Agent_ZHdl& agent) {
    if (PhysicObj_G* raft = ZoneRaftBodyOf(ZoneAgentOf(agent))) raft->ExitSleepItem();
}
