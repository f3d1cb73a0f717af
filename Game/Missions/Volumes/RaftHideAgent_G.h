// RaftHideAgent_G: a zone where a raft is put away: a raft's body entering it is hidden, still and
// asleep (stored); leaving does nothing; everything else is ignored. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class RaftHideAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RaftHideAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new RaftHideAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~RaftHideAgent_G() override = default;

    // A raft: its body put away.
    void Entering(const Agent_ZHdl& agent) override;
    void Exiting(const Agent_ZHdl&) override {}
};
