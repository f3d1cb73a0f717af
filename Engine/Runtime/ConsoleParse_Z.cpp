// The console's command-line language: words, quotes, numbers, ';' and the pre-processor words.
#include <cstring>

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"

namespace {

// Turns text into console commands. InterpCommandLine cuts the text at ';' and gives each piece to
// InterpCommand, which splits it with ReadWord, marks numbers with InterpFloat and stores the
// words as the console's parameters. A first word that names no registered command is offered to
// Preprocess, whose "#IF" stack then decides through BlockRuns whether ordinary lines run. A line
// that passes these steps ends in LaunchCommand, whose handler reads the stored parameters.
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// Reads one word at p into out (capacity CONSOLE_WORD_SIZE). Returns the position after it; sets
// tooLong when the word does not fit (the rest of the word is then passed over).
const char* ReadWord(const char* p, char* out, bool& tooLong) {
    s32 n = 0;
    auto put = [&](char c) {
        if (n < CONSOLE_WORD_SIZE - 1) out[n++] = c;
        else tooLong = true;
    };
    // Quotes may open in the middle of a word, and the quoted part joins the rest: ab"c d"e is
    // read as the one word abc de. A quote left open runs to the end of the line, and \" gives a
    // plain quote character in both states.
    while (*p && !IsSpaceOrTab(*p)) {
        if (p[0] == '\\' && p[1] == '"') {
            put('"');
            p += 2;
        } else if (*p == '"') {
            ++p;
            while (*p) {
                if (p[0] == '\\' && p[1] == '"') {
                    put('"');
                    p += 2;
                } else if (*p == '"') {
                    ++p;
                    break;
                } else {
                    put(*p++);
                }
            }
        } else {
            put(*p++);
        }
    }
    out[n] = 0;
    return p;
}

} // namespace

// Builds the number digit by digit: "-2.5" gives 2, then 2 + 5 * 0.1, then the sign. There is no
// exponent form, and a lone "-" or "." reads as 0. On failure value is left untouched.
bool Console_Z::InterpFloat(const char* word, f32& value) {
    if (!word || !*word) return false;
    const char* p = word;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    f32 v = 0.0f;
    f32 w = 0.1f;
    bool point = false;
    for (; *p; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            const f32 digit = static_cast<f32>(c - '0');
            if (!point) {
                v = v * 10.0f + digit;
            } else {
                v = v + digit * w;
                w = w * 0.1f;
            }
        } else if (c == '.') {
            if (point) return false;
            point = true;
        } else if (c == 'f') {
            // "1.5f" is a number but "10f" is not. Reading stops at the 'f', so characters after
            // it are not checked.
            if (!point) return false;
            break;
        } else {
            return false;
        }
    }
    // Negating only a non-zero result keeps "-0" from becoming a negative zero.
    value = (negative && v != 0.0f) ? -v : v;
    return true;
}

