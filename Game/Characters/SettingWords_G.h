// SettingWords_G: reading the words of a settings line of a node's user-define text (the enemies'
// and the spawn points' settings): a line split at blanks and tabs into bounded words, keywords
// compared without regard to case, numbers read as decimal text without the host locale.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Services/CharacterWords_G.h"

namespace SettingWords {
// The characters' line words under the names the settings readers use (one reader for all).
constexpr s32 LINE_WORDS = CharWords::LINE_WORDS;
constexpr s32 WORD_SIZE = CharWords::WORD_SIZE;
using Words = CharWords::Line;

// A whole number: blanks skipped, a sign, digits (a fraction ends the number); 0 when none.
inline s32 Int(const char* s) { return CharWords::ReadInt(s); }
// A decimal number (sign, digits, '.', digits, exponent); 0 when none.
inline f32 Float(const char* s) { return CharWords::ReadFloat(s); }
inline bool Same(const char* a, const char* b) { return CharWords::SameWord(a, b); }
inline u32 Length(const char* s) {
    u32 n = 0;
    while (s[n]) ++n;
    return n;
}
// Splits a line of length characters into five bounded, terminated words.
inline void Split(const char* line, u32 length, Words& w) { CharWords::SplitLine(line, length, w); }
}  // namespace SettingWords
