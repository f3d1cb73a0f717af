// The ROM font stand-in: the font built into a caller's buffer, and the glyph look-ups.
#include "Platform/OS/OSFont.h"

#include <cstring>

namespace {
constexpr uint16_t kCell = 16;
constexpr uint16_t kColumns = 16, kRows = 14;  // 224 cells: codes 0x20 to 0xFF
constexpr uint16_t kSheetW = kCell * kColumns, kSheetH = kCell * kRows;
constexpr uint32_t kSheetBytes = uint32_t(kSheetW) * kSheetH / 2;
constexpr uint16_t kWidthTable = 64;                 // after the header
constexpr uint32_t kSheetOffset = 64 + 256;          // 32-byte aligned, after the widths
static_assert(sizeof(OSFontHeader) <= kWidthTable, "the header fits before the width table");
static_assert(kSheetOffset + kSheetBytes <= OS_FONT_SIZE_ANSI, "the font fits the ROM font's buffer");

const OSFontHeader* gFont = nullptr;

// One 4-bit intensity texel of the sheet (8 x 8 tiles of 32 bytes, two texels a byte, left high).
void PutI4(uint8_t* sheet, int x, int y, uint8_t v) {
    const int tile = (y / 8) * (kSheetW / 8) + x / 8;
    uint8_t* b = sheet + tile * 32 + (y % 8) * 4 + (x % 8) / 2;
    if (x % 2 == 0) *b = uint8_t((*b & 0x0F) | (v << 4));
    else *b = uint8_t((*b & 0xF0) | (v & 0x0F));
}

// The Latin-1 code of the string's first character and the bytes it takes; 0 bytes at the end.
uint32_t NextLatin1(const char* s, int& bytes) {
    const uint8_t c = uint8_t(s[0]);
    bytes = 0;
    if (c == 0) return 0;
    if (c < 0x80) {
        bytes = 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && (uint8_t(s[1]) & 0xC0) == 0x80) {
        bytes = 2;
        const uint32_t code = (uint32_t(c & 0x1F) << 6) | (uint8_t(s[1]) & 0x3F);
        return code <= 0xFF ? code : 0xFFFF;
    }
    // Another sequence: skip its continuation bytes (never past the terminator).
    bytes = 1;
    while ((uint8_t(s[bytes]) & 0xC0) == 0x80) ++bytes;
    return 0xFFFF;
}

int Slot(const OSFontHeader* f, uint32_t code) {
    if (code < f->firstChar || code > f->lastChar) code = f->invalChar;
    return int(code - f->firstChar);
}
}  // namespace

uint16_t OSGetFontEncode() { return OS_FONT_ENCODE_ANSI; }

bool OSInitFont(OSFontHeader* f) {
    if (!f) return false;
    uint8_t* base = reinterpret_cast<uint8_t*>(f);
    std::memset(base, 0, kSheetOffset + kSheetBytes);
    f->fontType = 0;
    f->firstChar = 0x20, f->lastChar = 0xFF, f->invalChar = '?';
    f->ascent = 14, f->descent = 2, f->width = kCell, f->leading = 2;
    f->cellWidth = kCell, f->cellHeight = kCell;
    f->sheetSize = kSheetBytes;
    f->sheetFormat = 0;  // GX_TF_I4
    f->sheetColumn = kColumns, f->sheetRow = kRows;
    f->sheetWidth = kSheetW, f->sheetHeight = kSheetH;
    f->widthTable = kWidthTable;
    f->sheetImage = kSheetOffset;
    f->sheetFullSize = kSheetBytes;
    uint8_t* widths = base + kWidthTable;
    uint8_t* sheet = base + kSheetOffset;
    for (int slot = 0; slot < kColumns * kRows; ++slot) {
        const int code = 0x20 + slot;
        int right = -1;
        if (code - 32 < OS_FONT_GLYPH_ROWS) {
            const uint8_t* rows = OSFontGlyphRows[code - 32];
            const int cx = (slot % kColumns) * kCell, cy = (slot / kColumns) * kCell;
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (rows[r] & (0x80 >> c)) {
                        if (c > right) right = c;
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx) PutI4(sheet, cx + 2 * c + dx, cy + 2 * r + dy, 15);
                    }
        }
        // Proportional: the ink and one column after it; a blank glyph is half a cell.
        widths[slot] = uint8_t(right < 0 ? kCell / 2 : (right + 2) * 2);
    }
    gFont = f;
    return true;
}

const OSFontHeader* OSGetCurrentFont() { return gFont; }

const char* OSGetFontTexture(const char* string, void** image, int32_t* x, int32_t* y, int32_t* width) {
    if (!gFont || !string) return nullptr;
    int bytes = 0;
    const uint32_t code = NextLatin1(string, bytes);
    if (bytes == 0) return string;
    const int slot = Slot(gFont, code);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(gFont);
    if (image) *image = const_cast<uint8_t*>(base + gFont->sheetImage);
    if (x) *x = (slot % gFont->sheetColumn) * gFont->cellWidth;
    if (y) *y = (slot / gFont->sheetColumn) * gFont->cellHeight;
    if (width) *width = base[gFont->widthTable + slot];
    return string + bytes;
}

const char* OSGetFontWidth(const char* string, int32_t* width) {
    return OSGetFontTexture(string, nullptr, nullptr, nullptr, width);
}
