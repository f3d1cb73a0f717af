// PageCookingCake: the cake station's strip across the top of the screen: a wobbling cake picture
// on the left, a horizontal track, a hit mark near its left end and the coming keys, drawn as the
// glyph texts of their buttons, scrolling from right to left so that each passes the hit mark when
// it is due. The hit mark flashes green on a right press and red on a wrong or late one (the cake
// game writes the flash times). The page reads the running cake game through CakeGameView_G
// (the game sits above the interface). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Game/Interface/InterfacePage.h"

// One key of the cake game: the button to press at a running time.
struct CakeKey {
    s32 StepIndex = 0;      // the step that owns the key
    s32 Button = 400;       // 400 "MINIGAME_0", 401 "MINIGAME_1"
    s32 RepairTarget = -1;  // the part a repair step replays; -1 until chosen (always for part steps)
    f32 Time = 0.0f;        // the running time at which it must be pressed
    bool Missed = false;
    bool Hit = false;
};

// Number of bitmap slots of the cake game (slot 3 is not read).
constexpr s32 CAKE_BITMAPS = 11;
// The strip's window: keys from 0.4 s past to 3.1 s ahead, the hit mark at 0.4 / 3.5 of the track.
constexpr f32 CAKE_PAGE_PAST = 0.4f;
constexpr f32 CAKE_PAGE_SPAN = 3.5f;
constexpr f32 CAKE_HIT_MARK = 0.11428571f;
// The glyph texts: 15624 + button (16024 "MINIGAME_0", 16025 "MINIGAME_1").
constexpr s32 CAKE_GLYPH_TEXT_BASE = 15624;
// The cake page's keys drawn in one frame, at most (the strip holds far fewer).
constexpr s32 CAKE_PAGE_MAX_DRAWN = 64;

// What the cake pages read of the running cake game (kind 23).
class CakeGameView_G {
public:
    virtual ~CakeGameView_G() = default;
    // Keys whose time t satisfies from <= t <= to, and the n-th of them (from 0) in step and key
    // order; null when there are fewer.
    virtual s32 GetNbKeysBetween(f32 from, f32 to) const = 0;
    virtual const CakeKey* GetKeyNb(long n, f32 from, f32 to) const = 0;
    virtual f32 CakeRunningTime() const = 0;
    virtual f32 CakeScore() const = 0;
    virtual bool CakeWon() const = 0;
    // The bitmap of a slot (0 picture, 1 track, 2 hit mark, 4 gauge icon, 5-10 gauge segments).
    virtual Material_ZHdl CakeBitmap(s32 slot) const = 0;
};

// The running cake game, or null.
CakeGameView_G* RunningCakeGame();

class PageCookingCake : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a cake game (kind 23) is active.
    bool NeedToBeDrawn() override;

    // Places the keys of the window ending at time + 3.1 s into the page rectangle minX..maxX,
    // minY..maxY: fills Drawn (left, right of each box) until a box passes maxX; answers the count.
    s32 LayOutKeys(const CakeGameView_G& game, f32 minX, f32 maxX);

    // Written by the cake game: time left of the hit mark's green and red colours; -1 when off.
    f32 GreenFlashTime = -1.0f;
    f32 RedFlashTime = -1.0f;
    f32 PictureCenterX = 0.0f, PictureCenterY = 0.0f;
    f32 PictureWidth = 0.0f, PictureHeight = 0.0f;
    f32 WobbleA = 0.0f, WobbleB = 0.0f;

    // The keys of the last drawing: box left and right (the page's screen units as given to
    // LayOutKeys), their buttons, and whether the strip was drawn at all.
    struct DrawnKey {
        f32 Left = 0.0f, Right = 0.0f;
        s32 Button = 0;
        f32 Time = 0.0f;
    };
    DrawnKey Drawn[CAKE_PAGE_MAX_DRAWN];
    s32 NbDrawn = 0;
    bool StripDrawn = false;
};
