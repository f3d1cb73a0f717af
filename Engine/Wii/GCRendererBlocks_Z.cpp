// The console renderer's transient block pool: scratch memory of skin and shadow drawers that
// lives until the transparent flush replays their primitives.
#include "Engine/Wii/GCRenderer_Z.h"

s16 GCRenderer_Z::AllocBlock(s32 size) {
    if (size <= 0) return -1;
    return BlockPool.AllocBlock(u32(size));
}

void GCRenderer_Z::FreeBlock(s32 handle) {
    if (handle < 0) return;
    BlockPool.FreeBlock(handle);
}

void* GCRenderer_Z::GetBlockPtr(s32 handle) { return handle < 0 ? nullptr : BlockPool.GetBlockPtr(handle); }

void GCRenderer_Z::ResetBlockPool() {
    BlockPoolUsed = BlockPool.GetInUse();
    if (BlockPool.IsInitialised()) BlockPool.Reset();
}
