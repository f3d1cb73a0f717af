// Language texts used as formats by the menus: filled through the typed formatter, never through the
// printf family on the data's text, so a "%s" or "%n" in a language file cannot read or write
// through the arguments. Main thread only.
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

// Fills out (size bytes, always terminated) with format and the typed arguments. A format the
// formatter refuses is copied as it is, and reported once per text id (the id the format came from;
// -1 reports every time). A null format gives the empty text. True when the format was filled.
bool FormatLanguageText(char* out, u32 size, s32 textId, const char* format, const VsprintfArg_Z* args, s32 nbArgs);
// The number of refused formats reported so far (every id counted once).
s32 FormatLanguageTextReports();
