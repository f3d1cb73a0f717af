#include "Engine/Core/MemoryManager_Z.h"

#include <cstdlib>

MemoryManager_Z MemManager;

void* Z_Alloc(size_t size, const char*, const char*, int, uint32_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void Z_Free(void* p) { std::free(p); }
bool Z_Verify() { return true; }
