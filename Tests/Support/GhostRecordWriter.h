// GhostRecordWriter: writes node-state recordings as the recorder stores them: a big-endian u32
// count, then per state the time, x, y, z and the quaternion x, y, z, w as f32 (32 bytes).
// Broken variants set the count apart from the states that follow.
#pragma once

#include <cstdint>
#include <vector>

#include "Tests/Support/ByteWriter.h"

struct GhostRecordState {
    float time;
    float x, y, z;
    float qx, qy, qz, qw;
};

// The bytes of a recording of states; count overrides the stored count when given.
inline std::vector<uint8_t> GhostRecordBytes(const std::vector<GhostRecordState>& states, int64_t count = -1) {
    ByteWriter w;
    w.U32(count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(states.size()));
    for (const GhostRecordState& s : states) w.F32(s.time).F32(s.x).F32(s.y).F32(s.z).F32(s.qx).F32(s.qy).F32(s.qz).F32(s.qw);
    return w.Vector();
}
