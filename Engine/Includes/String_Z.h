// String_Z: fixed-capacity text, and the engine's helpers for NUL-terminated texts.
//
// A String_Z<N> is exactly N bytes holding a NUL-terminated text: no length field, no heap. It is
// embedded by value and copied byte for byte. Every operation is bounded by the capacity: a
// result that does not fit is truncated at N - 1 characters, never written past the buffer.
//
// Case-insensitive tests concern the letters A to Z only.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Types_Z.h"

// Copies src into dst of capacity cap (cap >= 1), truncated, always terminated.
void StrCopyBounded_Z(char* dst, u32 cap, const char* src);
// Appends src to the text in dst of capacity cap, truncated, always terminated.
void StrCatBounded_Z(char* dst, u32 cap, const char* src);

template <int N> class String_Z {
    static_assert(N > 0, "a string needs room for its terminator");

public:
    String_Z() { m_Str[0] = 0; }
    explicit String_Z(const char* text) { StrCopyBounded_Z(m_Str, N, text ? text : ""); }

    void Empty() { m_Str[0] = 0; }
    char* Get() { return m_Str; }
    const char* Get() const { return m_Str; }
    operator char*() { return m_Str; }
    operator const char*() const { return m_Str; }

    void StrCpy(const char* text) {
        if (text == m_Str) return;
        StrCopyBounded_Z(m_Str, N, text ? text : "");
    }
    void StrCat(const char* text) {
        if (!text) return;
        if (text == m_Str) {
            String_Z<N> copy(*this);
            StrCatBounded_Z(m_Str, N, copy.m_Str);
            return;
        }
        StrCatBounded_Z(m_Str, N, text);
    }
    int StrCmp(const char* text) const { return strcmp(m_Str, text ? text : ""); }
    int StrLen() const { return static_cast<int>(strlen(m_Str)); }

    // Formats into the buffer (truncated at capacity). The format must not be the buffer itself.
    void Sprintf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        VFormat(format, args, false);
        va_end(args);
    }
    // Formats into a temporary of N characters and appends it (truncated at capacity).
    void SprintfCat(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        VFormat(format, args, true);
        va_end(args);
    }

private:
    void VFormat(const char* format, va_list args, bool append) {
        EXCEPTION_Z(format != m_Str, "_Str!=Get()");
        char tmp[N];
        if (format == m_Str) {
            // Format from a copy so the buffer is never read while written.
            char fmt[N];
            memcpy(fmt, m_Str, N);
            vsnprintf(tmp, N, fmt, args);
        } else {
            vsnprintf(tmp, N, format ? format : "", args);
        }
        if (append) StrCatBounded_Z(m_Str, N, tmp);
        else memcpy(m_Str, tmp, N);
    }

    char m_Str[N];
};

// In place: 'a'..'z' become 'A'..'Z'; returns s.
char* strupr(char* s);
// Equality test (0 equal, 1 otherwise; never an ordering): characters match when their codes are
// equal or differ by exactly 32 (so '[' and '{' match too); the texts must end together.
s32 stricmp(const char* a, const char* b);
// The same on at most n characters; n = 0 gives 0.
s32 strnicmp(const char* a, const char* b, u32 n);
// Equality test through g_ChartoLower (only A to Z folded): 0 equal, 1 otherwise.
s32 fstricmp(const char* a, const char* b);
// Writes 16 capitals and a NUL into out (17 bytes): the eight 4-bit groups of a, least
// significant first, each as 'A' + value, then those of b.
void fsprintfID(char* out, u32 a, u32 b);

// One typed argument of Vsprintf.
struct VsprintfArg_Z {
    enum Kind : u8 { Int, Float, Text };
    Kind kind;
    union {
        s32 i;
        f32 f;
        const char* s;
    };
    static VsprintfArg_Z FromInt(s32 v) { VsprintfArg_Z a; a.kind = Int; a.i = v; return a; }
    static VsprintfArg_Z FromFloat(f32 v) { VsprintfArg_Z a; a.kind = Float; a.f = v; return a; }
    static VsprintfArg_Z FromText(const char* v) { VsprintfArg_Z a; a.kind = Text; a.s = v; return a; }
};

inline constexpr s32 VSPRINTF_MAX_ARGS = 8;

// Formats a format text that may come from data files with typed arguments, never through the C
// printf family on the data's format. Accepted: %d %i %u %x %X %c %s %f %% with the flags
// '-' '+' ' ' '#' '0', a width and a precision (each at most 127), and the size letters 'l' and
// 'h' (ignored). Numbers convert between Int and Float; %s takes only a Text (a null text prints
// nothing). At most 8 arguments are read. The output is bounded by outSize and truncated there.
// Returns 0 on success; -1 when the format is refused (%n, '*', an unknown conversion, more
// conversions than arguments, a kind that does not fit), in which case out holds the empty text.
s32 Vsprintf(char* out, u32 outSize, const char* format, const VsprintfArg_Z* args, s32 nbArgs);
