// EffectManager_Z: an empty shell with a slot and a frame step of its own.
#pragma once

#include "Engine/Includes/Types_Z.h"

class EffectManager_Z {
public:
    void Update(f32) {}
};
