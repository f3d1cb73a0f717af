// NodeVolumeAgent_G: the entry's trace line.
#include "Game/Missions/Volumes/NodeVolumeAgent_G.h"

#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

// Traces the entry before the base class handles it, so the line precedes whatever that entry
// starts.
void NodeVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "STARTANIMS");
    VolumeAgent_Z::Entering(agent);
}
