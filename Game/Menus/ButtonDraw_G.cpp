// A button's drawing through its menu manager's overlay: bitmap, box (fitted to the text when it
// shrinks), text and the pictures beside the text, each multiplied by the dialog's opacity; and the
// text it shows, in the case variant its look asks for.
#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/InterfaceText_G.h"
#include "Game/Interface/TEXTWINDOW.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
// The margin an auto-shrink box keeps on each side of its text, in screen widths.
constexpr f32 kShrinkMargin = 0.02f;
}  // namespace

void Button_G::TTMINMAJ(ButtonText& out, s32 textId, s32 capitals) {
    // A text the loaded table lacks shows its placeholder ("#id") and is reported once, as the
    // interface's texts are; with no table loaded yet there is nothing to miss.
    const char* t = Language_Z::LangLoaded != -1 ? InterfaceText(textId) : TT(textId);
    if (!t) t = "";
    const char* open = std::strchr(t, '{');
    if (open && !std::strchr(t, '}')) {
        if (capitals) {
            out.StrCpy(open + 1);
        } else {
            const size_t n = static_cast<size_t>(open - t);
            const size_t keep = n < static_cast<size_t>(BUTTON_TEXT_SIZE - 1) ? n : BUTTON_TEXT_SIZE - 1;
            std::memcpy(out.Get(), t, keep);
            out.Get()[keep] = 0;
        }
        return;
    }
    out.StrCpy(t);
}

void Button_G::GetDisplayText(ButtonText& out, const FontStyle& look) const {
    out.Empty();
    if (AddText && AddText[0]) {
        out.StrCpy(AddText);
        return;
    }
    if (TextId < 0) return;
    TTMINMAJ(out, TextId, look.ForceMaj);
    if (SecondTextId >= 0) {
        ButtonText second;
        TTMINMAJ(second, SecondTextId, look.ForceMaj);
        out.StrCat(" ");
        out.StrCat(second);
    }
}

void Button_G::DrawTextButton(TEXTWINDOW& window, FontStyle& text, const Viewport_Z* vp, const DrawParam& param) {
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    if (!menus) return;
    Dialog->GetTextButtonDrawInfos(vp, param, &window, this, &text);
    window.HAlign = TextAlign;
    window.Scale = text.Size;
    window.SmallFont = text.SmallFont;
    window.TopColor = window.BottomColor = text.TextColor;
    window.Shadow = text.HasSecondColor;
    window.ShadowColor = text.SecondColor;
    window.VCenter = VertCentered;
    window.FixedLineHeight = StableY;
    if (const styleText* style = menus->GetStyleTextId(TextStyleId)) window.ScrollWhenTooLong = style->Scroll;
    window.ContinuousScroll = 0;
    window.ScrollPos = ScrollPos;

    // The texts live in fixed buffers: nothing is allocated per frame.
    ButtonText shown;
    GetDisplayText(shown, text);
    ButtonText substituted;
    TextSubstituted = SubstituteLevelVariables(shown, substituted.Get(), BUTTON_TEXT_SIZE) ? 1 : 0;
    window.Text = TextSubstituted ? substituted.Get() : shown.Get();
    // Laid out at every draw: the cache keys a layout by window and size only, while a button's text
    // changes (descriptions, variables) and its scale pulses.
    window.Id = -1;
    menus->DrawTextInWindow(vp, window);
    window.Text = nullptr;
}

void Button_G::DrawSurroundingBitmaps(TEXTWINDOW* window, const Viewport_Z* vp, const DrawParam& param,
                                      SurroundingBitmap& s) {
    (void)param;
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    if (!menus || !window) return;
    f32 dx, dy, dw, dh;
    Dialog->GetPosAndSize(dx, dy, dw, dh);
    s32 sw, sh;
    Dialog->GetScreenSize(sw, sh);
    const f32 screenW = static_cast<f32>(sw), screenH = static_cast<f32>(sh);
    const f32 L = static_cast<f32>(window->DrawnLeft), R = static_cast<f32>(window->DrawnRight);
    const f32 d = s.Distance * dw * screenW;
    const f32 sx = s.Height * dw * screenW;
    const f32 sy = s.Height * dh * screenH;
    const f32 yc = screenH * (dy + (Y + H * 0.5f) * dh);
    ICONDRAW icon;
    icon.Vp = vp;
    icon.Material = s.Material;
    icon.IconColor = s.BitmapColor;
    icon.Depth = window->Depth;
    icon.Y1 = yc - sy * 0.5f;
    icon.Y2 = yc + sy * 0.5f;
    if (s.Position == SURROUNDING_BOTH || s.Position == SURROUNDING_LEFT) {
        icon.X1 = L - d - sx;
        icon.X2 = L - d;
        menus->DrawIconInVp(icon);
    }
    if (s.Position == SURROUNDING_BOTH) {
        // The right-hand picture is the left-hand one mirrored.
        icon.X1 = R + d;
        icon.X2 = R + d + sx;
        icon.MirrorU = 1;
        menus->DrawIconInVp(icon);
    } else if (s.Position == SURROUNDING_RIGHT) {
        icon.X1 = R + d;
        icon.X2 = R + d + sx;
        menus->DrawIconInVp(icon);
    }
}

void Button_G::DrawButton(const Viewport_Z* vp, const DrawParam& param) {
    if (Hidden || BlinkOff) return;
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    if (!menus) return;
    FontStyle text = CurText;
    BoxStyle box = CurBox;
    MenuBitmap bitmap = CurBitmap;
    MenuBitmapColor bitmapColor = CurBitmapColor;
    SurroundingBitmap side = CurSurrounding;
    text.TextColor.a *= param.Opacity;
    box.BoxColor.a *= param.Opacity;
    bitmapColor.a *= param.Opacity;
    side.BitmapColor.a *= param.Opacity;

    if (bitmap.HasMaterial()) {
        ICONDRAW icon;
        icon.Vp = vp;
        icon.Material = bitmap.Material;
        Dialog->GetBitmapDrawInfos(vp, param, &icon, this, &bitmap);
        icon.IconColor = bitmapColor;
        menus->DrawIconInVp(icon);
    }

    const bool hasText = HasTextToShow();
    if (box.Kind != 0 && (!AutoShrinkBox || hasText)) {
        BOXDRAW record;
        Dialog->GetButtonDrawInfos(vp, param, &record, this);
        if (AutoShrinkBox) {
            // The box spans the drawn text plus a margin on each side.
            TEXTWINDOW measure;
            DrawTextButton(measure, text, vp, param);
            s32 sw, sh;
            Dialog->GetScreenSize(sw, sh);
            record.X1 = static_cast<f32>(measure.DrawnLeft) - kShrinkMargin * static_cast<f32>(sw);
            record.X2 = static_cast<f32>(measure.DrawnRight) + kShrinkMargin * static_cast<f32>(sw);
        }
        record.Vp = vp;
        record.Kind = box.Kind;
        record.BoxColor = box.BoxColor;
        if (const styleBox* style = menus->GetStyleBoxId(BoxStyleId)) record.CornerScale = style->CornerScale;
        menus->DrawBox(record);
    }

    if (!hasText) return;
    TEXTWINDOW window;
    window.TopColor = COLOR_WHITE;
    window.ShadowColor = COLOR_BLACK;
    DrawTextButton(window, text, vp, param);
    if (side.Material.IsValid()) DrawSurroundingBitmaps(&window, vp, param, side);
}
