// HoveringGroupTriggerZone_G: a group zone of hovering creatures that land on the zone node's sons;
// the zone's float parameters 1 to 4 give the hovering and landed durations. Main thread only.
#pragma once

#include "Game/Characters/GroupTriggerZone_G.h"

class HoveringGroupTriggerZone_G : public GroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(HoveringGroupTriggerZone_G, GroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new HoveringGroupTriggerZone_G; }
    static void InitClass() { GroupTriggerZone_G::InitClass(); }
    ~HoveringGroupTriggerZone_G() override = default;

    void Reset() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    // Each member: the zone, BeginHovering, turns randomized.
    void InitialParameters();
};
