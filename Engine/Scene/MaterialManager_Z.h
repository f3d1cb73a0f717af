// MaterialManager_Z: the materials and material animations.
#pragma once

#include "Engine/Includes/Types_Z.h"

class MaterialManager_Z {
public:
    MaterialManager_Z() = default;
    virtual ~MaterialManager_Z() = default;
    // The per-frame material update, run by the game manager before the games.
    virtual void Update(f32 dt);
    virtual void MarkHandles();

    bool Paused = false;
};
