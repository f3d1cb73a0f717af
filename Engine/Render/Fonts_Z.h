// Fonts_Z: a bitmap font resource: glyphs cut out of one or more texture pages, each page a
// material. Fonts are read from packed resource files and made usable by registering them in the
// system data's font list ("LoadFOnt"); code then names a font by its index in that list.
//
// Text is UTF-8. A character's code is the bytes of its sequence packed big-endian into a u32 (C3 A9
// has the code 0xC3A9). Markup inside strings, neither measured nor drawn:
//   "^" and the 3 bytes after it: a control sequence;
//   "§" (0xC2A7) and the 3 bytes after it: a size change, a decimal percentage (drawing only);
//   "|" and "~": skipped, one byte.
// Every walk over a text stops at its terminating zero: a sequence (markup or UTF-8) cut by the
// terminator ends the text there and is neither measured nor drawn.
//
// Load format of the data block (big-endian): u32 n, n glyph records of 28 bytes (code u32, page
// s32, yOffset, x0, y0, x1, y1 f32), u32 m, m resource links to the page materials. Counts past the
// block and page indices outside 0..m-1 fail the cursor, so the font is not loaded.
//
// Drawing goes through gGlobals.MainRdr's 2D quads (Draw2DQuad) with the page's material active.
// Main thread only.
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"
#include "Engine/Includes/Types_Z.h"

DECLARE_HDL_Z(Fonts_Z, ResourceObject_ZHdl);

// Character codes of the markup and of the characters drawing treats specially.
constexpr u32 FONT_CODE_CONTROL = 0x5E;    // "^"
constexpr u32 FONT_CODE_SIZE = 0xC2A7;     // "§"
constexpr u32 FONT_CODE_BAR = 0x7C;        // "|"
constexpr u32 FONT_CODE_TILDE = 0x7E;      // "~"
constexpr u32 FONT_CODE_SQUARE = 0xC2B2;   // "²", drawn as a space
constexpr u32 FONT_CODE_SPACE = 0x20;

// Bytes of one stored glyph record.
constexpr u32 FONT_GLYPH_RECORD = 28;
// Slots of the glyph table at each load.
constexpr s32 FONT_GLYPH_SLOTS = 32;

// Length of the UTF-8 sequence from its lead byte: 1 below 0x80, 2 for 110xxxxx, 3 for 1110xxxx,
// 4 for 11110xxx, 1 for anything else (a stray continuation byte or an invalid lead).
s32 GetUTF8CharBytes(const char* s);
// The character code of the sequence at s; an invalid lead (10xxxxxx or 11111xxx) gives 1. A
// sequence cut by the terminator gives 0, as the terminator itself does.
u32 GetUTF8CharCode(const char* s);

// One step of a text walk (FontNextToken).
struct FontToken_Z {
    enum Kind : u8 { End, Skip, Size, Char };
    Kind kind = End;
    // Bytes to advance (0 at the end).
    u32 length = 0;
    // The character code (Char), or the markup's code.
    u32 code = 0;
};
// The step at s, bounded by the terminator: End at the terminator or when the sequence at s (a
// markup with its 3 bytes, or a UTF-8 sequence) is cut by it; Skip for "^", "|" and "~"; Size for
// "§" (its 3 digit bytes follow the 2 bytes of the code); Char otherwise.
FontToken_Z FontNextToken(const char* s);
// The size factor of the "§" markup at s: its next 3 bytes (stopping at the terminator) read as a
// decimal number, / 100; `current` when they do not start with a digit.
f32 FontSizeMarkup(const char* s, f32 current);

// One glyph: its page, the offset of its top below the pen line and its rectangle in the page, in
// texture pixels. The advance is x1 - x0 and the height y1 - y0.
struct FontGlyph_Z {
    s32 Page;
    f32 YOffset;
    f32 X0, Y0, X1, Y1;
};

// An entry of the glyph table: the character code is the key; the page word doubles as the
// table's marker word of free slots.
struct FontGlyphHash_Z {
    u32 Code;
    FontGlyph_Z Glyph;

