// SoundManager_Z: the sound manager: tracks, 3D attenuation, fades and music.
#pragma once

#include "Engine/Includes/Types_Z.h"

class SoundManager_Z {
public:
    SoundManager_Z() = default;
    virtual ~SoundManager_Z() = default;
    virtual bool Init();
    virtual void Shut();
    // The frame's sound set-up, early in the frame.
    virtual void CloseFrame();
    virtual void Update(f32 dt);
    // Marks the sounds it holds (a collection's marking).
    virtual void MarkHandles() {}
    virtual void Minimize() {}
    // Drops what the sound manager keeps of a removed game.
    virtual void Clean() {}
};
