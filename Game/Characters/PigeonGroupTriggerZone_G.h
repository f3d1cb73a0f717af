// PigeonGroupTriggerZone_G: a swarm zone of pigeons, one per feeding spot (a son of the zone node
// that has a son of its own, its refuge). It always hides at 10 and freezes at 9.5. Main thread only.
#pragma once

#include "Game/Characters/SwarmGroupTriggerZone_G.h"

class PigeonGroupTriggerZone_G : public SwarmGroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(PigeonGroupTriggerZone_G, SwarmGroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new PigeonGroupTriggerZone_G; }
    static void InitClass() { SwarmGroupTriggerZone_G::InitClass(); }
    ~PigeonGroupTriggerZone_G() override = default;

    void RegisterWithGame(Game_ZHdl& game) override;
    // Each member: the zone, BeginPigeon, placed on its feeding spot, turns randomized.
    void InitialParameters() override;
};
