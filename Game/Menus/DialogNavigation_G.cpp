// A focused dialog's selection between its buttons: the direction keys pick the nearest selectable
// button in the pressed direction by the buttons' rectangles (in the dialog's fractions, y down),
// fall back through the button linked to the current one, and wrap to the far side of the same row
// or column; the pointer selects the selectable button under it. Each change plays menu sound 0 and
// is reported ("Dialog D: button B selected by the keys|pointer") for whoever reads the log.
#include <cmath>

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/OS/OS.h"

namespace {
// Left and right accept about 8 degrees off the axis, up and down about 78, the wrap about 11.
constexpr f32 kNavSideCosine = 0.99f;
constexpr f32 kNavUpDownCosine = 0.2f;
constexpr f32 kNavWrapCosine = 0.98f;
constexpr f32 kNavNearestBound = 1e10f;
constexpr f32 kNavWrapBound = 10000.0f;
// Two overlapping buttons have no direction between them: such a candidate is skipped.
constexpr f32 kNavShortestDelta = 1e-6f;

bool NavRangesOverlap(f32 a0, f32 a1, f32 b0, f32 b1) {
    return (a0 >= b0 && a0 <= b1) || (a1 >= b0 && a1 <= b1) || (b0 >= a0 && b0 <= a1) || (b1 >= a0 && b1 <= a1);
}

void NavCentre(const Button_G& b, f32& cx, f32& cy) {
    f32 x, y, w, h;
    b.GetPosAndSize(x, y, w, h);
    cx = x + w * 0.5f;
    cy = y + h * 0.5f;
}

bool NavReachable(const Button_G& b) { return b.IsAvailable() && !b.IsHidden(); }
}  // namespace

bool Dialog_G::IsInDirection(f32 dx, f32 dy, f32 ux, f32 uy) {
    return dy == 0.0f ? dx * ux >= kNavSideCosine : dx * ux + dy * uy >= kNavUpDownCosine;
}

bool Dialog_G::IsWrapDirection(f32 rx, f32 ry, f32 ux, f32 uy) {
    return ry == 0.0f ? rx * ux >= kNavWrapCosine : rx * ux + ry * uy >= kNavWrapCosine;
}

bool Dialog_G::GetDeltaBetweenItems(const Button_G& a, const Button_G& b, f32& dx, f32& dy) {
    f32 ax, ay, aw, ah, bx, by, bw, bh;
    a.GetPosAndSize(ax, ay, aw, ah);
    b.GetPosAndSize(bx, by, bw, bh);
    const bool xOverlap = NavRangesOverlap(ax, ax + aw, bx, bx + bw);
    const bool yOverlap = NavRangesOverlap(ay, ay + ah, by, by + bh);
    if (!xOverlap && !yOverlap) return false;
    f32 acx, acy, bcx, bcy;
    NavCentre(a, acx, acy);
    NavCentre(b, bcx, bcy);
    dx = xOverlap ? 0.0f : bcx - acx;
    dy = yOverlap ? 0.0f : bcy - acy;
    return true;
}

Button_G* Dialog_G::NearestInDirection(Button_G* from, f32 dx, f32 dy, Button_G*& fallback) {
    fallback = nullptr;
    Button_G* best = nullptr;
    f32 bestDist = kNavNearestBound;
    for (s32 i = 0; i < Buttons.GetSize(); ++i) {
        Button_G& b = Buttons[i];
        if (b.GetId() == from->GetLinkedButtonId()) continue;
        if (b.GetLinkedButtonId() == from->GetId()) {
            fallback = &b;
            continue;
        }
        if (&b == from || !b.IsSelectableWithPad() || !NavReachable(b)) continue;
        f32 ddx, ddy;
        if (!GetDeltaBetweenItems(*from, b, ddx, ddy)) continue;
        const f32 len = std::sqrt(ddx * ddx + ddy * ddy);
        if (len < kNavShortestDelta) continue;
        const f32 ux = ddx / len, uy = ddy / len;
        if (!IsInDirection(dx, dy, ux, uy)) continue;
        const f32 dist = ddx * ddx + ddy * ddy;
        if (dist < bestDist) bestDist = dist, best = &b;
    }
    return best;
}

