// Name_Z: the engine's 32-bit name identifier.
//
// A name is a checksum over its text with the capitals A to Z lowered; names are compared, hashed,
// sorted and stored by that identifier only, and keep no text at run time. The checksum uses the
// most-significant-bit-first CRC-32 table of 0x04C11DB7 with the right-shifting update, seed 0 and
// no final XOR: every identifier in the data files, class registrations and scripts was made this
// way, so it must not be replaced by a standard CRC-32.
//
// Names built from literals are computed at compile time, so static names need no initialisation
// order and no heap.
#pragma once

#include <array>
#include <type_traits>

#include "Engine/Includes/Types_Z.h"

template <int N> class String_Z;

namespace NameDetail_Z {
constexpr std::array<u32, 256> MakeCrc32Tab() {
    std::array<u32, 256> tab{};
    for (u32 i = 0; i < 256; ++i) {
        u32 r = i << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
        tab[i] = r;
    }
    return tab;
}
constexpr std::array<u8, 256> MakeCharToLower() {
    std::array<u8, 256> tab{};
    for (u32 i = 0; i < 256; ++i) tab[i] = static_cast<u8>((i >= 'A' && i <= 'Z') ? i + 32 : i);
    return tab;
}
} // namespace NameDetail_Z

// MSB-first CRC-32 table of the polynomial 0x04C11DB7.
inline constexpr std::array<u32, 256> Crc32Tab = NameDetail_Z::MakeCrc32Tab();
// Byte to itself, except 'A'..'Z' to 'a'..'z'; bytes from 128 up are not folded.
inline constexpr std::array<u8, 256> g_ChartoLower = NameDetail_Z::MakeCharToLower();

class Name_Z {
public:
    u32 ID;

    constexpr Name_Z() : ID(0) {}
    constexpr Name_Z(const char* text) : ID(GetID(text, 0)) {}
    Name_Z(const String_Z<256>& text);
    // A raw identifier, as read from a file or a console argument.
    constexpr explicit Name_Z(int id) : ID(static_cast<u32>(id)) {}
    constexpr explicit Name_Z(u32 id) : ID(id) {}
    constexpr Name_Z(const Name_Z&) = default;
    constexpr Name_Z& operator=(const Name_Z&) = default;

    constexpr void SetName(const char* text) { ID = GetID(text, 0); }
    constexpr u32 GetID() const { return ID; }

    constexpr bool operator==(const Name_Z& o) const { return ID == o.ID; }
    constexpr bool operator!=(const Name_Z& o) const { return ID != o.ID; }

    // Text form: identifier of a NUL-terminated text; a null text gives the seed. At compile time
    // the plain byte loop; at run time several bytes a step (same result).
    static constexpr u32 GetID(const char* text, u32 seed) {
        if (!std::is_constant_evaluated()) return GetTextID(text, seed);
        u32 crc = seed;
        if (!text) return crc;
        for (; *text; ++text) {
            crc = (crc >> 8) ^ Crc32Tab[(crc ^ g_ChartoLower[static_cast<u8>(*text)]) & 0xFF];
        }
        return crc;
    }
    // The text form over a known length (the text's bytes up to, not including, its zero).
    static u32 GetTextID(const char* text, u32 seed);
    static u32 GetTextID(const char* text, u32 len, u32 seed);
    // Block form: checksum of len bytes (the save files' checksum); a length of 0 gives the seed.
    static u32 GetID(const void* data, u32 len, u32 seed);
};

static_assert(sizeof(Name_Z) == 4);

// Comparison for qsort-style callers that read its value: 1 when a >= b (unsigned), else -1;
// never 0. It is not a valid ordering for a sort (equal names answer 1 both ways): sort with
// Name_ZCompare or SortNames instead.
int Name_ZSortingFunction(const void* a, const void* b);
// Three-way comparison of two names by identifier (-1, 0, 1).
int Name_ZCompare(const void* a, const void* b);
// Sorts names by increasing identifier; duplicates end up together.
void SortNames(Name_Z* names, s32 count);
