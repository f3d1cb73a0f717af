// PopupMenu_Z: navigation from the pads, drawing, and the item procedures.
#include <cstdio>
#include <cstring>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/PopupMenu_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Turns pad presses into moves through the page tree, draws the open pages and holds the functions
// that items point to. Update settles Shown, CurrentPage, each page's Selected and the open mark
// kept in an opener's Parameter; Show then draws page 0 and, through the marked items, the pages
// open beneath it. Choosing an item runs its procedure, which changes a setting or sends a console
// command. State functions read the settings back at every drawing, so the marks also follow
// changes made outside the menu.
constexpr s32 MENU_BUTTON = INPUT_PAD_1;
constexpr int MAX_DRAW_DEPTH = 32;

bool Held(const InputDevice_Z& d, s32 pad) { return d.Pad[pad] != 0; }
}  // namespace

void PopupMenu_Z::Step(PopupPage_Z& page, s32 direction) {
    const s32 n = page.Items.GetSize();
    if (n == 0) return;
    s32 s = page.Selected;
    // At most n tries, so a page holding only separators leaves Selected as it was. With 3 items
    // and a separator at 1, moving down from 0 tries 1, settles on 2, and the next move wraps to
    // 0.
    for (s32 tries = 0; tries < n; ++tries) {
        s += direction;
        if (s >= n) s = 0;
        if (s < 0) s = n - 1;
        if (page.Items[s].Id != POPUP_ID_SEPARATOR) {
            page.Selected = s;
            return;
        }
    }
}

void PopupMenu_Z::Update(f32) {
    if (!(gGlobals.DebugFlags & DEBUG_POPUP_MENU)) return;
    Shown = 0;
    bool up = false, down = false, right = false, left = false;
    if (InputPlatForm_Z* input = gGlobals.InputMgr) {
        // The bOld arrays have four entries, so pads after the fourth are not read.
        const s32 n = input->GetNbDevices() < 4 ? input->GetNbDevices() : 4;
        for (s32 i = 0; i < n; ++i) {
            const InputDevice_Z& d = *input->GetDevice(i);
            if (Held(d, MENU_BUTTON)) Shown = 1;
            const bool u = Held(d, INPUT_PAD_UP), dn = Held(d, INPUT_PAD_DOWN);
            const bool r = Held(d, INPUT_PAD_RIGHT), l = Held(d, INPUT_PAD_LEFT);
            // A direction counts only on the frame it goes down. The old states are stored even
            // while the menu is hidden, so a direction already held when the menu button goes down
            // does not move the selection.
            up |= u && !bOldUp[i];
            down |= dn && !bOldDown[i];
            right |= r && !bOldRight[i];
            left |= l && !bOldLeft[i];
            bOldUp[i] = u;
            bOldDown[i] = dn;
            bOldRight[i] = r;
            bOldLeft[i] = l;
        }
    }
    if (!Shown) return;
    PopupPage_Z* page = GetPage(CurrentPage);
    if (!page) {
        CurrentPage = 0;
        return;
    }
    if (down) Step(*page, 1);
    if (up) Step(*page, -1);
    if (right && page->Selected >= 0 && page->Selected < page->Items.GetSize()) {
        PopupItem_Z& item = page->Items[page->Selected];
        // A child page takes precedence over a procedure, and an empty child is not entered.
        // Parameter = 1 is what makes DrawPageAt draw the child beside this item.
        if (item.ChildPage >= 0) {
            PopupPage_Z* child = GetPage(item.ChildPage);
            if (child && child->Items.GetSize() > 0) {
                item.Parameter = 1;
                CurrentPage = item.ChildPage;
            }
        } else if (item.Procedure) {
            item.Procedure(item);
        }
    }
    // Fetched again because the right press may have changed CurrentPage or run a procedure.
    page = GetPage(CurrentPage);
    if (left && CurrentPage != 0 && page && page->Parent >= 0) {
        CurrentPage = page->Parent;
        PopupPage_Z& parent = Pages[CurrentPage];
        // Step moves only the current page's selection, so the parent still selects the item that
        // opened this page; clearing its mark stops the child being drawn.
        if (parent.Selected >= 0 && parent.Selected < parent.Items.GetSize()) parent.Items[parent.Selected].Parameter = 0;
    }
}

void PopupMenu_Z::Show(s32 x, s32 y) {
    if (!(gGlobals.DebugFlags & DEBUG_POPUP_MENU) || !Shown || Pages.GetSize() == 0) return;
    DrawPage(x, y, Pages[0]);
}

void PopupMenu_Z::DrawPage(s32 x, s32 y, PopupPage_Z& page) { DrawPageAt(x, y, page, 0); }

