// InterfacePage: a piece of the HUD that comes and goes as a unit (the health ring, a counter, a
// timer, a gauge, the info-text box): a list of InterfaceItems and a state machine that makes the
// page appear, stay, minimize after a time without news, come back when touched, and hide. An
// InterfaceItem is one rectangle of its page showing an icon, a box and/or a text, with a short
// animation (halo, bounce, flash).
//
// Coordinates: a page's rectangle is in screen units (0 to 1 across the owner overlay's viewport),
// an item's in page units (0 to 1 across its page); every item keeps its rectangle in pixels for
// drawing, recomputed on every state change, appear step and animation step. Pages keep clear of
// a border strip of BorderMargin on each side of the screen (CALC_MARGIN_POS_X / _Y).
//
// Pages are plain members of their HUD (the overlay lists them, never owns them). Appending an
// item may move the item storage: item pointers taken earlier become invalid, and the GetItem
// cache is cleared. Files: InterfacePage.cpp (states, placement, gauge), InterfaceItem.cpp
// (animation, drawing). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class BaseInGameDatas_G;
class InterfacePage;
class Viewport_Z;

enum INTERFACEPAGE_STATE : s32 {
    PAGE_HIDDEN = 0,      // neither updated nor drawn
    PAGE_MINIMIZED = 1,   // updated, not drawn
    PAGE_APPEARING = 2,   // updated and drawn
    PAGE_SHOWN = 3,
    PAGE_MINIMIZING = 4,
};

// The page's transition (appear type).
enum : s32 {
    APPEAR_NONE = 0,
    APPEAR_FADE = 1,
    APPEAR_ZOOM = 2,
    APPEAR_FROM_LEFT = 3,
    APPEAR_FROM_RIGHT = 4,
    APPEAR_FROM_TOP = 5,
    APPEAR_FROM_BOTTOM = 6,
};

enum ITEMANIMATIONTYPE : s32 {
    ITEMANIM_NONE = 0,
    ITEMANIM_HALO = 1,    // grows 0.65 to 1.3 of its page while its alpha rises to 0.4 and falls; hidden at the end
    ITEMANIM_BOUNCE = 2,  // scale 1, 1.2, 0.9, 1
    ITEMANIM_FLASH = 3,   // the bounce, its alpha rising 0 to 1 and falling; hidden at the end
};

// Width of the border strip on each side of the screen pages keep clear of (screen units).
extern f32 BorderMargin;

// The bounce curve of the bounce and flash animations over t in [0, 1].
f32 InterfaceBounce(f32 t);

class InterfaceItem {
public:
    RAW_MOVABLE_Z;

    // The item's rectangle from its page's (through the border rule), in pixels unless screenUnits.
    void GetItemMinAndMax(f32& x1, f32& x2, f32& y1, f32& y2, bool screenUnits);
    // Starts an animation (replacing a running one): its time starts at 0.
    void PlayAnimation(ITEMANIMATIONTYPE type, f32 delay, f32 duration);
    void UpdateItem(f32 dt) { UpdateAnimation(dt); }
    void UpdateAnimation(f32 dt);
    // Icon, box, then text; nothing when hidden.
    void DrawItem(const Viewport_Z* vp);
    // The item's material when it resolves, else the owner overlay's interface texture of its
    // texture index, else null.
    Material_ZHdl GetBitmap();
    // The pixel rectangle from the item's rectangle.
    void UpdatePixelRect() { GetItemMinAndMax(PixX1, PixX2, PixY1, PixY2, false); }

    s32 Id = 0;
    s32 TextId = -1;
    s32 HAlign = 1;  // 0 left, 1 centred, 2 right
    u8 VCenter = 0;
    Color TextColor = COLOR_WHITE;
    f32 TextScale = 0.0f;
    u8 SmallFont = 0;
    u8 Shadow = 0;
    u8 TextInWindow = 0;
    u8 FixedLineHeight = 0;
    const char* Text = nullptr;  // not owned; takes precedence over the text id
    u8 Hidden = 0;
    s32 TextureIndex = -1;
    Material_ZHdl Material;
    f32 Angle = 0.0f;  // kept for the pages; icons are drawn unrotated
    Color IconColorA = COLOR_WHITE, IconColorB = COLOR_WHITE;
    f32 X = 0.0f, Y = 0.0f, Width = 0.0f, Height = 0.0f;
    s32 BoxStyle = 0;
    Color BoxColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    f32 Fill = 1.1f;
    f32 CornerScale = 1.0f;
    f32 TopCut = 0.0f;
    InterfacePage* Page = nullptr;
    f32 PixX1 = 0.0f, PixY1 = 0.0f, PixX2 = 0.0f, PixY2 = 0.0f;
    f32 AnimDuration = 0.0f, AnimDelay = 0.0f, AnimTime = 0.0f;
    ITEMANIMATIONTYPE Animation = ITEMANIM_NONE;
};

