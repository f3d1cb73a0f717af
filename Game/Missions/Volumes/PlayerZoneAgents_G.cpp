// The player zones: the raft-jump, platform-camera and behind-camera flags of the player's mover.
#include <cstdio>

#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/BehindCameraAgent_G.h"
#include "Game/Missions/Volumes/PlatformCameraAgent_G.h"
#include "Game/Missions/Volumes/RaftMoveJumpAgent_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

// Turns a player's entry into or exit from a zone into a flag on the player's mover, with a trace
// line for each. The zone classes differ only in the flag and event name they pass to
// PlayerZoneFlag, which finds the mover, writes the flag and calls ZoneTrace.
void ZoneTrace(const Node_Z* node, const char* event) {
    // Needs 10 bytes: the #, eight hex digits and the terminator. An ID of 0x1A2B gives #00001A2B,
    // and no node gives #00000000.
    char name[16];
    std::snprintf(name, sizeof name, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
    MissionManager_G::TraceVolume(event, name);
}

namespace {
// The flag comes as a pointer to member, so one body serves all the zones.
void PlayerZoneFlag(const VolumeAgent_Z& zone, const Agent_ZHdl& agent, bool CreaturesMove_G::*flag, bool on, const char* event) {
    CreaturesMove_G* move = ZonePlayerMoveOf(ZoneAgentOf(agent));
    // An agent without a player mover changes nothing and leaves no trace line.
    if (!move) return;
    move->*flag = on;
    ZoneTrace(static_cast<const Node_Z*>(zone.GetNode().GetPtr()), event);
}
}  // namespace

void RaftMoveJumpAgent_G::Entering(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InRaftJumpZone, true, "RAFTJUMPIN");
}
void RaftMoveJumpAgent_G::Exiting(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InRaftJumpZone, false, "RAFTJUMPOUT");
}
void PlatformCameraAgent_G::Entering(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InPlatformCameraZone, true, "CAMPLATFORMIN");
}
void PlatformCameraAgent_G::Exiting(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InPlatformCameraZone, false, "CAMPLATFORMOUT");
}
void BehindCameraAgent_G::Entering(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InBehindCameraZone, true, "CAMBEHINDIN");
}
void BehindCameraAgent_G::Exiting(const Agent_ZHdl& agent) {
    PlayerZoneFlag(*this, agent, &CreaturesMove_G::InBehindCameraZone, false, "CAMBEHINDOUT");
}
