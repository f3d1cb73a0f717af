// The river's raft zones: the whirlpool and still-water fields of the raft's body (a character's
// mover, read by its forces).
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Missions/Volumes/RaftImmobileAgent_G.h"
#include "Game/Missions/Volumes/RaftTourbillonAgent_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
V_RaftMove* ZoneRaftOf(const Agent_ZHdl& agent) { return dynamic_cast<V_RaftMove*>(ZoneRaftBodyOf(ZoneAgentOf(agent))); }

Vec3f ZoneCentreOf(const VolumeAgent_Z& volume) {
    const Node_Z* node = static_cast<const Node_Z*>(volume.GetNode().GetPtr());
    return node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
}
}  // namespace

void RaftTourbillonAgent_G::Entering(const Agent_ZHdl& agent) {
    if (V_RaftMove* raft = ZoneRaftOf(agent)) raft->WhirlOn = 1, raft->WhirlCentre = ZoneCentreOf(*this);
}
void RaftTourbillonAgent_G::Exiting(const Agent_ZHdl& agent) {
    if (V_RaftMove* raft = ZoneRaftOf(agent)) raft->WhirlOn = 0, raft->WhirlCentre = ZoneCentreOf(*this);
}
void RaftImmobileAgent_G::Entering(const Agent_ZHdl& agent) {
    if (V_RaftMove* raft = ZoneRaftOf(agent)) raft->HoldOn = 1, raft->HoldPoint = ZoneCentreOf(*this);
}
void RaftImmobileAgent_G::Exiting(const Agent_ZHdl& agent) {
    if (V_RaftMove* raft = ZoneRaftOf(agent)) raft->HoldOn = 0, raft->HoldPoint = ZoneCentreOf(*this);
}
