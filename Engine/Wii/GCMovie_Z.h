// GCMovie_Z: the console's movie front end: gives the codec the program's memory and the audio back
// end (AX, with buffers in the second memory bank) and registers "PlayCautionMovie", which plays the
// caution video of the console's language and video standard. Its movies are GCMovieManipulator_Z.
#pragma once

#include "Engine/Runtime/Movie_Z.h"

struct MovieViewRect_Z;
class MovieCanvas_Z;

class GCMovie_Z : public Movie_Z {
public:
    ~GCMovie_Z() override;
    bool Init() override;
    void Shut() override;
    bool Play(const char* path, u32 flags) override;
    // Play, then StopMovie.
    bool PlayMovie(const char* path, u32 flags) override;
    void StopMovie() override;

    // The caution video's path for a language and the platform flags ("VIDEOS\PAL\Caution_UK").
    static void CautionMoviePath(s32 language, u32 platformFlags, char* out, u32 size);
    // Plays the caution video of the current language, with no skip during the first 1.5 s and a
    // skip that stops at once.
    bool PlayCautionMovie();

    // The listed movies drawn in list order through a canvas of the caller's (tests and tools; the
    // program's movies are drawn by viewport 6).
    void DrawMovies(const MovieViewRect_Z& viewport, MovieCanvas_Z& canvas);

protected:
    MovieManipulator_Z* NewManipulator() override;
};
