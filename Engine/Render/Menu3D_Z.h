// Menu3D_Z: the menu drawn over the 3D scenery: a dimmed background, a frame mirrored in four
// quadrants and the item texts in three colour schemes (normal, selected, greyed), with a font of
// the system data's font list. (A Menu_Z created by class name is a Menu3D_Z.)
//
// The items live in the menu's own storage, one engine block each, so the base's pointers stay
// valid as items are added.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/Menu_Z.h"

class Fonts_Z;

class Menu3D_Z : public Menu_Z {
public:
    static BaseObject_Z* NewObject() { return new Menu3D_Z; }
    ~Menu3D_Z() override;

    // The description reader and the layout belong to the description loader; the least forms
    // read nothing and leave the item positions as they are.
    void UpdateItems(bool, bool) override {}
    bool LoadMenuDesc(const char*, s32) override { return false; }

    // Copies the item into the menu's storage and appends it; its index, or -1 when the heap
    // refuses it.
    s32 AddItem(const MenuItem& item);
    // The display text of item i into out (capacity bytes, cut there, always terminated): the
    // item's text.
    virtual void MakeString(u32 i, char* out, u32 capacity);

    // The background quad, the frame and the texts of the window's items.
    void Draw(const Viewport_Z* vp) override;
    using Menu_Z::Draw;

    // The font of the font index in the system font list; null outside it.
    Fonts_Z* GetFont() const;
    // The frame's material: the frame resource itself when it is a material, or a material
    // animation's material; null otherwise.
    Material_Z* GetFrameMaterial() const;

    // The menu rectangle in viewport pixels.
    f32 X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
    f32 TextDepth = 1.1f;
    // The frame's resource (null: no frame).
    ResourceObject_ZHdl Frame;
    // Index into the system font list.
    s8 Font = 0;
    Vec3f NormalTop = Vec3f(1.0f, 0.5f, 0.5f);
    Vec3f NormalBottom = Vec3f(0.5f, 0.25f, 0.25f);
    Vec3f SelectedTop = Vec3f(1.0f, 1.0f, 1.0f);
    Vec3f SelectedBottom = Vec3f(1.0f, 0.5f, 0.5f);
    Vec3f GreyTop = Vec3f(0.5f, 0.25f, 0.25f);
    Vec3f GreyBottom = Vec3f(0.25f, 0.125f, 0.125f);
    Color Background = Color(1.0f, 0.0f, 0.0f, 0.5f);

private:
    DynArray_Z<MenuItem*, 32, 0, 0, 4> OwnItems;
};
