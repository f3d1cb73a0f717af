// The river's raft zones: the whirlpool and still-water fields of the raft's body (a character's
// mover, read by its forces).
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Missions/Volumes/RaftImmobileAgent_G.h"
#include "Game/Missions/Volumes/RaftTourbillonAgent_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// Null when the agent's body is not a V_RaftMove; the four zone callbacks below then return
// without touching anything or tracing.
V_RaftMove* ZoneRaftOf(const Agent_ZHdl& agent) { return dynamic_cast<V_RaftMove*>(ZoneRaftBodyOf(ZoneAgentOf(agent))); }

const Node_Z* ZoneNodeOf(const VolumeAgent_Z& volume) { return static_cast<const Node_Z*>(volume.GetNode().GetPtr()); }

// Falls back to the world origin when the volume has no node.
Vec3f ZoneCentreOf(const VolumeAgent_Z& volume) {
    const Node_Z* node = static_cast<const Node_Z*>(volume.GetNode().GetPtr());
    return node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
}
}  // namespace

void RaftTourbillonAgent_G::Entering(const Agent_ZHdl& agent) {
    V_RaftMove* raft = ZoneRaftOf(agent);
    if (!raft) return;
    // The raft has one whirl flag and one centre, so a later zone's centre replaces an earlier
    // one's.
    raft->WhirlOn = 1, raft->WhirlCentre = ZoneCentreOf(*this);
    ZoneTrace(ZoneNodeOf(*this), "WHIRLIN");
}
void RaftTourbillonAgent_G::Exiting(const Agent_ZHdl& agent) {
    V_RaftMove* raft = ZoneRaftOf(agent);
    if (!raft) return;
    // The centre is written on the way out too; with the flag at 0 it holds the position of the
    // zone just left.
    raft->WhirlOn = 0, raft->WhirlCentre = ZoneCentreOf(*this);
    ZoneTrace(ZoneNodeOf(*this), "WHIRLOUT");
}
void RaftImmobileAgent_G::Entering(const Agent_ZHdl& agent) {
    V_RaftMove* raft = ZoneRaftOf(agent);
    if (!raft) return;
    // Uses fields apart from the whirlpool's, so entering one kind of zone leaves the other kind's
    // state alone.
    raft->HoldOn = 1, raft->HoldPoint = ZoneCentreOf(*this);
    ZoneTrace(ZoneNodeOf(*this), "STILLIN");
}
void RaftImmobileAgent_G::Exiting(const Agent_ZHdl& agent) {
    V_RaftMove* raft = ZoneRaftOf(agent);
    if (!raft) return;
    raft->HoldOn = 0, raft->HoldPoint = ZoneCentreOf(*this);
    ZoneTrace(ZoneNodeOf(*this), "STILLOUT");
}
