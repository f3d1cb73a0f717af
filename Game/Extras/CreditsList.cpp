// CreditsList: the credit lines read once from the text tables, and the draws of one frame of the
// scroll (only the lines whose place lies in the visible band).
#include <cmath>
#include <cstring>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Game/Extras/Dialog_CREDITS.h"

namespace {
// Reads the credits from the text tables into Lines and draws the part of the scroll that shows at
// a given time. Build must run first; it sorts the lines into kinds and starts the materials of
// the bitmap ones. Frame then works from the time alone: VisibleRange narrows the lines, IsVisible
// tests them one by one, and DrawLine sends the survivors to the sink. Build takes its text and
// material sources as functions, so others can stand in for the system's tables.
const char* CreditsTableText(int id) { return TT(id); }

MaterialAnim_ZHdl CreditsSystemMaterial(const char* name) {
    return gGlobals.SystemDatas ? gGlobals.SystemDatas->GetMaterialByName(Name_Z(name)) : MaterialAnim_ZHdl();
}
}  // namespace

u8 CreditsList::KindOf(const char* text) {
    if (!text) return CREDIT_TEXT;
    if (std::strcmp(text, CREDITS_EMPTY_TEXT) == 0) return CREDIT_EMPTY;
    if (std::strncmp(text, CREDITS_BITMAP_PREFIX, std::strlen(CREDITS_BITMAP_PREFIX)) == 0) return CREDIT_BITMAP;
    return CREDIT_TEXT;
}

void CreditsList::Build() { Build(&CreditsTableText, &CreditsSystemMaterial); }

void CreditsList::Build(TextFn text, MaterialFn material) {
    Lines.Empty();
    if (!text) return;
    for (s32 id = CREDITS_FIRST_TEXT; id <= CREDITS_LAST_TEXT; ++id) {
        const char* t = text(id);
        // A missing text becomes an empty string, because the comparison with the end marker and
        // KindOf's result both need a real one.
        if (!t) t = "";
        if (std::strcmp(t, CREDITS_END_TEXT) == 0) break;
        CreditLine line;
        line.Text = t;
        line.Kind = KindOf(t);
        // Without a material source the handle stays empty, and DrawLine then skips the picture
        // while the line still takes up its step.
        if (line.Kind == CREDIT_BITMAP && material) {
            line.Material = material(t);
            if (MaterialAnim_Z* anim = line.Material) {
                anim->Reset();
                anim->DoStart();
            }
        }
        if (Lines.Add(line) < 0) break;  // the heap refused: the credits end there
    }
}

// Fades a line over one step at either edge of the band. With h at 480 and a step of 30, y = 33
// near the top and y = 369 near the bottom both give 0.5. The dialog's opacity is applied squared.
f32 CreditsList::LineOpacity(f32 y, f32 h, f32 dialogOpacity) {
    f32 a = 1.0f;
    if (y < 0.1f * h) a = 1.0f + (y - 0.1f * h) / CREDITS_LINE_STEP;
    if (y > 0.8f * h - CREDITS_LINE_STEP) a = (0.8f * h - y) / CREDITS_LINE_STEP;
    if (a < 0.0f) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    return a * dialogOpacity * dialogOpacity;
}

void CreditsList::VisibleRange(f32 h, f32 t, s32 count, s32& first, s32& last) {
    // From 0.1 h - 30 <= 0.8 h + 30 k - 50 t <= 0.8 h, one line of margin on each side for the
    // rounding; each line is tested again before it is drawn.
    const f32 lo = (CREDITS_SPEED * t - 0.7f * h - CREDITS_LINE_STEP) / CREDITS_LINE_STEP;
    const f32 hi = CREDITS_SPEED * t / CREDITS_LINE_STEP;
    // Comparing with count before the cast keeps a large time from overflowing s32. With h = 480,
    // t = 10 and 100 lines, lo is 4.47 and hi 16.67, giving 3 to 17, of which 5 to 16 really show.
    first = lo < 1.0f ? 0 : lo > static_cast<f32>(count) ? count : static_cast<s32>(std::floor(lo)) - 1;
    last = hi < 0.0f ? -1 : hi >= static_cast<f32>(count) ? count - 1 : static_cast<s32>(std::floor(hi)) + 1;
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
}

void CreditsList::DrawLine(s32 k, const CreditLine& line, f32 y, f32 w, f32 h, f32 dialogOpacity, CreditsSink& sink) {
    const f32 a = LineOpacity(y, h, dialogOpacity);
    switch (line.Kind) {
    case CREDIT_EMPTY: return;
    case CREDIT_BITMAP:
        if (line.Material.GetPtr())
            sink.Icon(k, line.Material, 0.45f * w - 2.0f, y + 2.0f, 0.55f * w - 2.0f, y + 2.0f + 0.1f * w,
                      Color(1.0f, 1.0f, 1.0f, a));
        return;
    default:
        // The black copy goes first, 2 units right of and below the grey one, and serves as its
        // shadow.
        sink.Text(k, line.Text, 0.1f * w - 2.0f, y + 2.0f, 0.9f * w - 2.0f, y + 42.0f, Color(0.0f, 0.0f, 0.0f, a));
        sink.Text(k, line.Text, 0.1f * w - 4.0f, y, 0.9f * w - 4.0f, y + 40.0f, Color(0.5f, 0.5f, 0.5f, a));
        return;
    }
}

void CreditsList::Frame(f32 w, f32 h, f32 t, f32 dialogOpacity, CreditsSink& sink) const {
    s32 first, last;
    VisibleRange(h, t, Lines.GetSize(), first, last);
    for (s32 k = first; k <= last; ++k) {
        const f32 y = LineY(k, h, t);
        if (IsVisible(y, h)) DrawLine(k, Lines[k], y, w, h, dialogOpacity, sink);
    }
}
