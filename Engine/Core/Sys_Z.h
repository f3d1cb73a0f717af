// Sys_Z: system helpers without instances.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Sys_Z {
public:
    // Copies count bytes and answers source + count: the advancing read cursor of resource loaders.
    // Overlapping ranges are copied as if through a buffer.
    static void* MemCpyFrom(void* destination, const void* source, u32 count);
};
