// The interface item: its rectangle from its page's, its animations (halo, bounce, flash) and its
// drawing (icon, box, then a one-line or window text).
#include <cstring>

#include "Engine/Render/Fonts_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/InterfacePage.h"
#include "Game/Interface/InterfaceText_G.h"

// Moves an item through its animations, turns its page-relative rectangle into pixels and draws
// it. PlayAnimation records only the timing; UpdateAnimation then derives scale and alpha from it,
// rewrites the item's rectangle and refreshes the cached pixel corners. DrawItem reads those
// corners without recomputing them, so code that changes X, Y, Width or Height must call
// UpdatePixelRect before the next draw. The page contributes offset and scale through
// GetMinAndMax, and its alpha and text scale at draw time.
f32 InterfaceBounce(f32 t) {
    if (t < 0.0f || t >= 1.0f) return 1.0f;
    // The pieces meet at 1.2 and 0.9, so the scale does not jump: t = 0.1665 gives 1.1 on the way
    // up, t = 0.4995 gives 1.2 - 0.15 = 1.05 on the way down.
    if (t < 0.333f) return 1.0f + 0.2f * (t / 0.333f);
    if (t < 0.666f) return 1.2f - 0.3f * ((t - 0.333f) / 0.333f);
    return 0.9f + 0.1f * ((t - 0.666f) / 0.333f);
}

void InterfaceItem::GetItemMinAndMax(f32& x1, f32& x2, f32& y1, f32& y2, bool screenUnits) {
    x1 = x2 = y1 = y2 = 0.0f;
    if (!Page) return;
    f32 px1, px2, py1, py2;
    // Margins are left out here because the CALC_MARGIN calls below add them; asking for both
    // would shift the item twice. In a page from 0.2 to 0.6, an item with X 0.25 and Width 0.5
    // spans 0.3 to 0.5 before the shift.
    Page->GetMinAndMax(px1, px2, py1, py2, true, false);
    x1 = Page->CALC_MARGIN_POS_X(px1 + X * (px2 - px1));
    x2 = Page->CALC_MARGIN_POS_X(px1 + (X + Width) * (px2 - px1));
    y1 = Page->CALC_MARGIN_POS_Y(py1 + Y * (py2 - py1));
    y2 = Page->CALC_MARGIN_POS_Y(py1 + (Y + Height) * (py2 - py1));
    if (!screenUnits) {
        x1 *= Page->OwnerWidth(), x2 *= Page->OwnerWidth();
        y1 *= Page->OwnerHeight(), y2 *= Page->OwnerHeight();
    }
}

void InterfaceItem::PlayAnimation(ITEMANIMATIONTYPE type, f32 delay, f32 duration) {
    Animation = type;
    AnimDelay = delay;
    AnimDuration = duration;
    AnimTime = 0.0f;
}

void InterfaceItem::UpdateAnimation(f32 dt) {
    AnimTime += dt;
    if (Animation == ITEMANIM_NONE) return;
    // The end is tested before the delay, so one long step past the whole animation still finishes
    // it. Halo and flash leave the item hidden; a bounce does not touch Hidden.
    if (AnimTime >= AnimDelay + AnimDuration) {
        if (Animation == ITEMANIM_HALO || Animation == ITEMANIM_FLASH) Hidden = 1;
        if (Animation >= ITEMANIM_HALO && Animation <= ITEMANIM_FLASH) Animation = ITEMANIM_NONE;
        return;
    }
    if (AnimTime <= AnimDelay) return;
    const f32 t = AnimDuration > 0.0f ? (AnimTime - AnimDelay) / AnimDuration : 1.0f;
    // A triangle over the run: 0.5 at t = 0.25, 1 at t = 0.5, and 0.5 again at t = 0.75.
    const f32 rise = t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
    f32 s;
    switch (Animation) {
        case ITEMANIM_HALO:
            s = 0.65f * (1.0f + t);
            Hidden = 0;
            IconColorA = IconColorB = Color(0.5f, 0.5f, 0.5f, 0.4f * rise);
            break;
        case ITEMANIM_BOUNCE: s = InterfaceBounce(t); break;
        case ITEMANIM_FLASH:
            s = InterfaceBounce(t);
            Hidden = 0;
            IconColorA = IconColorB = Color(0.5f, 0.5f, 0.5f, rise);
            break;
        default: return;
    }
    // Scales about the page's centre: s = 1.2 gives X = -0.1 and Width = 1.2, a span of -0.1 to
    // 1.1. The item's previous rectangle is overwritten, not kept aside.
    X = Y = 0.5f - 0.5f * s;
    Width = Height = s;
    UpdatePixelRect();
}

Material_ZHdl InterfaceItem::GetBitmap() {
    if (Material.GetPtr()) return Material;
    BaseInGameDatas_G* owner = Page ? Page->Owner : nullptr;
    if (owner && TextureIndex >= 0 && TextureIndex < NB_INTERFACE_TEXTURES) return owner->InterfaceTextures[TextureIndex];
    return Material_ZHdl();
}