void PopupMenu_Z::DrawPageAt(s32 x, s32 y, PopupPage_Z& page, int depth) {
    const s32 n = page.Items.GetSize();
    // The root is drawn at depth 0; the limit bounds the recursion through open items.
    if (n == 0 || !m_Canvas || depth > MAX_DRAW_DEPTH) return;
    static const f32 kBack[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const f32 kWhite[4] = {1, 1, 1, 1};
    static const f32 kSelected[4] = {0, 1, 1, 1};
    static const f32 kChecked[4] = {0, 1, 0, 1};
    static const f32 kUnchecked[4] = {1, 0, 0, 1};

    s32 w = 0;
    for (s32 i = 0; i < n; ++i) {
        const PopupItem_Z& it = page.Items[i];
        s32 len = static_cast<s32>(strlen(it.Text));
        if (it.Id == POPUP_ID_PAGE || it.Id == POPUP_ID_SEPARATOR) len += 2;
        if (len > w) w = len;
    }
    // Eight units per character plus margins: a longest text of 9 characters gives x + 90. Openers
    // count 2 characters more, for the arrow.
    const s32 right = x + 8 * w + 18;
    m_Canvas->SetBlankMaterial();
    m_Canvas->DrawQuad(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(right), static_cast<f32>(y + 10 * n + 4),
                       kBack, 1.001f);

    const s32 tx = x + 4;
    s32 ty = y + 2;
    for (s32 i = 0; i < n; ++i, ty += 10) {
        PopupItem_Z& it = page.Items[i];
        if (it.StateFunc) it.StateFunc(it);
        const f32* colour = i == page.Selected ? kSelected : kWhite;
        if (it.Id == POPUP_ID_PAGE) {
            m_Canvas->DrawString(static_cast<f32>(tx), static_cast<f32>(ty), it.Text, colour, 0.1f, 1.0f);
            m_Canvas->DrawString(static_cast<f32>(tx + 8 * static_cast<s32>(strlen(it.Text)) + 10), static_cast<f32>(ty),
                                 "->", kWhite, 0.1f, 1.0f);
            // The child starts 2 units above this row, which its own top margin adds back, so its
            // first line is level with the opener.
            if (it.Parameter == 1)
                if (PopupPage_Z* child = GetPage(it.ChildPage)) DrawPageAt(right + 4, ty - 2, *child, depth + 1);
        } else if (it.Id == POPUP_ID_SEPARATOR) {
            m_Canvas->DrawString(static_cast<f32>(tx), static_cast<f32>(ty), "-----------", colour, 0.1f, 1.0f);
        } else {
            if (it.State == 1) m_Canvas->DrawString(static_cast<f32>(tx), static_cast<f32>(ty), "X", kChecked, 0.1f, 1.0f);
            else if (it.State == 0) m_Canvas->DrawString(static_cast<f32>(tx), static_cast<f32>(ty), "0", kUnchecked, 0.1f, 1.0f);
            m_Canvas->DrawString(static_cast<f32>(tx + 10), static_cast<f32>(ty), it.Text, colour, 0.1f, 1.0f);
        }
    }
}

void ItemProc_Flag(PopupItem_Z& item) {
    // XOR flips the item's bit, so choosing the item again restores the word.
    if (item.FlagWord) *item.FlagWord ^= item.Parameter;
}
void ItemState_Flag(PopupItem_Z& item) { item.State = item.FlagWord && (*item.FlagWord & item.Parameter) ? 1 : 0; }

void ItemProc_LightingType(PopupItem_Z& item) {
    if (gGlobals.MainRdr) gGlobals.MainRdr->LightingType = static_cast<s32>(item.Parameter);
}
void ItemState_LightingType(PopupItem_Z& item) {
    // Compares a whole value, not a bit: among items with different parameters at most one is
    // checked, and choosing one unchecks the others.
    item.State = gGlobals.MainRdr && gGlobals.MainRdr->LightingType == static_cast<s32>(item.Parameter) ? 1 : 0;
}

void ItemProc_RendererEffects(PopupItem_Z& item) {
    if (gGlobals.MainRdr) gGlobals.MainRdr->Flags ^= item.Parameter;
}
void ItemState_RendererEffects(PopupItem_Z& item) {
    item.State = gGlobals.MainRdr && (gGlobals.MainRdr->Flags & item.Parameter) ? 1 : 0;
}

namespace {
s32 CameraViewport(const PopupItem_Z& item) {
    // Item 40118 gives viewport 2; ids outside the four give -1.
    return item.Id >= 40116 && item.Id <= 40119 ? static_cast<s32>(item.Id - 40116) : -1;
}
}  // namespace

void ItemProc_SetCameraUser(PopupItem_Z& item) {
    if (!gGlobals.Cons) return;
    char line[64];
    snprintf(line, sizeof line, "SwitchCameraUser %d", CameraViewport(item));
    gGlobals.Cons->InterpCommand(line, 0);
}
void ItemState_SetCameraUser(PopupItem_Z& item) {
    const s32 v = CameraViewport(item);
    // The -1 of other ids must be rejected before it is used as an index.
    item.State = v >= 0 && gGlobals.GameMgr && gGlobals.GameMgr->UserCameraOn[v] ? 1 : 0;
}

void ItemState_None(PopupItem_Z& item) { item.State = -1; }
