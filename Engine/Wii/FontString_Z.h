// FontString_Z: the console renderer's built-in debug font: its material and a glyph record for
// each of the 256 character codes (texture corners, size in pixels, whether the code has a glyph).
// The renderer's debug text reads the records by the unsigned value of each byte.
// (Least form: the records start undefined and Init builds no texture yet; the font's own
// subsystem builds the 8 x 8 glyph texture and its material.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Types_Z.h"

class FontString_Z {
public:
    static constexpr s32 NbGlyphs = 256;

    struct Glyph {
        f32 U0, V0, U1, V1;
        f32 Width, Height;
        u8 Defined;
    };

    // Builds the font once; nothing when the material already resolves.
    void Init();
    // Keeps the font's material through a collection.
    void MarkHandles();

    Material_ZHdl Material;
    Glyph Glyphs[NbGlyphs] = {};
};
