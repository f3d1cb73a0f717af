// SceneTextFont_G: measuring and walking the glyphs of the system font or of the built-in font.
#include "Game/Services/SceneTextFont_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

// Measures a string and walks its glyphs over one of two fonts with different glyph tables. Choose
// takes the font it is given, then the built-in font of a GCRenderer_Z main renderer, else a value
// with no font, whose widths are 0 and whose walks end at once. Next keeps no state of its own:
// the byte position and the pen live with the caller, start at 0 and must come back unchanged for
// the following glyph.
SceneTextFont_G SceneTextFont_G::Choose(const Fonts_Z* font) {
    if (font) return SceneTextFont_G(font);
    if (const GCRenderer_Z* gc = dynamic_cast<const GCRenderer_Z*>(gGlobals.MainRdr)) return SceneTextFont_G(&gc->Font);
    return SceneTextFont_G();
}

s32 SceneTextFont_G::Width(const char* s) const {
    if (!s) return 0;
    if (Font) return Font->GetSizeStr(s);
    if (!BuiltIn) return 0;
    // Summed as a float and cut to an integer once, so fractions add up: two glyphs of 7.5 give
    // 15, not 14.
    f32 w = 0.0f;
    for (const u8* p = reinterpret_cast<const u8*>(s); *p; ++p) w += BuiltIn->Glyphs[*p].Width;
    return static_cast<s32>(w);
}

void SceneTextFont_G::Extent(const char* s, s32& top, s32& bottom) const {
    // Starting values for a minimum and a maximum; left untouched they make bottom - top negative,
    // which callers can test as "nothing to show".
    top = 1024;
    bottom = -1;
    if (!s) return;
    if (Font) {
        s32 top2 = 0;
        Font->GetSizeYStr(s, top, bottom, top2);
        return;
    }
    if (!BuiltIn) return;
    // The built-in glyphs hang from the pen line.
    for (const u8* p = reinterpret_cast<const u8*>(s); *p; ++p) {
        const FontString_Z::Glyph& g = BuiltIn->Glyphs[*p];
        if (!g.Defined) continue;
        top = 0;
        if (static_cast<s32>(g.Height) > bottom) bottom = static_cast<s32>(g.Height);
    }
}

bool SceneTextFont_G::Next(const char* s, s32& at, f32& pen, SceneGlyph_G& out) const {
    if (BuiltIn) {
        for (const u8* p = reinterpret_cast<const u8*>(s) + at; *p; ++p, ++at) {
            const FontString_Z::Glyph& g = BuiltIn->Glyphs[*p];
            const f32 x = pen;
            // The pen moves before the skip below, so spaces and undefined glyphs still take their
            // width and the walk agrees with Width.
            pen += g.Width;
            if (*p == ' ' || !g.Defined) continue;
            out.Material = static_cast<Material_Z*>(BuiltIn->Material);
            out.X0 = x, out.X1 = pen, out.Y0 = 0.0f, out.Y1 = g.Height;
            out.U0 = g.U0, out.V0 = g.V0, out.U1 = g.U1, out.V1 = g.V1;
            // The return bypasses the loop's own increment; without this step the next call would
            // yield the same glyph again.
            ++at;
            return true;
        }
        return false;
    }
    if (!Font) return false;
    for (FontToken_Z t = FontNextToken(s + at); t.kind != FontToken_Z::End; t = FontNextToken(s + at)) {
        // Advanced before any continue, or a token that draws nothing would be read forever.
        at += static_cast<s32>(t.length);
        if (t.kind != FontToken_Z::Char) continue;
        const FontGlyph_Z* g = Font->FindGlyph(t.code == FONT_CODE_SQUARE ? FONT_CODE_SPACE : t.code);
        if (!g) continue;
        const f32 x = pen;
        pen += g->X1 - g->X0;
        Material_Z* m = g->Page >= 0 && g->Page < Font->GetNbPages() ? static_cast<Material_Z*>(Font->GetPage(g->Page)) : nullptr;
        const Bitmap_Z* b = m ? static_cast<const Bitmap_Z*>(m->Bitmaps[0]) : nullptr;
        // A missing or zero-sized bitmap gives a scale of 0 instead of a division by zero; the
        // material then becomes null, while the box and the pen stay valid.
        const f32 iw = b && b->Width > 0 ? 1.0f / static_cast<f32>(b->Width) : 0.0f;
        const f32 ih = b && b->Height > 0 ? 1.0f / static_cast<f32>(b->Height) : 0.0f;
        out.Material = iw > 0.0f && ih > 0.0f ? m : nullptr;
        out.X0 = x, out.X1 = pen;
        out.Y0 = g->YOffset, out.Y1 = g->YOffset + (g->Y1 - g->Y0);
        // Texels to texture units, both edges shifted by a quarter texel so the width is kept: X0
        // 16 and X1 24 on a page 256 wide give 16.25/256 and 24.25/256.
        out.U0 = (g->X0 + 0.25f) * iw, out.U1 = (g->X1 + 0.25f) * iw;
        out.V0 = (g->Y0 + 0.25f) * ih, out.V1 = (g->Y1 + 0.25f) * ih;
        return true;
    }
    return false;
}
