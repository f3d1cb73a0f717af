// The text remaps: each "STR_" token of a text replaced, in the order the remaps were added, by a
// text of the current language (text id 1 or more) or by one icon character (0: removed).
#pragma once

#include "Game/Services/HVBGameMgr_G.h"

// Fills a remap from a token and a value: the token is cut to 23 characters (reported), the value
// is an icon name (icon id 0 to 19, 255 for anything else) and, read as a decimal number, the text
// id (-1 when below 1). False when the token was cut.
bool MakeRemapTextInfo(const char* token, const char* value, RemapTextInfo& out);

// Rewrites text in place with every remap of the list, in order. Every occurrence is replaced; the
// search goes on after the inserted text, so a replacement holding its own token ends. The text
// never grows past capacity bytes (the terminator included; 0: its own length): a replacement that
// does not fit is refused and its token stays, reported once for the text. Allocates nothing.
// Answers false when a replacement was refused.
bool RemapTextTokens(const RemapTextInfo* remaps, s32 count, char* text, int capacity);
