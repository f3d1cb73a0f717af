// AnimationManager_Z: the animation resources by owner and name (its dictionaries).
#pragma once

#include "Engine/Core/ClassNameResManager_Z.h"

class AnimationManager_Z : public ClassNameResManager_Z {
public:
    AnimationManager_Z() = default;
    ~AnimationManager_Z() override = default;
};
