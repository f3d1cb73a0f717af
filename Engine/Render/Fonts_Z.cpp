// Fonts_Z: the UTF-8 decoding, the bounded text walk, the glyph lookup and the string measuring.
#include "Engine/Render/Fonts_Z.h"

#include <cstdlib>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {

// Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
u8 Byte(const char* s, s32 i) { return static_cast<u8>(s[i]); }

}  // namespace

// Judges by the lead byte alone. A stray continuation byte or an invalid lead counts as 1, so a
// walk over bad text still moves on.
s32 GetUTF8CharBytes(const char* s) {
    const u8 b = Byte(s, 0);
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

// The code is the character's bytes packed together, not its Unicode number: C3 A9 gives 0xC3A9,
// not 0xE9. Glyph codes must use the same form. Continuation bytes are not checked, except for a
// zero.
u32 GetUTF8CharCode(const char* s) {
    const u8 b = Byte(s, 0);
    // Bytes that cannot start a character give code 1, matching the length of 1 that
    // GetUTF8CharBytes answers for them.
    if ((b & 0xC0) == 0x80 || (b & 0xF8) == 0xF8) return 1;
    const s32 n = GetUTF8CharBytes(s);
    u32 code = 0;
    for (s32 i = 0; i < n; ++i) {
        const u8 c = Byte(s, i);
        if (c == 0) return 0;  // cut by the terminator (or the terminator itself)
        code = (code << 8) | c;
    }
    return code;
}

// Classifies what stands at s and gives the bytes to step over; callers add the length themselves.
// The default token stands for the end, also for a character or markup cut by the terminator, so
// no caller steps past the zero.
FontToken_Z FontNextToken(const char* s) {
    FontToken_Z t;
    if (Byte(s, 0) == 0) return t;
    const u32 code = GetUTF8CharCode(s);
    if (code == 0) return t;
    u32 length = static_cast<u32>(GetUTF8CharBytes(s));
    FontToken_Z::Kind kind = FontToken_Z::Char;
    if (code == FONT_CODE_TILDE || code == FONT_CODE_BAR) {
        kind = FontToken_Z::Skip;
        length = 1;
    } else if (code == FONT_CODE_CONTROL) {
        kind = FontToken_Z::Skip;
        length = 4;
    } else if (code == FONT_CODE_SIZE) {
        kind = FontToken_Z::Size;
        length = 5;
    }
    // The markup's trailing bytes must all be there; a zero among them ends the text.
    for (u32 i = 1; i < length; ++i)
        if (Byte(s, static_cast<s32>(i)) == 0) return FontToken_Z();
    t.kind = kind;
    t.length = length;
    t.code = code;
    return t;
}

// Takes up to three digits as a percentage: "075" gives 0.75, and "50x" gives 0.5 because the
// conversion stops at the letter. Without a leading digit the current factor stays.
f32 FontSizeMarkup(const char* s, f32 current) {
    char digits[4] = {0, 0, 0, 0};
    for (s32 i = 0; i < 3 && s[i]; ++i) digits[i] = s[i];
    if (digits[0] < '0' || digits[0] > '9') return current;
    return static_cast<f32>(std::strtod(digits, nullptr)) / 100.0f;
}

// Glyph geometry comes from files: every float becomes an integer through the saturating
// conversion (NaN gives 0), never a cast out of range.

Fonts_Z::Fonts_Z() { Glyphs.Resize(FONT_GLYPH_SLOTS / 2); }  // a capacity of 2 x 16 slots

Fonts_Z::~Fonts_Z() { Clear(); }

// Load also calls this on its failure paths, so a refused font is left empty, not half filled.
void Fonts_Z::Clear() {
    Glyphs.Flush();
    Pages.Flush();
    LineHeight = 0.0f;
}

void Fonts_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    Clear();
    Glyphs.Resize(FONT_GLYPH_SLOTS / 2);  // a capacity of 2 x 16 slots
    const u32 n = cursor.ReadU32();
    if (cursor.Failed()) return;
    // Multiplied in 64 bits: in 32 bits a huge count could wrap to a small size and pass the test.
    if (static_cast<u64>(n) * FONT_GLYPH_RECORD > cursor.Remaining()) {
        OSReport("Fonts_Z: %u glyphs beyond the block of %u bytes left\n", n, static_cast<u32>(cursor.Remaining()));
        cursor.Fail();
        Clear();
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        FontGlyphHash_Z e;
        e.Code = cursor.ReadU32();
        e.Glyph.Page = cursor.ReadS32();
        e.Glyph.YOffset = cursor.ReadF32();
        e.Glyph.X0 = cursor.ReadF32();
        e.Glyph.Y0 = cursor.ReadF32();
        e.Glyph.X1 = cursor.ReadF32();
        e.Glyph.Y1 = cursor.ReadF32();
        // The line height becomes that of the tallest glyph. It is measured through FindGlyph, so
        // a duplicate code counts with the record that was kept, and the upper limit keeps out
        // infinite heights.
        Glyphs.Insert(e);  // a later record of the same code leaves the first in place
        // Written positively: a NaN height leaves the line height as it is.
        if (const FontGlyph_Z* g = FindGlyph(e.Code); g && g->Y1 - g->Y0 > LineHeight && g->Y1 - g->Y0 < 65536.0f)
            LineHeight = g->Y1 - g->Y0;
    }
    const u32 m = cursor.ReadU32();
    if (cursor.Failed()) {
        OSReport("Fonts_Z: record cut before its page count\n");
        Clear();
        return;
    }
    // The order matters: the byte and count limits come first, so SetSize only sees a number that
    // the block can hold and that fits an int.
    if (static_cast<u64>(m) * 4u > cursor.Remaining() || m > DynArrayDetail_Z::MAX_COUNT ||
        !Pages.SetSize(static_cast<int>(m), false)) {
        OSReport("Fonts_Z: %u pages beyond the block of %u bytes left\n", m, static_cast<u32>(cursor.Remaining()));
        cursor.Fail();
        Clear();
        return;
    }
    for (u32 i = 0; i < m; ++i) {
        Pages[static_cast<int>(i)] = Material_ZHdl();
        ClassManager_Z::LoadLink(Pages[static_cast<int>(i)], cursor);
    }
    // Every glyph must name one of the pages: drawing indexes the page array with it.
    for (const FontGlyphHash_Z* e = Glyphs.GetFirst(); e; e = Glyphs.GetNext())
        if (e->Glyph.Page < 0 || static_cast<u32>(e->Glyph.Page) >= m) {
            OSReport("Fonts_Z: glyph %08x on page %d of %u pages\n", e->Code, e->Glyph.Page, m);
            cursor.Fail();
            Clear();
            return;
        }
}

