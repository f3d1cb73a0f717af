// XRamManager_Z: the interface of the second memory bank's manager (Globals::XRamMgr). It does
// nothing by itself; the console's AramManager_Z (Engine/Wii) implements it. Resources whose data
// lives in the bank hold a block handle (a record index, -1 for none) and build themselves from it
// on use; Get / EndGet let a platform copy bank data into main memory for the time of a use.
// Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"

class XRamManager_Z : public Alloc_Z {
public:
    static constexpr u32 NO_OWNER = 0xFFFFFFFFu;

    virtual ~XRamManager_Z() {}
    virtual bool Init() { return true; }
    virtual void Shut() {}
    // Once a frame (the frame passes no time: the expiry counts frames).
    virtual void Update() {}
    virtual void Flush() {}
    virtual void Minimize() {}
    virtual u32 GetMemAllocated() { return 0; }
    // A handle, or -1 when the block cannot be had. Owner: a raw resource handle or NO_OWNER.
    virtual s16 AllocBlock(u32 size, u32 owner, s32 value) {
        (void)size, (void)owner, (void)value;
        return -1;
    }
    // Host pointer of the block's data.
    virtual void* GetBlockPtr(s32 handle) {
        (void)handle;
        return nullptr;
    }
    virtual u32 GetBlockSize(s32 handle) {
        (void)handle;
        return 0;
    }
    virtual void FreeBlock(s32 handle) { (void)handle; }
    virtual void LockBlockAt(s32 handle, s32 frame) { (void)handle, (void)frame; }
    // The block's data for a use at that frame; EndGet ends the use.
    virtual void* Get(s32 handle, s32 frame) {
        (void)handle, (void)frame;
        return nullptr;
    }
    virtual void EndGet(void* data);
    virtual void Write(const void* source, void* destination, u32 size, s32 flag) {
        (void)source, (void)destination, (void)size, (void)flag;
    }
    // Console address of the block's data (bank base + offset), for the hardware's users.
    virtual u32 GetBlockAddr(s32 handle) {
        (void)handle;
        return 0;
    }
};
