// The console's ROM font, as the operating-system library offers it: a font of our own built into
// the stand-in (Latin-1 codes 0x20 to 0xFF, 16 x 16 cells with an advance per glyph) in the
// console's font-sheet form: a header, a width table and one sheet in the 4-bit intensity texture
// format (GX_TF_I4). The answered encoding is the Latin one; strings are read as UTF-8 (a
// character beyond U+00FF, or a broken sequence, is the invalid character).
//
// OSInitFont writes the whole font into the caller's buffer (OS_FONT_SIZE_ANSI bytes, 32-byte
// aligned) and makes it the font OSGetFontTexture reads; the buffer stays the caller's.
#pragma once

#include <cstdint>

constexpr uint16_t OS_FONT_ENCODE_ANSI = 0;
constexpr uint16_t OS_FONT_ENCODE_SJIS = 1;
constexpr uint32_t OS_FONT_SIZE_ANSI = 0x20120;
constexpr uint32_t OS_FONT_SIZE_SJIS = 0x120F00;
constexpr int OS_FONT_GLYPH_ROWS = 223;  // codes 32 to 254

struct OSFontHeader {
    uint16_t fontType;
    uint16_t firstChar, lastChar, invalChar;
    uint16_t ascent, descent, width, leading;
    uint16_t cellWidth, cellHeight;
    uint32_t sheetSize;
    uint16_t sheetFormat;  // GX texture format of the sheets
    uint16_t sheetColumn, sheetRow;
    uint16_t sheetWidth, sheetHeight;
    uint16_t widthTable;  // offset of the width table from the header
    uint32_t sheetImage;  // offset of the first sheet from the header
    uint32_t sheetFullSize;
    uint8_t c0, c1, c2, c3;
};

uint16_t OSGetFontEncode();
// False for a null buffer.
bool OSInitFont(OSFontHeader* fontData);
// The glyph of the string's first character: its sheet image, its cell's top-left pixel on the
// sheet and its advance; answers the string after the character (the string itself at its end,
// with nothing written). Null without an initialised font.
const char* OSGetFontTexture(const char* string, void** image, int32_t* x, int32_t* y, int32_t* width);
// The advance of the string's first character; answers the string after it.
const char* OSGetFontWidth(const char* string, int32_t* width);
// The font OSInitFont last wrote (null before); tests and the font's own readers.
const OSFontHeader* OSGetCurrentFont();

extern const uint8_t OSFontGlyphRows[OS_FONT_GLYPH_ROWS][8];
