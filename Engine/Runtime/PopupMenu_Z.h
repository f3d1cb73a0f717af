// PopupMenu_Z: the console's on-screen menu for developers: a tree of pages whose items toggle
// debug flags, pick renderer options or run console commands.
//
// It works only while Globals::DebugFlags has 0x100000. It is shown while a pad holds its menu
// button ("1"), navigated with the pad's cross (down and up move, wrapping and skipping
// separators; right opens a page or runs an item; left goes back) and drawn at the console's
// request through a 2D canvas (the renderer's blank material, quads and strings).
//
// The engine's tree is built by the constructor; the game adds its pages with AddItem,
// AddSeparator, PushSubItem and PopSubItem. Items bound to TrashbinFlag are dropped, and a page
// left empty by that disappears with the item that opened it. Item pointers stay valid until the
// next change to the item's page. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"  // DEBUG_POPUP_MENU, the Globals::DebugFlags bit that enables the menu

class PopupItem_Z;
using PopupItemFunc_Z = void (*)(PopupItem_Z& item);

constexpr u32 POPUP_ID_PAGE = 0xFFFFFFFFu;       // an item that opens a page
constexpr u32 POPUP_ID_SEPARATOR = 0xFFFFFFFEu;

// Items bound to this word are not added.
extern u32 TrashbinFlag;

class PopupItem_Z {
public:
    RAW_MOVABLE_Z;
    virtual ~PopupItem_Z() = default;

    PopupItemFunc_Z Procedure = nullptr;  // run when the item is chosen
    PopupItemFunc_Z StateFunc = nullptr;  // refreshes State before drawing
    u32 Id = 0;
    char Text[32] = {};
    s32 ChildPage = -1;
    s32 State = -1;       // 1 checked, 0 unchecked, -1 no mark
    u32 Parameter = 0;    // for an item that opens a page: 1 while the page is open
    u32* FlagWord = nullptr;
};

class PopupPage_Z {
public:
    RAW_MOVABLE_Z;
    DynArray_Z<PopupItem_Z, 32, 1, 1, 4> Items;
    u32 Reserved = 0;
    s32 Parent = -1;
    s32 Selected = 0;
};

// Where the menu draws: the renderer's 2D calls, in screen units. Colours are r, g, b, a.
class PopupCanvas_Z {
public:
    virtual ~PopupCanvas_Z() = default;
    virtual void SetBlankMaterial() = 0;
    virtual void DrawQuad(f32 left, f32 top, f32 right, f32 bottom, const f32 colour[4], f32 depth) = 0;
    virtual void DrawString(f32 x, f32 y, const char* text, const f32 colour[4], f32 size, f32 scale) = 0;
};

class PopupMenu_Z {
public:
    PopupMenu_Z();
    virtual ~PopupMenu_Z() = default;
    PopupMenu_Z(const PopupMenu_Z&) = delete;
    PopupMenu_Z& operator=(const PopupMenu_Z&) = delete;

    // Reads the pads of the input manager and navigates.
    virtual void Update(f32 dt);
    // Draws the root page at (x, y) while enabled and shown.
    virtual void Show(s32 x, s32 y);
    virtual void DrawPage(s32 x, s32 y, PopupPage_Z& page);
    virtual void AddSeparator();
    virtual void AddItem(u32 id, const char* text, PopupItemFunc_Z procedure, PopupItemFunc_Z state, u32 parameter,
                         u32* flagWord);
    // Appends an item opening a new page to the build page and makes the new page the build
    // page; page and item receive the old build page and the item's index.
    virtual PopupItem_Z* PushSubItem(const char* text, s32& page, s32& item);
    virtual PopupItem_Z* PushSubItem(const char* text);
    // Back to the parent page; a page left empty is removed with the item that opened it.
    virtual void PopSubItem();
    // Removes an item, with the whole subtree of pages it opens.
    virtual void RemoveItem(s32 page, s32 item);
    // The first item with that id over all pages in order, or null.
    virtual PopupItem_Z* FindItem(int id);

    // The canvas Show draws on (null: nothing is drawn). Not owned.
    void SetCanvas(PopupCanvas_Z* canvas) { m_Canvas = canvas; }

    s32 GetNbPages() const { return Pages.GetSize(); }
    PopupPage_Z* GetPage(s32 page) { return page >= 0 && page < Pages.GetSize() ? &Pages[page] : nullptr; }

    DynArray_Z<PopupPage_Z, 32, 1, 1, 4> Pages;
    s32 BuildPage = 0;
    s32 CurrentPage = 0;
    u8 Shown = 0;
    bool bOldUp[4] = {};
    bool bOldDown[4] = {};
    bool bOldRight[4] = {};
    bool bOldLeft[4] = {};

private:
    void Build();
    PopupItem_Z* Append(u32 id, const char* text, PopupItemFunc_Z procedure, PopupItemFunc_Z state, u32 parameter,
                        u32* flagWord);
    void ErasePage(s32 page);
    void Step(PopupPage_Z& page, s32 direction);
    void DrawPageAt(s32 x, s32 y, PopupPage_Z& page, int depth);

    PopupCanvas_Z* m_Canvas = nullptr;
};

// Item procedures and state functions.
void ItemProc_Flag(PopupItem_Z& item);
void ItemState_Flag(PopupItem_Z& item);
void ItemProc_LightingType(PopupItem_Z& item);
void ItemState_LightingType(PopupItem_Z& item);
void ItemProc_RendererEffects(PopupItem_Z& item);
void ItemState_RendererEffects(PopupItem_Z& item);
void ItemProc_SetCameraUser(PopupItem_Z& item);
void ItemState_SetCameraUser(PopupItem_Z& item);
void ItemState_None(PopupItem_Z& item);
