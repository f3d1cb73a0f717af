// Stand-in for the handle system as the sound manager uses it: typed 32-bit handles (8-bit key in
// the top bits, 24-bit record index; 0 is null) that the sound host resolves (SoundHost_Z.h).
// When the handle system lands, this file goes: its Sound_ZHdl, Node_ZHdl and ABC_AgentHdl take
// the place of these, and the default sound host resolves them through the handle manager.
#pragma once

#include "Engine/Includes/Types_Z.h"

template <class Tag>
struct SoundHandle_Z {
    u32 Value = 0;
    constexpr SoundHandle_Z() = default;
    constexpr explicit SoundHandle_Z(u32 value) : Value(value) {}
    constexpr bool IsNull() const { return Value == 0; }
    constexpr bool operator==(const SoundHandle_Z& o) const { return Value == o.Value; }
    constexpr bool operator!=(const SoundHandle_Z& o) const { return Value != o.Value; }
};

struct SoundHandleTag_Z;
struct NodeHandleTag_Z;
struct AgentHandleTag_Z;
using Sound_ZHdl = SoundHandle_Z<SoundHandleTag_Z>;
using Node_ZHdl = SoundHandle_Z<NodeHandleTag_Z>;
using ABC_AgentHdl = SoundHandle_Z<AgentHandleTag_Z>;

class BoneNode_Z;
class Sound_Z;