// Returns 1 when the line ran with success, was skipped or held only blanks, and 0 when it was
// null, empty, refused or its command failed.
s32 Console_Z::InterpCommand(const char* line, u32 source) {
    if (!line || !*line) return 0;

    // Words are parsed into a local block and then copied into the console, so that a line taken
    // from the console's own words (a command running its argument) is read intact.
    char words[CONSOLE_MAX_PARAMS][CONSOLE_WORD_SIZE];
    u8 isFloat[CONSOLE_MAX_PARAMS];
    f32 values[CONSOLE_MAX_PARAMS];
    s32 count = 0;
    bool tooLong = false;

    const char* p = line;
    while (IsSpaceOrTab(*p)) ++p;
    // Parsing stops after 16 words; the rest of the line is dropped without a message.
    while (count < CONSOLE_MAX_PARAMS && *p) {
        p = ReadWord(p, words[count], tooLong);
        f32 v = 0.0f;
        isFloat[count] = 0;
        values[count] = 0.0f;
        if (words[count][0] && InterpFloat(words[count], v)) {
            isFloat[count] = 1;
            values[count] = v;
        }
        // These words also count as the numbers 1 and 0, so handlers that test IsParamFloat accept
        // them, while GetParamStr still returns the word as typed.
        if (!fstricmp(words[count], "TRUE") || !fstricmp(words[count], "On")) {
            isFloat[count] = 1;
            values[count] = 1.0f;
        } else if (!fstricmp(words[count], "FALSE") || !fstricmp(words[count], "Off")) {
            isFloat[count] = 1;
            values[count] = 0.0f;
        }
        while (IsSpaceOrTab(*p)) ++p;
        ++count;
    }
    if (count == 0) return 1;
    // Tested before the console's parameters are touched, so a refused line leaves those of the
    // previous line in place.
    if (tooLong) {
        PrintErrorString(0, "Console: a word of more than %d characters, line not run: %.64s", CONSOLE_WORD_SIZE - 1,
                         words[0]);
        return 0;
    }

    m_NbParam = count;
    // m_Param must point into m_Words, since the local block ends with this call. Slots past count
    // are cleared so that nothing stays from a longer earlier line.
    for (s32 i = 0; i < CONSOLE_MAX_PARAMS; ++i) {
        if (i < count) {
            std::memcpy(m_Words[i], words[i], std::strlen(words[i]) + 1);
            m_ParamIsFloat[i] = isFloat[i];
            m_ParamFloat[i] = values[i];
            m_Param[i] = m_Words[i];
        } else {
            m_Param[i] = nullptr;
            m_ParamIsFloat[i] = 0;
            m_ParamFloat[i] = 0.0f;
        }
    }

    // The lookup comes first, so a registered command takes precedence over a pre-processor word
    // of the same name.
    Command_Z* command = m_Words[0][0] ? FindCommand(Name_Z::GetID(m_Words[0], 0)) : nullptr;
    if (!command) {
        // Runs even inside a skipped block; otherwise "#ELSE" and "#ENDIF" would be skipped too
        // and the block could never end.
        const s32 result = Preprocess();
        if (result >= 0) return result;
    }

    // A skipped line answers 1, so the caller does not take it for a failure.
    if (!BlockRuns()) return 1;
    // Engine code may try a command that is not there and read the zero; a script line or a queued
    // command naming nothing is a mistake its author must see.
    if (!command && m_Words[0][0] && source != CONSOLE_SOURCE_ENGINE) {
        const FileInterp_Z* file = source == CONSOLE_SOURCE_SCRIPT && m_Interp ? m_Interp->GetCurrentFile() : nullptr;
        if (file)
            PrintErrorString(0, "%s line %d: unknown command %.64s", file->Name, file->Line + 1, m_Words[0]);
        else
            PrintErrorString(0, "Console: unknown command %.64s", m_Words[0]);
        return 0;
    }
    return LaunchCommand(line, m_Param[0], source, command) ? 1 : 0;
}

