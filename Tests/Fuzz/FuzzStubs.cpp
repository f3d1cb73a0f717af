// What the expander needs of the engine, for the fuzz target: the allocator and the error line.
#include <cstdlib>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"

void* Z_Alloc(size_t size, const char*, const char*, int, uint32_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void Z_Free(void* p) { std::free(p); }
void CoreConsole::PrintError(u64, const char*, ...) {}
