// A frame's list of button ids and its four layouts. Only the visible buttons of the list take part,
// in list order; hidden buttons keep their rectangles, and an id that names no button of the dialog
// is skipped. A frame with no visible button changes nothing.
#include "Game/Menus/Frame_G.h"

#include "Game/Menus/Dialog_G.h"

bool Frame_G::HasButtonId(s32 buttonId) const {
    for (s32 i = 0; i < ButtonIds.GetSize(); ++i)
        if (ButtonIds[i] == buttonId) return true;
    return false;
}

Button_G* Frame_G::GetButtonById(s32 buttonId) const {
    if (!Dialog || !HasButtonId(buttonId)) return nullptr;
    return Dialog->GetButton(buttonId);
}

namespace {
// Calls f on each visible button of the frame's list, in list order; answers how many there were.
template <class F>
s32 ForVisible(const Frame_G& frame, F&& f) {
    s32 n = 0;
    for (s32 i = 0; i < frame.GetNbButtons(); ++i) {
        Button_G* b = frame.GetButtonById(frame.GetButtonIdAt(i));
        if (!b || b->IsHidden()) continue;
        f(*b);
        ++n;
    }
    return n;
}
}  // namespace

void Frame_G::ButtonLayout() {
    ++Layouts;
    switch (Type) {
        case YCENTER: YCenter(); break;
        case YSTRETCH: YStretch(); break;
        case YCLOSE: YClose(); break;
        case XCENTER: XCenter(); break;
        default: break;
    }
}

void Frame_G::YCenter() {
    f32 heights = 0.0f;
    const s32 n = ForVisible(*this, [&](Button_G& b) { heights += b.GetYSize(); });
    if (n == 0) return;
    const f32 gap = (H - heights) / static_cast<f32>(n + 1);
    f32 y = Y + gap;
    ForVisible(*this, [&](Button_G& b) {
        const f32 h = b.GetYSize();
        b.SetPosAndSize(X, y, W, h);
        y += h + gap;
    });
}

void Frame_G::YStretch() {
    const s32 n = ForVisible(*this, [](Button_G&) {});
    if (n == 0) return;
    const f32 h = (H - FRAME_CLOSE_GAP * static_cast<f32>(n - 1)) / static_cast<f32>(n);
    f32 y = Y;
    ForVisible(*this, [&](Button_G& b) {
        b.SetPosAndSize(X, y, W, h);
        y += h + FRAME_CLOSE_GAP;
    });
}

void Frame_G::YClose() {
    f32 heights = 0.0f;
    const s32 n = ForVisible(*this, [&](Button_G& b) { heights += b.GetYSize(); });
    if (n == 0) return;
    const f32 total = heights + FRAME_CLOSE_GAP * static_cast<f32>(n - 1);
    f32 y = Y + H / 2.0f - total / 2.0f;
    ForVisible(*this, [&](Button_G& b) {
        const f32 h = b.GetYSize();
        b.SetPosAndSize(X, y, W, h);
        y += h + FRAME_CLOSE_GAP;
    });
}

void Frame_G::XCenter() {
    f32 widths = 0.0f;
    const s32 n = ForVisible(*this, [&](Button_G& b) { widths += b.GetXSize(); });
    if (n == 0) return;
    const f32 gap = (W - widths) / static_cast<f32>(n + 1);
    f32 x = X + gap;
    ForVisible(*this, [&](Button_G& b) {
        const f32 w = b.GetXSize();
        b.SetPosAndSize(x, Y, w, H);
        x += w + gap;
    });
}
