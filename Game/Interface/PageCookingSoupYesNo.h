// PageCookingSoupYesNo: the soup pointing station's page: the panel with the wanted ingredient's
// picture (items 0 and 1), the vertical score gauge (frame item 4, place panel item 3) and the
// pointer cursor. While it is drawn the page decides which place the pointer is over (the
// mini-games' hit test, inclusive reach) and writes it into the station (PointedSink). The
// station pushes what the page reads (SoupYesNoView) every frame: the page sits below the
// mini-games. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"
#include "Game/Interface/PageCookingSoup.h"

constexpr s32 SOUPYESNO_PAGE_PLACES = 4;

struct SoupYesNoView {
    bool Running = false;
    f32 PointerX = -1000.0f, PointerY = -1000.0f;
    f32 RunningTime = 0.0f;
    f32 Score = 0.0f;  // GetReussitePercent
    BaseObject_ZHdl Panel, PlacePanel, Cursor;
    BaseObject_ZHdl Gauge[SOUP_PAGE_GAUGE_SEGMENTS];
};

class PageCookingSoupYesNo : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a pointing station (kind 25) is active.
    bool NeedToBeDrawn() override;

    void SetInterfaceBitmap(const BaseObject_ZHdl& bitmap);
    // Place k's pointer target (0 to 3) and its anchor point, which must project to be pointable.
    void SetKey3DMousePos(s32 place, const Vec3f& position);
    void SetAnchor(s32 place, const Vec3f& position);
    void SetWIICursorWrongChoice();
    void SetWIICursorCorrectChoice();
    void UpdateWIICursor(f32 dt);
    // The pointer test alone: the place the pointer is over, -1 for none.
    s32 PointedPlace();
    // The page's projection for the hit test (gPagePointerHooks.Project when a test sets it).
    static bool ProjectThrough(void* page, const Vec3f& world, f32& x, f32& y);

    s32 ShownPlaces = 0;
    Vec3f Anchors[SOUPYESNO_PAGE_PLACES];
    Vec3f Positions[SOUPYESNO_PAGE_PLACES];
    f32 ShownRatio = 0.0f;
    bool WrongFlash = false;
    bool RightFlash = false;
    f32 FlashTime = 0.0f;

    SoupYesNoView Game;
    s32* PointedSink = nullptr;
    BaseObject_ZHdl WantedBitmap;
    SoupCursorDraw LastCursor;
};
