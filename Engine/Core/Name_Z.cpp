// Name_Z: the checksums at run time, and sorting of names.
//
// The block form sixteen bytes a step (slicing, as the text form in the header), and for long
// blocks in three lanes joined at the end.
#include "Engine/Core/Name_Z.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Engine/Includes/String_Z.h"

namespace {

using NameDetail_Z::kSlices;
using NameDetail_Z::Tables;
using NameDetail_Z::Load64;
using NameDetail_Z::Lower4;
using NameDetail_Z::ByteAt;

// Block form (left-shifting update): table k is a byte's effect followed by k zero bytes.
constexpr Tables MakeLeftTables() {
    Tables t{};
    t[0] = Crc32Tab;
    for (int k = 1; k < kSlices; ++k)
        for (u32 i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ Crc32Tab[t[k - 1][i] >> 24];
    return t;
}

alignas(64) constexpr Tables kLeft = NameDetail_Z::LowerIndex(MakeLeftTables());

u32 LeftBytes(u32 crc, const u8* p, u32 len) {
    for (; len; --len, ++p) crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[*p]];
    return crc;
}

}  // namespace

namespace {

// One sixteen-byte step of the block form.
inline u32 LeftStep(u32 crc, const u8* p) {
    const auto& t = kLeft;
    const u64 a = Load64(p), b = Load64(p + 8);
    // The register enters the first four bytes, most significant first.
    const u32 x = crc ^ __builtin_bswap32(Lower4(static_cast<u32>(a)));
    return t[15][x >> 24] ^ t[14][(x >> 16) & 0xFF] ^ t[13][(x >> 8) & 0xFF] ^ t[12][x & 0xFF] ^ t[11][ByteAt(a, 4)] ^
           t[10][ByteAt(a, 5)] ^ t[9][ByteAt(a, 6)] ^ t[8][ByteAt(a, 7)] ^ t[7][ByteAt(b, 0)] ^ t[6][ByteAt(b, 1)] ^
           t[5][ByteAt(b, 2)] ^ t[4][ByteAt(b, 3)] ^ t[3][ByteAt(b, 4)] ^ t[2][ByteAt(b, 5)] ^ t[1][ByteAt(b, 6)] ^
           t[0][ByteAt(b, 7)];
}

// a x b modulo the polynomial, registers taken most significant bit first.
u32 MulMod(u32 a, u32 b) {
    u32 r = 0;
    for (int i = 31; i >= 0; --i) {
        r = (r << 1) ^ ((r >> 31) ? 0x04C11DB7u : 0u);
        if ((b >> i) & 1) r ^= a;
    }
    return r;
}

// The register after `bytes` zero bytes: crc x x^(8 x bytes) modulo the polynomial.
u32 ShiftZeros(u32 crc, u64 bytes) {
    u32 power = 1, base = 0x100;  // x^0, x^8
    for (; bytes; bytes >>= 1, base = MulMod(base, base))
        if (bytes & 1) power = MulMod(power, base);
    return MulMod(crc, power);
}

constexpr u32 kLanes = 3;
constexpr u32 kLaneMin = 4096;  // below this per lane the joining costs more than it saves

}  // namespace

u32 Name_Z::GetID(const void* data, u32 len, u32 seed) {
    const u8* p = static_cast<const u8*>(data);
    u32 crc = seed;
    if (!p) return crc;
    if (len >= kLanes * kLaneMin) {
        // Long blocks run as three independent lanes in one loop (the lookups of one lane do not
        // wait on another's), joined at the end: the checksum is linear, so the register of a
        // lane is carried over the later lanes' length by a multiplication.
        const u32 lane = (len / kLanes) & ~15u;
        const u8* p1 = p + lane;
        const u8* p2 = p1 + lane;
        u32 c0 = crc, c1 = 0, c2 = 0;
        for (u32 i = 0; i < lane; i += 16) {
            c0 = LeftStep(c0, p + i);
            c1 = LeftStep(c1, p1 + i);
            c2 = LeftStep(c2, p2 + i);
        }
        crc = ShiftZeros(ShiftZeros(c0, lane) ^ c1, lane) ^ c2;
        p += kLanes * lane;
        len -= kLanes * lane;
    }
    for (; len >= 16; len -= 16, p += 16) crc = LeftStep(crc, p);
    return LeftBytes(crc, p, len);
}

Name_Z::Name_Z(const String_Z<256>& text) : ID(GetID(text.Get(), 0)) {}

int Name_ZSortingFunction(const void* a, const void* b) {
    return static_cast<const Name_Z*>(a)->ID >= static_cast<const Name_Z*>(b)->ID ? 1 : -1;
}

int Name_ZCompare(const void* a, const void* b) {
    const u32 x = static_cast<const Name_Z*>(a)->ID;
    const u32 y = static_cast<const Name_Z*>(b)->ID;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void SortNames(Name_Z* names, s32 count) {
    if (!names || count < 2) return;
    std::sort(names, names + count, [](const Name_Z& a, const Name_Z& b) { return a.ID < b.ID; });
}
