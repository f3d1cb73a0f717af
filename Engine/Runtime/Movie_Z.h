// Movie_Z: the front end of movie playback.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Movie_Z {
public:
    Movie_Z() = default;
    virtual ~Movie_Z() = default;
    virtual bool Init();
    virtual void Shut();
    // Pauses (true) or resumes (false) the movie playing.
    virtual void Pause(bool pause);
    virtual bool IsPlaying();
};
