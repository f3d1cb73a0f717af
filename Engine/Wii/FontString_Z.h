// FontString_Z: the console renderer's built-in 8 x 8 font, independent of the loaded fonts: its
// material ("ShadowMaterial", on the bitmap "ShadowBitmap": 128 x 128 RGB5A3, ink opaque white,
// the rest transparent, sampled without filtering and clamped) and a glyph record for each of the
// 256 character codes. Glyph i (code 32 + i, codes 32 to 254) sits in the cell at
// ((i mod 16) x 8, (i div 16) x 8); its record holds the cell's texture corners inset by 0.05 and
// 0.3 texel, its size in pixels and whether the code has a glyph (codes below 32 and 255 have none).
// The renderer's debug text reads the records by the unsigned value of each byte.
// Built once by GCRenderer_Z::Init; the renderer's MarkHandles keeps the material (and through it
// the bitmap) alive at every collection. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Platform/OS/OSFont.h"

class FontString_Z {
public:
    static constexpr s32 NbGlyphs = 256;
    // Codes with a glyph image: 32 to 254.
    static constexpr s32 FirstCode = 32;
    static constexpr s32 NbImages = 223;
    static constexpr s32 TextureSize = 128;

    struct Glyph {
        f32 U0, V0, U1, V1;
        f32 Width, Height;
        u8 Defined;
    };

    // Builds the texture, the material and the glyph records; nothing when the material already
    // resolves (a failed allocation leaves the font undefined, to be built at the next Init).
    void Init();
    // Keeps the font's material through a collection.
    void MarkHandles();

    Material_ZHdl Material;
    Glyph Glyphs[NbGlyphs] = {};

    // The glyph images: eight rows per code from 32, bit 7 the leftmost pixel (set: ink). One table
    // serves this font and the console's ROM font stand-in (Platform/OS/OSFontGlyphs.cpp).
    static_assert(NbImages == OS_FONT_GLYPH_ROWS);
    static constexpr const u8 (&GlyphRows)[NbImages][8] = OSFontGlyphRows;
};
