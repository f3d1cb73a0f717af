// Fixed-width types of the engine. The console's long is 32 bits: where the engine's interfaces
// take a long or unsigned long, the code uses s32 / u32; long long is s64 / u64.
#pragma once

#include "Platform/OS/OSTypes.h"  // s8 .. u64, f32, f64: the platform libraries share them
