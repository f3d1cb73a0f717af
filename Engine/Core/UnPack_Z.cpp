// UnPack_Z: the expander, with a fast path for groups far from both ends.
#include "Engine/Core/UnPack_Z.h"

#include <bit>
#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"

namespace {

constexpr u32 kItems = 30;
constexpr u32 kMaxLength = 34;
constexpr u32 kOver = 16;  // the fast copies may run this far past what they produce
// A group far from the ends: its items (at most 60 bytes, plus the over-reach of a literal run that
// starts late in the group) lie inside the input, and its output (at most 30 x 34 bytes, plus the
// over-reach) inside the destination.
constexpr size_t kFastIn = kItems * 2 + 2 * kOver;
constexpr size_t kFastOut = kItems * kMaxLength + 2 * kOver;

inline u32 Be32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]); }
inline u32 Le32(const u8* p) { return (u32(p[3]) << 24) | (u32(p[2]) << 16) | (u32(p[1]) << 8) | u32(p[0]); }

static_assert(std::endian::native == std::endian::little);

inline void Copy16(u8* to, const u8* from) { std::memcpy(to, from, 16); }
inline void Copy8(u8* to, const u8* from) { std::memcpy(to, from, 8); }

// A back-reference, with the result of the byte-by-byte forward copy (overlaps repeat the last
// bytes); may write up to 15 bytes past out + length (the fast path keeps that room).
inline u8* CopyMatch(u8* out, u32 distance, u32 length) {
    const u8* from = out - distance;
    if (distance >= 16) {
        Copy16(out, from);
        if (length > 16) {
            Copy16(out + 16, from + 16);
            if (length > 32) Copy16(out + 32, from + 32);
        }
    } else if (distance >= 8) {
        // Each eight-byte step reads only bytes already written.
        for (u32 i = 0; i < length; i += 8) Copy8(out + i, from + i);
    } else {
        // A period below 8: one eight-byte pattern of it (its first bytes doubled until eight),
        // stored at a multiple of the period. Little-endian: byte i of the word is byte i in memory.
        static constexpr u32 kStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};
        u64 pattern;
        std::memcpy(&pattern, from, 8);
        pattern &= ~0ull >> (64 - 8 * distance);
        for (u32 have = distance; have < 8; have *= 2) pattern |= pattern << (8 * have);
        const u32 step = kStep[distance];
        for (u32 i = 0; i < length; i += step) std::memcpy(out + i, &pattern, 8);
    }
    return out + length;
}

}  // namespace

bool UnPack_Z::ReadHeader(const u8* src, u32 srcSize, u32& unpackedSize, u32& packedSize) {
    ReadCursor_Z cursor(src, src ? srcSize : 0);
    const u8* header = cursor.Take(kHeaderSize);
    if (!header) return false;
    unpackedSize = Le32(header);
    packedSize = Le32(header + 4);
    return packedSize >= kHeaderSize;
}

bool UnPack_Z::DecodeRS(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    u8* out = dst;
    u8* const end = dst + n;
    while (out < end) {
        if (inEnd - in < 4) return false;
        u32 word = Be32(in);
        in += 4;
        const u32 mode = word & 3;
        const u32 lengthShift = 14 - mode;
        const u32 distanceMask = 0x3FFFu >> mode;
        if (static_cast<size_t>(inEnd - in) >= kFastIn && static_cast<size_t>(end - out) >= kFastOut) {
            // The whole group fits: no end test per item. A run of literals (leading zero flags)
            // is copied at once.
            u32 left = kItems;
            word |= 3;  // the mode bits end every run of zero flags
            while (left) {
                if (!(word & 0x80000000u)) {
                    u32 run = static_cast<u32>(__builtin_clz(word));
                    if (run > left) run = left;
                    // A run is at most 30 bytes: two unconditional steps.
                    Copy16(out, in);
                    Copy16(out + 16, in + 16);
                    out += run;
                    in += run;
                    word <<= run;
                    left -= run;
                    continue;
                }
                const u32 w = (u32(in[0]) << 8) | in[1];
                in += 2;
                const u32 distance = (w & distanceMask) + 1;
                if (distance > static_cast<u32>(out - dst)) return false;
                out = CopyMatch(out, distance, (w >> lengthShift) + 3);
                word <<= 1;
                --left;
            }
            continue;
        }
        for (u32 i = 0; i < kItems && out < end; ++i, word <<= 1) {
            if (word & 0x80000000u) {
                if (inEnd - in < 2) return false;
                const u32 w = (u32(in[0]) << 8) | in[1];
                in += 2;
                const u32 distance = (w & distanceMask) + 1;
                if (distance > static_cast<u32>(out - dst)) return false;
                u32 length = (w >> lengthShift) + 3;
                if (length > static_cast<u32>(end - out)) length = static_cast<u32>(end - out);
                const u8* from = out - distance;
                for (u32 k = 0; k < length; ++k) out[k] = from[k];
                out += length;
            } else {
                if (in >= inEnd) return false;
                *out++ = *in++;
            }
        }
    }
    return true;
}

void UnPack_Z::Free() {
    if (m_Allocated && m_Data) Z_Free(m_Data);
    m_Data = nullptr;
    m_Allocated = false;
    m_Size = 0;
    m_PackedSize = 0;
    m_Valid = false;
}

bool UnPack_Z::UnPack(const u8* src, u32 srcSize, u8* dst, u32 dstCapacity) {
    Free();
    u32 n = 0, packed = 0;
    if (!ReadHeader(src, srcSize, n, packed) || packed > srcSize) {
        CoreConsole::PrintError(0, "UnPack_Z: truncated or corrupt header");
        return false;
    }
    // A group of 64 bytes expands to at most 1,020: a larger size is a lie of the header (and
    // would make us allocate for nothing).
    if (n > static_cast<u64>(packed - kHeaderSize) * 16 + 1020) {
        CoreConsole::PrintError(0, "UnPack_Z: %u bytes cannot come from %u", n, packed);
        return false;
    }
    if (dst && dstCapacity < n) {
        CoreConsole::PrintError(0, "UnPack_Z: %u bytes do not fit in %u", n, dstCapacity);
        return false;
    }
    if (!dst && n > 0) {
        dst = static_cast<u8*>(Z_Alloc(n, "UnPack_Z", __FILE__, __LINE__, 32));
        if (!dst) {
            CoreConsole::PrintError(0, "UnPack_Z: no memory for %u bytes", n);
            return false;
        }
        m_Allocated = true;
    }
    m_Data = dst;
    m_Size = n;
    m_PackedSize = packed;
    if (!DecodeRS(src + kHeaderSize, src + packed, dst, n)) {
        CoreConsole::PrintError(0, "UnPack_Z: corrupt stream");
        const bool allocated = m_Allocated;
        if (allocated) Z_Free(m_Data);
        m_Data = nullptr;
        m_Allocated = false;
        m_Size = 0;
        return false;
    }
    m_Valid = true;
    return true;
}
