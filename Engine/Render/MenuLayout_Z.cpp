// Menu_Z: the frame rectangle of the described menus (margin, bitmap frame, patch-surface frame)
// and the layout of the window's items around centre points and in lines.
#include <algorithm>
#include <cmath>

#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Menu_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

void Menu_Z::InitMenuDisplay() {
    // The viewport of the menu's index; the full-screen one for an index outside the renderer's.
    s32 x = 0, y = 0, w = 640, h = 480;
    if (Renderer_Z* r = gGlobals.MainRdr) {
        const s32 index = ViewportIndex >= 0 && ViewportIndex < Renderer_Z::NbViewports ? ViewportIndex
                                                                                         : Renderer_Z::FullScreenViewport;
        r->GetViewport(index)->GetPosAndSize(x, y, w, h);
    }
    // 1. Margin.
    X0 = f32(x + 32);
    Y0 = f32(y + 16);
    X1 = f32(x + w - 32);
    Y1 = f32(y + h - 16);
    // 2. Bitmap frame: twice the bitmap's size, centred in the viewport.
    if (const Material_Z* m = GetFrameMaterial())
        if (const Bitmap_Z* b = m->Bitmaps[0]) {
            X0 = f32(w / 2 - b->Width);
            Y0 = f32(h / 2 - b->Height);
            X1 = f32(w / 2 + b->Width);
            Y1 = f32(h / 2 + b->Height);
        }
    // 3. Patch-surface frame: the screen box of the surface's corners seen through the camera that
    // the world's camera zones give at the frame node.
    Node_Z* node = FrameNode;
    World_Z* world = World;
    const Object_Z* object = node ? node->GetObject() : nullptr;
    const auto* surface = object && object->GetType() == OBJ_SURFACE ? dynamic_cast<const Surface_Z*>(object) : nullptr;
    if (!surface || !world) return;
    Vec3f corners[4];
    const s32 nc = surface->GetCorner(corners, 4);
    CameraZoneInterpolData_Z cam{};
    if (nc <= 0 || !world->GetCameraFromNode(FrameNode, Vec3f(0.0f, 0.0f, 0.0f), cam)) return;
    Vec3f dir = cam.Target - cam.Position;
    if (!(dir.GetNorm2() > 1e-12f) || !(cam.Fov > 0.0f)) return;
    dir.Normalize();
    Mat4x4 view, inv;
    BuildLookAtMatrix(dir, Vec3f(0.0f, 1.0f, 0.0f), view);
    view.SetMatrixTrans(cam.Position);
    Inverse2(view, inv);
    const f32 f = f32(h) / (2.0f * std::tan(cam.Fov * 0.5f));
    f32 minX = 16384.0f, minY = 16384.0f, maxX = -16384.0f, maxY = -16384.0f, minZ = 65536.0f;
    bool any = false;
    for (s32 i = 0; i < nc; ++i) {
        const Vec3f p = inv * (node->GetWorldMatrix() * corners[i]);
        // A corner at or behind the eye has no screen point.
        if (!(p.z > 1e-4f)) continue;
        const f32 sx = f32(w / 2) + f * p.x / p.z;
        const f32 sy = f32(h / 2) - f * p.y / p.z;
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
        minZ = std::min(minZ, p.z);
        any = true;
    }
    if (!any) return;
    X0 = minX, Y0 = minY, X1 = maxX, Y1 = maxY;
    TextDepth = minZ - 0.01f;
}

void Menu_Z::LayoutItems() {
    const f32 h = LineHeight(GetFont());
    const f32 L = X0, T = Y0, R = X1, B = Y1;
    const s32 n = Items.GetSize();
    const s32 first = Scroll < 0 ? 0 : Scroll;
    const s32 end = std::min(n, s32(Scroll) + s32(Shown));
    struct Group {
        u8 cx, cy;
        s32 count;
        MenuItem* items[MENU_GROUP_ITEMS];
    } groups[MENU_GROUPS];
    s32 nbGroups = 0;
    const MenuItem* cut = nullptr;
    // 1. Groups of the items placed at their centre points.
    for (s32 i = first; i < end; ++i) {
        MenuItem* item = Items[i];
        if (item->IsHidden() || (item->Flags & MENU_ITEM_CENTRE_POINT) != MENU_ITEM_CENTRE_POINT) continue;
        Group* g = nullptr;
        for (s32 k = 0; k < nbGroups && !g; ++k)
            if (groups[k].cx == item->CentreX && groups[k].cy == item->CentreY) g = &groups[k];
        if (!g && nbGroups < MENU_GROUPS) {
            g = &groups[nbGroups++];
            g->cx = item->CentreX, g->cy = item->CentreY, g->count = 0;
        }
        if (g && g->count < MENU_GROUP_ITEMS) g->items[g->count++] = item;
        else if (!cut) cut = item;
    }
    if (cut && !LayoutCutReported) {
        LayoutCutReported = true;
        CoreConsole::PrintError(0, "%s line %d: layout cut at %d centre groups of %d items", DescName.Get(),
                                static_cast<int>(cut->Line), MENU_GROUPS, MENU_GROUP_ITEMS);
    }
    // 2. Each group around its centre point, one line per item.
    f32 x = L, y = T;
    for (s32 k = 0; k < nbGroups; ++k) {
        x = L + (R - L) * f32(groups[k].cx) / 100.0f;
        y = T + (B - T) * f32(groups[k].cy) / 100.0f - h;
        for (s32 j = 0; j < groups[k].count; ++j) {
            if (j > 0) y += h;
            groups[k].items[j]->Position = Vec2f(x, y);
        }
    }
    // 3. The line cursor's start.
    if (LinesRestart()) {
        const SystemDatas_Z* sys = gGlobals.SystemDatas;
        const f32 h0 = sys && sys->Fonts.GetSize() > 0 ? LineHeight(sys->Fonts[0]) : 0.0f;
        y = T + f32(StartLine) * h0;
    } else if (nbGroups == 0) {
        y = T + f32(StartLine) * h;
    }
    // 4. The line items.
    for (s32 i = first; i < end; ++i) {
        MenuItem* item = Items[i];
        if (item->IsHidden() || (item->Flags & MENU_ITEM_CENTRE_POINT) == MENU_ITEM_CENTRE_POINT) continue;
        y -= (f32(item->LineUp) - 1.0f) * h;
        if ((item->Flags & MENU_ITEM_CENTER) == MENU_ITEM_CENTER) x = (L + R) / 2.0f;
        else if (item->Flags & MENU_ITEM_LEFT) x = L;
        else if (item->Flags & MENU_ITEM_RIGHT) x = R;
        item->Position = Vec2f(x, y);
    }
}
