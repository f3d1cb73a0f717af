// Mem2Arena: places test data in the second memory bank, as the bank's block manager would, and
// answers its console address. Blocks are 32-byte aligned, from the bank's arena low end up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/OS/OS.h"

class Mem2Arena {
public:
    Mem2Arena() : m_Next(static_cast<uint8_t*>(OSGetMEM2ArenaLo())) {}
    // Console address of a copy of the bytes; 0 when the arena is full.
    uint32_t Place(const void* data, size_t size) {
        uint8_t* p = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_Next) + 31) & ~uintptr_t(31));
        if (p + size > static_cast<uint8_t*>(OSGetMEM2ArenaHi())) return 0;
        if (size) std::memcpy(p, data, size);
        m_Next = p + size;
        return OSAddrToConsole(p);
    }

private:
    uint8_t* m_Next;
};
