// DescReader_Z: tokens, numbers, braced and quoted names of the HUD and menu descriptions.
#include "Engine/Render/DescReader_Z.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/ConsoleHooks_Z.h"

// The resource pointer is kept, not copied, so its string must outlive the reader; null becomes an
// empty name. The file's cut reports go off because CheckCut makes its own, with resource and
// line.
DescReader_Z::DescReader_Z(File_Z& file, const char* resource) : m_File(file), m_Resource(resource ? resource : "") {
    m_File.SetCutReports(false);
    // The result is dropped on purpose: a cut left by an earlier read must not be reported as this
    // reader's.
    m_File.TakeCut();
}

DescReader_Z::~DescReader_Z() { m_File.SetCutReports(true); }

// Counts only the newlines between the last position asked for and pos, so a whole parse scans the
// text once. For "a\nb\nc", LineAt(2) gives 2 and LineAt(4) then goes on from there to 3.
s32 DescReader_Z::LineAt(s32 pos) const {
    // Positions only move forward while a reader lives; the count goes on from the last one.
    auto* self = const_cast<DescReader_Z*>(this);
    const u8* text = m_File.GetBuffer();
    if (!text || pos < self->m_LinePos) return self->m_Line;
    for (s32 i = self->m_LinePos; i < pos; ++i)
        if (text[i] == '\n') ++self->m_Line;
    self->m_LinePos = pos;
    return self->m_Line;
}

bool DescReader_Z::ToNextToken() {
    if (!m_File.GotoNextString()) return false;
    // The text ends at its terminating zero (the packer stores one after the text).
    const u8* text = m_File.GetBuffer();
    return !(text && text[m_File.GetCurPos()] == 0);
}

// Must follow the read it checks, with a line taken before that read, since reading moves the
// position past the token.
void DescReader_Z::CheckCut(s32 line) {
    if (m_File.TakeCut()) Report(line, "token cut at %u characters", TokenSize - 1);
}

bool DescReader_Z::Next() {
    // Emptied first, so after a failed read Is matches no keyword left over from the previous
    // token.
    m_Token[0] = 0;
    if (!ToNextToken()) return false;
    m_TokenLine = LineAt(m_File.GetCurPos());
    if (!m_File.ReadString(m_Token, TokenSize)) return false;
    CheckCut(m_TokenLine);
    return true;
}

bool DescReader_Z::Is(const char* word) const { return std::strcmp(m_Token, word) == 0; }

// Reads into a local buffer, so Token() and TokenLine() still describe the last word. On false,
// value is untouched. For example 4294967295 wraps to -1, and "1.5" gives 1 because the conversion
// stops at the point.
bool DescReader_Z::Int(s32& value) {
    char number[TokenSize];
    if (!ToNextToken()) return false;
    const s32 line = LineAt(m_File.GetCurPos());
    if (!m_File.ReadStringNumber(number, TokenSize)) return false;
    CheckCut(line);
    // Wraps like the stored bytes and words (strtoll saturates a longer run).
    value = static_cast<s32>(static_cast<u32>(static_cast<u64>(std::strtoll(number, nullptr, 10))));
    return true;
}

bool DescReader_Z::Float(f32& value) {
    char number[TokenSize];
    if (!ToNextToken()) return false;
    const s32 line = LineAt(m_File.GetCurPos());
    if (!m_File.ReadStringNumber(number, TokenSize)) return false;
    CheckCut(line);
    value = std::strtof(number, nullptr);
    return true;
}

// The characters passed over are consumed even when the search fails; the position is not put
// back.
bool DescReader_Z::SkipPast(char c) {
    while (!m_File.IsEOF()) {
        const char got = m_File.ReadChar();
        if (got == c) return true;
        if (got == 0) return false;
    }
    return false;
}

// Anything between the name and the brace is dropped: "{ Foo bar }" leaves "Foo" in the token.
bool DescReader_Z::BracedName() {
    m_Token[0] = 0;
    if (!SkipPast('{')) return false;
    if (!Next()) return false;
    return SkipPast('}');
}

bool DescReader_Z::QuotedName() {
    m_Token[0] = 0;
    if (!ToNextToken()) return false;
    const s32 start = m_File.GetCurPos();
    m_TokenLine = LineAt(start);
    // Looked up before the read, because afterwards the position no longer stands on the opening
    // quote.
    const bool quoted = m_File.GetBuffer() && m_File.GetBuffer()[start] == '"';
    if (!m_File.ReadStringUnderQuote(m_Token, TokenSize)) return false;
    CheckCut(m_TokenLine);
    if (quoted) {
        const s32 end = m_File.GetCurPos();
        // A lone opening quote at 10 leaves the end at 11, and byte 10 would pass for its own
        // closing quote; the first test rules that out.
        if (end <= start + 1 || m_File.GetBuffer()[end - 1] != '"') return false;
    }
    return true;
}

bool DescReader_Z::TextList(char* out, u32 capacity, const ButtonWord_Z* words, s32 nbWords) {
    if (!out || capacity == 0) return false;
    out[0] = 0;
    u32 length = 0;
    bool first = true, cut = false;
    // Kept now because each Next moves m_TokenLine; the report names the line of the token read
    // before the list.
    const s32 line = m_TokenLine;
    auto add = [&](char c) {
        // One byte stays free for the zero: a capacity of 4 holds 3 characters. After a cut the
        // loop still consumes words up to the "}".
        if (length + 1 >= capacity) {
            cut = true;
            return;
        }
        out[length++] = c;
        out[length] = 0;
    };
    while (Next()) {
        if (Is("}")) {
            if (cut) Report(line, "text cut at %u characters", capacity - 1);
            return true;
        }
        if (first && Is("{")) continue;
        if (!first) add(' ');
        first = false;
        u8 code = 0;
        // Code 0 means no match, so a table word whose code is 0 is copied letter by letter.
        for (s32 i = 0; i < nbWords && !code; ++i)
            if (Is(words[i].Word)) code = words[i].Code;
        if (code) add(static_cast<char>(code));
        else
            for (const char* c = m_Token; *c; ++c) add(*c);
    }
    return false;
}

// Appends from the count passed in and never resets it, so the caller sets it before the first
// list.
bool DescReader_Z::NameList(Name_Z* out, s32 capacity, u8& count) {
    bool first = true, cut = false;
    const s32 line = m_TokenLine;
    while (Next()) {
        if (Is("}")) {
            if (cut) Report(line, "list cut at %d names", static_cast<int>(capacity));
            return true;
        }
        if (first && Is("{")) continue;
        first = false;
        if (count < capacity) out[count++] = Name_Z(m_Token);
        else cut = true;
    }
    return false;
}

void DescReader_Z::Report(s32 line, const char* format, ...) const {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CoreConsole::PrintError(0, "%s line %d: %s", m_Resource, static_cast<int>(line), text);
}
