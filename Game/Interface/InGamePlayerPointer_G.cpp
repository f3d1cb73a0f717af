// The remote's pointer cursor of the per-player HUD: drawn where the main player's remote points,
// throbbing while CAMERA_RESET is held, green at the screen edges while it pans the camera; a short
// press of CAMERA_RESET is a tap. The camera reads the tap and the pan at its next update.
#include <cmath>

#include "Game/Interface/InGamePlayer_G.h"

void InGamePlayer_G::ClearPointerInput() {
    PointerTap = false;
    PointerHeld = false;
    if (HudHasPointerCamera()) HudSetPointerInput(0, 0.0f, 0.0f);
}

void InGamePlayer_G::DrawWiiPointer(const Viewport_Z* vp) {
    PointerVisible = false;
    HudPointerInput in;
    if (!HudReadPointer(in)) return;
    HudEcoMode(-1, true);
    HudEcoMode(0, false);
    if (!HudHasPointerCamera()) return;
    const f32 px = in.X, py = in.Y;
    bool held = false, tap = false;
    f32 c = 0.5f;
    if (in.ResetValue < 0.5f) {
        tap = in.ResetReleased && in.SincePress - in.SinceRelease < 0.25f;
    } else {
        held = true;
        const f32 k = std::cos(7.0f * in.SincePress);
        c = 1.0f + 0.1f * k * k;
    }
    bool visible = px >= -0.1f && py >= -0.05f && px <= 1.1f && py <= 1.05f;
    if (px <= -1000.0f || py <= -1000.0f) visible = held = false;
    Color colour = COLOR_WHITE;
    f32 panX = 0.0f, panY = 0.0f;
    if (held) {
        if (px < 0.2f) colour = COLOR_GREEN, panX = 0.9f;
        if (px > 0.8f) colour = COLOR_GREEN, panX = -0.9f;
        if (py < 0.2f) colour = COLOR_GREEN, panY = -0.75f;
        if (py > 0.8f) colour = COLOR_GREEN, panY = 0.75f;
    }
    if (visible) {
        const f32 W = static_cast<f32>(VpW), H = static_cast<f32>(VpH > 0 ? VpH : 1);
        const f32 h = 0.025f * c, hv = h * W / H;
        ICONDRAW icon;
        icon.X1 = (px - h) * W, icon.Y1 = (py - hv) * H;
        icon.X2 = (px + h) * W, icon.Y2 = (py + hv) * H;
        icon.Depth = 0.05f;
        icon.Vp = vp;
        icon.Material = InterfaceTextures[HUD_POINTER_TEXTURE];
        icon.IconColor = colour;
        HudDrawIcon(icon);
    }
    HudSetPointerInput(tap ? 1 : 0, panX, panY);
    PointerVisible = visible;
    PointerHeld = held;
    PointerTap = tap;
    PointerColor = colour;
    PointerPanX = panX, PointerPanY = panY;
}
