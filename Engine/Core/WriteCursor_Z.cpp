// Bounds-checked big-endian writes.
#include "Engine/Core/WriteCursor_Z.h"

#include <cstring>

// Writes claim their bytes through Reserve, which checks the room and advances the offset before
// anything is stored, so a refused write leaves block and offset unchanged. Seek moves the same
// offset and shares the failure flag.
uint8_t* WriteCursor_Z::Reserve(size_t count) {
    if (m_Failed || count > m_Capacity - m_Offset) {
        m_Failed = true;
        return nullptr;
    }
    uint8_t* p = m_Data + m_Offset;
    m_Offset += count;
    return p;
}

bool WriteCursor_Z::U8(uint8_t v) {
    uint8_t* p = Reserve(1);
    if (p) p[0] = v;
    return p != nullptr;
}

bool WriteCursor_Z::U16(uint16_t v) {
    uint8_t* p = Reserve(2);
    if (!p) return false;
    p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
    return true;
}

bool WriteCursor_Z::U32(uint32_t v) {
    uint8_t* p = Reserve(4);
    if (!p) return false;
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    return true;
}

bool WriteCursor_Z::Bytes(const void* source, size_t count) {
    // Answered before Reserve, whose null for a cursor without a block would read as a failure.
    if (count == 0) return !m_Failed;
    uint8_t* p = Reserve(count);
    if (!p) return false;
    // A null source writes zeros instead.
    if (source) std::memcpy(p, source, count);
    else std::memset(p, 0, count);
    return true;
}

bool WriteCursor_Z::Fill(uint8_t value, size_t count) {
    if (count == 0) return !m_Failed;
    uint8_t* p = Reserve(count);
    if (p) std::memset(p, value, count);
    return p != nullptr;
}

bool WriteCursor_Z::Seek(size_t offset) {
    // An offset equal to the capacity passes; keeping it no larger stops Reserve's subtraction
    // from wrapping.
    if (m_Failed || offset > m_Capacity) {
        m_Failed = true;
        return false;
    }
    m_Offset = offset;
    return true;
}
