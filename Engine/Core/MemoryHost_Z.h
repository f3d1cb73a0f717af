// Host-side controls of the engine's memory: for the launcher and for tests, never for engine code.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Receives every report of the heap, the memory manager and the block allocators.
using MemAssertSink_Z = void (*)(const char* expression, const char* file, s32 line, const char* message,
                                 void* user);
// Null stops the capture.
void MemHostCaptureAsserts(MemAssertSink_Z sink, void* user);

// Where new allocations of Z_Alloc and friends go: the host allocator (true), where AddressSanitizer
// and valgrind see every engine buffer, or the engine heap (false). The default is the build's
// (TAMBOURELLE_HOST_HEAP). Blocks are always freed by the allocator that made them, so the switch
// may be thrown with blocks alive.
void MemHostUseHostAllocator(bool on);
bool MemHostUsesHostAllocator();
