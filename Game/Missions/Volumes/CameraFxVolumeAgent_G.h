// CameraFxVolumeAgent_G: a camera-effect zone. It marks itself with the kind flag 0x10000 and
// counts the live instances: the camera runs its camera-effect volume test only while the count is
// above 0. Entering starts its animations (the base's). Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

constexpr u32 KIND_CAMERA_FX_VOLUME = 0x10000;

class CameraFxVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(CameraFxVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new CameraFxVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    CameraFxVolumeAgent_G() {
        EnableKindFlag(KIND_CAMERA_FX_VOLUME);
        ++CounterCameraFxVolumeAgent_G;
    }
    ~CameraFxVolumeAgent_G() override { --CounterCameraFxVolumeAgent_G; }

    // The live camera-effect volumes.
    static inline s32 CounterCameraFxVolumeAgent_G = 0;
};
