// Fonts_Z: drawing one line of text as a row of textured 2D quads through the renderer.
#include "Engine/Includes/Vec2f.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// The bitmap of the page's material (texture slot 0), or null.
const Bitmap_Z* PageBitmap(Material_Z* m) { return m ? static_cast<Bitmap_Z*>(m->Bitmaps[0]) : nullptr; }

// Icon glyphs are the control bytes 1 to 19.
bool IsIconByte(u8 b) { return b >= 1 && b <= 19; }

// Alpha counts too: opaque black is not dark here, only a colour with all four components near
// zero.
bool IsDark(const Color& c) { return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f && c.a < 0.01f; }

}  // namespace

// Fills a parameter block for the full version, with no outline and with negative clip limits,
// which switch clipping off.
void Fonts_Z::DrawString(const char* text, s32 x, s32 y, const Color& top, const Color& bottom, f32 scale,
                         f32 depth) const {
    FontParam_Z p;
    p.Text = text;
    p.Outline = 0;
    p.OutlineOffset = 1.0f;
    p.OutlineColor = COLOR_BLACK;
    p.ClipTop = -1.0f;
    p.ClipBottom = -1.0f;
    p.X = static_cast<f32>(x);
    p.Y = static_cast<f32>(y);
    p.TopColor = top;
    p.BottomColor = bottom;
    p.Scale = scale;
    p.SizeFactor = 1.0f;
    p.Depth = depth;
    DrawString(p);
}

// Writes back into p: PenX ends after the last glyph, and SizeFactor keeps the last size markup,
// so a later call with the same block starts at that size.
void Fonts_Z::DrawString(FontParam_Z& p) const {
    p.PenX = p.X;
    p.PenY = p.Y;
    Renderer_Z* r = gGlobals.MainRdr;
    Color outline = p.OutlineColor;
    const f32 o = p.OutlineOffset;
    const Vec2f offsets[4] = {Vec2f(-o, 0.0f), Vec2f(0.0f, -o), Vec2f(o, 0.0f), Vec2f(0.0f, o)};
    if (p.Outline) {
        // The product is squared: text alpha 1 and outline alpha 0.5 give 0.5, then 0.25 for each
        // of the four copies.
        const f32 a = p.TopColor.a * p.OutlineColor.a;
        outline.a = a * a;
    }
    // No loaded glyph has page -1, so the first glyph found always selects its material; after
    // that it changes only with the page.
    s32 page = -1;
    // A page whose bitmap has no size (or no bitmap) draws none of its glyphs.
    bool pageDrawable = false;
    f32 invW = 1.0f, invH = 1.0f;
    const bool clip = p.ClipTop >= 0.0f && p.ClipBottom >= 0.0f;
    const char* s = p.Text;
    if (!s) return;
    for (FontToken_Z t = FontNextToken(s); t.kind != FontToken_Z::End; s += t.length, t = FontNextToken(s)) {
        if (t.kind == FontToken_Z::Skip) continue;
        if (t.kind == FontToken_Z::Size) {
            // The digits start at the third byte of the five-byte markup; "150" makes the
            // following glyphs 1.5 times as large.
            p.SizeFactor = FontSizeMarkup(s + 2, p.SizeFactor);
            continue;
        }
        const u8 lead = static_cast<u8>(s[0]);
        const u32 code = t.code == FONT_CODE_SQUARE ? FONT_CODE_SPACE : t.code;
        const FontGlyph_Z* g = FindGlyph(code);
        // A character without a glyph draws nothing and does not move the pen.
        if (!g) continue;
        if (g->Page != page) {
            page = g->Page;
            Material_Z* m = (page >= 0 && page < Pages.GetSize()) ? static_cast<Material_Z*>(Pages[page]) : nullptr;
            const Bitmap_Z* b = PageBitmap(m);
            pageDrawable = b && b->Width > 0 && b->Height > 0;
            if (pageDrawable) {
                if (r) r->SetActiveMaterial(m);
                invW = 1.0f / static_cast<f32>(b->Width);
                invH = 1.0f / static_cast<f32>(b->Height);
            }
        }
        const f32 sc = p.SizeFactor * p.Scale;
        const f32 advance = (g->X1 - g->X0) * sc;
        // Only the drawing is skipped for a page that cannot be drawn; the pen still advances
        // below, so the rest of the line keeps its place.
        if (pageDrawable && r) {
            f32 top = p.PenY + g->YOffset * sc;
            f32 bottom = top + (g->Y1 - g->Y0) * sc;
            const f32 left = p.PenX, right = p.PenX + advance;
            // Both edges shift by the same quarter texel, so the sampled width stays X1 - X0. On a
            // 256-wide bitmap, X0 = 10 gives 10.25 / 256.
            const f32 uL = (g->X0 + 0.25f) * invW, uR = (g->X1 + 0.25f) * invW;
            f32 vT = (g->Y0 + 0.25f) * invH, vB = (g->Y1 + 0.25f) * invH;
            bool visible = true;
            if (clip) {
                if (top > p.ClipBottom || bottom < p.ClipTop) {
                    visible = false;
                } else {
                    if (top < p.ClipTop && bottom > top) {
                        // Trims the texture with the quad, so the glyph is cut and not squashed:
                        // top 90, bottom 110 and a limit of 95 drop the first 5/20 of the v range.
                        vT += (p.ClipTop - top) / (bottom - top) * (vB - vT);
                        top = p.ClipTop;
                    }
                    if (bottom > p.ClipBottom && bottom > top) {
                        // Works from the top and vT already trimmed above, so the order matters.
                        // Going on from 95 to 110 with a limit of 105, 10/15 of the remaining
                        // range is kept.
                        vB = vT + (p.ClipBottom - top) / (bottom - top) * (vB - vT);
                        bottom = p.ClipBottom;
                    }
                }
            }
            if (visible) {
                const Vec2f uv0(uL, vT), uv1(uR, vB);
                // The four shifted copies go first, so the glyph itself is drawn over them.
                if (p.Outline)
                    for (const Vec2f& d : offsets)
                        r->Draw2DQuad(Vec2f(left, top) + d, Vec2f(right, bottom) + d, uv0, uv1, outline, outline, p.Depth);
                // Icons take a neutral grey in place of the text colour and keep only its alpha. A
                // bottom colour of all zeros sends them through the normal branch, where they fade
                // with the text's own colours.
                if (IsIconByte(lead) && !IsDark(p.BottomColor)) {
                    const Color greyTop(0.5f, 0.5f, 0.5f, p.TopColor.a), greyBottom(0.5f, 0.5f, 0.5f, p.BottomColor.a);
                    r->Draw2DQuad(Vec2f(left, top), Vec2f(right, bottom), uv0, uv1, greyTop, greyBottom, p.Depth);
                } else {
                    r->Draw2DQuad(Vec2f(left, top), Vec2f(right, bottom), uv0, uv1, p.TopColor, p.BottomColor, p.Depth);
                }
            }
        }
        // Also done for glyphs outside the clip band, so clipping never shifts the others.
        p.PenX += advance;
    }
}
