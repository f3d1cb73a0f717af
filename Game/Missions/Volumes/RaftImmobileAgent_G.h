// RaftImmobileAgent_G: a still-water area: a raft inside it is held at the volume's node (its body's
// still-water flag and centre); nothing else reacts. Game/Framework/RaftZoneAgentsFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class RaftImmobileAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RaftImmobileAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new RaftImmobileAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~RaftImmobileAgent_G() override = default;

    // A raft: still water on, its centre the node's world position.
    void Entering(const Agent_ZHdl& agent) override;
    // A raft: still water off, the centre written again.
    void Exiting(const Agent_ZHdl& agent) override;
};
