// InputPlatForm_Z: the input manager: devices, action contexts and the controller interface.
#pragma once

#include "Engine/Includes/Types_Z.h"

class InputPlatForm_Z {
public:
    InputPlatForm_Z() = default;
    virtual ~InputPlatForm_Z() = default;
    virtual bool Init();
    virtual void Shut();
    virtual void ResetPads();
    virtual void UpdateInput(f32 dt);
    // True when the button mask of any device shares a bit with mask (no device reports yet).
    virtual bool IsAnyButton(u32) { return false; }
    // Appends a device record, at most 4.
    virtual void AddDevice();
    s32 GetNbDevice() const { return NbDevices; }

    bool Paused = false;
    s32 NbDevices = 0;
    // Per pad, the button that acts as start: 2 or 4 ("SwapStartButton" swaps them).
    s32 StartButton[4] = {2, 2, 2, 2};
};
