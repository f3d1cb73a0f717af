// ByteWriter: builds big-endian byte blocks for test fixtures, the mirror of ReadCursor_Z.
// Format writers of later tests (packed files, sound banks, saves) build on it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter {
public:
    ByteWriter& U8(uint8_t v) { m_Bytes.push_back(v); return *this; }
    ByteWriter& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    ByteWriter& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    ByteWriter& U64(uint64_t v) { return U32(uint32_t(v >> 32)).U32(uint32_t(v)); }
    ByteWriter& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    ByteWriter& Bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + n);
        return *this;
    }
    // Text in a field of fieldSize bytes, zero padded (and cut when longer).
    ByteWriter& FixedText(const std::string& text, size_t fieldSize) {
        for (size_t i = 0; i < fieldSize; ++i) U8(i < text.size() ? uint8_t(text[i]) : 0);
        return *this;
    }
    ByteWriter& Fill(size_t n, uint8_t value = 0) { m_Bytes.insert(m_Bytes.end(), n, value); return *this; }
    ByteWriter& PadTo(size_t alignment, uint8_t value = 0) {
        while (m_Bytes.size() % alignment) U8(value);
        return *this;
    }
    // Overwrites a 32-bit big-endian word already written (sizes and offsets known only later).
    void PatchU32(size_t offset, uint32_t v) {
        m_Bytes[offset] = uint8_t(v >> 24); m_Bytes[offset + 1] = uint8_t(v >> 16);
        m_Bytes[offset + 2] = uint8_t(v >> 8); m_Bytes[offset + 3] = uint8_t(v);
    }

    size_t Size() const { return m_Bytes.size(); }
    const uint8_t* Data() const { return m_Bytes.data(); }
    const std::vector<uint8_t>& Vector() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
