// Sys_Z: system helpers without instances: the copy-and-advance of resource loaders and the
// completion of relative paths.
#pragma once

#include <cstring>

#include "Engine/Includes/Types_Z.h"

class Sys_Z {
public:
    Sys_Z() = delete;
    // Copies count bytes and returns src + count (the loaders' advancing read position).
    static const void* MemCpyFrom(void* dst, const void* src, u32 count) {
        std::memcpy(dst, src, count);
        return static_cast<const u8*>(src) + count;
    }
    // Completes a relative system path against a base folder (which ends in "\"). Absolute paths
    // (a drive, a leading "\\", a ";", at most two characters) come back unchanged, and so does
    // a path whose "..\" would climb above the base. out holds outSize bytes (truncated there).
    static void GetAbsoluteFromPath(const char* path, char* out, u32 outSize, const char* base);
    template <size_t N> static void GetAbsoluteFromPath(const char* path, char (&out)[N], const char* base) {
        GetAbsoluteFromPath(path, out, static_cast<u32>(N), base);
    }
};
