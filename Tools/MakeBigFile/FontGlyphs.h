// The packer's fonts: a glyph source in text (rows of pixels on a fixed grid) made into a page
// bitmap, its material and the font record "LoadFOnt" registers.
//
// Glyph source, one statement a line ("//" starts a comment line; blank lines are skipped):
//   height <H>                 rows of every glyph, at least 16 (first statement)
//   baseline <B>               the pen line: rows 0 to B-1 lie above it (0 < B <= H)
//   glyph U+<hex> <advance>    a character by its code point (1 to 10FFFF) and its advance in
//                              pixels (1 to 64), then H rows of exactly <advance> characters,
//                              '.' blank and 'X' ink
// A code given twice, a row of another width, a bad advance or a missing row is refused with the
// source's line; nothing is made then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeBigFile/InterfacePictures.h"

namespace fonts {

struct Glyph {
    uint32_t CodePoint = 0;
    int Advance = 0;
    std::vector<std::string> Rows;
};

struct GlyphSource {
    int Height = 0, Baseline = 0;
    std::vector<Glyph> Glyphs;
};

// Reads a glyph source; false with "line N: why" in error.
bool ReadGlyphSource(const std::string& text, GlyphSource& out, std::string& error);
// The font's character code of a code point: its UTF-8 bytes packed big-endian (U+00E9 gives C3A9).
uint32_t FontCode(uint32_t codePoint);
// The font's resource name: the path "LoadFOnt <name>" loads, "DB:>" + name + ".VFONT".
std::string FontPath(const std::string& name);
// The bitmap "<name>_PAGE", its clamped material "<name>_PAGE_MAT" and the font FontPath(name).
std::vector<BigFileResource> FontResources(const std::string& name, const GlyphSource& source);

}  // namespace fonts
