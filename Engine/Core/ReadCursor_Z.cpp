// Bounds-checked big-endian reads.
#include "Engine/Core/ReadCursor_Z.h"

#include <cstring>

// The other reads go through here. A failed Take leaves the offset where it was, and Has then
// refuses later reads, even ones that would fit.
const uint8_t* ReadCursor_Z::Take(size_t count) {
    if (!Has(count)) {
        m_Failed = true;
        return nullptr;
    }
    const uint8_t* p = m_Data + m_Offset;
    m_Offset += count;
    return p;
}

uint8_t ReadCursor_Z::ReadU8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t ReadCursor_Z::ReadU16() {
    const uint8_t* p = Take(2);
    return p ? LoadBE16(p) : 0;
}

uint32_t ReadCursor_Z::ReadU32() {
    const uint8_t* p = Take(4);
    return p ? LoadBE32(p) : 0;
}

uint64_t ReadCursor_Z::ReadU64() {
    const uint8_t* p = Take(8);
    // The high word is stored first and is widened before the shift, which would otherwise exceed
    // 32 bits.
    return p ? (uint64_t(LoadBE32(p)) << 32) | LoadBE32(p + 4) : 0;
}

float ReadCursor_Z::ReadF32() {
    uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ReadCursor_Z::ReadBytes(void* destination, size_t count) {
    const uint8_t* p = Take(count);
    if (!p) {
        if (destination && count) std::memset(destination, 0, count);
        // Take(0) also gives null on a cursor without data, so an empty copy counts as success.
        return count == 0;
    }
    if (count) std::memcpy(destination, p, count);
    return true;
}

bool ReadCursor_Z::ReadFixedText(char* destination, size_t capacity, size_t fieldSize) {
    if (capacity) destination[0] = 0;
    const uint8_t* p = Take(fieldSize);
    if (!p) return false;
    size_t n = 0;
    // A capacity of 4 takes at most three characters of an 8-byte field, yet Take has already
    // moved past all 8.
    while (n + 1 < capacity && n < fieldSize && p[n]) {
        destination[n] = static_cast<char>(p[n]);
        ++n;
    }
    if (capacity) destination[n] = 0;
    return true;
}

bool ReadCursor_Z::Seek(size_t offset) {
    // The end itself is a valid position; m_Offset never passes m_Size, so the subtraction in Has
    // cannot wrap. Seeking does not clear a failure.
    if (m_Failed || offset > m_Size) {
        m_Failed = true;
        return false;
    }
    m_Offset = offset;
    return true;
}

bool ReadCursor_Z::Align(size_t alignment) {
    // With alignment 4, offset 5 becomes 8 and 8 stays 8; Seek fails if the rounded offset lies
    // past the end.
    size_t aligned = (m_Offset + alignment - 1) & ~(alignment - 1);
    return Seek(aligned);
}
