// Fixed-width types of the engine. The console's long is 32 bits: where the engine's interfaces
// take a long or unsigned long, the code uses s32 / u32; long long is s64 / u64.
#pragma once

#include <cstddef>
#include <cstdint>

using s8 = int8_t;
using u8 = uint8_t;
using s16 = int16_t;
using u16 = uint16_t;
using s32 = int32_t;
using u32 = uint32_t;
using s64 = int64_t;
using u64 = uint64_t;
using f32 = float;
using f64 = double;
