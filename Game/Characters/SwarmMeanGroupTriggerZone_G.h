// SwarmMeanGroupTriggerZone_G: a swarm zone of biting creatures that flee to a shelter (the flee
// volume placed under the zone) when a danger comes in, and avoid the obstacle boxes placed under
// it. Main thread only.
#pragma once

#include "Game/Characters/SwarmGroupTriggerZone_G.h"

class SwarmMeanGroupTriggerZone_G : public SwarmGroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(SwarmMeanGroupTriggerZone_G, SwarmGroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new SwarmMeanGroupTriggerZone_G; }
    static void InitClass() { SwarmGroupTriggerZone_G::InitClass(); }
    ~SwarmMeanGroupTriggerZone_G() override = default;

    void RegisterWithGame(Game_ZHdl& game) override;
    // Each member: the zone, BeginSwarming.
    void InitialParameters() override;
    // The last listed danger inside the zone, or null.
    Agent_Z* GetDangerIn() override;
    // The same over the shelter's list (GetDangerIn without a shelter).
    Agent_Z* GetDangerFlee() override;
    // A ball-riding player (any player under the wrath cheat), or a marked agent with state bit 0x20.
    static bool IsDanger(Agent_Z* agent);

    Agent_ZHdl ShelterVolume;

private:
    static Agent_Z* ScanDanger(const DynArray_Z<Agent_ZHdl, 4, 1, 1, 4>& list);
    bool ObstaclesReported = false;
};
