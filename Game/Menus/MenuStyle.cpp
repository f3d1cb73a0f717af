// The menu style records: the copy rules and the "all states" setters, and the resolution of a
// bitmap's material through the loaded material animations.
#include "Game/Menus/MenuStyle.h"

#include <cstring>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// Gives null when the system data is missing, the name is empty or the object found is not a
// MaterialAnim_Z; both callers then leave the record untouched.
MaterialAnim_Z* FindMenuBitmapAnim(const Name_Z& name) {
    SystemDatas_Z* sys = gData.SystemDatas;
    if (!sys || name.GetID() == 0) return nullptr;
    MaterialAnim_ZHdl anim = sys->GetMaterialByName(name);
    return dynamic_cast<MaterialAnim_Z*>(anim.GetPtr());
}
}  // namespace

void styleText::SetAllForceMAJ(bool on) {
    for (FontStyle& s : States) s.ForceMaj = on ? 1 : 0;
}

void styleText::SetAllForceMIN(bool on) {
    for (FontStyle& s : States) s.ForceMin = on ? 1 : 0;
}

// MENUSTyleTextStructDim comes here only for a line of exactly five words; a longer line sets the
// states it names one by one.
void styleText::SetAllDimensions(f32 x, f32 y, f32 w, f32 h) {
    for (FontStyle& s : States) s.SetDimensions(x, y, w, h);
}

MenuBitmap& MenuBitmap::operator=(const MenuBitmap& o) {
    if (this == &o) return *this;
    Name = o.Name;
    if (o.Material.IsValid()) Material = o.Material;
    X = o.X, Y = o.Y, W = o.W, H = o.H;
    return *this;
}

void MenuBitmap::SetMaterial() {
    MaterialAnim_Z* anim = FindMenuBitmapAnim(Name);
    if (!anim) return;
    Material = *anim->GetMaterial();
    anim->Reset();
    anim->DoStart();
}

void MenuBitmap::UpdateAnim(f32 dt) {
    MaterialAnim_Z* anim = FindMenuBitmapAnim(Name);
    if (!anim) return;
    // Taken again at each call, so the handle follows whatever animation the name resolves to now.
    Material = *anim->GetMaterial();
    anim->Update(dt);
}

// Material handles are left alone here; SetMaterials fills those that are not living.
void styleBitmap::SetAll(const Name_Z& name, f32 x, f32 y, f32 w, f32 h) {
    Name = name;
    for (MenuBitmap& b : States) b.Name = name;
    SetAllDimensions(x, y, w, h);
}

void styleBitmap::SetAllDimensions(f32 x, f32 y, f32 w, f32 h) {
    for (MenuBitmap& b : States) b.SetDimensions(x, y, w, h);
}

void styleBitmap::SetMaterials() {
    // Skipping living materials matters because SetMaterial restarts the animation; a name that
    // failed to resolve is tried again at the next call.
    for (MenuBitmap& b : States)
        if (b.Name.GetID() != 0 && !b.HasMaterial()) b.SetMaterial();
}

void SurroundingBitmapsStyle::SetAllPositionTheSame(const char* word) {
    // -1 stands for no match, since 0 is already SURROUNDING_BOTH.
    s32 position = -1;
    if (word && !std::strcmp(word, "BOTH")) position = SURROUNDING_BOTH;
    else if (word && !std::strcmp(word, "RIGHT")) position = SURROUNDING_RIGHT;
    else if (word && !std::strcmp(word, "LEFT")) position = SURROUNDING_LEFT;
    if (position < 0) return;  // an unknown side: every state keeps the side it had
    for (SurroundingBitmap& s : States) s.Position = position;
}

void SurroundingBitmapsStyle::SetAllDistanceTheSame(f32 distance) {
    for (SurroundingBitmap& s : States) s.Distance = distance;
}

// The script line gives the width as word 4 and the height as word 5.
void SurroundingBitmapsStyle::SetAllWidthTheSame(f32 width) {
    for (SurroundingBitmap& s : States) s.Width = width;
}

void SurroundingBitmapsStyle::SetAllHeightTheSame(f32 height) {
    for (SurroundingBitmap& s : States) s.Height = height;
}

// The colour comes from GetColorFromText: "r256a51" gives red 256 * 0.001953125 = 0.5, alpha 51 /
// 255 = 0.2, and green and blue keep white's component.
void SurroundingBitmapsStyle::SetAllColorTheSame(const Color& c) {
    for (SurroundingBitmap& s : States) s.BitmapColor = c;
}
