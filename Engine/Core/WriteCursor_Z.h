// WriteCursor_Z: the one bounds-checked big-endian writer over a byte block, the mirror of
// ReadCursor_Z.
//
// Save payloads, their in-place patches and file trailers are written field by field through it;
// nothing is ever copied from a struct. Contract: a write that would pass the capacity writes
// nothing and raises the sticky failure flag; every later write is refused too, so a writer runs a
// whole record and tests Failed() once. The cursor never owns its block and never allocates.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

class WriteCursor_Z {
public:
    WriteCursor_Z() = default;
    WriteCursor_Z(void* data, size_t capacity)
        : m_Data(static_cast<uint8_t*>(data)), m_Capacity(data ? capacity : 0) {}

    bool U8(uint8_t v);
    bool U16(uint16_t v);
    bool U32(uint32_t v);
    bool S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    bool F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    // Copies count bytes from source.
    bool Bytes(const void* source, size_t count);
    // Writes count copies of the byte.
    bool Fill(uint8_t value, size_t count);
    // Moves to an offset within the capacity (the end included); a seek outside fails the cursor.
    bool Seek(size_t offset);

    size_t Offset() const { return m_Offset; }
    size_t Capacity() const { return m_Capacity; }
    size_t Remaining() const { return m_Capacity - m_Offset; }
    uint8_t* Data() const { return m_Data; }
    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }

private:
    // The next count bytes, or null (and failure) when they do not fit.
    uint8_t* Reserve(size_t count);

    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Offset = 0;
    bool m_Failed = false;
};
