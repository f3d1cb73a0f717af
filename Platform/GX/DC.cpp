// Data-cache calls as memory fences.
#include "Platform/GX/DC.h"

#include <atomic>

// Each call issues a sequentially consistent fence and ignores any address and size, so it orders
// the calling thread's memory accesses without touching the range.
void DCStoreRange(void*, u32) { std::atomic_thread_fence(std::memory_order_seq_cst); }
void DCStoreRangeNoSync(void*, u32) { std::atomic_thread_fence(std::memory_order_seq_cst); }
void DCFlushRange(void*, u32) { std::atomic_thread_fence(std::memory_order_seq_cst); }
void DCInvalidateRange(void*, u32) { std::atomic_thread_fence(std::memory_order_seq_cst); }
void PPCSync() { std::atomic_thread_fence(std::memory_order_seq_cst); }
