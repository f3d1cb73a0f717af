// HomeButtonKPADRemotes_Z: the Home Button Menu's remotes read through the remote libraries (KPAD,
// WPAD); installed by the input layer while it runs.
#pragma once

#include "Engine/Wii/HomeButtonMgr_Z.h"

class HomeButtonKPADRemotes_Z : public HomeButtonRemotes_Z {
public:
    s32 Probe(s32 channel) override;
    // The channel's samples of the frame, the newest first.
    s32 Read(s32 channel, HomeButtonSample_Z* out, s32 max) override;
    void EnablePointer(s32 channel) override;
    void MotorOff(s32 channel) override;
};
