// RaftMoveJumpAgent_G: a zone where a player on the raft may jump off it (the raft exit-jump states read
// the mover's flag); only players react. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class RaftMoveJumpAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RaftMoveJumpAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new RaftMoveJumpAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~RaftMoveJumpAgent_G() override = default;

    // A player: the raft-jump zone flag set.
    void Entering(const Agent_ZHdl& agent) override;
    // A player: cleared.
    void Exiting(const Agent_ZHdl& agent) override;
};
