#include "Engine/Core/MemoryManager_Z.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

MemoryManager_Z MemManager;

void* Z_Alloc(size_t size, const char*, const char*, int, uint32_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void* Z_Realloc(void* p, size_t size, const char* name, const char* file, int line) {
    if (!p) return Z_Alloc(size, name, file, line);
    // Keeps the block's alignment: the largest power of two (up to 512) the address has.
    uint32_t alignment = 512;
    while (alignment > 4 && (reinterpret_cast<uintptr_t>(p) & (alignment - 1))) alignment >>= 1;
    void* q = Z_Alloc(size, name, file, line, alignment);
    if (!q) return nullptr;
    const size_t old = malloc_usable_size(p);
    std::memcpy(q, p, old < size ? old : size);
    std::free(p);
    return q;
}
void Z_Free(void* p) { std::free(p); }
bool Z_Verify() { return true; }
