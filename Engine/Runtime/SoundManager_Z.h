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
    // The dialogue volume, in [0, 1].
    virtual f32 GetDlgVol() { return 1.0f; }
    // Mute bits: 1 sounds, 2 looping sounds, 4 streams, 8 music (15 all).
    virtual void SetMuteState(u32 bits);
    u32 GetMuteState() const { return MuteState; }

protected:
    u32 MuteState = 0;
};
