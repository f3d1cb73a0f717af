// A button's looks: the display state its flags choose, the state's entries of its styles, the
// selection pulse and the cyclic animations, and the easing of the current looks towards them.
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
// The selected look pulses between these factors of its colour; the box between 1.2 and 1.
constexpr f32 kPulseTextHigh = 1.1f;
constexpr f32 kPulseTextLow = 0.9f;
constexpr f32 kPulseBoxLow = 1.2f;
// The cyclic-animation entry of each display state number (entries are in style index order).
constexpr s32 kCyclicEntryOfDisplayState[NB_BUTTON_STATES] = {0, 1, 3, 2, 4, 5};

// Only the upper end is limited, since the pulse factors can lift a channel above 1; nothing here
// raises a negative value.
f32 LooksClampColor(f32 v) { return v > 1.0f ? 1.0f : v; }

void LooksScaleRgb(Color& c, f32 k) {
    c.r *= k;
    c.g *= k;
    c.b *= k;
}
}  // namespace

// The tests run in order of rank: pushed beats selected, and both beat the availability flags, so
// a selected button that is not available still shows the selected look. The index addresses the
// States arrays of the styles, while the number is what DisplayState stores; using one for the
// other would mix up the two pushed states.
void Button_G::ChooseState(s32& index, s32& number) const {
    if (Pushed && Selected) index = BUTTON_STATE_PUSHED_SELECTED, number = BUTTON_DISPLAY_PUSHED_SELECTED;
    else if (Pushed) index = BUTTON_STATE_PUSHED, number = BUTTON_DISPLAY_PUSHED;
    else if (Selected) index = BUTTON_STATE_SELECTED, number = BUTTON_DISPLAY_SELECTED;
    else if (!Available) index = BUTTON_STATE_NOT_AVAILABLE, number = BUTTON_DISPLAY_NOT_AVAILABLE;
    else if (!Owned) index = BUTTON_STATE_NOT_OWNED, number = BUTTON_DISPLAY_NOT_OWNED;
    else index = BUTTON_STATE_NORMAL, number = BUTTON_DISPLAY_NORMAL;
}

// Works in three steps: defaults that stand for a missing style, the entries of the chosen state
// laid over them, then the pulse. The results are targets: UpdateDrawedButton eases the current
// looks towards them, while BeforeDialog writes them straight into the current looks.
void Button_G::GetStateColor(FontStyle& text, BoxStyle& box, MenuBitmapColor& bitmapColor, MenuBitmap& bitmap,
                             SurroundingBitmap& surrounding) {
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    styleText* textStyle = menus ? menus->GetStyleTextId(TextStyleId) : nullptr;
    styleBox* boxStyle = menus ? menus->GetStyleBoxId(BoxStyleId) : nullptr;
    styleBitmap* bitmapStyle = menus ? menus->GetStyleBitmapId(BitmapStyleId) : nullptr;
    styleBitmapColor* colorStyle = menus ? menus->GetStyleBitmapColorId(BitmapColorStyleId) : nullptr;
    SurroundingBitmapsStyle* sideStyle = menus ? menus->GetSurroundingBitmapsStyleId(SurroundingStyleId) : nullptr;
    CyclicAnimationStyle* cyclicStyle = menus ? menus->GetCyclicAnimStyleId(CyclicStyleId) : nullptr;

    // The looks of a missing style.
    text = FontStyle();
    // A size of -1 marks the absence of a text style. UpdateDrawedButton compares with exactly
    // this value, so both places must change together.
    text.Size = -1.0f;
    box = BoxStyle();
    box.Kind = 0;
    bitmap = MenuBitmap();
    bitmapColor = MenuBitmapColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    surrounding = SurroundingBitmap();

    s32 index, number;
    ChooseState(index, number);
    // The previous state is replaced only on a real change, so it keeps the last different state
    // however many frames pass.
    if (number != DisplayState) {
        PreviousDisplayState = DisplayState;
        DisplayState = number;
    }

    if (textStyle) text = textStyle->States[index];
    if (boxStyle) box = boxStyle->States[index];
    // The button's own picture is chosen by the name of the whole set, not of the state. Once that
    // name is set, a state without a picture shows none, even if the shared style has one.
    if (SpecificBitmap.Name.GetID() != 0) bitmap = SpecificBitmap.States[index];
    else if (bitmapStyle) bitmap = bitmapStyle->States[index];
    if (colorStyle) bitmapColor = colorStyle->States[index];
    if (sideStyle) surrounding = sideStyle->States[index];

    if (!Pulse) return;
    // Maps the cosine from -1..1 to 0..1. SetSelected restarts StateTime at zero, so a newly
    // selected button begins at c = 1.
    const f32 c = (1.0f + O_Cos(StateTime * PulseSpeed)) * 0.5f;
    // A cyclic style takes the place of the built-in selection pulse. An unselected button without
    // one also goes to the other branch, where AnimateCyclic returns at once.
    if (Selected && !cyclicStyle) {
        if (textStyle) {
            // Both ends are copies of the selected entry, so the shared style stays unchanged and
            // the size comes out constant. A channel of 0.8 swings between 0.88 and 0.72.
            FontStyle a = textStyle->States[BUTTON_STATE_SELECTED];
            FontStyle b = a;
            LooksScaleRgb(a.TextColor, kPulseTextHigh);
            LooksScaleRgb(b.TextColor, kPulseTextLow);
            AnimateTextCyclic(c, a, b, text);
        }
        if (boxStyle) AnimateBoxCyclic(c, box);
    } else {
        AnimateCyclic(c, text, box, bitmap, bitmapColor);
    }
}