// The argument of DrawVerticalJauge: a vertical gauge of equal segments filling from the bottom.
struct Jauge_Parameter {
    const Viewport_Z* Vp = nullptr;
    BaseInGameDatas_G* Layer = nullptr;
    f32 X = 0.0f, Y = 0.0f, Width = 0.0f, Height = 0.0f;  // screen units
    u8 NbSegments = 0;
    Material_ZHdl* Materials = nullptr;  // one per segment
    f32 Value = 0.0f;                    // 0 to 1
};

class InterfacePage {
public:
    InterfacePage() = default;
    virtual ~InterfacePage() { Items.Flush(); }
    InterfacePage(const InterfacePage&) = delete;
    InterfacePage& operator=(const InterfacePage&) = delete;

    // Remembers the owner; concrete pages then set their rectangle, timings and items.
    virtual void InitPage(BaseInGameDatas_G* owner) { Owner = owner; }
    // A page that is not hidden goes hidden.
    virtual void ResetPage();
    virtual void UpdatePage(f32 dt);
    // Every item, in list order.
    virtual void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer);
    // Removes every item and releases the storage.
    virtual void ShutPage();
    // Whether the page wants to be shown now (concrete pages answer; the overlay caches it in
    // NeedDraw). The base page wants nothing.
    virtual bool NeedToBeDrawn() { return false; }

    // Appends an item with the defaults; answers the number of items (earlier item pointers
    // become invalid). Ids are not checked for uniqueness.
    s32 AddItem(s32 id);
    // The first item of that id (cached); null when none.
    InterfaceItem* GetItem(s32 id);
    s32 GetNbItems() const { return Items.GetSize(); }

    void ChangeState(INTERFACEPAGE_STATE state);
    void SetHided(bool hide, bool instant);
    void TouchPage(bool wakeHidden);
    void CalcAppearFactors(f32 progress);
    void UpdateMinAndMax();
    // The page's rectangle: left, right, top, bottom (screen units or pixels, with or without the
    // border rule).
    void GetMinAndMax(f32& x1, f32& x2, f32& y1, f32& y2, bool screenUnits, bool withMargins);
    f32 CALC_MARGIN_POS_X(f32 x);
    f32 CALC_MARGIN_POS_Y(f32 y);
    f32 CALC_MARGIN_SIZE(f32 size) { return size; }
    // Projects a world point through the owner's player camera: the pick-up point (page units) and
    // timer 0 when it lies in front of the camera; nothing otherwise.
    void StartPickupAnim(const Vec3f& worldPos);
    static void DrawVerticalJauge(Jauge_Parameter* gauge);
    // The owner overlay's viewport size in pixels (640 x 480 without owner).
    f32 OwnerWidth() const;
    f32 OwnerHeight() const;

    DynArray_Z<InterfaceItem, 4, 1, 1, 4> Items;
    f32 X = 0.0f, Y = 0.0f, Width = 0.0f, Height = 0.0f;
    f32 AppearOffsetX = 0.0f, AppearOffsetY = 0.0f;
    f32 AppearScale = 1.0f;
    f32 AppearAlpha = 1.0f;
    bool NeedDraw = false;
    f32 MinimizeTime = -1.0f;
    f32 ShownTime = 0.0f;
    s32 AppearType = APPEAR_FADE;
    f32 AppearTime = 0.25f;
    f32 DisappearTime = 0.25f;
    INTERFACEPAGE_STATE State = PAGE_HIDDEN;
    f32 StateTimer = 0.0f;
    s32 CachedId = -1;
    InterfaceItem* CachedItem = nullptr;
    BaseInGameDatas_G* Owner = nullptr;
    f32 PickupX = 0.0f, PickupY = 0.0f;
    f32 PickupTimer = 1000000.0f;

protected:
    // The projection of StartPickupAnim: the point in screen units of the owner's player viewport;
    // false when it cannot be projected (no player or camera, or within 0.1 in front of it).
    virtual bool ProjectToScreen(const Vec3f& worldPos, f32& sx, f32& sy);
};
