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
    virtual void Minimize() {}

    bool Paused = false;
};
