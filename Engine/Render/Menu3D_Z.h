// Menu3D_Z: the menu drawn over the 3D scenery: a dimmed background, a frame mirrored in four
// quadrants and the item texts in three colour schemes (normal, selected, greyed), with a font of
// the system data's font list. (A Menu_Z created by class name is a Menu3D_Z.)
//
// It reads the same description as the 2D menu with these differences: "FONT" takes "FONT_BIG"
// (font 1) or "FONT_SMALL" (font 0), "EXTRA_FONT" is no keyword, "ITEM_VALID" no button word, a
// "TT(" text stays literal, and the line items always restart at the start line. "BITMAP" names an
// object of the object libraries (kept in FrameObject for the owner); the frame and the drawing
// read a material of the same name, as the 2D menu does. Text depth 1.1.
#pragma once

#include "Engine/Render/Menu_Z.h"

class Menu3D_Z : public Menu_Z {
public:
    static BaseObject_Z* NewObject() { return new Menu3D_Z; }
    Menu3D_Z() { TextDepth = 1.1f; }
    ~Menu3D_Z() override;

    void ActivateMenu(u8 viewport) override;
    void DeactivateMenu() override;
    void UpdateItems(bool, bool) override { LayoutItems(); }
    bool LoadMenuDesc(const char* description, s32 size) override;
    void InitMenu(s32 first) override { InitDescribedMenu(first); }

    // The background quad, the frame and the texts of the window's items.
    void Draw(const Viewport_Z* vp) override { DrawMenu(vp); }
    using Menu_Z::Draw;

    bool ReadFont(DescReader_Z& reader) override;
    void LookUpBitmap(const char* name) override;

    // The object of the object libraries that BITMAP names (variant 0).
    Node_ZHdl FrameObject;
};
