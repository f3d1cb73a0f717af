// Text helpers for NUL-terminated texts, and the data-safe formatter.
#include "Engine/Includes/String_Z.h"

#include "Engine/Core/Name_Z.h"

// cap counts the terminator: with cap 4, "hello" becomes "hel". A cap of 0 writes nothing.
void StrCopyBounded_Z(char* dst, u32 cap, const char* src) {
    if (!cap) return;
    u32 i = 0;
    for (; i + 1 < cap && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

void StrCatBounded_Z(char* dst, u32 cap, const char* src) {
    if (!cap) return;
    u32 len = 0;
    while (len < cap && dst[len]) ++len;
    // No terminator within cap: the buffer is cut at its last byte and nothing is appended.
    if (len >= cap) {
        dst[cap - 1] = 0;
        return;
    }
    // Here len is below cap, so at least one byte remains for the terminator.
    StrCopyBounded_Z(dst + len, cap - len, src);
}

char* strupr(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    return s;
}

// Answers only 0 (same) or 1 (different), so it cannot be used for sorting. Bytes match when equal
// or 32 apart, the distance between 'A' (65) and 'a' (97).
s32 strnicmp(const char* a, const char* b, u32 n) {
    for (u32 i = 0; i < n; ++i) {
        const u8 ca = static_cast<u8>(a[i]);
        const u8 cb = static_cast<u8>(b[i]);
        if (!ca) return cb ? 1 : 0;
        if (!cb) return 1;
        const s8 d = static_cast<s8>(cb - ca);
        if (d != 0 && d != 32 && d != -32) return 1;
    }
    return 0;
}

s32 stricmp(const char* a, const char* b) { return strnicmp(a, b, 0xFFFFFFFFu); }

// Folds both bytes through g_ChartoLower before comparing. Testing one side for the end is enough,
// because the two are equal by then.
s32 fstricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const u8 ca = g_ChartoLower[static_cast<u8>(*a)];
        const u8 cb = g_ChartoLower[static_cast<u8>(*b)];
        if (ca != cb) return 1;
        if (!ca) return 0;
    }
}

// Writes 16 letters, 'A' to 'P', lowest four bits first, so a = 0x12 starts with "CBAAAAAA". out
// needs 17 bytes.
void fsprintfID(char* out, u32 a, u32 b) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>('A' + ((a >> (4 * i)) & 0xF));
    for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<char>('A' + ((b >> (4 * i)) & 0xF));
    out[16] = 0;
}

namespace {
// Bounded output of Vsprintf.
struct Out {
    char* p;
    u32 cap;
    u32 len;
    void Put(const char* s, u32 n) {
        // Keeps one byte for the terminator and silently drops what does not fit; cap must be at
        // least 1.
        for (u32 i = 0; i < n && len + 1 < cap; ++i) p[len++] = s[i];
        p[len] = 0;
    }
};
} // namespace

