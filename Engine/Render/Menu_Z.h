// Menu_Z: the base of a menu described in a text file: a draw manipulator holding a list of items,
// a current item and, for scrolling menus, the window of items shown. The 2D menu (Menu2D_Z) and the
// 3D-scenery menu (Menu3D_Z) derive from it and load the description; a menu draws in one
// viewport, into which it is registered when activated. Main thread only.
//
// The base also holds what both described menus share: the item storage (one engine block per
// item, so the pointers of the item list stay valid however many items are added), the frame, the
// colours and fonts, the description reader (LoadMenuDesc), the layout (UpdateItems), the display
// texts (MakeString) and the drawing. The derived menus differ in a few points, given by the
// virtual hooks below (font keyword, BITMAP lookup, button words, "TT(" texts, line restart).
//
// Description readers stop at the end of the text: an unfinished item is dropped and reported with
// its starting line, what was read before stays. Texts are cut at 127 characters, PARAM lists at 8
// names, tokens at 255 characters and the layout at 8 groups of 4 items; each cut is reported once
// with the resource name and the line.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"

class DescReader_Z;
class File_Z;
class Fonts_Z;
struct ButtonWord_Z;

// Item flag bits (set by the description loaders from the item keywords).
constexpr u8 MENU_ITEM_ACCESS = 0x01;   // selectable ("ACCESS")
constexpr u8 MENU_ITEM_HIDE = 0x02;     // "HIDE"
constexpr u8 MENU_ITEM_GREY = 0x04;     // "GREY"
constexpr u8 MENU_ITEM_LEFT = 0x08;     // "ALIGN" "LEFT"
constexpr u8 MENU_ITEM_RIGHT = 0x10;    // "RIGHT"
constexpr u8 MENU_ITEM_CENTER = 0x18;   // "CENTER": both alignment bits
constexpr u8 MENU_ITEM_AT_CENTRE = 0x20;  // placed at its own centre point
// The item keyword "CENTER": centred and placed at its centre point.
constexpr u8 MENU_ITEM_CENTRE_POINT = 0x38;

// Menu types (low four bits of the type byte); only the scrolling window of type 2 is the base's.
constexpr u8 MENU_NORMAL = 0;
constexpr u8 MENU_SCROLL_FIXE = 1;
constexpr u8 MENU_SCROLL_ANIM = 2;
constexpr u8 MENU_LOOP = 0x10;

// The size of an item's text and of a built display text.
constexpr u32 MENU_ITEM_TEXT = 128;
constexpr u32 MENU_STRING_SIZE = 256;
constexpr s32 MENU_ITEM_PARAMS = 8;
// The layout's centre groups and the items a group holds.
constexpr s32 MENU_GROUPS = 8;
constexpr s32 MENU_GROUP_ITEMS = 4;

// One item, the record the 2D and 3D menus share.
struct MenuItem : Alloc_Z {
    MenuItem();
    char Text[MENU_ITEM_TEXT];
    Name_Z Keyword;
    Name_Z Next;
    Name_Z Previous;
    u8 Flags = 0;
    Name_Z Params[MENU_ITEM_PARAMS];
    u8 CentreX = 255;
    u8 CentreY = 0;
    u8 NbParams = 0;
    u8 LineUp = 0;
    // Where the text is drawn, in viewport pixels (set by the layout).
    Vec2f Position = Vec2f(0.0f, 0.0f);
    // The description line the item starts on (for reports), and whether a format refusal of its
    // text was reported already.
    s32 Line = 0;
    bool FormatReported = false;

    bool IsHidden() const { return Flags & MENU_ITEM_HIDE; }
    // Selectable: ACCESS set, neither hidden nor greyed.
    bool IsSelectable() const { return (Flags & MENU_ITEM_ACCESS) && !(Flags & (MENU_ITEM_HIDE | MENU_ITEM_GREY)); }
};

using Menu2DItem = MenuItem;
using Menu3DItem = MenuItem;

class Menu_Z : public ManipulatorDraw_Z {
public:
    Menu_Z() { ViewportIndex = -1; }
    // Deactivates an active menu while the renderer exists, then frees the item list and the items.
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
    // Reads the menu description of the text resource of that name (the second argument is not
    // used) from where its reader stands, looks the world, frame node and frame material up and
    // runs InitMenu(0). False, and nothing changed, without such a resource.
    virtual bool LoadMenuDesc(const char* description, s32 size) = 0;
    virtual void SetExtraFontID(u8 font) { ExtraFont = font; }
    // Lines default to the item count; the window starts at 0 and the current item is the first
    // selectable one at or after start (the item count when none is); then the window is fitted.
    virtual void InitMenu(s32 start);

