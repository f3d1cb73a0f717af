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
};
