// SettingWords_G: reading the words of a settings line of a node's user-define text (the enemies'
// and the spawn points' settings): a line split at blanks and tabs into bounded words, keywords
// compared without regard to case, numbers read as decimal text without the host locale.
#pragma once

#include "Engine/Includes/Types_Z.h"

namespace SettingWords {
constexpr s32 LINE_WORDS = 5;
constexpr s32 WORD_SIZE = 64;
using Words = char[LINE_WORDS][WORD_SIZE];

inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A whole number: blanks skipped, a sign, digits (a fraction ends the number); 0 when none.
inline s32 Int(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    s64 v = 0;
    while (IsDigitChar(*s) && v <= 0x7FFFFFFF) v = v * 10 + (*s++ - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return static_cast<s32>(neg ? -v : v);
}

// A decimal number (sign, digits, '.', digits, exponent); 0 when none.
inline f32 Float(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    double v = 0.0;
    bool any = false;
    while (IsDigitChar(*s)) v = v * 10.0 + (*s++ - '0'), any = true;
    if (*s == '.') {
        ++s;
        double f = 0.1;
        while (IsDigitChar(*s)) v += (*s++ - '0') * f, f *= 0.1, any = true;
    }
    if (any && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool eneg = false;
        if (*e == '+' || *e == '-') eneg = *e++ == '-';
        s32 x = 0;
        while (IsDigitChar(*e)) x = x < 400 ? x * 10 + (*e - '0') : x, ++e;
        for (s32 i = 0; i < x; ++i) v = eneg ? v / 10.0 : v * 10.0;
    }
    if (!any) return 0.0f;
    return static_cast<f32>(neg ? -v : v);
}

inline bool Same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return *a == *b;
}

inline u32 Length(const char* s) {
    u32 n = 0;
    while (s[n]) ++n;
    return n;
}

// Splits a line of length characters (ending there, at a line feed or a zero) into five bounded,
// terminated words; a longer word is cut, words past the fifth are ignored.
inline void Split(const char* line, u32 length, Words& w) {
    for (auto& word : w) word[0] = 0;
    u32 i = 0;
    for (s32 k = 0; k < LINE_WORDS; ++k) {
        while (i < length && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= length || line[i] == '\n' || line[i] == 0) return;
        s32 n = 0;
        for (; i < length && line[i] && line[i] != '\n' && line[i] != '\r' && line[i] != ' ' && line[i] != '\t'; ++i)
            if (n < WORD_SIZE - 1) w[k][n++] = line[i];
        w[k][n] = 0;
    }
}
}  // namespace SettingWords
