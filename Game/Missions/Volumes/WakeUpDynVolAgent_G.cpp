// WakeUpDynVolAgent_G: the bodies woken when a player enters.
#include "Game/Missions/Volumes/WakeUpDynVolAgent_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

// Only a player sets this off: each node parameter is followed to its agent and then to its
// physics body, which is woken and traced under its own node.
void WakeUpDynVolAgent_G::Entering(const Agent_ZHdl& agent) {
    const Agent_Z* a = ZoneAgentOf(agent);
    if (!a || !a->HasFlag(KIND_PLAYER)) return;
    for (s32 i = 0; i < WAKE_UP_VOLUME_NODES; ++i) {
        const Node_Z* node = static_cast<const Node_Z*>(GetNodeParam(i).GetPtr());
        PhysicObj_G* body = node ? ZoneBodyOf(ZoneAgentOf(node->GetAgent())) : nullptr;
        // An empty parameter or an agent without a physics body is skipped, and the later ones
        // still wake.
        if (!body) continue;
        body->WakeMe();
        body->SleepTimer = 0.0f;
        ZoneTrace(node, "WAKEUP");
    }
}
