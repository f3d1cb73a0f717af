// BehindCameraAgent_G: a zone where the chase camera stays behind the player (the mover's flag, read as
// the platform one); only players react. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class BehindCameraAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(BehindCameraAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new BehindCameraAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~BehindCameraAgent_G() override = default;

    // A player: the behind-camera flag set.
    void Entering(const Agent_ZHdl& agent) override;
    // A player: cleared.
    void Exiting(const Agent_ZHdl& agent) override;
};