void InterfaceItem::DrawItem(const Viewport_Z* vp) {
    if (Hidden || !Page) return;
    BaseInGameDatas_G* owner = Page->Owner;
    if (!owner) return;
    const f32 a = Page->AppearAlpha;
    if (TextureIndex != -1 || Material.GetPtr()) {
        ICONDRAW icon;
        icon.X1 = PixX1, icon.Y1 = PixY1, icon.X2 = PixX2, icon.Y2 = PixY2;
        icon.Depth = OVERLAY_DEPTH;
        icon.Vp = vp;
        icon.Material = GetBitmap();
        icon.Angle = 0.0f;
        icon.IconColor = IconColorA;
        icon.IconColor.a *= a;
        icon.Gradient = 1;
        icon.VerticalGradient = 0;
        icon.GradientA = IconColorA;
        icon.GradientB = IconColorB;
        icon.FillX = Fill;
        icon.FillY = 1.1f;
        owner->DrawIconInVp(icon);
    }
    if (BoxStyle != 0) {
        BOXDRAW box;
        box.X1 = PixX1, box.Y1 = PixY1, box.X2 = PixX2, box.Y2 = PixY2;
        box.Depth = OVERLAY_DEPTH;
        box.Vp = vp;
        box.Kind = BoxStyle;
        box.Flag1 = box.Flag2 = box.Flag3 = 0;
        box.Fill = Fill;
        box.TopCut = TopCut;
        box.BoxColor = BoxColor;
        box.BoxColor.a *= a;
        box.CornerScale = CornerScale;
        owner->DrawBox(box);
    }
    if (!Text && TextId == -1) return;
    char text[TEXT_LINE_BUFFER];
    const char* source = Text ? Text : InterfaceText(TextId);
    // The text is copied because InterfaceText may answer its shared placeholder buffer, which a
    // later call can overwrite. The cap leaves one byte for the terminator and cuts longer texts.
    const size_t n = strnlen(source, TEXT_LINE_BUFFER - 1);
    std::memcpy(text, source, n);
    text[n] = '\0';
    Color colour = TextColor;
    colour.a *= a;
    // TextScale is relative to a viewport 640 wide: at 1280, a TextScale of 0.5 becomes 1. An item
    // left at the default of 0 gets a text of scale 0.
    f32 s = static_cast<f32>(owner->VpW) / 640.0f * TextScale * Page->AppearScale;
    if (TextInWindow) {
        TEXTWINDOW w;
        w.X1 = PixX1, w.Y1 = PixY1, w.X2 = PixX2, w.Y2 = PixY2;
        w.Depth = OVERLAY_DEPTH;
        w.Id = Text ? -1 : TextId;
        w.Text = text;
        w.Scale = s;
        w.TopColor = w.BottomColor = colour;
        w.SmallFont = SmallFont;
        w.HAlign = HAlign;
        w.VCenter = VCenter;
        w.ScrollPos = 0.0f;
        w.ContinuousScroll = 1;
        w.ColorTags = 1;
        w.FixedLineHeight = 1;
        w.Shadow = Shadow;
        w.ShadowColor = COLOR_BLACK;
        owner->DrawTextInWindow(vp, w);
        w.ReleaseBuffers();
        return;
    }
    const Fonts_Z* font = BaseInGameDatas_G::FontOf(SmallFont ? BaseInGameDatas_G::SmallFontID : BaseInGameDatas_G::BigFontID);
    if (!font) return;
    f32 width = static_cast<f32>(font->GetSizeStr(text)) * s;
    const f32 room = PixX2 - PixX1;
    // A line too wide for the item is shrunk as a whole, not cut: width 200 in a room of 150
    // multiplies s by 0.75. This must precede the placement below, which uses both s and width.
    if (width > room && width > 0.0f) {
        s *= room / width;
        width = room;
    }
    const f32 x = HAlign == 1 ? (PixX1 + PixX2 - width) / 2.0f : HAlign == 2 ? PixX2 - width : PixX1;
    s32 top = 0, bottom = 0, top2 = 0;
    // With FixedLineHeight a constant sample is measured, so the line's height does not depend on
    // which letters the text holds.
    font->GetSizeYStr(FixedLineHeight ? "0A" : text, top, bottom, top2);
    // Puts the middle of the measured extent on the middle of the rectangle: for corners 100 and
    // 140, top -20, bottom 4 and s = 1, y is 120 + 8 = 128.
    const f32 y = (PixY1 + PixY2) / 2.0f - s * static_cast<f32>(top + bottom) / 2.0f;
    FontParam_Z p;
    p.Text = text;
    p.X = x, p.Y = y;
    p.TopColor = p.BottomColor = colour;
    p.Scale = s;
    p.Depth = OVERLAY_DEPTH;
    p.Outline = Shadow;
    p.OutlineOffset = 2.0f * static_cast<f32>(owner->VpW) / 640.0f;
    p.OutlineColor = COLOR_BLACK;
    font->DrawString(p);
}
