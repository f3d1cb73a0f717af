// PageCookingSoup: the soup station's page: a gently wobbling board at the top of the screen with
// the picture of the wanted ingredient (items 0 and 1), a vertical gauge of the score at the right
// edge (frame item 4, icon item 3 drawn over it) and the remote's pointer cursor, which grows over
// a place that can be chosen and flashes green or red after an answer. While it is drawn the page
// decides which place the pointer is over (the mini-games' hit test, strict reach) and writes it
// into the game (PointedSink), so the game reads the answer of the last drawn frame. The game
// pushes what the page reads (SoupGameView) every frame: the page sits below the mini-games.
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"

constexpr s32 SOUP_PAGE_PLACES = 4;
constexpr s32 SOUP_PAGE_GAUGE_SEGMENTS = 6;
// The soup page's pictures the game gives (its page bitmaps, by role).
enum : s32 {
    SOUP_BITMAP_GAUGE_ICON = 0,  // 1 to 6: the gauge segments
    SOUP_BITMAP_BOARD = 7,
    SOUP_BITMAP_CURSOR = 8,
    SOUP_BITMAP_COUNT = 10,
};

// What the soup game shows through the page, pushed every frame.
struct SoupGameView {
    bool Running = false;  // a soup game pushed its state this frame (else the page draws its items only)
    f32 PointerX = -1000.0f, PointerY = -1000.0f;  // viewport fractions, -1000 when pointing is off
    f32 FrameTime = 0.0f;
    f32 RunningTime = 0.0f;
    f32 Score = 0.0f;  // GetReussitePercent
    bool Ended = false;
    bool Complete = false;
    BaseObject_ZHdl Bitmaps[SOUP_BITMAP_COUNT];  // material animations
};

// The cursor the page drew last (tests read it): shown, its square's side in pixels, centre, colour.
struct SoupCursorDraw {
    bool Shown = false;
    f32 Size = 0.0f;
    f32 X = 0.0f, Y = 0.0f;
    Color Colour = Color(0.5f, 0.5f, 0.5f, 1.0f);
};

class PageCookingSoup : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a soup game (kind 24) is active.
    bool NeedToBeDrawn() override;

    // Item 1 shows that picture (a material animation or a material).
    void SetInterfaceBitmap(const BaseObject_ZHdl& bitmap);
    // The pointer target of a place (0 to 3; others are ignored).
    void SetKey3DMousePos(s32 place, const Vec3f& position);
    // The check point of a place: it must lie in front of the camera for the place to be pointable.
    void SetCheckPoint(s32 place, const Vec3f& position);
    void SetChoiceCount(s32 count);
    void SetLisande(bool on) { Lisande = on; }
    // The flashes: one on, the other off, 0.25 s.
    void SetWIICursorCorrectChoice();
    void SetWIICursorWrongChoice();
    // While a flash is on its time runs down; at 0 or below both go off.
    void UpdateWIICursor(f32 dt);

    // The pointer test alone (the draw's step): the place the pointer is over, -1 for none.
    s32 PointedPlace() ;

    // Shared with the pointing station's page: a material animation's material (or the material);
    // the pointer cursor drawn centred on (px, py) in viewport fractions when both lie in [0, 1]
    // (big: 32 pixels, else 16), grey, red during a wrong flash, green during a right one (green
    // wins), at depth 0.0505; the record of what was drawn.
    static Material_ZHdl MaterialOf(const BaseObject_ZHdl& bitmap);
    static SoupCursorDraw DrawCursor(const Viewport_Z* vp, BaseInGameDatas_G* layer, const BaseObject_ZHdl& bitmap, f32 px,
                                     f32 py, bool big, bool wrong, bool right);
    // The page's projection for the hit test (gPagePointerHooks.Project when a test sets it).
    static bool ProjectThrough(void* page, const Vec3f& world, f32& x, f32& y);
    bool Project(const Vec3f& world, f32& x, f32& y) { return ProjectToScreen(world, x, y); }

    s32 ChoiceCount = 0;
    Vec3f CheckPoints[SOUP_PAGE_PLACES];
    f32 ShownValue = 0.0f;
    bool Lisande = false;
    f32 BoardRect[4] = {0.4125f, 0.05f, 0.175f, 0.23275f};
    f32 WobblePhases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 PictureRect[4] = {0.44f, 0.086f, 0.12f, 0.1596f};
    Vec3f Targets[SOUP_PAGE_PLACES];
    bool WrongFlash = false;
    bool RightFlash = false;
    f32 FlashTime = 0.0f;

    // The game's state and where the pointed place goes (the game's field; null: nowhere).
    SoupGameView Game;
    s32* PointedSink = nullptr;
    // The wanted ingredient's picture (item 1).
    BaseObject_ZHdl WantedBitmap;
    SoupCursorDraw LastCursor;
};
