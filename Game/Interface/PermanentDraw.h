// PermanentDraw: the overlay drawn over everything in the full-screen viewport from start-up to
// shut-down. Each frame it draws the Home-button ban icon; watches the disc, the movie player and
// the stream reader for a system error, and while one lasts pauses the program, mutes the sound,
// retries the failed read every 0.6 s and draws the error screen (the game's red box and text when
// its fonts exist, else the console's ROM font on black); and while a movie plays with subtitles
// on, shows the subtitles and the logo its companion cutscene asks for (messages 25, 237, 238).
//
// It publishes the error it shows in PermanentDrawCurError (kept by Engine/Runtime/Movie_Z.h).
// Texts: only "%s" is replaced (by the game's title), a text is never a format; every buffer is
// bounded (300 bytes, cut to 299).
//
// Files: PermanentDraw.cpp (the frame, the error screens, the disc watch), and
// Game/Framework/PermanentDrawFramework.cpp (the shared HUD, the languages, the subtitles option,
// the draw ratio). Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"

class DrawInfo_Z;
class Rtc_Z;
struct OSFontHeader;

// The disc-error watch of the game's frame: after the reading thread's last pass failed, it checks
// the disc and, once the disc is in order, asks the stream manager to retry (a failed open or read
// is then tried again). Nothing else asks for that retry while no error screen shows: without it
// one failed pass would stop every later read of the session. Both ask for one retry per failed
// pass (a retry already accepted is not asked again).
void PermanentDrawWatchDisc();

// Frames error 4 has waited to show (to 60); the last error other than 4 since the errors began;
// frames the ROM-font screen has waited (to 4); the ROM font's buffer while that screen draws.
extern u32 NbFrameWaitingError;
extern s32 PreviousError;
extern u32 BlankFrameProtect;
extern OSFontHeader* FontData;

constexpr s32 PERMANENT_TEXT_BUFFER = 300;
constexpr f32 PERMANENT_RETRY_PERIOD = 0.6f;

class PermanentDraw : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new PermanentDraw; }

    void Init() override;
    // None of the base's per-frame work (fades, pages) runs for this layer.
    void Update(f32 dt) override { (void)dt; }
    using BaseInGameDatas_G::Draw;
    void Draw(const DrawInfo_Z& di) override;

    // The error screen for a text.
    void DrawErrorLoading(char* text, const DrawInfo_Z& di);
    // The game's fonts can draw the error screen (a language chosen, the shared HUD, the big font).
    virtual bool SmartDraw();
    // The fallback with the console's ROM font straight through the graphics library.
    void DrawDefaultError(char* text, const DrawInfo_Z& di);
    // One glyph cell of the ROM font at (x, y), its sheet texels from (s, t).
    virtual void DrawCell(int x, int y, int s, int t);
    // The text of an error code (2 to 6) into out: the game's text with "%s" the title when it can
    // be drawn with the game's fonts, else the built-in message with "%s" "TAMBOURELLE".
    void ErrorText(s32 code, char* out, s32 capacity);
    // "%s" (the first one) replaced by with; the rest copied as it is; cut to capacity - 1.
    static void ReplaceTitle(const char* text, const char* with, char* out, s32 capacity);

    f32 ErrorRetryTime = -1.0f;
    u8 WasPaused = 0;
    u32 SavedMuteState = 0;
    u8 ShowLogo = 0;
    f32 LastMovieTime = 0.0f;
    // What the last frame drew, for tests: the error screen's text, the box, the ROM-font cells.
    char LastErrorText[PERMANENT_TEXT_BUFFER] = {};
    s32 ErrorBoxes = 0, ErrorWindows = 0, RomCells = 0, RomScreens = 0, LogoDraws = 0;
    BOXDRAW LastBox;
    f32 LastWindow[4] = {};  // x1, y1, x2, y2
    // The ROM-font allocation failed on the last attempt (the screen stayed black).
    bool RomFontFailed = false;

protected:
    // What the frame asks of the system (tests override).
    virtual void DrawBan(const DrawInfo_Z& di);
    virtual s32 DiscError();
    virtual s32 MovieError();
    virtual s32 StreamError();
    virtual bool StreamRetryAccepted();
    virtual void RequestStreamRetry();
    virtual void RetryMovie();
    // Pauses the program; true when it was paused already.
    virtual bool PauseProgram();
    virtual void UnPauseProgram();
    virtual u32 MuteState();
    virtual void SetMuteState(u32 bits);
    // Game side (Game/Framework).
    virtual s32 LanguageCount();
    virtual bool SubtitlesOn();
    virtual f32 DrawRatioOfFirstViewport();
    // The shared HUD's layer, which draws the game's error box and text; null without it.
    virtual BaseInGameDatas_G* SharedLayer();
    // The game text of an id (empty when the table lacks it).
    virtual const char* GameText(s32 id);
    // The built-in message of a code in the language the screen uses.
    virtual const char* BuiltInText(s32 code);
    // The playing movie's time and length and its companion cutscene; false without a movie.
    virtual bool PlayingMovie(f32& time, f32& length, const Rtc_Z*& rtc);
    // Tuning parameter 20 (the subtitle's time per byte, halved).
    virtual f32 SubtitleTimeParam();
    // Allocates and frees the ROM font's buffer (null: memory is short).
    virtual void* AllocFontBuffer(u32 bytes);
    virtual void FreeFontBuffer(void* p);

    void SubtitlesAndLogo(const DrawInfo_Z& di);
};
