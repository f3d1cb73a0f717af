// Frame_G: a group of a dialog's buttons laid out together (a column or a row that closes the gap of a
// hidden button). A frame holds the ids of its buttons; the dialog owns its frames in an array that
// moves them as raw bytes (the frame owns its id list and keeps no pointer into itself).
//
// (Least form: the id list, its look-up and the dialog's calls; the layout and the debug outline
// come with the menu script's frame commands.) Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class Dialog_G;
class Viewport_Z;

class Frame_G {
public:
    RAW_MOVABLE_Z;

    Frame_G() = default;
    Frame_G(s32 id, Dialog_G* dialog) : Id(id), Dialog(dialog) {}

    s32 GetId() const { return Id; }
    Dialog_G* GetDialog() const { return Dialog; }
    void AddButtonId(s32 buttonId) { ButtonIds.Add(buttonId); }
    s32 GetNbButtons() const { return ButtonIds.GetSize(); }
    // The frame holds a button of that id.
    bool GetButtonById(s32 buttonId) const;
    // Places the frame's shown buttons again (a button was hidden or shown). Counted for the checks.
    void ButtonLayout() { ++Layouts; }
    s32 GetNbLayouts() const { return Layouts; }
    // The debug outline of the frame (drawn with the dialog's grid).
    void Draw(const Viewport_Z* vp) { (void)vp; }
    // Frees the id list.
    void Remove() { ButtonIds.Flush(); }

private:
    s32 Id = -1;
    Dialog_G* Dialog = nullptr;
    DynArray_Z<s32, 8, 0, 0, 4> ButtonIds;
    s32 Layouts = 0;
};
