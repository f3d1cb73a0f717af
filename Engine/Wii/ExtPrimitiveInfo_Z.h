// ExtPrimitiveInfo_Z: one recorded deferred draw of the console renderer: a snapshot of the render
// state it needs when the transparent flush replays it. (Least form: the storage only; the deferred
// list fills and replays it.) 512 bytes, 32-byte aligned, moved as raw bytes.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct alignas(32) ExtPrimitiveInfo_Z {
    u8 Bytes[512];
};
static_assert(sizeof(ExtPrimitiveInfo_Z) == 512);
