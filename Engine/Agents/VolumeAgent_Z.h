// VolumeAgent_Z: the agent of a collision-volume node. (Least form: the volume agents complete
// its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"

DECLARE_HDL_Z(VolumeAgent_Z, Agent_ZHdl);

class VolumeAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(VolumeAgent_Z, Agent_Z)

    static BaseObject_Z* NewObject() { return new VolumeAgent_Z; }
    static void InitClass() {
        Agent_Z::InitClass();
        VolumeAgent_Z temporary;
        (void)temporary;
    }

    // What the movers' volume pass tells the volume (the agent concerned is given); a hook may
    // delete agents, movers or nodes.
    virtual void Entering(const Agent_ZHdl&) {}
    virtual void Inside(const Agent_ZHdl&) {}
    virtual void Exiting(const Agent_ZHdl&) {}
    virtual void Staying(const Agent_ZHdl&) {}
};
