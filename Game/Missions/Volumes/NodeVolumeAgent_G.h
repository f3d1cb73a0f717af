// NodeVolumeAgent_G: a plain trigger volume with a script class of its own. It behaves as
// VolumeAgent_Z (its animations start when an agent enters: a door opening, a container fired by
// its animation's note track); missions find it by its class below their mission volume and read
// its node parameters as a list of nodes. Each entry is written to the program's trace as
// "FRAME VOLUME STARTANIMS #NODEID" (the volume's node), which the scripted runs read. Main thread
// only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class NodeVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(NodeVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new NodeVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~NodeVolumeAgent_G() override = default;

    // The trace line, then VolumeAgent_Z's entry (the node and material animations started).
    void Entering(const Agent_ZHdl& agent) override;
};
