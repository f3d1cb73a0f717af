// Movie_Z: the front end of movie playback (Globals::MovieMgr).
//
// It creates one manipulator per movie, keeps the list of them and forwards pause, skip and retry
// to every listed movie. While a movie plays the console's flag 32 is raised, so that command
// scripts wait for its end. The console's front end is GCMovie_Z (Engine/Wii).
//
// The list holds the movies that play or wait for a retry; the manipulator manager runs them in
// group 26. Movies are objects of the class registry ("MovieManipulator_Z", built as the console's
// class) and the list marks them for the collection (MarkHandles). A movie removed from it
// (RemoveManip) is deactivated and deleted through its handle at the next Play or the front end's
// end, unless a collection took it first; a movie may thus stop from its own update. Without a
// registry (tools, tests) the front end makes its own kind and deletes it. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"

class DrawInfo_Z;
class MovieManipulator_Z;

// Globals::DebugFlags bits of movie playback.
constexpr u32 DEBUG_END_MOVIES = 0x400;     // every movie ends once it has played 1.5 s

// The manipulator group movies run in (it also runs while the game is paused), and the viewport
// they are drawn over (the renderer's last one).
constexpr s32 MOVIE_GROUP = 26;
constexpr s32 MOVIE_VIEWPORT = 6;

class Movie_Z : public Alloc_Z {
public:
    Movie_Z();
    virtual ~Movie_Z();
    // Registers "PlayMOVie", sets the scale and the colour and gives the codec the memory callbacks.
    virtual bool Init();
    // Stops every movie and takes the memory callbacks back from the codec.
    virtual void Shut();
    // Creates and starts a movie; false only while "Disable Movie" is set.
    virtual bool Play(const char* path, u32 flags);
    virtual void Pause(bool paused);
    virtual void Skip(f32 seconds);
    virtual const char* GetExtension();
    virtual bool PlayMovie(const char* path, u32 flags);
    virtual void StopMovie();
    virtual void SwitchFullScreen();
    virtual void DisplayChanged();
    virtual void PaintVideo();
    virtual void MarkHandles();
    virtual void Update(f32 dt);
    virtual void Draw(DrawInfo_Z& info);
    // Every listed entry of the movie leaves the list (and is deactivated).
    virtual void RemoveManip(MovieManipulator_Z* movie);

    void Retry();
    virtual bool IsPlaying() const;
    // The error of the first listed movie that has one, else 0.
    u32 GetLastError() const;
    // From the last listed movie back: the one of this name (the file name of its path), or with
    // null the one that plays; null when none.
    MovieManipulator_Z* GetMovie(const char* name) const;

    s32 GetNbMovie() const { return m_Movies.GetSize(); }
    MovieManipulator_Z* GetMovieAt(s32 i) const { return m_Movies[i]; }

    f32 VolumeScale = 1.0f;
    Color BaseColor{0.5f, 0.5f, 0.5f, 1.0f};

protected:
    // The movie object without a class registry; null when it cannot be made.
    virtual MovieManipulator_Z* NewManipulator();
    // A movie made by the registry goes through its handle (which may be gone already), another
    // one is deleted.
    void DeleteMovie(MovieManipulator_Z* movie, const BaseObject_ZHdl& handle);
    void DeleteRemoved();

    struct Removed_Z {
        MovieManipulator_Z* Movie;  // only used when Handle is null
        BaseObject_ZHdl Handle;
    };
    DynArray_Z<MovieManipulator_Z*, 8, 0, 0, 4> m_Movies;
    DynArray_Z<Removed_Z, 8, 0, 0, 4> m_Removed;
};

// The codec's memory: from the upper end of the largest free block, failure as BINK_NO_MEMORY.
void* BinkAllocate(u32 size);
// Ignores null and BINK_NO_MEMORY.
void BinkFree(void* pointer);

// The error screen the game's permanent overlay is showing, 0 when none (the overlay sets it:
// Game/Interface/PermanentDraw.h). No movie frame is drawn while it is non-zero.
extern s32 PermanentDrawCurError;