void Button_G::AnimateCyclic(f32 c, FontStyle& text, BoxStyle& box, MenuBitmap& bitmap, MenuBitmapColor& bitmapColor) {
    (void)box;
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    CyclicAnimationStyle* style = menus ? menus->GetCyclicAnimStyleId(CyclicStyleId) : nullptr;
    // The range check protects the lookup in the entry table, which has one slot per display
    // state.
    if (!style || DisplayState < 0 || DisplayState >= NB_BUTTON_STATES) return;
    const CyclicAnimation& entry = style->States[kCyclicEntryOfDisplayState[DisplayState]];
    // A state with no animation defined keeps the plain look taken from its styles.
    if (!entry.Defined) return;
    AnimateTextCyclic(c, entry.From, entry.To, text);
    AnimateBitmapCyclic(c, bitmap, bitmapColor);
}

// Blends from b at c = 0 to a at c = 1. Red, green and blue are limited to 1 after the blend, so a
// white text under the 1.1 to 0.9 pulse stays at full white while c is 0.5 or more. Alpha is not
// limited.
void Button_G::AnimateTextCyclic(f32 c, const FontStyle& a, const FontStyle& b, FontStyle& text) {
    const Color& ca = a.TextColor;
    const Color& cb = b.TextColor;
    text.TextColor = Color(LooksClampColor(cb.r + (ca.r - cb.r) * c), LooksClampColor(cb.g + (ca.g - cb.g) * c),
                           LooksClampColor(cb.b + (ca.b - cb.b) * c), cb.a + (ca.a - cb.a) * c);
    text.Size = c * a.Size + (1.0f - c) * b.Size;
    if (a.HasSecondColor && b.HasSecondColor) {
        const Color& sa = a.SecondColor;
        const Color& sb = b.SecondColor;
        text.HasSecondColor = 1;
        text.SecondColor =
            Color(LooksClampColor(sb.r + (sa.r - sb.r) * c), LooksClampColor(sb.g + (sa.g - sb.g) * c),
                  LooksClampColor(sb.b + (sa.b - sb.b) * c), sb.a + (sa.a - sb.a) * c);
    } else if (b.HasSecondColor) {
        // With a second colour at one end only, there is nothing to blend with, so its alpha fades
        // instead. For b alone, alpha 0.8 at c = 0.25 gives 0.6; for a alone it would give 0.2.
        // With neither, the text keeps its second colour.
        text.HasSecondColor = 1;
        text.SecondColor = b.SecondColor;
        text.SecondColor.a = b.SecondColor.a * (1.0f - c);
    } else if (a.HasSecondColor) {
        text.HasSecondColor = 1;
        text.SecondColor = a.SecondColor;
        text.SecondColor.a = a.SecondColor.a * c;
    }
}

void Button_G::AnimateBoxCyclic(f32 c, BoxStyle& box) {
    // The box runs against the text: c = 1 gives factor 1, c = 0.5 gives 1.1 and c = 0 gives 1.2,
    // so it is brightest when the text is dimmest.
    const f32 k = kPulseBoxLow + (1.0f - kPulseBoxLow) * c;
    box.BoxColor.r = LooksClampColor(box.BoxColor.r * k);
    box.BoxColor.g = LooksClampColor(box.BoxColor.g * k);
    box.BoxColor.b = LooksClampColor(box.BoxColor.b * k);
}

