// AntSwarmGroupTriggerZone_G: a swarm zone of ants in two lists of the same template: the first
// carries food, the second does not. Every group operation acts on both lists. Main thread only.
#pragma once

#include "Game/Characters/SwarmGroupTriggerZone_G.h"

class AntSwarmGroupTriggerZone_G : public SwarmGroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(AntSwarmGroupTriggerZone_G, SwarmGroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new AntSwarmGroupTriggerZone_G; }
    static void InitClass() { SwarmGroupTriggerZone_G::InitClass(); }
    ~AntSwarmGroupTriggerZone_G() override = default;

    bool MarkHandles() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void HideManagement(bool hide) override;
    s32 DeactivateGroupMove() override;
    s32 ActivateGroupMove() override;
    s32 HideGroupMove() override;
    s32 UnHideGroupMove() override;
    // Each member: the zone, BeginAnts(true) for the first list, BeginAnts(false) for the second.
    void InitialParameters() override;

    Node_ZHdl SecondTemplateNode;
    s32 SecondCount = 0;
    GroupMembers_G SecondMembers;
};
