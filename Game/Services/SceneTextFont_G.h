// SceneTextFont_G: the font the scene texts are measured and drawn with: a font of the system data
// (Fonts_Z) or, when the system data has none, the renderer's built-in font (8 x 8 glyphs, one per
// byte). It measures a one-line string as the fonts do (width, top and bottom about the pen line)
// and walks its glyphs with their material, their box about the pen and their texture corners.
// Plain value over fonts it does not own; main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Fonts_Z;
class FontString_Z;
class Material_Z;

// One glyph of a walk: the page material (null when the font has none to show), the box about the
// pen in font pixels (x right from the pen, y down from the pen line) and the texture corners.
struct SceneGlyph_G {
    Material_Z* Material = nullptr;
    f32 X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
    f32 U0 = 0, V0 = 0, U1 = 0, V1 = 0;
};

class SceneTextFont_G {
public:
    SceneTextFont_G() = default;
    explicit SceneTextFont_G(const Fonts_Z* font) : Font(font) {}
    explicit SceneTextFont_G(const FontString_Z* builtIn) : BuiltIn(builtIn) {}
    // The system font when there is one, else the main renderer's built-in font (none without it).
    static SceneTextFont_G Choose(const Fonts_Z* font);

    bool IsValid() const { return Font || BuiltIn; }
    // Width at scale 1 in font pixels; 0 for an empty string.
    s32 Width(const char* s) const;
    // The highest glyph top and the lowest glyph bottom about the pen line; 1024 and -1 when no
    // character has a glyph.
    void Extent(const char* s, s32& top, s32& bottom) const;
    // Calls fn(glyph) for each drawn glyph of the string, left to right.
    template <class Fn> void ForEachGlyph(const char* s, Fn&& fn) const {
        SceneGlyph_G g;
        f32 pen = 0.0f;
        for (s32 at = 0; s && Next(s, at, pen, g);) fn(static_cast<const SceneGlyph_G&>(g));
    }

private:
    // The next glyph from byte at of s, the pen moved past it; false at the end.
    bool Next(const char* s, s32& at, f32& pen, SceneGlyph_G& out) const;

    const Fonts_Z* Font = nullptr;
    const FontString_Z* BuiltIn = nullptr;
};
