// FleeCollisionVolumeAgent_G: a shelter volume. Placed under a mean-swarm zone it marks where the
// swarm flees, and keeps the agents standing inside it (AgentsInside_G's rules) so that the swarm
// can ask whether a danger followed it there. The mean-swarm zone recognises it by its kind flag
// 0x800000. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

DECLARE_HDL_Z(FleeCollisionVolumeAgent_G, VolumeAgent_ZHdl);

// The kind flag of a flee volume.
constexpr u32 AGENT_KIND_FLEE_VOLUME = 0x800000;

class FleeCollisionVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(FleeCollisionVolumeAgent_G, VolumeAgent_Z)

    FleeCollisionVolumeAgent_G() { EnableKindFlag(AGENT_KIND_FLEE_VOLUME); }
    ~FleeCollisionVolumeAgent_G() override = default;
    static BaseObject_Z* NewObject() { return new FleeCollisionVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }

    // The agent's own, then the list emptied.
    void Init() override;
    void Reset() override;
    void Entering(const Agent_ZHdl& agent) override;
    void Inside(const Agent_ZHdl& agent) override;
    void Exiting(const Agent_ZHdl& agent) override;

    DynArray_Z<Agent_ZHdl, 4, 1, 1, 4> AgentsInside;

private:
    bool FullReported = false;
};
