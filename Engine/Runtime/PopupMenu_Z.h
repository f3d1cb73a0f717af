// PopupMenu_Z: the console's debug pop-up menu (pages of items that toggle debug flags, pick renderer
// options or run console commands). Owned by the console, drawn at (16, 32).
#pragma once

#include "Engine/Includes/Types_Z.h"

class PopupMenu_Z {
public:
    PopupMenu_Z() = default;
    virtual ~PopupMenu_Z() = default;
    // Once a frame, from the console's Update.
    virtual void Update(f32) {}
    // Draws the current page at (x, y) while the menu is shown.
    virtual void Show(s32, s32) {}
};
