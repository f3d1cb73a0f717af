// Sys_Z: the copy-and-advance of resource loaders.
#include "Engine/Core/Sys_Z.h"

#include <cstring>

void* Sys_Z::MemCpyFrom(void* destination, const void* source, u32 count) {
    if (count) std::memmove(destination, source, count);
    return const_cast<u8*>(static_cast<const u8*>(source)) + count;
}
