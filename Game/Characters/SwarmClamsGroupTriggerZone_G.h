// SwarmClamsGroupTriggerZone_G: a swarm zone of clams. Main thread only.
#pragma once

#include "Game/Characters/SwarmGroupTriggerZone_G.h"

class SwarmClamsGroupTriggerZone_G : public SwarmGroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(SwarmClamsGroupTriggerZone_G, SwarmGroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new SwarmClamsGroupTriggerZone_G; }
    static void InitClass() { SwarmGroupTriggerZone_G::InitClass(); }
    ~SwarmClamsGroupTriggerZone_G() override = default;

    void RegisterWithGame(Game_ZHdl& game) override;
    // Each member: the zone, BeginClams.
    void InitialParameters() override;
};
