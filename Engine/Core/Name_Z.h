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
#include <bit>
#include <cstring>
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

// Both checksums run sixteen bytes a step at run time (slicing): the register is folded into the
// step's first four bytes and every byte of the step is looked up in its own table, which holds
// that byte's effect after the remaining bytes of the step. The first four bytes are lowered in a
// word before the register joins them; the tables of the other twelve lower their index
// themselves. The tables follow from Crc32Tab; the result is the one-byte loop's, bit for bit.
namespace NameDetail_Z {
inline constexpr int kSlices = 16;
using Tables = std::array<std::array<u32, 256>, kSlices>;
// Text form (right-shifting update): table k is a byte's effect followed by k zero bytes.
constexpr Tables MakeRightTables() {
    Tables t{};
    t[0] = Crc32Tab;
    for (int k = 1; k < kSlices; ++k)
        for (u32 i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ Crc32Tab[t[k - 1][i] & 0xFF];
    return t;
}
// Tables 0..11 see raw bytes: the folding goes into their index.
constexpr Tables LowerIndex(Tables t) {
    for (int k = 0; k < kSlices - 4; ++k) {
        const std::array<u32, 256> raw = t[k];
        for (u32 i = 0; i < 256; ++i) t[k][i] = raw[g_ChartoLower[i]];
    }
    return t;
}
alignas(64) inline constexpr Tables kRight = LowerIndex(MakeRightTables());

inline u64 Load64(const u8* p) {
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}
// The four bytes of a word with 'A'..'Z' lowered, as g_ChartoLower does (bytes from 128 kept).
inline u32 Lower4(u32 x) {
    constexpr u32 kOnes = 0x01010101u;
    const u32 low7 = x & (0x7F * kOnes);
    const u32 aboveZ = low7 + (0x7F - 'Z') * kOnes;  // top bit set where the byte is above 'Z'
    const u32 fromA = low7 + (0x80 - 'A') * kOnes;   // top bit set where the byte is 'A' or above
    const u32 upper = (fromA ^ aboveZ) & ~x & (0x80 * kOnes);
    return x ^ (upper >> 2);
}
inline u32 ByteAt(u64 w, int i) { return static_cast<u32>(w >> (8 * i)) & 0xFF; }
// Loaded words are taken in the host's little-endian byte order.
static_assert(std::endian::native == std::endian::little);
} // namespace NameDetail_Z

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
    static u32 GetTextID(const char* text, u32 seed) {
        if (!text) return seed;
        return GetTextID(text, static_cast<u32>(std::strlen(text)), seed);
    }
    // The text form over a known length (the text's bytes up to, not including, its zero).
    static u32 GetTextID(const char* text, u32 len, u32 seed) {
        using namespace NameDetail_Z;
        const u8* p = reinterpret_cast<const u8*>(text);
        u32 crc = seed;
        if (!p) return crc;
        const Tables& t = kRight;
        for (; len >= 16; len -= 16, p += 16) {
            const u64 a = Load64(p), b = Load64(p + 8);
            // The register enters the first four bytes, least significant first.
            const u32 x = crc ^ Lower4(static_cast<u32>(a));
            crc = t[15][x & 0xFF] ^ t[14][(x >> 8) & 0xFF] ^ t[13][(x >> 16) & 0xFF] ^ t[12][x >> 24] ^
                  t[11][ByteAt(a, 4)] ^ t[10][ByteAt(a, 5)] ^ t[9][ByteAt(a, 6)] ^ t[8][ByteAt(a, 7)] ^ t[7][ByteAt(b, 0)] ^
                  t[6][ByteAt(b, 1)] ^ t[5][ByteAt(b, 2)] ^ t[4][ByteAt(b, 3)] ^ t[3][ByteAt(b, 4)] ^ t[2][ByteAt(b, 5)] ^
                  t[1][ByteAt(b, 6)] ^ t[0][ByteAt(b, 7)];
        }
        for (; len; --len, ++p) crc = (crc >> 8) ^ Crc32Tab[(crc ^ g_ChartoLower[*p]) & 0xFF];
        return crc;
    }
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
