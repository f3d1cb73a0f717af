// Console lines built from names that come from data (level and packed-file names): a name is put
// into a line only when it is one word of letters, digits and '_' (at most 31 characters), so that
// no ';', quote or space taken from data can add a command or a word to the line.
#pragma once

#include <cstdio>

#include "Engine/Includes/Types_Z.h"

// A name a console line may carry as one word.
inline bool IsConsoleWordName(const char* name) {
    if (!name || !name[0]) return false;
    s32 n = 0;
    for (const char* p = name; *p; ++p, ++n) {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok || n >= 31) return false;
    }
    return true;
}

// "PlayLevel <name>" into out; false (out emptied) for a name IsConsoleWordName refuses or a line
// that does not fit.
inline bool FormatPlayLevelLine(char* out, s32 capacity, const char* name) {
    if (!out || capacity <= 0) return false;
    out[0] = '\0';
    if (!IsConsoleWordName(name)) return false;
    const int n = std::snprintf(out, static_cast<size_t>(capacity), "PlayLevel %s", name);
    if (n < 0 || n >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}
