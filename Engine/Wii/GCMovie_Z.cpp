// GCMovie_Z: the codec's sound back end, the caution videos and the console's movies.
#include "Engine/Wii/GCMovie_Z.h"

#include <cstdio>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Platform/Movie/Bink.h"

namespace {

// Static storage matters here: Init hands the codec this object's address as an integer.
BINKAXPARAMS g_SoundParams{&AramManager_Alloc, &AramManager_Free};

// The command answers true even when there is no movie manager or the video fails to play. The
// cast is unchecked, so gData.MovieMgr must hold a GCMovie_Z or null.
bool PlayCautionMovie_Command() {
    auto* movies = static_cast<GCMovie_Z*>(gData.MovieMgr);
    if (movies) movies->PlayCautionMovie();
    return true;
}

}  // namespace

GCMovie_Z::~GCMovie_Z() = default;

bool GCMovie_Z::Init() {
    Movie_Z::Init();
    BinkSetSoundSystem(&BinkOpenAX, reinterpret_cast<uintptr_t>(&g_SoundParams));
    if (gData.Cons) gData.Cons->AddCommand("PlayCautionMovie", PlayCautionMovie_Command, "No Comment");
    return true;
}

void GCMovie_Z::Shut() { Movie_Z::Shut(); }

bool GCMovie_Z::Play(const char* path, u32 flags) { return Movie_Z::Play(path, flags); }

bool GCMovie_Z::PlayMovie(const char* path, u32 flags) {
    // Kept before the stop so that the answer is that of Play.
    bool played = Play(path, flags);
    StopMovie();
    return played;
}

// The console keeps no file or buffer of its own beside the listed movies.
void GCMovie_Z::StopMovie() {}

// DrawMovies casts the listed movies to GCMovieManipulator_Z without a check, so an override
// making another type would break it.
MovieManipulator_Z* GCMovie_Z::NewManipulator() { return NEW_Z("MovieManipulator_Z") GCMovieManipulator_Z; }

// Only the default case depends on the video standard for its name; the listed languages change
// folder alone. LANG_FRENCH with PLATFORM_PAL gives VIDEOS\PAL\Caution_FR, an unlisted language
// without it VIDEOS\NTSC\Caution_US.
void GCMovie_Z::CautionMoviePath(s32 language, u32 platformFlags, char* out, u32 size) {
    bool pal = (platformFlags & PLATFORM_PAL) != 0;
    const char* name;
    switch (language) {
        case LANG_JAPANESE: name = "Caution_JP"; break;
        case LANG_FRENCH: name = "Caution_FR"; break;
        case LANG_SPANISH: name = "Caution_ES"; break;
        case LANG_GERMAN: name = "Caution_DE"; break;
        case LANG_ITALIAN: name = "Caution_IT"; break;
        case LANG_DUTCH: name = "Caution_NL"; break;
        default: name = pal ? "Caution_UK" : "Caution_US"; break;
    }
    // A path too long for the buffer is cut, not overrun. The longest one here takes 23 bytes with
    // its terminator.
    snprintf(out, size, pal ? "VIDEOS\\PAL\\%s" : "VIDEOS\\NTSC\\%s", name);
}

bool GCMovie_Z::PlayCautionMovie() {
    char path[64];
    CautionMoviePath(GetLanguage(false), gData.PlatformFlags, path, sizeof(path));
    return Play(path, MOVIE_SKIP_AT_ONCE | MOVIE_NO_EARLY_SKIP);
}

void GCMovie_Z::DrawMovies(const MovieViewRect_Z& viewport, MovieCanvas_Z& canvas) {
    for (int i = 0; i < m_Movies.GetSize(); ++i) static_cast<GCMovieManipulator_Z*>(m_Movies[i])->Draw(viewport, canvas);
}
