// ManipulatorManager_Z: runs every registered manipulator once a frame, by group.
#pragma once

#include "Engine/Includes/Types_Z.h"

class ManipulatorManager_Z {
public:
    ManipulatorManager_Z() = default;
    virtual ~ManipulatorManager_Z() = default;
    virtual void Update(f32 dt);
    void MarkHandles() {}
    void Minimize() {}

    // Set by the program's pause, cleared when the frame ends the pause.
    bool Paused = false;
};