    // Scrolling menus (type 2): refits the window around the current item; then UpdateItems.
    void UpdateDisplayInfo(bool a, bool b);

    s32 GetNbItems() const { return Items.GetSize(); }
    MenuItem* GetItem(s32 i) const { return (i >= 0 && i < Items.GetSize()) ? Items[i] : nullptr; }

    // ---- what the described menus share (MenuDesc_Z.cpp, MenuLayout_Z.cpp, MenuDraw_Z.cpp) ----
    // Copies the item into the menu's storage and appends it; its index, or -1 when the heap
    // refuses it.
    s32 AddItem(const MenuItem& item);
    // Reads a description from where the file stands (steps 2 to 6 of LoadMenuDesc); resource
    // names the reports.
    void ReadMenuDesc(File_Z& file, const char* resource);
    // Reads one item ("{" keywords "}") and adds it; false when the text ends inside it (the item
    // is dropped and reported).
    bool LoadItem(DescReader_Z& reader);
    // Reads a NAME list into out (MENU_ITEM_TEXT bytes).
    bool LoadName(DescReader_Z& reader, char* out);
    // The frame rectangle and the text depth: margin, bitmap frame, patch-surface frame.
    void InitMenuDisplay();
    // Lays out the items of the window with the item font's line height.
    void LayoutItems();
    // The display text of item i into out (capacity bytes, cut there, always terminated): the
    // format (the item's text, or for a "TT(" text of a 2D menu the text of that identifier) filled
    // with one agent value per parameter. A format the formatter refuses gives the empty text
    // (reported once per item).
    virtual void MakeString(u32 i, char* out, u32 capacity);
    // The frame, then the texts of the window's items.
    void DrawMenu(const Viewport_Z* vp);
    // The font of the font index in the system font list; null outside it.
    Fonts_Z* GetFont() const;
    // The frame's material: the frame resource itself when it is a material, or a material
    // animation's current material; null otherwise.
    Material_Z* GetFrameMaterial() const;
    // The height of one text line of the font (0 without font).
    static f32 LineHeight(const Fonts_Z* font);
    // Halves the red, green and blue of the six text colours and of the backdrop.
    void HalveColours();

    // ---- the hooks in which the 2D and 3D menus differ ----
    // "FONT" (the reader stands after the keyword); false at the end of the text.
    virtual bool ReadFont(DescReader_Z& reader);
    // "EXTRA_FONT" is a keyword of the 2D menu only.
    virtual bool HasExtraFont() const { return false; }
    // Looks the BITMAP name up into the frame fields.
    virtual void LookUpBitmap(const char* name);
    // Whether "ITEM_VALID" is a button word.
    virtual bool HasValidButton() const { return false; }
    // Whether a text beginning with "TT(" names a text of the current language.
    virtual bool HasTextIds() const { return false; }
    // Whether the line items always restart at the start line (else only without centre groups).
    virtual bool LinesRestart() const { return true; }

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
    // The world of the frame node (WORLD) and the agent whose values the texts show.
    World_ZHdl World;
    Agent_ZHdl Agent;

    // The frame node (OBJECT in the world WORLD) and the start line of the line items.
    Node_ZHdl FrameNode;
    u8 StartLine = 0;
    // The menu rectangle in viewport pixels (left, top, right, bottom).
    f32 X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
    f32 TextDepth = 1.05f;
    // The frame's material resource (null: no frame).
    ResourceObject_ZHdl Frame;
    // Index into the system font list (255: none of the name given).
    u8 Font = 0;
    Vec3f NormalTop = Vec3f(1.0f, 0.5f, 0.5f);
    Vec3f NormalBottom = Vec3f(0.5f, 0.25f, 0.25f);
    Vec3f SelectedTop = Vec3f(1.0f, 1.0f, 1.0f);
    Vec3f SelectedBottom = Vec3f(1.0f, 0.5f, 0.5f);
    Vec3f GreyTop = Vec3f(0.5f, 0.25f, 0.25f);
    Vec3f GreyBottom = Vec3f(0.25f, 0.125f, 0.125f);
    // GREY_COLOR: laid over the whole viewport behind a bitmap frame.
    Color Background = Color(1.0f, 0.0f, 0.0f, 0.5f);
    // The names the description gave.
    String_Z<256> ObjectName{"-------"};
    String_Z<256> BitmapName;
    String_Z<256> WorldName{"-------"};
    // The resource read last (for the layout's report) and whether the layout's cut was reported.
    String_Z<256> DescName;
    bool LayoutCutReported = false;

protected:
    // Runs InitMenuDisplay, Menu_Z::InitMenu(first), then halves the colours.
    void InitDescribedMenu(s32 first);

private:
    DynArray_Z<MenuItem*, 32, 0, 0, 4> OwnItems;
};
