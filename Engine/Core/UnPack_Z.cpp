// UnPack_Z: the expander, with a fast path for groups far from both ends; the group decoding is in
// UnPackGroups_Z.h, the back-references with byte shuffles (where the processor has them) in
// UnPackShuffle_Z.cpp.
#include "Engine/Core/UnPack_Z.h"

#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/UnPackGroups_Z.h"

namespace {

using namespace unpack_detail;

inline u32 Le32(const u8* p) { return (u32(p[3]) << 24) | (u32(p[2]) << 16) | (u32(p[1]) << 8) | u32(p[0]); }

// A back-reference of distance back + 1, with the result of the byte-by-byte forward copy (overlaps
// repeat the last bytes); may write up to kMatchCopy bytes from out (the fast path keeps that room).
struct PlainCopier {
    template <u32 M>
    static u8* Match(u8* out, u32 back, u32 length) {
        const u32 distance = back + 1;
        const u8* from = out - distance;
        if (distance < 8) [[unlikely]] {
            // A period below 8: one eight-byte pattern of it (its first bytes doubled until eight),
            // stored at a multiple of the period. Little-endian: byte i of the word is byte i in memory.
            static constexpr u32 kStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};
            u64 pattern;
            std::memcpy(&pattern, from, 8);
            pattern &= ~0ull >> (64 - 8 * distance);
            for (u32 have = distance; have < 8; have *= 2) pattern |= pattern << (8 * have);
            const u32 step = kStep[distance];
            for (u32 i = 0; i < length; i += step) std::memcpy(out + i, &pattern, 8);
            return out + length;
        }
        if constexpr (M == 3) {
            // Far enough back for one plain copy of the longest reference, with no overlap.
            if (distance >= kMatchCopy) {
                std::memcpy(out, from, kMatchCopy);
                return out + length;
            }
        }
        // Eight bytes a step: each step reads only bytes already written (the distance is at least 8).
        Copy8(out, from);
        Copy8(out + 8, from + 8);
        if constexpr (M >= 2) {  // the shorter modes' references end within the 16 bytes
            if (length > 16)
                for (u32 i = 16; i < length; i += 8) Copy8(out + i, from + i);
        }
        return out + length;
    }
};

}  // namespace

bool UnPack_Z::ReadHeader(const u8* src, u32 srcSize, u32& unpackedSize, u32& packedSize) {
    ReadCursor_Z cursor(src, src ? srcSize : 0);
    const u8* header = cursor.Take(kHeaderSize);
    if (!header) return false;
    unpackedSize = Le32(header);
    packedSize = Le32(header + 4);
    return packedSize >= kHeaderSize;
}

bool unpack_detail::DecodePlain(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    return DecodeGroups<PlainCopier>(in, inEnd, dst, n);
}

bool UnPack_Z::DecodeRS(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    static const bool shuffle = unpack_detail::HaveShuffleDecode();
    return shuffle ? unpack_detail::DecodeShuffle(in, inEnd, dst, n) : unpack_detail::DecodePlain(in, inEnd, dst, n);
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
