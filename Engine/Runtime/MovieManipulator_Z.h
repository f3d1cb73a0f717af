// MovieManipulator_Z: one movie: opens the file with the sound track of the current language, paces
// its frames with the codec, lets any button skip it with a fade to black, and computes the
// letterboxed picture rectangle. The console's drawing is GCMovieManipulator_Z (Engine/Wii).
//
// Created, registered and listed by Movie_Z::Play; the manipulator manager updates it once a frame
// in group 26 (which also runs while the game is paused) while it is active, and it is drawn over the
// renderer's last viewport. Leaving the list deactivates it. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Platform/Movie/Bink.h"

// Open flags of the program (the low byte); the rest goes to the codec.
constexpr u32 MOVIE_SKIP_AT_ONCE = 0x2;   // a button skip stops at once, without a fade
constexpr u32 MOVIE_FIT_HEIGHT = 0x4;     // the picture never exceeds the viewport's height
constexpr u32 MOVIE_NO_EARLY_SKIP = 0x8;  // no button skip during the first 1.5 seconds

// The share of full volume movies play at.
extern f32 PowerPlatformRatio;

// A viewport rectangle in frame-buffer pixels.
struct MovieViewRect_Z {
    f32 x, y, w, h;
};

class MovieManipulator_Z : public ManipulatorDraw_Z, public Alloc_Z {
public:
    MovieManipulator_Z();
    virtual ~MovieManipulator_Z();

    virtual bool Open(const char* path, u32 flags);
    virtual void Pause(bool paused);
    virtual void Stop(bool keep);
    virtual void Retry();
    virtual void Skip(f32 seconds);
    // Any button of any pad.
    virtual bool IsAnyButton();
    virtual u32 SetError(u32 code);
    virtual void HandleBinkCopyToBuffer();
    void Update(f32 seconds) override;

    // The picture rectangle and the two black bars inside the viewport.
    void ComputeRects(const MovieViewRect_Z& viewport);

    f32 GetCurTime() const;
    f32 GetMaxTime() const;

    // The object's name (Movie_Z::Play names it after the file name of the path).
    void SetObjectName(const Name_Z& name) { m_ObjectName = name; }
    const Name_Z& GetObjectName() const { return m_ObjectName; }
    // Set once the movie stopped for good (Stop without keep).
    bool IsStopped() const { return m_Stopped; }

    // The disc file a movie path names: "DB:>path.BIK" as a disc path.
    static void MakeFileName(const char* path, char* out, u32 outSize);
    // The volume of the chosen track: 0.8 x 65,536 x scale x the dialogue volume.
    static s32 ComputeVolume(f32 scale, f32 dialogueVolume);

    u32 Width = 0, Height = 0;
    f32 Left = 0.0f, Top = 0.0f, Right = 0.0f, Bottom = 0.0f;
    u8 SkipAsked = 0;
    f32 BarTopLeft[2][2] = {};      // the bars' top-left corners (x, y)
    f32 BarBottomRight[2][2] = {};  // their bottom-right corners
    u32 State = 0;                  // 1 while the movie plays
    u32 Flags = 0;
    Color BaseColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color CurColor{0.5f, 0.5f, 0.5f, 1.0f};
    u8 Fading = 0;
    f32 FadeDuration = 1.0f;
    f32 FadeTime = 0.0f;
    f32 Elapsed = 0.0f;
    f32 VolumeScale = 1.0f;
    s32 SoundTrack = 0;
    u32 Error = 0;
    HBINK Handle = nullptr;
    u8 SkipThisFrame = 1;
    u32 FrameNumber = 0;
    char Name[256] = {};

protected:
    void ChooseTrackAndVolumes();

    Name_Z m_ObjectName;
    bool m_Stopped = false;
};
