// MemoryManager_Z: the engine's memory manager and allocation interface.
// (Start-up placeholder: the heap and the allocator complete it.)
#pragma once

#include <cstddef>
#include <cstdint>

class Hi_MemoryManager_Z {
public:
    virtual ~Hi_MemoryManager_Z() = default;
    virtual void Init() {}
    virtual void Shut() {}
    virtual uint32_t GetHeapSize() { return 0; }
    virtual uint32_t GetFreeMem() { return 0; }
    virtual uint32_t GetLargestFree() { return 0; }
    // The heap's status; this configuration prints none of it.
    virtual void PrintStatus() {}
};

class MemoryManager_Z : public Hi_MemoryManager_Z {};

extern MemoryManager_Z MemManager;

void* Z_Alloc(size_t size, const char* name, const char* file, int line, uint32_t alignment = 4);
void* Z_Realloc(void* p, size_t size, const char* name, const char* file, int line);
void Z_Free(void* p);
bool Z_Verify();
