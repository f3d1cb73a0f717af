// AnimationManager_Z: the animation resources by class and name.
#pragma once

class AnimationManager_Z {
public:
    AnimationManager_Z() = default;
    virtual ~AnimationManager_Z() = default;
    virtual void MarkHandles() {}
    virtual void Minimize() {}
};