// The pre-processor words. Returns the line's result, or -1 when the line goes on as a command.
s32 Console_Z::Preprocess() {
    const char* w0 = m_Param[0];
    if (m_NbParam == 3 && !fstricmp(w0, "#define")) {
        // Going upwards reads word 1 before word 2 is copied over it. m_Param[0] and m_Param[1]
        // already point at their slots, so only the third needs clearing.
        for (s32 i = 0; i < 2; ++i) {
            std::memcpy(m_Words[i], m_Words[i + 1], std::strlen(m_Words[i + 1]) + 1);
            m_ParamIsFloat[i] = m_ParamIsFloat[i + 1];
            m_ParamFloat[i] = m_ParamFloat[i + 1];
        }
        m_Param[2] = nullptr;
        m_ParamIsFloat[2] = 0;
        m_ParamFloat[2] = 0.0f;
        m_NbParam = 2;
        return -1;
    }
    if (m_NbParam == 2) {
        const char* name = m_Param[1];
        if (!fstricmp(w0, "#SET")) {
            SetVar(name);
            return 1;
        }
        if (!fstricmp(w0, "#UNSET")) {
            UnVar(name);
            return 1;
        }
        const bool ifSet = !fstricmp(w0, "#IF") || !fstricmp(w0, "#IFDEF");
        const bool ifNotSet = !fstricmp(w0, "#IFNOT") || !fstricmp(w0, "#IFNDEF");
        if (ifSet || ifNotSet) {
            // Read before the new level is pushed, while the enclosing block is still the
            // innermost one.
            const bool parentRuns = BlockRuns();
            if (m_IfOverflow > 0 || m_IfLevel >= CONSOLE_MAX_IF) {
                // Deeper than the condition stack: counted, and the whole block is skipped.
                if (m_IfOverflow == 0)
                    PrintErrorString(0, "Console: more than %d nested #IF, the block is skipped", CONSOLE_MAX_IF);
                ++m_IfOverflow;
                return 1;
            }
            const bool test = IsVar(name) ? ifSet : ifNotSet;
            // The parent's state is folded in, so an "#IF" inside a skipped block stores 0
            // whatever the variable says, and BlockRuns needs to look at the top level only.
            m_IfCond[m_IfLevel++] = (parentRuns && test) ? 1 : 0;
            return 1;
        }
    }
    if (m_NbParam == 1 || m_NbParam == 2) {
        if (!fstricmp(w0, "#ELSE")) {
            if (m_IfOverflow == 0 && m_IfLevel > 0) {
                // Inside a skipped parent the condition stays 0; flipping it would make the
                // "#ELSE" branch run there. At level 2 the parent's condition is m_IfCond[0].
                const bool parentRuns = m_IfLevel == 1 || m_IfCond[m_IfLevel - 2] != 0;
                if (parentRuns) m_IfCond[m_IfLevel - 1] = m_IfCond[m_IfLevel - 1] ? 0 : 1;
            }
            return 1;
        }
        if (!fstricmp(w0, "#ENDIF")) {
            // Blocks beyond the stack were opened last, so they close first. An "#ENDIF" with
            // nothing open is accepted and changes nothing.
            if (m_IfOverflow > 0) --m_IfOverflow;
            else if (m_IfLevel > 0) m_IfCond[--m_IfLevel] = 0;
            return 1;
        }
    }
    return -1;
}

// Returns the result of the last piece alone: with "a;b" a failure of a is not returned, and "a;"
// returns 1 because nothing follows the ';'. Later pieces run even when an earlier one fails.
s32 Console_Z::InterpCommandLine(const char* text, u32 source) {
    if (!text || !*text) return 1;
    s32 result = 1;
    u32 quotes = 0;
    const char* start = text;
    const char* p = text;
    auto runPiece = [&](const char* end) {
        const size_t len = static_cast<size_t>(end - start);
        // A piece that does not fit is refused whole rather than cut, since a shortened command
        // could mean something else.
        if (len >= static_cast<size_t>(CONSOLE_PIECE_SIZE)) {
            PrintErrorString(0, "Console: a command of more than %d characters, not run: %.64s",
                             CONSOLE_PIECE_SIZE - 1, start);
            return 0;
        }
        char piece[CONSOLE_PIECE_SIZE];
        std::memcpy(piece, start, len);
        piece[len] = 0;
        return InterpCommand(piece, source);
    };
    for (; *p; ++p) {
        // An odd count means p is inside quotes, where ';' is ordinary text. A quote after a
        // backslash is not counted, and the p == text test avoids reading before the text.
        if (*p == '"' && (p == text || p[-1] != '\\')) ++quotes;
        else if (*p == ';' && (quotes & 1) == 0) {
            result = runPiece(p);
            start = p + 1;
        }
    }
    if (start < p) result = runPiece(p);
    else result = 1;
    return result;
}

s32 Console_Z::NewCommand(const char* text, u32 source) { return InterpCommandLine(text, source); }

// Limits are tested before the cast because converting a float outside the target range is
// undefined in C++. The negated comparison also catches NaN, which becomes 0. So -3.7 gives -3 and
// 3e9 gives 2147483647.
s32 TruncToS32(f32 value) {
    if (!(value > -2147483648.0f)) return value != value ? 0 : -2147483647 - 1;
    if (value >= 2147483648.0f) return 2147483647;
    return static_cast<s32>(value);
}

// The negated test sends NaN, zero and negative numbers to 0 together. 2.9 gives 2, and 5e9 gives
// 0xFFFFFFFF.
u32 TruncToU32(f32 value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<u32>(value);
}
