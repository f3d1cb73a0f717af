// Reading a glyph source and packing its glyphs into one page.
#include "Tools/MakeBigFile/FontGlyphs.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "Tests/Support/ResourceRecord.h"

namespace fonts {

namespace {
// The page's width; rows of glyphs are stacked down to a power-of-two height.
constexpr int kPageWidth = 256;

// Answers false in every case, so a check can set the message and leave in one statement: return
// Refuse(...). The line counts from 1 in the glyph source, not in the description that names it.
bool Refuse(std::string& error, int line, const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// The word must be used up to its end, so "12px" is refused. The empty word is turned away first
// because strtol would read it as 0 with nothing left over; a missing argument reaches here as
// just such a word. A sign is accepted, so callers check the range themselves.
bool WholeNumber(const std::string& word, long& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return end && !*end;
}
}  // namespace

std::string FontPath(const std::string& name) { return "DB:>" + name + ".VFONT"; }

// Each branch is one UTF-8 length, with the lead byte highest, so ASCII codes stay as they are.
// U+20AC takes the third: 2 gives E2, the middle six bits give 82, the low six AC, together
// E282AC.
uint32_t FontCode(uint32_t cp) {
    if (cp < 0x80) return cp;
    if (cp < 0x800) return (0xC0u | (cp >> 6)) << 8 | (0x80u | (cp & 0x3F));
    if (cp < 0x10000) return (0xE0u | (cp >> 12)) << 16 | (0x80u | ((cp >> 6) & 0x3F)) << 8 | (0x80u | (cp & 0x3F));
    return (0xF0u | (cp >> 18)) << 24 | (0x80u | ((cp >> 12) & 0x3F)) << 16 | (0x80u | ((cp >> 6) & 0x3F)) << 8 |
           (0x80u | (cp & 0x3F));
}

bool ReadGlyphSource(const std::string& text, GlyphSource& out, std::string& error) {
    out = GlyphSource();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::set<uint32_t> codes;
    // Points into out.Glyphs, which may move its elements when it grows; it is set again right
    // after each push_back.
    Glyph* open = nullptr;
    int openLine = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // With a CRLF source the '\r' would count as a pixel and fail the width check below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // While the open glyph lacks rows, a line is taken as pixels before blank lines and
        // comments are looked at, so neither may stand inside a glyph.
        if (open && static_cast<int>(open->Rows.size()) < out.Height) {
            if (static_cast<int>(line.size()) != open->Advance)
                return Refuse(error, lineNo, "a row of " + std::to_string(line.size()) + " pixels in a glyph of advance " +
                                                 std::to_string(open->Advance));
            if (line.find_first_not_of(".X") != std::string::npos)
                return Refuse(error, lineNo, "a row holds characters other than '.' and 'X'");
            open->Rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.rfind("//", 0) == 0) continue;
        std::string a, b, extra;
        // Words that are absent leave a and b empty, and the checks of each statement refuse them
        // or, for the single-value ones, require b to be empty.
        words >> a >> b;
        if (words >> extra) return Refuse(error, lineNo, "unexpected word " + extra);
        long v = 0, w = 0;
        if (word == "height") {
            if (!WholeNumber(a, v) || v < 16 || v > 64 || !b.empty()) return Refuse(error, lineNo, "height needs 16 to 64 rows");
            out.Height = static_cast<int>(v);
        } else if (word == "baseline") {
            if (!out.Height) return Refuse(error, lineNo, "baseline before height");
            if (!WholeNumber(a, v) || v < 1 || v > out.Height || !b.empty())
                return Refuse(error, lineNo, "baseline needs a row from 1 to the height");
            out.Baseline = static_cast<int>(v);
        } else if (word == "glyph") {
            // Zero means "not given yet": accepted heights start at 16 and baselines at 1.
            if (!out.Height || !out.Baseline) return Refuse(error, lineNo, "glyph before height and baseline");
            if (a.rfind("U+", 0) != 0 || a.size() < 3) return Refuse(error, lineNo, "glyph needs a code U+<hex>");
            char* end = nullptr;
            const unsigned long cp = std::strtoul(a.c_str() + 2, &end, 16);
            if (!end || *end || cp < 1 || cp > 0x10FFFF) return Refuse(error, lineNo, "bad code " + a);
            if (!WholeNumber(b, w) || w < 1 || w > 64) return Refuse(error, lineNo, "bad advance " + b + " (1 to 64 pixels)");
            // Compares the parsed values, so U+E9 and U+00E9 are the same code.
            if (!codes.insert(static_cast<uint32_t>(cp)).second) return Refuse(error, lineNo, "code " + a + " given twice");
            out.Glyphs.push_back(Glyph{static_cast<uint32_t>(cp), static_cast<int>(w), {}});
            open = &out.Glyphs.back();
            openLine = lineNo;
        } else {
            return Refuse(error, lineNo, "unknown statement " + word);
        }
    }
    // The source may end in the middle of a glyph, which the loop doesn't notice. The message
    // names the glyph's own statement rather than the last line.
    if (open && static_cast<int>(open->Rows.size()) < out.Height)
        return Refuse(error, openLine, "the glyph has " + std::to_string(open->Rows.size()) + " of its " +
                                           std::to_string(out.Height) + " rows");
    if (out.Glyphs.empty()) return Refuse(error, lineNo, "no glyph");
    return true;
}

// Expects a source that ReadGlyphSource accepted: rows are indexed by Height and Advance without
// further checks.
std::vector<BigFileResource> FontResources(const std::string& name, const GlyphSource& source) {
    // Glyphs left to right in rows of the glyph height, a pixel apart.
    struct Placed {
        int X, Y;
    };
    std::vector<Placed> at;
    int x = 0, y = 0;
    for (const Glyph& g : source.Glyphs) {
        // An advance is at most 64, so a glyph fits at the start of a fresh row. With advances of
        // 10, glyphs start 11 apart: the 23rd ends at 252, the 24th would run from 253 to 263 and
        // wraps.
        if (x + g.Advance > kPageWidth) x = 0, y += source.Height + 1;
        at.push_back({x, y});
        x += g.Advance + 1;
    }
    // Two rows of height 20 end at 21 + 20 = 41, which gives a page 64 high.
    int height = 4;
    while (height < y + source.Height) height *= 2;
    pictures::Picture page;
    page.Width = kPageWidth, page.Height = height;
    page.Rgba.assign(size_t(kPageWidth) * size_t(height) * 4, 0);
    for (size_t i = 0; i < source.Glyphs.size(); ++i) {
        const Glyph& g = source.Glyphs[i];
        for (int r = 0; r < source.Height; ++r)
            for (int c = 0; c < g.Advance; ++c) {
                uint8_t* p = &page.Rgba[(size_t(at[i].Y + r) * kPageWidth + size_t(at[i].X + c)) * 4];
                // Blank pixels in a cell are white too and differ from ink in alpha alone.
                p[0] = p[1] = p[2] = 255;
                p[3] = g.Rows[size_t(r)][size_t(c)] == 'X' ? 255 : 0;
            }
    }
    FontBlock block;
    for (size_t i = 0; i < source.Glyphs.size(); ++i) {
        const Glyph& g = source.Glyphs[i];
        FontGlyphRecord rec;
        rec.Code = FontCode(g.CodePoint);
        rec.Page = 0;
        // One offset serves all the glyphs since they share a grid: baseline 15 gives -15, the
        // cell's top 15 pixels above the pen line.
        rec.YOffset = static_cast<float>(-source.Baseline);
        rec.X0 = static_cast<float>(at[i].X), rec.Y0 = static_cast<float>(at[i].Y);
        // The far edges are exclusive: an advance of 10 placed at 11 covers 11 to 21.
        rec.X1 = rec.X0 + static_cast<float>(g.Advance), rec.Y1 = rec.Y0 + static_cast<float>(source.Height);
        block.Glyphs.push_back(rec);
    }
    // The font refers to its material by the id of its name, so this must stay the name given to
    // MaterialResource below.
    block.Pages = {BigFileNameId(name + "_PAGE_MAT")};
    ByteWriter d;
    block.Write(d);
    BigFileResource font;
    font.ClassName = "Fonts_Z", font.Name = FontPath(name), font.Data = d.Vector();
    return {pictures::BitmapResource(name + "_PAGE", page), pictures::MaterialResource(name + "_PAGE_MAT", name + "_PAGE", true),
            font};
}

}  // namespace fonts
