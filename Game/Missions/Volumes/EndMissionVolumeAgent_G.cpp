// EndMissionVolumeAgent_G: who reached the volume and which player left, told to the missions.
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"

#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Missions/MissionManager_G.h"

// The player flag is tested first, so an agent with both flags is reported as a player. Without a
// mission manager the arrival is dropped and not kept for later.
void EndMissionVolumeAgent_G::DelayedEntering(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    MissionManager_G* manager = MissionTemplate_G::Manager();
    if (!a || !manager) return;
    if (a->HasFlag(KIND_PLAYER))
        manager->EnterEndMissionVolume(this, agent);
    else if (a->HasFlag(KIND_ENEMY))
        manager->EnemyEnterEndMissionVolume(this, agent);
    else
        manager->ObjectEnterEndMissionVolume(this, agent);
}

void EndMissionVolumeAgent_G::Exiting(const Agent_ZHdl& agent) {
    // The base handles the exit of every agent, so it must run before the filter below returns for
    // enemies and objects.
    VolumeDelayedStart_G::Exiting(agent);
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a || !a->HasFlag(KIND_PLAYER)) return;
    if (MissionManager_G* manager = MissionTemplate_G::Manager()) manager->ExitEndMissionVolume(this, agent);
}
