// ReadCursor_Z: the one bounds-checked big-endian reader over a byte block.
//
// Every file format of the program (packed resources, scripts' binary companions, sound and video
// headers, saves) is stored big-endian, as the console wrote it. Loaders read it field by field
// through this cursor; they never cast bytes to a struct.
//
// Contract: a read that would pass the end of the block reads nothing, yields 0 (or leaves the
// destination zeroed), and raises the sticky failure flag. A loader reads a run of fields and tests
// Failed() once, so a truncated file becomes one clear error instead of an overrun.
// The cursor never owns its block; the block must outlive it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

class ReadCursor_Z {
public:
    ReadCursor_Z() = default;
    ReadCursor_Z(const void* data, size_t size)
        : m_Data(static_cast<const uint8_t*>(data)), m_Size(data ? size : 0) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    uint64_t ReadU64();
    int8_t ReadS8() { return static_cast<int8_t>(ReadU8()); }
    int16_t ReadS16() { return static_cast<int16_t>(ReadU16()); }
    int32_t ReadS32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();
    // A stored name is its 32-bit identifier.
    uint32_t ReadName() { return ReadU32(); }

    // Copies count bytes; on a short block the destination is zero-filled and the cursor fails.
    bool ReadBytes(void* destination, size_t count);
    // Text of a fixed-size field: copies at most capacity-1 bytes up to the first 0, always
    // terminates, and advances by the whole field size.
    bool ReadFixedText(char* destination, size_t capacity, size_t fieldSize);

    // Pointer to the next count bytes, advancing past them; null (and failure) on a short block.
    const uint8_t* Take(size_t count);
    bool Skip(size_t count) { return Take(count) != nullptr || count == 0; }
    bool Seek(size_t offset);
    // Advances to the next multiple of alignment (a power of two) from the block start.
    bool Align(size_t alignment);

    size_t Offset() const { return m_Offset; }
    size_t Size() const { return m_Size; }
    size_t Remaining() const { return m_Size - m_Offset; }
    const uint8_t* Data() const { return m_Data; }
    const uint8_t* Current() const { return m_Data + m_Offset; }
    bool Failed() const { return m_Failed; }
    // Marks the read as failed, for checks the cursor cannot make itself (a count out of range).
    void Fail() { m_Failed = true; }

private:
    bool Has(size_t count) const { return !m_Failed && count <= m_Size - m_Offset; }

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Offset = 0;
    bool m_Failed = false;
};

// Big-endian helpers for code that holds a buffer of known size (writers, in-place patches).
inline uint16_t LoadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t LoadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void StoreBE16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void StoreBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
// A float stored as its IEEE bits, big-endian (display lists and written resources).
inline void StoreBEF32(uint8_t* p, float v) { StoreBE32(p, std::bit_cast<uint32_t>(v)); }
