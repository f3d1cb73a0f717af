// NodeVolumeAgent_G: a plain trigger volume with a script class of its own. It behaves as
// VolumeAgent_Z (its animations start when an agent enters); missions find it by its class below
// their mission volume and read its node parameters as a list of nodes. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class NodeVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(NodeVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new NodeVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~NodeVolumeAgent_G() override = default;
};