// Answers 0 on success, even when the text was truncated, and -1 with an empty text on a bad
// format or argument.
s32 Vsprintf(char* out, u32 outSize, const char* format, const VsprintfArg_Z* args, s32 nbArgs) {
    if (!out || !outSize) return -1;
    out[0] = 0;
    if (!format) return -1;
    if (nbArgs > VSPRINTF_MAX_ARGS) nbArgs = VSPRINTF_MAX_ARGS;
    // Without arguments, plain text and "%%" still work; the first real conversion then fails.
    if (nbArgs < 0 || !args) nbArgs = 0;
    Out o{out, outSize, 0};
    s32 next = 0;
    const char* f = format;
    while (*f) {
        if (*f != '%') {
            const char* run = f;
            while (*f && *f != '%') ++f;
            o.Put(run, static_cast<u32>(f - run));
            continue;
        }
        ++f;
        if (*f == '%') {
            o.Put("%", 1);
            ++f;
            continue;
        }
        // Rebuild the conversion ourselves: "%" flags width .precision conv.
        char pattern[24];
        u32 sl = 0;
        pattern[sl++] = '%';
        while (*f == '-' || *f == '+' || *f == ' ' || *f == '#' || *f == '0') {
            // Flags past the seventh are dropped. The longest pattern is then 8 characters, 3 of
            // width, 4 of precision, the letter and the terminator: 17 of 24 bytes.
            if (sl < 8) pattern[sl++] = *f;
            ++f;
        }
        // Accepts at most three digits and 127, which bounds the output of one conversion. No
        // digits at all give 0, so "%.f" has precision 0.
        auto number = [&](int& value) {
            value = 0;
            int digits = 0;
            while (*f >= '0' && *f <= '9') {
                value = value * 10 + (*f - '0');
                if (value > 127 || ++digits > 3) return false;
                ++f;
            }
            return true;
        };
        int width = -1, precision = -1;
        // Leading zeros were already taken as flags, so a width starts at 1 to 9. A '*' is not
        // read here and fails as an unknown conversion.
        if (*f >= '1' && *f <= '9') {
            if (!number(width)) { out[0] = 0; return -1; }
        }
        if (*f == '.') {
            ++f;
            if (!number(precision)) { out[0] = 0; return -1; }
        }
        while (*f == 'l' || *f == 'h') ++f;
        const char conv = *f;
        if (!conv) { out[0] = 0; return -1; }
        ++f;
        const bool isInt = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'c';
        if (!isInt && conv != 'f' && conv != 's') { out[0] = 0; return -1; }
        if (next >= nbArgs) { out[0] = 0; return -1; }
        const VsprintfArg_Z& arg = args[next++];
        // Text goes only with %s, so a number is never used as a pointer; integers and floats may
        // stand in for each other and are converted below.
        if ((conv == 's') != (arg.kind == VsprintfArg_Z::Text)) { out[0] = 0; return -1; }
        if (width >= 0) sl += static_cast<u32>(snprintf(pattern + sl, sizeof(pattern) - sl, "%d", width));
        if (precision >= 0) sl += static_cast<u32>(snprintf(pattern + sl, sizeof(pattern) - sl, ".%d", precision));
        pattern[sl++] = conv;
        pattern[sl] = 0;
        // Widest result: width/precision 127 plus a float's integer digits (FLT_MAX has 39).
        char buf[320];
        int n = 0;
        if (conv == 's') {
            // Texts are padded here so that a long text is never cut by the conversion buffer.
            const char* t = arg.s ? arg.s : "";
            u32 tl = static_cast<u32>(strlen(t));
            // "%-6.3s" with "hello" keeps "hel", then pads with three spaces on the right.
            if (precision >= 0 && tl > static_cast<u32>(precision)) tl = static_cast<u32>(precision);
            const bool left = memchr(pattern, '-', sl) != nullptr;
            const u32 pad = width > 0 && static_cast<u32>(width) > tl ? static_cast<u32>(width) - tl : 0;
            for (u32 i = 0; !left && i < pad; ++i) o.Put(" ", 1);
            o.Put(t, tl);
            for (u32 i = 0; left && i < pad; ++i) o.Put(" ", 1);
            continue;
        } else if (conv == 'f') {
            const double v = arg.kind == VsprintfArg_Z::Float ? static_cast<double>(arg.f) : static_cast<double>(arg.i);
            n = snprintf(buf, sizeof(buf), pattern, v);
        } else {
            s32 v = arg.i;
            if (arg.kind == VsprintfArg_Z::Float) {
                // Out-of-range floats saturate instead of overflowing the conversion.
                const f32 x = arg.f;
                // The float 2147483647.0f is really 2^31, so every value that reaches the cast
                // fits; NaN becomes 0.
                v = x != x ? 0 : x >= 2147483647.0f ? 2147483647 : x <= -2147483648.0f ? (-2147483647 - 1) : static_cast<s32>(x);
            }
            if (conv == 'd' || conv == 'i') n = snprintf(buf, sizeof(buf), pattern, v);
            else if (conv == 'c') n = snprintf(buf, sizeof(buf), pattern, static_cast<int>(static_cast<u8>(v)));
            else n = snprintf(buf, sizeof(buf), pattern, static_cast<u32>(v));
        }
        if (n < 0) { out[0] = 0; return -1; }
        // snprintf answers the length it wanted to write, which may exceed buf, so the count is
        // clamped to what is there.
        const u32 len = static_cast<u32>(n) < sizeof(buf) ? static_cast<u32>(n) : static_cast<u32>(sizeof(buf) - 1);
        o.Put(buf, len);
    }
    return 0;
}
