// RaftTourbillonAgent_G: a whirlpool on the river: a raft inside it is pulled round the volume's node (its
// body's whirlpool flag and centre, which the raft's forces read); nothing else reacts.
// Game/Framework/RaftZoneAgentsFramework_G.cpp (the raft body is a character's). Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class RaftTourbillonAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RaftTourbillonAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new RaftTourbillonAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~RaftTourbillonAgent_G() override = default;

    // A raft: the whirlpool on, its centre the node's world position.
    void Entering(const Agent_ZHdl& agent) override;
    // A raft: the whirlpool off, the centre written again.
    void Exiting(const Agent_ZHdl& agent) override;
};
