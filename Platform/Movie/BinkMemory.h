// The codec's own memory, through the program's callbacks (BinkSetMemory), and the sound-system
// allocator (BinkSetSoundSystem). Private to the stand-in.
#pragma once

#include <cstdint>

// Null when the callback fails (null or BINK_NO_MEMORY); the host allocator without callbacks.
void* BinkMemAlloc(uint32_t bytes);
void BinkMemFree(void* pointer);
// The sound buffers' allocator; null without a sound system.
void* BinkSoundAlloc(uint32_t bytes);
void BinkSoundFree(void* pointer);
bool BinkHasSoundSystem();
