// Menu3D_Z: its item storage, its display texts and its drawing.
#include "Engine/Render/Menu3D_Z.h"

#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/GlobalCommands_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

Menu3D_Z::~Menu3D_Z() {
    if (IsActive() && gData.MainRdr) DeactivateMenu();
    Items.Flush();
    for (int i = 0; i < OwnItems.GetSize(); ++i) delete OwnItems[i];
    OwnItems.Flush();
}

s32 Menu3D_Z::AddItem(const MenuItem& item) {
    MenuItem* copy = NEW_Z("Menu3DItem") MenuItem(item);
    if (!copy) return -1;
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

void Menu3D_Z::MakeString(u32 i, char* out, u32 capacity) {
    if (!out || capacity == 0) return;
    const MenuItem* item = GetItem(static_cast<s32>(i));
    StrCopyBounded_Z(out, capacity, item ? item->Text : "");
}

Fonts_Z* Menu3D_Z::GetFont() const {
    const SystemDatas_Z* sys = gData.SystemDatas;
    if (!sys || Font < 0 || Font >= sys->Fonts.GetSize()) return nullptr;
    return sys->Fonts[Font];
}

Material_Z* Menu3D_Z::GetFrameMaterial() const {
    BaseObject_Z* o = Frame.GetPtr();
    if (auto* anim = dynamic_cast<MaterialAnim_Z*>(o)) return anim->GetMaterial() ? static_cast<Material_Z*>(*anim->GetMaterial()) : nullptr;
    return dynamic_cast<Material_Z*>(o);
}

void Menu3D_Z::Draw(const Viewport_Z* vp) {
    Renderer_Z* r = vp ? vp->GetRenderer() : nullptr;
    if (!r) return;
    if (Frame.IsValid()) {
        const Vec2f c((X0 + X1) / 2.0f, (Y0 + Y1) / 2.0f);
        r->SetBlankMaterial();
        r->DrawQuad(Vec2f(0.0f, 0.0f), Vec2f(f32(vp->GetSizeX()), f32(vp->GetSizeY())), Background, 1.3f);
        r->SetActiveMaterial(GetFrameMaterial());
        const Vec3f white(1.0f, 1.0f, 1.0f);
        // The texture's (1, 1) corner meets the centre in every quadrant.
        r->DrawQuad(Vec2f(X0, Y0), Vec2f(c.x + 1.0f, c.y + 1.0f), Vec2f(0, 0), Vec2f(1, 1), white, 1.2f);
        r->DrawQuad(Vec2f(c.x, Y0), Vec2f(X1, c.y), Vec2f(1, 0), Vec2f(0, 1), white, 1.2f);
        r->DrawQuad(Vec2f(X0, c.y), Vec2f(c.x, Y1), Vec2f(0, 1), Vec2f(1, 0), white, 1.2f);
        r->DrawQuad(Vec2f(c.x - 1.0f, c.y - 1.0f), Vec2f(X1, Y1), Vec2f(1, 1), Vec2f(0, 0), white, 1.2f);
    }
    if (const Fonts_Z* font = GetFont()) {
        const s32 n = GetNbItems();
        for (s32 i = Scroll; i < Scroll + Shown && i < n; ++i) {
            if (i < 0) continue;
            const MenuItem* item = Items[i];
            if (item->IsHidden()) continue;
            char text[MENU_STRING_SIZE];
            MakeString(static_cast<u32>(i), text, sizeof text);
            f32 x = item->Position.x;
            const f32 y = item->Position.y;
            if ((item->Flags & MENU_ITEM_CENTER) == MENU_ITEM_CENTER) x -= static_cast<f32>(font->GetSizeStr(text)) / 2.0f;
            else if (item->Flags & MENU_ITEM_RIGHT) x -= static_cast<f32>(font->GetSizeStr(text));
            Vec3f top = NormalTop, bottom = NormalBottom;
            if (item->Flags & MENU_ITEM_GREY) {
                top = GreyTop;
                bottom = GreyBottom;
            } else if (i == Current && (item->Flags & MENU_ITEM_ACCESS)) {
                top = SelectedTop;
                bottom = SelectedBottom;
            }
            font->DrawString(text, TruncToS32(x), TruncToS32(y), Color(top), Color(bottom), 1.0f, TextDepth);
        }
    }
    r->SetBlankMaterial();
}
