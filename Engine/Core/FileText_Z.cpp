// File_Z: the text readers of scripts, parameter files and text resources.
#include <cstdlib>

#include "Engine/Core/File_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A lower-case "e" is not in the set and ends the number, as a comma does.
bool IsNumberChar(char c) { return c == '-' || c == '.' || c == '+' || c == 'E' || (c >= '0' && c <= '9'); }

// Appends to a bounded output; remembers a truncation.
struct Out {
    char* text;
    u32 capacity;
    u32 length = 0;
    bool truncated = false;
    Out(char* t, u32 c) : text(t), capacity(c) {
        // Emptied at once, so a reader that fails before adding anything still leaves a valid,
        // empty string.
        if (text && capacity) text[0] = 0;
    }
    void Add(char c) {
        // The terminator needs a place: a capacity of 4 holds 3 characters. Readers keep consuming
        // after the cut, so the cursor still ends behind the whole token.
        if (!text || length + 1 >= capacity) {
            truncated = true;
            return;
        }
        text[length++] = c;
        text[length] = 0;
    }
    void Report(const File_Z& file) const {
        if (truncated)
            CoreConsole::PrintError(0, "Text too long in %s: cut at %u characters", file.GetName(),
                                        capacity ? capacity - 1 : 0);
    }
};

}  // namespace

char File_Z::ReadChar() {
    char c = 0;
    if (!Read(&c, 1)) return 0;
    return c;
}

bool File_Z::GotoNextString() {
    while (!IsEOF()) {
        if (!IsBlank(ReadChar())) {
            // The first character that is not blank has already been read, so it is given back for
            // the next reader.
            Back();
            return true;
        }
    }
    return false;
}

bool File_Z::ReadString(char* text, u32 capacity) {
    Out out(text, capacity);
    if (!GotoNextString()) return false;
    while (!IsEOF()) {
        const char c = ReadChar();
        // The blank that ends the token is consumed with it.
        if (IsBlank(c)) break;
        out.Add(c);
    }
    NoteCut(out.truncated);
    if (CutReports()) out.Report(*this);
    return true;
}

// Succeeds even when no number stands at the cursor: before "abc" the text is empty, the cursor
// stays on "a", and ReadInt then stores 0. A loop over numbers must therefore move on by other
// means.
bool File_Z::ReadStringNumber(char* text, u32 capacity) {
    Out out(text, capacity);
    if (!GotoNextString()) return false;
    while (!IsEOF()) {
        const char c = ReadChar();
        if (!IsNumberChar(c)) {
            Back();
            break;
        }
        out.Add(c);
    }
    NoteCut(out.truncated);
    if (CutReports()) out.Report(*this);
    return true;
}

bool File_Z::ReadInt(s32* value) {
    String_Z<256> token;
    if (!ReadStringNumber(token)) return false;
    // The whole token is consumed but only its leading integer counts: "1.5" gives 1. A null value
    // pointer just skips the number.
    if (value) *value = static_cast<s32>(std::strtoll(token, nullptr, 10));
    return true;
}

bool File_Z::ReadInt(u32* value) {
    String_Z<256> token;
    if (!ReadStringNumber(token)) return false;
    // Parsed in 64 bits, so 4294967295 is kept whole, and "-1" gives that same value.
    if (value) *value = static_cast<u32>(std::strtoll(token, nullptr, 10));
    return true;
}

bool File_Z::ReadShort(u16* value) {
    String_Z<256> token;
    if (!ReadStringNumber(token)) return false;
    // Keeps the low 16 bits: 70000 gives 4464.
    if (value) *value = static_cast<u16>(std::strtoll(token, nullptr, 10));
    return true;
}

bool File_Z::ReadFloat(f32* value) {
    String_Z<256> token;
    if (!ReadStringNumber(token)) return false;
    if (value) *value = static_cast<f32>(std::strtod(token, nullptr));
    return true;
}

bool File_Z::ReadStringUnderQuote(char* text, u32 capacity) {
    const s32 saved = m_Cursor;
    if (!GotoNextString()) {
        // Built only for its constructor, which empties the caller's text.
        Out out(text, capacity);
        return false;
    }
    if (ReadChar() != '"') {
        // No quote: go back to before the blanks and read a plain token instead.
        SetCurPos(static_cast<u32>(saved));
        return ReadString(text, capacity);
    }
    Out out(text, capacity);
    while (!IsEOF()) {
        const char c = ReadChar();
        // There is no escape for a quote inside the text, and without a closing one the rest of
        // the file is taken.
        if (c == '"') break;
        out.Add(c);
    }
    NoteCut(out.truncated);
    if (CutReports()) out.Report(*this);
    return true;
}

bool File_Z::ReadLine(char* text, u32 capacity) {
    Out out(text, capacity);
    if (IsEOF()) return false;
    while (!IsEOF()) {
        const char c = ReadChar();
        if (c == '\r' || c == '\n') {
            // Skips every blank, not just the line end: empty lines and the next line's
            // indentation go too, so "a", an empty line and "  b" read as "a", then "b".
            GotoNextString();
            break;
        }
        out.Add(c);
    }
    NoteCut(out.truncated);
    if (CutReports()) out.Report(*this);
    return true;
}
