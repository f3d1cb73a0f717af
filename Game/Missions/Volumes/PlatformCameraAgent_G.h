// PlatformCameraAgent_G: a zone where the chase camera takes its platform placement (it reads the player
// mover's flag when it sets up its context); only players react. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class PlatformCameraAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(PlatformCameraAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new PlatformCameraAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~PlatformCameraAgent_G() override = default;

    // A player: the platform-camera flag set.
    void Entering(const Agent_ZHdl& agent) override;
    // A player: cleared.
    void Exiting(const Agent_ZHdl& agent) override;
};
