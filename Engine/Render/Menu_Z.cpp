// Menu_Z: activation, the initial selection, the scrolling window, the item storage and the
// colours of the described menus.
#include "Engine/Render/Menu_Z.h"

#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps a menu's items, its current item and the window of item slots shown. AddItem puts each
// heap copy into OwnItems, which owns it, and into Items, which the selection and window code
// read. Once the items are in, InitMenu picks the current item and calls UpdateDisplayInfo, which
// fits the window of a scrolling menu and ends in the derived class's UpdateItems.
MenuItem::MenuItem() : Keyword("ITEM_KEYWORD"), Next("ITEM_NEXT"), Previous("ITEM_PREC") {
    StrCopyBounded_Z(Text, sizeof Text, "ITEM_NAME");
}

Menu_Z::~Menu_Z() {
    // The qualified call names the base version, the one that can still run here, since the
    // derived part is already destroyed.
    if (IsActive() && gGlobals.MainRdr) Menu_Z::DeactivateMenu();
    Items.Flush();
    for (int i = 0; i < OwnItems.GetSize(); ++i) delete OwnItems[i];
    OwnItems.Flush();
}

s32 Menu_Z::AddItem(const MenuItem& item) {
    MenuItem* copy = NEW_Z("MenuItem") MenuItem(item);
    if (!copy) return -1;
    // Ownership is recorded first, so a refusal here leaves just the copy to delete, while a
    // refusal by Items below must also take back the last OwnItems entry.
    if (OwnItems.Add(copy) < 0) {
        delete copy;
        return -1;
    }
    const s32 i = Items.Add(copy);
    if (i < 0) {
        OwnItems.Remove(OwnItems.GetSize() - 1);
        delete copy;
    }
    return i;
}

void Menu_Z::InitDescribedMenu(s32 first) {
    InitMenuDisplay();
    // The qualified name skips a derived InitMenu, but UpdateItems at the end of the chain still
    // dispatches to the derived class.
    Menu_Z::InitMenu(first);
    HalveColours();
}

// Not idempotent: a second call takes a component from 0.5 to 0.25. The backdrop's fourth
// component is left alone.
void Menu_Z::HalveColours() {
    for (Vec3f* c : {&NormalTop, &NormalBottom, &SelectedTop, &SelectedBottom, &GreyTop, &GreyBottom}) *c = *c * 0.5f;
    Background.r *= 0.5f;
    Background.g *= 0.5f;
    Background.b *= 0.5f;
}

Fonts_Z* Menu_Z::GetFont() const {
    const SystemDatas_Z* sys = gGlobals.SystemDatas;
    if (!sys || Font >= sys->Fonts.GetSize()) return nullptr;
    return sys->Fonts[Font];
}

f32 Menu_Z::LineHeight(const Fonts_Z* font) { return font ? font->GetLineHeight() : 0.0f; }

Material_Z* Menu_Z::GetFrameMaterial() const {
    BaseObject_Z* o = Frame.GetPtr();
    if (auto* anim = dynamic_cast<MaterialAnim_Z*>(o)) return anim->GetMaterial() ? static_cast<Material_Z*>(*anim->GetMaterial()) : nullptr;
    return dynamic_cast<Material_Z*>(o);
}

void Menu_Z::Init() {
    ManipulatorDraw_Z::Init();
    SetGroup(0);
}

void Menu_Z::ActivateMenu(u8 viewport) {
    ViewportIndex = viewport;
    Activate();
}

void Menu_Z::DeactivateMenu() { Deactivate(); }

void Menu_Z::InitMenu(s32 start) {
    const s32 n = Items.GetSize();
    if (Lines == 0) Lines = static_cast<u16>(n);
    Scroll = 0;
    Shown = Lines;
    s32 current = start < 0 ? 0 : start;
    while (current < n && !Items[current]->IsSelectable()) ++current;
    Current = static_cast<s16>(current);
    FirstSelectable = Current;
    UpdateDisplayInfo(true, false);
}

void Menu_Z::UpdateDisplayInfo(bool a, bool b) {
    if ((MenuType & 0x0F) == MENU_SCROLL_ANIM) {
        const s32 n = Items.GetSize();
        if (Lines == 1) {
            Shown = 1;
            Scroll = Current;
        } else {
            s32 shown = Shown, scroll = Scroll;
            const s32 current = Current;
            // Hidden items can make the window alternate between two states: the passes are
            // bounded and the last state is kept.
            for (s32 pass = 0; pass < n + 2; ++pass) {
                const s32 before = shown;
                shown = Lines;
                for (s32 i = scroll; i < scroll + shown && i < n; ++i)
                    if (i >= 0 && Items[i]->IsHidden()) ++shown;
                if (shown >= n) shown = n;
                if (scroll + shown <= current) scroll = current - shown + 1;
                if (current < scroll) scroll = current;
                if (scroll + shown >= n) scroll = n - shown;
                // One or two slots leave no room for a neighbour on both sides of the current
                // item.
                if (shown > 2) {
                    if (current > 0 && current == scroll) --scroll;
                    else if (current < n - 1 && current == scroll + shown - 1) ++scroll;
                }
                // Pass 0 can't end the loop, because its before is the Shown of an earlier call
                // and scroll may have moved since the hidden items were counted.
                if (pass > 0 && shown == before) break;
            }
            Shown = static_cast<u16>(shown < 0 ? 0 : shown);
            Scroll = static_cast<s16>(scroll < 0 ? 0 : scroll);
        }
    }
    UpdateItems(a, b);
}
