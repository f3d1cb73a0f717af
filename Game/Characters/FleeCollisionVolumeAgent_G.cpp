// FleeCollisionVolumeAgent_G: the list of agents inside the shelter.
#include "Game/Characters/FleeCollisionVolumeAgent_G.h"

#include "Game/Characters/AgentsInside_G.h"

void FleeCollisionVolumeAgent_G::Init() {
    Agent_Z::Init();
    AgentsInside.Empty();
    // Armed again, so a full list can be reported once more after each Init or Reset.
    FullReported = false;
}

void FleeCollisionVolumeAgent_G::Reset() {
    Agent_Z::Reset();
    AgentsInside.Empty();
    FullReported = false;
}

void FleeCollisionVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    VolumeAgent_Z::Entering(agent);
    // Lists the agent on the entering call itself, so a query made before the next Inside call
    // already finds it.
    Inside(agent);
}

void FleeCollisionVolumeAgent_G::Inside(const Agent_ZHdl& agent) { AgentsInside_G::Enter(AgentsInside, FullReported, agent); }

void FleeCollisionVolumeAgent_G::Exiting(const Agent_ZHdl& agent) { AgentsInside_G::Exit(AgentsInside, agent); }
