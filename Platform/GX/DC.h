// The processor's data-cache and sync calls. The host's caches are coherent, so these are memory
// fences: whatever was written before is visible to the graphics stand-in after.
#pragma once

#include "Platform/OS/OSTypes.h"

void DCStoreRange(void* start, u32 nBytes);
void DCStoreRangeNoSync(void* start, u32 nBytes);  // ordered by the next PPCSync
void DCFlushRange(void* start, u32 nBytes);
void DCInvalidateRange(void* start, u32 nBytes);
void PPCSync();
