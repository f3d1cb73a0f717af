// CharacterWords_G: reading the user-define lines of level nodes (the characters' and the level objects'
// command language, the wandering network, the guards). A line is split at runs of blanks and tabs
// into at most five words of at most 63 characters; numbers are read without the host locale;
// keywords compare in ASCII without regard to case.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Services/NodeSettings_G.h"

namespace CharWords {
// A line holds at most five words of at most 63 characters.
constexpr s32 LINE_WORDS = EXT_LINE_WORDS;
constexpr s32 WORD_SIZE = EXT_WORD_SIZE;
using Line = char[LINE_WORDS][WORD_SIZE];

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A whole number of the word: leading blanks skipped, a sign, digits; 0 when none.
inline s32 ReadInt(const char* s) {
    while (IsSpace(*s)) ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    s64 v = 0;
    while (IsDigit(*s) && v < 0x7FFFFFFF) v = v * 10 + (*s++ - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return static_cast<s32>(neg ? -v : v);
}

// A decimal number of the word (sign, digits, '.', digits, exponent), read the same way.
inline f32 ReadFloat(const char* s) {
    while (IsSpace(*s)) ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    double v = 0.0;
    bool any = false;
    while (IsDigit(*s)) v = v * 10.0 + (*s++ - '0'), any = true;
    if (*s == '.') {
        ++s;
        double f = 0.1;
        while (IsDigit(*s)) v += (*s++ - '0') * f, f *= 0.1, any = true;
    }
    if (any && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool eneg = false;
        if (*e == '+' || *e == '-') eneg = *e++ == '-';
        if (IsDigit(*e)) {
            s32 x = 0;
            while (IsDigit(*e)) x = x < 400 ? x * 10 + (*e - '0') : x, ++e;
            for (s32 i = 0; i < x; ++i) v = eneg ? v / 10.0 : v * 10.0;
        }
    }
    if (!any) return 0.0f;
    return static_cast<f32>(neg ? -v : v);
}

inline bool SameWord(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return *a == *b;
}

// Splits a line of length characters into the five words of a user-define line (the game's
// splitter: a longer word is cut and reported, words past the fifth are ignored).
inline void SplitLine(const char* line, u32 length, Line& w) { EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]); }
}  // namespace CharWords
