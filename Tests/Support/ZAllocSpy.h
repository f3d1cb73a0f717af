// Z_Alloc and Z_Realloc seen on their way to the heap, in a test program linked with
//   "LINKER:--wrap=_Z7Z_AllocmPKcS0_ij" "LINKER:--wrap=_Z9Z_ReallocPvmPKcS1_i"
// (Tests/CMakeLists.txt). The header defines the wrappers as kept inline functions, so that any
// number of the program's sources may include it (one definition is linked). While a ZAllocSpy
// lives, every call is recorded in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Includes/Types_Z.h"

struct ZAllocCall {
    bool Realloc;
    size_t Size;
    std::string Name, File;
    int Line;
    u32 Alignment;
    bool operator==(const ZAllocCall&) const = default;
};

inline std::vector<ZAllocCall>* g_ZAllocCalls = nullptr;

struct ZAllocSpy {
    std::vector<ZAllocCall> Calls;
    ZAllocSpy() { g_ZAllocCalls = &Calls; }
    ~ZAllocSpy() { g_ZAllocCalls = nullptr; }
    ZAllocSpy(const ZAllocSpy&) = delete;
    ZAllocSpy& operator=(const ZAllocSpy&) = delete;
};

// Z_Alloc(size, name, file, line, alignment) and Z_Realloc(p, size, name, file, line).
extern "C" void* __real__Z7Z_AllocmPKcS0_ij(size_t, const char*, const char*, int, u32);
extern "C" void* __real__Z9Z_ReallocPvmPKcS1_i(void*, size_t, const char*, const char*, int);
extern "C" [[gnu::used]] inline void* __wrap__Z7Z_AllocmPKcS0_ij(size_t size, const char* name, const char* file, int line, u32 alignment) {
    if (g_ZAllocCalls) g_ZAllocCalls->push_back({false, size, name, file, line, alignment});
    return __real__Z7Z_AllocmPKcS0_ij(size, name, file, line, alignment);
}
extern "C" [[gnu::used]] inline void* __wrap__Z9Z_ReallocPvmPKcS1_i(void* p, size_t size, const char* name, const char* file, int line) {
    if (g_ZAllocCalls) g_ZAllocCalls->push_back({true, size, name, file, line, 0});
    return __real__Z9Z_ReallocPvmPKcS1_i(p, size, name, file, line);
}
