// The menu manager's drawing: the background, the shown dialogs in id order, the pointer cursor
// with its hysteresis, and the draw ratio that keeps 4:3 layouts undistorted.
#include "Game/Menus/MenuManager_G.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"

namespace {
constexpr Name_Z MenuWhiteTexture("INT_WHITE");
constexpr Name_Z MenuCursorPad0("WII_CURSEUR1");
constexpr Name_Z MenuCursorOther("WII_CURSEUR2");
constexpr f32 kFourThirds = 4.0f / 3.0f;
constexpr f32 kSixteenNinths = 16.0f / 9.0f;

// Linear search for the row of a texture name. The row found also indexes InterfaceTextures, so
// both arrays must keep the same order.
s32 MenuTextureRow(const Name_Z& name) {
    for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i)
        if (STC_TextureIds[i] == name) return i;
    return -1;
}
}  // namespace

// On a 16:9 screen the ratio is 4/3 whatever the viewport. Otherwise it is the viewport's shape
// against 4:3: 640 by 480 gives 1.0. The pointer code passes null and then gets 4/3 or 1.
f32 MenuManager_G::GetDrawRatio(const Viewport_Z* vp) {
    if (Renderer_Z::GetScreenRatio() == kSixteenNinths) return kFourThirds;
    if (!vp) return 1.0f;
    s32 x = 0, y = 0, w = 0, h = 0;
    vp->GetPosAndSize(x, y, w, h);
    // An empty viewport would divide by zero.
    if (w <= 0 || h <= 0) return 1.0f;
    return (static_cast<f32>(w) / static_cast<f32>(h)) / kFourThirds;
}

void MenuManager_G::DrawInterfaceIcon(const Viewport_Z* vp, const Name_Z& texture, f32 x1, f32 y1, f32 x2, f32 y2,
                                      f32 depth, const Color& c) {
    ICONDRAW icon;
    icon.Vp = vp;
    const s32 row = MenuTextureRow(texture);
    // An unknown texture leaves the material ICONDRAW starts with, and the icon is still
    // submitted.
    if (row >= 0) icon.Material = InterfaceTextures[row];
    icon.X1 = x1, icon.Y1 = y1, icon.X2 = x2, icon.Y2 = y2;
    icon.Depth = depth;
    icon.IconColor = c;
    DrawIconInVp(icon);
}

void MenuManager_G::Draw(const Viewport_Z* vp) {
    // Done before the early return, so it also holds on frames that draw nothing. ReadPointer
    // lifts it again for the pad it reads.
    if (InputPlatForm_Z* input = gData.InputMgr) input->SetEcoMode(-1, true);
    if (IsMoviePlaying() || State == MENUSTATE_LOADING) return;
    DrawParam param;
    const f32 w = static_cast<f32>(VpW), h = static_cast<f32>(VpH);
    if (Background.a > 0.0f) {
        // The background lies on the near plane of the menu camera. Without an active camera the
        // call gives -1, and the overlay depth is used.
        f32 depth = GetCameraNearClip();
        if (depth < 0.0f) depth = OVERLAY_DEPTH;
        DrawInterfaceIcon(vp, MenuWhiteTexture, 0.0f, 0.0f, w, h, depth, Background);
    }
    for (Dialog_G* d : Dialogs)
        if (d && d->IsToBeDrawn()) d->DrawDialog(vp, param);
    // The cursor shows or hides 20 drawn frames after the request changes.
    if (HideMouseRequest) {
        // The counter moves between 0 and MENU_CURSOR_FRAMES and turns back from where it stands:
        // a hide request dropped after 5 frames has brought it from 20 to 15, and the cursor never
        // vanished.
        if (--CursorFadeCounter <= 0) {
            CursorFadeCounter = 0;
            CursorHidden = 1;
        }
    } else if (++CursorFadeCounter >= MENU_CURSOR_FRAMES) {
        CursorFadeCounter = MENU_CURSOR_FRAMES;
        CursorHidden = 0;
    }
    if (CursorHidden) return;
    s32 pad = -1;
    Vec2f pos(-1000.0f, -1000.0f);
    // Without a pointer the cursor is still drawn, but 1000 viewport widths and heights off the
    // screen.
    if (!ReadPointer(pad, pos)) {
        pad = -1;
        pos = Vec2f(-1000.0f, -1000.0f);
    }
    const f32 x = pos.x * w, y = pos.y * h;
    DrawInterfaceIcon(vp, pad == 0 ? MenuCursorPad0 : MenuCursorOther, x, y, x + MENU_CURSOR_SIZE, y + MENU_CURSOR_SIZE,
                      OVERLAY_DEPTH, Color(0.5f, 0.5f, 0.5f, 1.0f));
}
