// The stored form of a display list inside a resource's data block, for loader fixtures:
// capacity u32, size in use u32, then capacity bytes of commands.
#pragma once

#include <cstdint>
#include <vector>

#include "Tests/Support/ByteWriter.h"

// commands are written first, then zeros (no-operation commands) up to the capacity; a capacity
// below the command bytes cuts them.
inline void WriteDisplayListRecord(ByteWriter& w, uint32_t capacity, uint32_t used,
                                   const std::vector<uint8_t>& commands = {}) {
    w.U32(capacity).U32(used);
    for (uint32_t i = 0; i < capacity; ++i) w.U8(i < commands.size() ? commands[i] : 0);
}