Button_G* Dialog_G::WrapAround(Button_G* from, f32 dx, f32 dy) {
    const f32 rx = -dx, ry = -dy;
    f32 px, py;
    NavCentre(*from, px, py);
    if (rx != 0.0f) px += rx;
    if (ry != 0.0f) py += ry;
    Button_G* best = nullptr;
    f32 bestDist = kNavWrapBound;
    for (s32 i = 0; i < Buttons.GetSize(); ++i) {
        Button_G& b = Buttons[i];
        if (&b == from || !b.IsSelectable() || !NavReachable(b)) continue;
        f32 ddx, ddy;
        if (!GetDeltaBetweenItems(*from, b, ddx, ddy)) continue;
        const f32 len = std::sqrt(ddx * ddx + ddy * ddy);
        if (len < kNavShortestDelta) continue;
        const f32 ux = ddx / len, uy = ddy / len;
        if (!IsWrapDirection(rx, ry, ux, uy)) continue;
        f32 cx, cy;
        NavCentre(b, cx, cy);
        const f32 dist = (cx - px) * (cx - px) + (cy - py) * (cy - py);
        if (dist < bestDist) bestDist = dist, best = &b;
    }
    return best;
}

Button_G* Dialog_G::GetNearestSelectableButton(Button_G* from, f32 dx, f32 dy) {
    if (!from) return nullptr;
    // The linked fallback follows each button at most once: a chain longer than the dialog's
    // buttons has come back to one already followed, and the search ends without a result.
    for (s32 followed = 0; followed <= Buttons.GetSize(); ++followed) {
        Button_G* fallback = nullptr;
        if (Button_G* found = NearestInDirection(from, dx, dy, fallback)) return found;
        if (!fallback) return WrapAround(from, dx, dy);
        from = fallback;
    }
    return nullptr;
}

void Dialog_G::SelectNextButton(f32 dx, f32 dy) {
    Button_G* current = GetSelectedButton();
    if (!current) return;
    Button_G* target = GetNearestSelectableButton(current, dx, dy);
    if (!target || target == current) return;
    SelectButton(target);
    PlayMenuSound(0);
    OSReport("Dialog %d: button %d selected by the keys\n", static_cast<int>(Id), static_cast<int>(target->GetId()));
}

Button_G* Dialog_G::GetSelectableButtonUnderMouse(const Vec2f& pos, Vec2f& rel) {
    for (s32 i = 0; i < Buttons.GetSize(); ++i) {
        Button_G& b = Buttons[i];
        if (!b.IsSelectableWithMouse() || !NavReachable(b)) continue;
        if (b.GetLinkedButtonId() != -1) {
            const Button_G* owner = GetButton(b.GetLinkedButtonId());
            if (!owner || !owner->IsSelectableWithMouse() || !NavReachable(*owner)) continue;
        }
        f32 x, y, w, h;
        b.GetPosAndSize(x, y, w, h);
        if (pos.x < x || pos.y < y || pos.x > x + w || pos.y > y + h) continue;
        rel = Vec2f(w != 0.0f ? (pos.x - x) / w : 0.0f, h != 0.0f ? (pos.y - y) / h : 0.0f);
        return &b;
    }
    return nullptr;
}

bool Dialog_G::SelectWithMouse(bool force) {
    if (!Manager) return false;
    if (!force && !Manager->HasMouseMoved()) return false;
    Vec2f pos, rel;
    if (!Manager->GetMouseInDialogPos(this, pos)) return false;
    Button_G* under = GetSelectableButtonUnderMouse(pos, rel);
    if (!under) return false;
    if (Button_G* selected = GetSelectedButton()) {
        if (under == selected || under->GetLinkedButtonId() == selected->GetId() ||
            under->GetId() == selected->GetLinkedButtonId())
            return true;
    }
    PlayMenuSound(0);
    SelectButton(under);
    OSReport("Dialog %d: button %d selected by the pointer\n", static_cast<int>(Id), static_cast<int>(under->GetId()));
    return true;
}

bool Dialog_G::MouseDownOn(s32 id, Vec2f& rel) {
    if (!GetKey(MENU_KEY_VALID, true) || !Manager) return false;
    const Button_G* button = GetButton(id);
    if (!button) return false;
    Vec2f pos;
    if (!Manager->GetMouseInDialogPos(this, pos)) return false;
    return GetSelectableButtonUnderMouse(pos, rel) == button;
}
