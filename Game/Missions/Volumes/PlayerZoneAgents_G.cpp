// The player zones: the raft-jump, platform-camera and behind-camera flags of the player's mover.
#include "Game/Missions/Volumes/BehindCameraAgent_G.h"
#include "Game/Missions/Volumes/PlatformCameraAgent_G.h"
#include "Game/Missions/Volumes/RaftMoveJumpAgent_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
void PlayerZoneFlag(const Agent_ZHdl& agent, bool CreaturesMove_G::*flag, bool on) {
    if (CreaturesMove_G* move = ZonePlayerMoveOf(ZoneAgentOf(agent))) move->*flag = on;
}
}  // namespace

void RaftMoveJumpAgent_G::Entering(const Agent_ZHdl& agent) { PlayerZoneFlag(agent, &CreaturesMove_G::InRaftJumpZone, true); }
void RaftMoveJumpAgent_G::Exiting(const Agent_ZHdl& agent) { PlayerZoneFlag(agent, &CreaturesMove_G::InRaftJumpZone, false); }
void PlatformCameraAgent_G::Entering(const Agent_ZHdl& agent) {
    PlayerZoneFlag(agent, &CreaturesMove_G::InPlatformCameraZone, true);
}
void PlatformCameraAgent_G::Exiting(const Agent_ZHdl& agent) {
    PlayerZoneFlag(agent, &CreaturesMove_G::InPlatformCameraZone, false);
}
void BehindCameraAgent_G::Entering(const Agent_ZHdl& agent) { PlayerZoneFlag(agent, &CreaturesMove_G::InBehindCameraZone, true); }
void BehindCameraAgent_G::Exiting(const Agent_ZHdl& agent) { PlayerZoneFlag(agent, &CreaturesMove_G::InBehindCameraZone, false); }
