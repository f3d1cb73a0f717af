// XRamManager_Z: the second memory bank's manager (the generic class; the console binds
// AramManager_Z).
#pragma once

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/Types_Z.h"

class XRamManager_Z {
public:
    XRamManager_Z() = default;
    virtual ~XRamManager_Z() = default;
    virtual bool Init() { return true; }
    virtual void Update() {}
    virtual void Shut() {}

    // Block handles are signed 16-bit record indices, -1 for none. The interface's defaults hold no
    // block: sizes 0, no data.
    virtual u32 GetBlockSize(s16) { return 0; }
    virtual void FreeBlock(s16) {}
    // Keeps the block's built form alive at that frame.
    virtual void LockBlockAt(s16, s32) {}
    // A readable copy of the block's data (locked at that frame), null when none; give it back
    // with EndGet.
    virtual void* Get(s16, s32) { return nullptr; }
    virtual void EndGet(void* data) {
        if (data) Z_Free(data);
    }
};
