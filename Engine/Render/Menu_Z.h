// Menu_Z: the base of a menu described in a text file: a draw manipulator holding a list of items,
// a current item and, for scrolling menus, the window of items shown. The 2D menu (Menu2D_Z) and the
// 3D-scenery menu (Menu3D_Z) derive from it and load the description; a menu draws in one
// viewport, into which it is registered when activated. Main thread only.
//
// The items are owned by the derived menu (which keeps them where their addresses stay valid);
// the base keeps the pointers, in order.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"

// Item flag bits (set by the description loaders from the item keywords).
constexpr u8 MENU_ITEM_ACCESS = 0x01;   // selectable ("ACCESS")
constexpr u8 MENU_ITEM_HIDE = 0x02;     // "HIDE"
constexpr u8 MENU_ITEM_GREY = 0x04;     // "GREY"
constexpr u8 MENU_ITEM_LEFT = 0x08;     // "ALIGN" "LEFT"
constexpr u8 MENU_ITEM_RIGHT = 0x10;    // "RIGHT"
constexpr u8 MENU_ITEM_CENTER = 0x18;   // "CENTER": both alignment bits
constexpr u8 MENU_ITEM_AT_CENTRE = 0x20;  // placed at its own centre point

// Menu types (low four bits of the type byte); only the scrolling window of type 2 is the base's.
constexpr u8 MENU_NORMAL = 0;
constexpr u8 MENU_SCROLL_FIXE = 1;
constexpr u8 MENU_SCROLL_ANIM = 2;

// The size of an item's text and of a built display text.
constexpr u32 MENU_ITEM_TEXT = 128;
constexpr u32 MENU_STRING_SIZE = 256;

// One item, the record the 2D and 3D menus share.
struct MenuItem : Alloc_Z {
    MenuItem();
    char Text[MENU_ITEM_TEXT];
    Name_Z Keyword;
    Name_Z Next;
    Name_Z Previous;
    u8 Flags = 0;
    Name_Z Params[8];
    u8 CentreX = 255;
    u8 CentreY = 0;
    u8 NbParams = 0;
    u8 LineUp = 0;
    // Where the text is drawn, in viewport pixels (set by the layout).
    Vec2f Position = Vec2f(0.0f, 0.0f);

    bool IsHidden() const { return Flags & MENU_ITEM_HIDE; }
    // Selectable: ACCESS set, neither hidden nor greyed.
    bool IsSelectable() const { return (Flags & MENU_ITEM_ACCESS) && !(Flags & (MENU_ITEM_HIDE | MENU_ITEM_GREY)); }
};

class Menu_Z : public ManipulatorDraw_Z {
public:
    Menu_Z() { ViewportIndex = -1; }
    // Deactivates an active menu while the renderer exists, then frees the item list.
    ~Menu_Z() override;
    // Registers with the manipulator manager, then takes the activable group 0 (menus run while
    // the game is paused).
    void Init() override;

    void Update(f32) override {}
    using ManipulatorDraw_Z::Draw;
    void Draw(const Viewport_Z*) override {}
    // Stores the viewport index, then activates the manipulator.
    virtual void ActivateMenu(u8 viewport);
    virtual void DeactivateMenu();
    // Lays out the items of the window (the derived menu's).
    virtual void UpdateItems(bool a, bool b) = 0;
    // Reads a menu description (the derived menu's).
    virtual bool LoadMenuDesc(const char* description, s32 size) = 0;
    virtual void SetExtraFontID(u8 font) { ExtraFont = font; }
    // Lines default to the item count; the window starts at 0 and the current item is the first
    // selectable one at or after start (the item count when none is); then the window is fitted.
    virtual void InitMenu(s32 start);

    // Scrolling menus (type 2): refits the window around the current item; then UpdateItems.
    void UpdateDisplayInfo(bool a, bool b);

    s32 GetNbItems() const { return Items.GetSize(); }
    MenuItem* GetItem(s32 i) const { return (i >= 0 && i < Items.GetSize()) ? Items[i] : nullptr; }

    DynArray_Z<MenuItem*, 32, 0, 0, 4> Items;
    // Item lines shown (0: all, set by the first InitMenu) and the item slots currently shown
    // (hidden items do not use up a line).
    u16 Lines = 0;
    u16 Shown = 0;
    u32 SpareWords[2] = {0, 0};
    s16 Current = 0;
    s16 FirstSelectable = 0;
    s16 Scroll = 0;
    u8 MenuType = 0;
    // 0xFF: none.
    u8 ExtraFont = 0xFF;
};
