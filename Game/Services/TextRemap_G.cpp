// The text remaps.
#include "Game/Services/TextRemap_G.h"

#include <climits>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Language_Z.h"

// Builds remap entries from a token and a value, and applies a list of them to a text inside its
// own buffer. An entry holds both an icon id and a text id; when the list is applied, a text id of
// 1 or more wins over the icon. Each replacement is spliced over the token found by a bounded
// search. The entries work one after another on the same text, so a later one also sees what an
// earlier one inserted.
bool MakeRemapTextInfo(const char* token, const char* value, RemapTextInfo& out) {
    if (!token) token = "";
    if (!value) value = "";
    const size_t n = strnlen(token, sizeof out.Token);
    const bool cut = n >= sizeof out.Token;
    const size_t kept = cut ? sizeof out.Token - 1 : n;
    std::memcpy(out.Token, token, kept);
    std::memset(out.Token + kept, 0, sizeof out.Token - kept);
    if (cut) ExceptionFonc_Z("strlen(token) < 24", __FILE__, __LINE__, "RemapTextAdd: token cut to 23 characters");
    out.IconId = GetCharIdFromText(value);
    // The value's leading decimal number, as a text id when it is 1 or more.
    const char* p = value;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p++ - '0');
        // Held at INT_MAX after each digit, so the next multiplication stays well inside long long
        // and the cast to s32 fits: "99999999999" ends as 2147483647.
        if (number > INT_MAX) number = INT_MAX;
    }
    if (negative) number = -number;
    out.TextId = number >= 1 ? static_cast<s32>(number) : -1;
    return !cut;
}

namespace {
// The first occurrence of the token in [from, end): its first character by memchr, then the rest.
const char* FindToken(const char* from, const char* end, const char* token, size_t tokenLength) {
    // Needs a token of 1 character or more and a range at least that long, or last would fall
    // before from; the caller's loop condition ensures both.
    const char* last = end - tokenLength;  // the last place a token can start
    for (const char* p = from; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, token[0], static_cast<size_t>(last - p) + 1));
        if (!p) return nullptr;
        if (std::memcmp(p + 1, token + 1, tokenLength - 1) == 0) return p;
    }
    return nullptr;
}
}  // namespace

bool RemapTextTokens(const RemapTextInfo* remaps, s32 count, char* text, int capacity) {
    if (!remaps || !text) return true;
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : std::strlen(text) + 1;
    size_t length = strnlen(text, room);
    // A text that already fills its buffer without a terminator is left alone.
    if (length >= room) return true;
    bool refused = false;
    char icon[2] = {0, 0};
    for (s32 r = 0; r < count; ++r) {
        const RemapTextInfo& remap = remaps[r];
        const size_t tokenLength = strnlen(remap.Token, sizeof remap.Token);
        if (tokenLength == 0) continue;
        const char* replacement;
        if (remap.TextId >= 1) {
            replacement = TT(remap.TextId);
        } else {
            icon[0] = static_cast<char>(remap.IconId);
            replacement = icon;
        }
        const size_t replacementLength = std::strlen(replacement);
        size_t from = 0;
        while (from + tokenLength <= length) {
            const char* found = FindToken(text + from, text + length, remap.Token, tokenLength);
            if (!found) break;
            const size_t at = static_cast<size_t>(found - text);
            const size_t newLength = length - tokenLength + replacementLength;
            if (newLength + 1 > room) {
                // Ends this remap only; the ones after it still run on the text as it stands.
                refused = true;
                break;
            }
            // The tail moves first, terminator included, because a longer replacement would
            // overwrite it. In "a STR_X b" with "Jump" for "STR_X", length is 9 and at is 2: 3
            // bytes move from 7 to 6 and the length becomes 8.
            std::memmove(text + at + replacementLength, text + at + tokenLength, length - at - tokenLength + 1);
            std::memcpy(text + at, replacement, replacementLength);
            length = newLength;
            from = at + replacementLength;
        }
    }
    if (refused)
        ExceptionFonc_Z("length < capacity", __FILE__, __LINE__, "Text remap: a replacement does not fit, its token stays");
    return !refused;
}
