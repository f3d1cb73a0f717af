// LoadingDraw_C: what the player sees while the game loads. The level's loading picture
// ("LOADING_BITMAP") stretched over the screen with the level's title, and in the lower left a
// small white chef's hat that spins like a coin beside the loading text (text 300). The picture is
// started and ended by the level flow and the menus and fades in (0.5 s) and out (0.25 s); the
// icon shows by itself while a packed file is read, while the screen is fully black or while no
// shared HUD exists, and stays 0.2 s after, unless "SetLoadingDraw" has not let it ("OFF") or the
// permanent overlay shows an error or a movie plays.
//
// One for the whole run, made by the game script manager; group 24 (runs while paused), drawn
// in the full-screen viewport. Files: LoadingDraw_C.cpp (life cycle, update, drawing), and
// Game/Framework/LoadingDrawFramework_C.cpp (the shared HUD, the languages and the level's
// title). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"

class Viewport_Z;

// The icon's picture: 32 x 32, 4 bytes a pixel (RGBA), a white chef's hat on a transparent ground.
constexpr s32 LOADING_ICON_SIZE = 32;
extern u8 imageTGA[LOADING_ICON_SIZE * LOADING_ICON_SIZE * 4];
// The loading text may be drawn although the game offers several languages (a language was chosen).
extern bool DrawLoadingText;

class LoadingDraw_C : public ManipulatorDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new LoadingDraw_C; }
    ~LoadingDraw_C() override;

    void Init() override;
    bool MarkHandles() override;
    void Update(f32 dt) override;
    using ManipulatorDraw_Z::Draw;
    void Draw(const DrawInfo_Z& di) override;

    virtual void StartDrawLoadingBitmap();
    // Only after a start: the picture fades out.
    virtual void EndDrawLoadingBitmap();
    void StopAnimLoading(bool stop) { StopAnim = stop ? 1 : 0; }
    // The picture and the title at that alpha; false without the picture's material.
    bool DrawLoadingBitmap(const Viewport_Z* vp, f32 alpha);

    // The icon's left and right x and its grey this frame for a viewport of height h (top y is
    // 0.925 h - 32, bottom 0.925 h).
    void IconQuad(f32 h, f32& x0, f32& x1, f32& grey) const;

    f32 TextDelay = -1.0f;
    f32 TurnTime = 0.0f;
    s32 NbTurns = 0;
    u8 StopAnim = 1;
    Material_ZHdl IconMat;
    u8 BitmapActive = 0;
    u8 BitmapShown = 1;
    f32 FadeInTime = -1.0f;
    f32 FadeOutTime = -1.0f;
    // Counted for tests and the level flow's readers.
    s32 Starts = 0, Ends = 0;
    // The icon was drawn at the last draw.
    bool IconDrawn = false;

protected:
    // The shared HUD exists; it is fully covered by a fade (kind not 0 at level 1).
    virtual bool SharedHudState(bool& covered);
    // The number of languages the game offers.
    virtual s32 LanguageCount();
    // The title text id of the current level's "LOADING" library; -1 when none.
    virtual s32 LoadingTitleId();
    // A packed resource file is being read.
    virtual bool IsReadingBigFile();
    virtual bool IsMoviePlaying();
};
