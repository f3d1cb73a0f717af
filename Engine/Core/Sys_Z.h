// Sys_Z: system helpers without instances: the copy-and-advance of resource loaders and the
// completion of relative paths.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Sys_Z {
public:
    // Copies count bytes and answers source + count: the advancing read cursor of resource loaders.
    // Overlapping ranges are copied as if through a buffer.
    static void* MemCpyFrom(void* destination, const void* source, u32 count);
    // Completes a relative system path against a base folder (which ends in "\"). Absolute paths
    // (a drive, a leading "\\", a ";", at most two characters) come back unchanged, and so does
    // a path whose "..\" would climb above the base. out holds outSize bytes (truncated there).
    static void GetAbsoluteFromPath(const char* path, char* out, u32 outSize, const char* base);
    template <size_t N> static void GetAbsoluteFromPath(const char* path, char (&out)[N], const char* base) {
        GetAbsoluteFromPath(path, out, static_cast<u32>(N), base);
    }
};
