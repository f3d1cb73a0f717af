// Movie_Z: the front end of movie playback.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Movie_Z {
public:
    Movie_Z() = default;
    virtual ~Movie_Z() = default;
    virtual bool Init();
    virtual void Shut();
    // Marks the movie manipulator (a collection's marking).
    virtual void MarkHandles() {}
};