void Button_G::AnimateBitmapCyclic(f32 c, MenuBitmap& bitmap, MenuBitmapColor& color) {
    (void)bitmap;
    color.a *= c;
}

// The exponent makes the easing independent of the frame rate. With base 1.8, a step of 0.033 s
// covers about 0.444 of the remaining distance, and one of 0.066 s about 0.691, the same as two
// short steps. A dt of zero gives 0, and so does a base of 1.
f32 Button_G::EasingFactor(f32 base, f32 dt) { return 1.0f - 1.0f / powf(base, dt / BUTTON_EASING_STEP); }

void Button_G::SmoothValue(f32& v, f32 target, f32 k) {
    // Each step covers only a fraction of the gap, so without the snap the value would keep
    // creeping towards its target.
    if (std::fabs(target - v) < BUTTON_EASING_SNAP) v = target;
    else v = v + (target - v) * k;
}

void Button_G::SmoothColors(Color& c, const Color& target, f32 base, f32 dt) {
    const f32 k = EasingFactor(base, dt);
    SmoothValue(c.r, target.r, k);
    SmoothValue(c.g, target.g, k);
    SmoothValue(c.b, target.b, k);
    SmoothValue(c.a, target.a, k);
}

void Button_G::UpdateDrawedButton(f32 dt) {
    FontStyle text;
    BoxStyle box;
    MenuBitmapColor bitmapColor;
    MenuBitmap bitmap;
    SurroundingBitmap side;
    GetStateColor(text, box, bitmapColor, bitmap, side);

    // What appears fades in from nothing; what goes away fades out where it was.
    if (bitmap.Name.GetID() != 0) {
        if (CurBitmap.Name.GetID() == 0) {
            CurBitmapColor = bitmapColor;
            CurBitmapColor.a = 0.0f;
        }
        // The new picture replaces the old one at once; only its colour is eased.
        CurBitmap = bitmap;
    } else {
        // CurBitmap is left in place so the old picture is still there to draw while its alpha
        // sinks.
        bitmapColor.a = 0.0f;
    }
    if (side.Material.IsValid()) {
        if (CurSurrounding.Bitmap.GetID() == 0) {
            CurSurrounding = side;
            CurSurrounding.BitmapColor.a = 0.0f;
        } else {
            // The eased colour is saved around the copy, because taking the new entry whole would
            // make the colour jump.
            const Color eased = CurSurrounding.BitmapColor;
            CurSurrounding = side;
            CurSurrounding.BitmapColor = eased;
        }
    } else {
        side.BitmapColor.a = 0.0f;
    }
    if (box.Kind != 0) {
        if (CurBox.Kind == 0) {
            CurBox = box;
            CurBox.BoxColor.a = 0.0f;
        } else {
            // Only the kind switches here; the colour moves in the easing below.
            CurBox.Kind = box.Kind;
        }
    } else {
        box.BoxColor.a = 0.0f;
    }
    if (text.Size == -1.0f) {
        text.TextColor.a = 0.0f;
    } else if (CurText.Size == -1.0f) {
        CurText = text;
        CurText.TextColor.a = 0.0f;
    }

    // Flags have no halfway value, so they switch at once.
    CurText.ForceMin = text.ForceMin;
    CurText.ForceMaj = text.ForceMaj;
    CurText.HasSecondColor = text.HasSecondColor;
    CurText.SmallFont = text.SmallFont;
    CurSurrounding.Width = side.Width;
    CurSurrounding.Height = side.Height;
    CurSurrounding.Distance = side.Distance;

    const f32 k = EasingFactor(EasingBase, dt);
    SmoothValue(CurText.X, text.X, k);
    SmoothValue(CurText.Y, text.Y, k);
    SmoothValue(CurText.W, text.W, k);
    SmoothValue(CurText.H, text.H, k);
    SmoothColors(CurBox.BoxColor, box.BoxColor, EasingBase, dt);
    SmoothColors(CurText.TextColor, text.TextColor, EasingBase, dt);
    SmoothColors(CurText.SecondColor, text.SecondColor, EasingBase, dt);
    // The -1 marker must not be eased towards: a text that loses its style fades out at its last
    // size.
    if (text.Size != -1.0f) SmoothValue(CurText.Size, text.Size, k);
    SmoothColors(CurBitmapColor, bitmapColor, EasingBase, dt);
    SmoothColors(CurSurrounding.BitmapColor, side.BitmapColor, EasingBase, dt);
}
