// Frame_G: a rectangle of a dialog that lays out a list of the dialog's buttons: a column centred
// with equal gaps, stretched to fill, or packed and centred, or a row with equal gaps. The menu
// script opens a frame (`MENUFrame`), every button it defines while the frame is open joins it, and
// the frame's end lays it out; hiding or showing a listed button lays it out again, so the visible
// buttons close up. In the menu manager's debug mode a frame draws a labelled outline.
//
// A frame holds the ids of its buttons and looks them up in its dialog at each layout (the dialog's
// buttons move in memory); the dialog owns its frames in an array that moves them as raw bytes (the
// frame owns its id list and keeps no pointer into itself). Files: Frame_G.cpp (the list, the
// layouts), FrameDraw_G.cpp (the debug outline). Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class Button_G;
class Dialog_G;
class MenuManager_G;
class Viewport_Z;
struct DrawParam;

// The layouts; the script's words are the same. Any other value lays nothing out.
enum FRAMETYPE : s32 {
    FRAME_NONE = 0,
    YCENTER = 1,   // a column, natural heights, equal gaps above, between and below
    YSTRETCH = 2,  // a column that fills the frame, gaps of 0.01
    YCLOSE = 3,    // a column packed with gaps of 0.01 and centred
    XCENTER = 4,   // a row, natural widths, equal gaps, the frame's height
};

// The gap of the stretched and packed columns, in the dialog's fractions.
constexpr f32 FRAME_CLOSE_GAP = 0.01f;

class Frame_G {
public:
    RAW_MOVABLE_Z;

    explicit Frame_G(s32 id = -1) : Id(id) {}
    Frame_G(s32 id, Dialog_G* dialog) : Id(id), Dialog(dialog) {}
    Frame_G(const Frame_G& o) = default;
    Frame_G& operator=(const Frame_G& o) = default;
    // Frees the id list.
    virtual ~Frame_G() = default;

    // ---- the virtual slots ----
    // Places the frame's visible buttons by its type (nothing for a type that is none of the four).
    virtual void ButtonLayout();
    virtual bool Is(FRAMETYPE type) const { return Type == type; }
    // Empties the id list and frees its storage.
    virtual void Remove() { ButtonIds.Flush(); }

    // ---- set-up ----
    void SetType(FRAMETYPE type) { Type = type; }
    FRAMETYPE GetType() const { return Type; }
    s32 GetId() const { return Id; }
    void SetDialog(Dialog_G* dialog) { Dialog = dialog; }
    Dialog_G* GetDialog() const { return Dialog; }
    void SetMenuManager(MenuManager_G* manager) { Manager = manager; }
    MenuManager_G* GetMenuManager() const { return Manager; }
    void SetPosAndSize(const f32& x, const f32& y, const f32& w, const f32& h) { X = x, Y = y, W = w, H = h; }
    void GetPosAndSize(f32& x, f32& y, f32& w, f32& h) const { x = X, y = Y, w = W, h = H; }

    // ---- the button list ----
    void AddButton(s32 buttonId) { ButtonIds.Add(buttonId); }
    void AddButtonId(s32 buttonId) { AddButton(buttonId); }
    s32 GetNbButtons() const { return ButtonIds.GetSize(); }
    s32 GetButtonIdAt(s32 i) const { return i >= 0 && i < ButtonIds.GetSize() ? ButtonIds[i] : -1; }
    // The dialog's button of that id when the id is in the list; null otherwise (or without a dialog).
    Button_G* GetButtonById(s32 buttonId) const;
    // The id is in the list.
    bool HasButtonId(s32 buttonId) const;
    // How many layouts ran (a layout of no type counts too), for the callers' checks.
    s32 GetNbLayouts() const { return Layouts; }

    // ---- the layouts (each over the visible buttons of the list, in list order) ----
    void YCenter();
    void YStretch();
    void YClose();
    void XCenter();

    // The debug outline: the word "Frame" in the default text look over the frame's rectangle.
    void Draw(const Viewport_Z* vp, DrawParam& param);

private:
    // The visible buttons of the list, at most `capacity`, in list order; their number.
    s32 VisibleButtons(Button_G** out, s32 capacity) const;

    FRAMETYPE Type = FRAME_NONE;
    s32 Id = -1;
    MenuManager_G* Manager = nullptr;
    Dialog_G* Dialog = nullptr;
    f32 X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    DynArray_Z<s32, 8, 1, 1, 4> ButtonIds;
    s32 Layouts = 0;
};