    u32 GetHashKey() const { return Code; }
    u32 GetHashMarker() const { return static_cast<u32>(Glyph.Page); }
    void SetHashMarker(u32 m) { Glyph.Page = static_cast<s32>(m); }
    FontGlyphHash_Z& operator=(const FontGlyphHash_Z&) = default;
};

// What GetCharDesc answers: the page's material and the glyph's geometry.
struct CharDesc_Z {
    Material_ZHdl Material;
    f32 YOffset;
    f32 X0, Y0, X1, Y1;
};

// One line of text to draw (DrawString). Pen x and y are set from x, y and advanced by the call;
// the size factor is changed by the "§" markup and stays changed after the call.
struct FontParam_Z {
    const char* Text = nullptr;
    u8 Outline = 0;
    f32 OutlineOffset = 1.0f;
    Color OutlineColor = COLOR_BLACK;
    // The vertical clipping band in screen pixels; a negative value disables clipping.
    f32 ClipTop = -1.0f;
    f32 ClipBottom = -1.0f;
    f32 X = 0.0f, Y = 0.0f;
    Color TopColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Color BottomColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    f32 Scale = 1.0f;
    f32 SizeFactor = 1.0f;
    f32 Depth = 0.0f;
    f32 PenX = 0.0f, PenY = 0.0f;
};

// The record of the clipped drawing entry point; its callers (text windows, game texts) fill it,
// the entry point reads nothing of it.
struct FONT_INFOS {
    const char* Text = nullptr;
};

class Fonts_Z : public ResourceObject_Z {
public:
    // A new font has no page and an empty glyph table of 32 slots, as after the start of a load
    // (no table when the heap refused it: the first glyph inserted makes one).
    Fonts_Z();
    static BaseObject_Z* NewObject() { return new Fonts_Z; }
    ~Fonts_Z() override;

    // The glyphs and the page links (format above). A record that does not read whole fails the
    // cursor with a detail line; the font then holds nothing.
    void Load(ReadCursor_Z& cursor) override;
    // The link block, then every page link becomes the handle of its material.
    void EndLoad() override;
    void AfterEndLoad() override {}
    // Every page material that still exists, then the inherited marks.
    bool MarkHandles() override;

    // The glyph of the first character of s; null when the font has none.
    const FontGlyph_Z* FindGlyph(const char* s) const;
    const FontGlyph_Z* FindGlyph(u32 code) const;
    // Fills the description of the first character's glyph; false when the font has none.
    bool GetCharDesc(const char* s, CharDesc_Z& out) const;
    // Advance of the first character truncated to an integer; -1 without glyph.
    s32 GetSizeChar(const char* s) const;
    // Width of a one-line string at scale 1: each glyph's advance added and the sum truncated
    // after each addition; 0 for an empty string.
    s32 GetSizeStr(const char* s) const;
    // Vertical extent relative to the pen line: top (and top2) the highest glyph top, bottom the
    // lowest glyph bottom; 1024, -1, 1024 when no character has a glyph.
    void GetSizeYStr(const char* s, s32& top, s32& bottom, s32& top2) const;

    // Draws one line of text as textured 2D quads; afterwards pen x is the line's right end.
    void DrawString(FontParam_Z& p) const;
    // The same without outline or clipping, with size factor 1.
    void DrawString(const char* text, s32 x, s32 y, const Color& top, const Color& bottom, f32 scale, f32 depth) const;
    // The clipped entry point draws nothing.
    void DrawStringClip(FONT_INFOS&) const {}

    // The height of one text line: the tallest glyph's height in texture pixels (0 without glyph).
    f32 GetLineHeight() const { return LineHeight; }

    s32 GetNbPages() const { return Pages.GetSize(); }
    const Material_ZHdl& GetPage(s32 i) const { return Pages[i]; }
    s32 GetNbGlyphs() const { return Glyphs.GetNbEntries(); }
    s32 GetGlyphSlots() const { return Glyphs.GetCapacity(); }

private:
    // Drops every glyph and page.
    void Clear();

    DynArray_Z<Material_ZHdl, 4, 0, 1, 4> Pages;
    HashTableBase_Z<FontGlyphHash_Z> Glyphs;
    f32 LineHeight = 0.0f;
};
