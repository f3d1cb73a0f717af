// UnPack_Z: expands the engine's compressed data (resource blocks of packed files, the menus'
// packed definitions).
//
// Stream: an 8-byte header (the expanded size n, then the compressed size with the header, both
// little-endian 32-bit), then groups until n bytes are produced. A group is a big-endian 32-bit
// word (bits 31..2: one flag per item, 1 = back-reference; bits 1..0: the mode m) and up to 30
// items: a literal byte, or a big-endian 16-bit reference w with length (w >> (14 - m)) + 3 and
// distance (w & (0x3FFF >> m)) + 1.
//
// Untrusted input: every read stays inside the given source size (and the header's compressed
// size), a reference may not reach before the first byte produced, and nothing is written past n
// bytes or the destination's capacity. A malformed stream is refused (IsValid false).
#pragma once

#include "Engine/Includes/Types_Z.h"

class UnPack_Z {
public:
    static constexpr u32 kHeaderSize = 8;

    UnPack_Z() = default;
    // Expands at once into dst (dstCapacity bytes), or, when dst is null, into a buffer of n bytes
    // that this object allocates and frees.
    UnPack_Z(const u8* src, u32 srcSize, u8* dst = nullptr, u32 dstCapacity = 0) { UnPack(src, srcSize, dst, dstCapacity); }
    ~UnPack_Z() { Free(); }
    UnPack_Z(const UnPack_Z&) = delete;
    UnPack_Z& operator=(const UnPack_Z&) = delete;

    bool UnPack(const u8* src, u32 srcSize, u8* dst, u32 dstCapacity);
    bool IsValid() const { return m_Valid; }
    u8* GetUnPackedData() const { return m_Data; }
    u32 GetUnPackedSize() const { return m_Size; }
    u32 GetPackedSize() const { return m_PackedSize; }

    // The header's two sizes; false when the block is too short or the sizes are impossible.
    static bool ReadHeader(const u8* src, u32 srcSize, u32& unpackedSize, u32& packedSize);
    // Expands the groups of [in, inEnd) into exactly n bytes at dst; false on a malformed stream
    // (the bytes written before the fault stay in dst).
    static bool DecodeRS(const u8* in, const u8* inEnd, u8* dst, u32 n);

private:
    void Free();

    u8* m_Data = nullptr;
    u32 m_Size = 0;
    u32 m_PackedSize = 0;
    bool m_Allocated = false;
    bool m_Valid = false;
};