// Resolves the page links read by Load. Without a registry they become null handles, and
// DrawString then draws none of their glyphs but still advances.
void Fonts_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    ClassManager_Z* registry = gGlobals.ClassMgr;
    for (int i = 0; i < Pages.GetSize(); ++i) {
        if (registry) registry->UpdateLink(Pages[i]);
        else Pages[i] = Material_ZHdl();
    }
}

// Passes the mark on to each page's material, so what the font needs is marked with it; empty
// handles are passed over.
bool Fonts_Z::MarkHandles() {
    for (int i = 0; i < Pages.GetSize(); ++i)
        if (Material_Z* m = Pages[i]) m->MarkHandles();
    return ResourceObject_Z::MarkHandles();
}

// The result points into the glyph table, so it must not be kept across Clear or Load.
const FontGlyph_Z* Fonts_Z::FindGlyph(u32 code) const {
    const FontGlyphHash_Z* e = Glyphs.Find(code);
    return e ? &e->Glyph : nullptr;
}

// Looks at the first token only and does not step over markup: for a string that starts with a
// size markup, it looks up the markup's own code.
const FontGlyph_Z* Fonts_Z::FindGlyph(const char* s) const {
    if (!s) return nullptr;
    const FontToken_Z t = FontNextToken(s);
    return t.kind == FontToken_Z::End ? nullptr : FindGlyph(t.code);
}

// When there is no glyph, out is left untouched. A page index outside the array gives a null
// material, with the geometry still filled in.
bool Fonts_Z::GetCharDesc(const char* s, CharDesc_Z& out) const {
    const FontGlyph_Z* g = FindGlyph(s);
    if (!g) return false;
    out.Material = (g->Page >= 0 && g->Page < Pages.GetSize()) ? Pages[g->Page] : Material_ZHdl();
    out.YOffset = g->YOffset;
    out.X0 = g->X0;
    out.Y0 = g->Y0;
    out.X1 = g->X1;
    out.Y1 = g->Y1;
    return true;
}

// The width is unscaled and truncated, 12.7 giving 12; -1 tells a missing glyph from one of zero
// width.
s32 Fonts_Z::GetSizeChar(const char* s) const {
    const FontGlyph_Z* g = FindGlyph(s);
    return g ? TruncToS32(g->X1 - g->X0) : -1;
}

// Truncates after every glyph, not once at the end: two widths of 10.6 give 10, then 20, not 21.
// Size markup is stepped over without effect, so the caller applies any scale.
s32 Fonts_Z::GetSizeStr(const char* s) const {
    f32 width = 0.0f;
    if (!s) return 0;
    for (FontToken_Z t = FontNextToken(s); t.kind != FontToken_Z::End; t = FontNextToken(s)) {
        if (t.kind == FontToken_Z::Char)
            if (const FontGlyph_Z* g = FindGlyph(t.code)) width = static_cast<f32>(TruncToS32(width + g->X1 - g->X0));
        s += t.length;
    }
    return TruncToS32(width);
}

void Fonts_Z::GetSizeYStr(const char* s, s32& top, s32& bottom, s32& top2) const {
    // These starting values are also the answer for null text or text without any known glyph, so
    // callers can recognise it by bottom = -1.
    top = 1024;
    top2 = 1024;
    bottom = -1;
    if (!s) return;
    for (FontToken_Z t = FontNextToken(s); t.kind != FontToken_Z::End; t = FontNextToken(s)) {
        if (t.kind == FontToken_Z::Char)
            if (const FontGlyph_Z* g = FindGlyph(t.code)) {
                if (g->YOffset < static_cast<f32>(top2)) top2 = TruncToS32(g->YOffset);
                if (g->YOffset < static_cast<f32>(top)) top = TruncToS32(g->YOffset);
                // The test uses the exact bottom, but the stored value truncates Y1 first: offset
                // 2, Y0 10.5 and Y1 30.9 compare as 22.4 and store 21.
                if (g->YOffset + (g->Y1 - g->Y0) > static_cast<f32>(bottom))
                    bottom = TruncToS32(g->YOffset + static_cast<f32>(TruncToS32(g->Y1)) - g->Y0);
            }
        s += t.length;
    }
}
