// MusicManager_G: the level's music choice. (Least form: the zone asked for is kept; the music
// itself comes with the game services.) Main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class MusicManager_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new MusicManager_G; }
    void Update(f32) override {}
    // The music of that zone plays (0: none).
    virtual void SetMusicZone(s32 zone) {
        Zone = zone;
        ++Changes;
    }
    s32 Zone = 0;
    s32 Changes = 0;
};
