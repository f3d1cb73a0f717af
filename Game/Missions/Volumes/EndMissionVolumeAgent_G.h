// EndMissionVolumeAgent_G: a place that matters to the running missions (a race's goal, a chase's
// gate, where a carried object must be brought). It knows nothing of missions: it tells the
// mission manager who reached it (a player, an enemy or any other agent) and which player left;
// each running mission decides what that means. Entry may wait for an allowed player state
// ("INACTIVEWHILEJUMPING"); non-players are reported at once. Main thread only.
#pragma once

#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

class EndMissionVolumeAgent_G : public VolumeDelayedStart_G {
public:
    ABC_AGENT_CATEGORIES(EndMissionVolumeAgent_G, VolumeDelayedStart_G)

    static BaseObject_Z* NewObject() { return new EndMissionVolumeAgent_G; }
    static void InitClass() { VolumeDelayedStart_G::InitClass(); }
    ~EndMissionVolumeAgent_G() override = default;

    // A player, an enemy (kind flag 0x400) or any other agent, each to its manager event.
    void DelayedEntering(const Agent_ZHdl& agent) override;
    // The base's, then a player's exit told to the manager (enemies and objects are not).
    void Exiting(const Agent_ZHdl& agent) override;
};
