// A dialog's drawing: the debug grid and frames, its buttons in array order, and the screen
// rectangles of a button and of the bitmap and text areas inside it.
#include "Game/Interface/COMMON_INFOS.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
// The debug grid: ten cells each way.
constexpr f32 kGridStep = 0.1f;
// Lies between the tenth step, near 0.9, and the next, near 1.0, so rounding in the repeated float
// additions can neither drop a cell nor add one.
constexpr f32 kGridEnd = 0.99f;

// Replaces the rectangle by a part of itself, given in fractions of its size. The size is read
// before the corners are overwritten, since the new corners depend on the old ones: X1 100 and X2
// 300 with x 0.25 and w 0.5 give X1 150 and X2 250.
void PlaceInside(COMMON_INFOS* infos, f32 x, f32 y, f32 w, f32 h) {
    const f32 bw = infos->X2 - infos->X1, bh = infos->Y2 - infos->Y1;
    const f32 left = infos->X1 + x * bw, top = infos->Y1 + y * bh;
    infos->X1 = left;
    infos->Y1 = top;
    infos->X2 = left + w * bw;
    infos->Y2 = top + h * bh;
}
}  // namespace

void Dialog_G::GetScreenSize(s32& w, s32& h) const {
    w = Manager ? Manager->VpW : 640;
    h = Manager ? Manager->VpH : 480;
}

void Dialog_G::DrawDialog(const Viewport_Z* vp, DrawParam& param) {
    if (Manager && Manager->IsDebug()) {
        s32 sw, sh;
        GetScreenSize(sw, sh);
        const f32 x0 = sw * (X + OffsetX), y0 = sh * (Y + OffsetY), dw = sw * W, dh = sh * H;
        for (f32 u = 0.0f; u < kGridEnd; u += kGridStep)
            for (f32 v = 0.0f; v < kGridEnd; v += kGridStep) {
                COMMON_INFOS cell;
                cell.X1 = x0 + u * dw;
                cell.Y1 = y0 + v * dh;
                cell.X2 = cell.X1 + kGridStep * dw;
                cell.Y2 = cell.Y1 + kGridStep * dh;
                Manager->DrawDebugWindow(nullptr, cell);
            }
        for (s32 i = 0; i < Frames.GetSize(); ++i) Frames[i].Draw(vp, param);
    }
    // Set after the debug frames, which are handed the caller's opacity; param is a reference, so
    // the change outlives this call.
    param.Opacity = Opacity;
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].DrawButton(vp, param);
}

void Dialog_G::GetButtonDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos,
                                  Button_G* button) {
    (void)param;
    if (!infos || !button) return;
    s32 sw, sh;
    GetScreenSize(sw, sh);
    const f32 w = static_cast<f32>(sw), h = static_cast<f32>(sh);
    f32 x0 = w * (X + OffsetX);
    const f32 y0 = h * (Y + OffsetY);
    f32 x1 = x0 + w * W;
    const f32 y1 = y0 + h * H;
    const f32 r = MenuManager_G::GetDrawRatio(vp);
    // Scales the left and right edges about the screen centre and leaves the heights alone. On a
    // 640 wide screen with a ratio of 1.25, edges 0 and 640 become 64 and 576.
    if (r != 1.0f && !button->IsFullScreen()) {
        x0 = w * 0.5f + (x0 - w * 0.5f) / r;
        x1 = w * 0.5f + (x1 - w * 0.5f) / r;
    }
    f32 bx, by, bw, bh;
    button->GetPosAndSize(bx, by, bw, bh);
    infos->X1 = x0 + bx * (x1 - x0);
    infos->Y1 = y0 + by * (y1 - y0);
    infos->X2 = infos->X1 + bw * (x1 - x0);
    infos->Y2 = infos->Y1 + bh * (y1 - y0);
    infos->OnPlane = 0;
    // Without a manager, -1 fails the test below and selects the overlay depth, as a near clip of
    // zero does.
    f32 depth = Manager ? Manager->GetCameraNearClip() : -1.0f;
    infos->Depth = depth > 0.0f ? depth : OVERLAY_DEPTH;
}

void Dialog_G::GetBitmapDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos,
                                  Button_G* button, MenuBitmap* bitmap) {
    // Fills in the button's rectangle, which PlaceInside then narrows; with a null bitmap the
    // button's whole rectangle remains.
    GetButtonDrawInfos(vp, param, infos, button);
    if (!infos || !button || !bitmap) return;
    f32 x, y, w, h;
    bitmap->GetDimensions(x, y, w, h);
    PlaceInside(infos, x, y, w, h);
}

void Dialog_G::GetTextButtonDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos,
                                      Button_G* button, FontStyle* text) {
    GetButtonDrawInfos(vp, param, infos, button);
    if (!infos || !button || !text) return;
    f32 x, y, w, h;
    text->GetDimensions(x, y, w, h);
    PlaceInside(infos, x, y, w, h);
}
