// AramManager_Z: the second memory bank's blocks, their expiry and the contiguous allocations.
#include "Engine/Wii/AramManager_Z.h"

#include <cstring>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"

namespace {
// Serves blocks of the MEM2 arena through m_Alloc and remembers which manager the two free
// functions at the end should use. A resource's block is allocated with an owner, locked for a
// frame through Get, and scanned by Update, which compares that frame with the current one and
// asks the installed dropper to release the owner's built form. Contiguous blocks carry NO_OWNER,
// so that scan passes over them.
AramManager_Z* g_Current = nullptr;
AramDropResource_Z g_DropResource = nullptr;
}  // namespace

void AramManager_Z::SetResourceDropper(AramDropResource_Z dropResource) { g_DropResource = dropResource; }

AramManager_Z* AramManager_Z::GetCurrent() { return g_Current; }

AramManager_Z::~AramManager_Z() {
    if (g_Current == this) g_Current = nullptr;
}

bool AramManager_Z::Init() {
    if (m_Alloc.IsInitialised()) {
        m_Alloc.Init(nullptr, 0);  // reports the second start; the blocks stay
        return true;
    }
    u8* lo = static_cast<u8*>(OSGetMEM2ArenaLo());
    u8* hi = static_cast<u8*>(OSGetMEM2ArenaHi());
    // A missing arena, or one whose end is not above its start, gives size 0 instead of a wrapped
    // unsigned difference.
    u32 size = lo && hi > lo ? static_cast<u32>(hi - lo) : 0;
    if (!m_Alloc.Init(lo, size)) return false;
    g_Current = this;
    return true;
}

s16 AramManager_Z::AllocBlock(u32 size, u32 owner, s32 value) { return m_Alloc.AllocBlock(size, owner, value); }

void* AramManager_Z::Get(s32 handle, s32 frame) {
    LockBlockAt(handle, frame);
    return GetBlockPtr(handle);
}

void AramManager_Z::Write(const void* source, void* destination, u32 size, s32) {
    if (!size) return;
    if (!source || !m_Alloc.Contains(destination, size)) {
        MemAssert_Z("Contains(destination,size)", "ARAM_RV_Z", 0, "ARAM Write outside the bank");
        return;
    }
    // memmove allows the source to overlap the destination, as when data shifts within the bank.
    std::memmove(destination, source, size);
}

// A block whose resource has not been used for more than 10 frames has that resource's built
// form dropped; the block keeps its data.
void AramManager_Z::Update() {
    if (!g_DropResource) return;
    u32 frame = gData.FrameCount;
    for (s32 c = m_Alloc.GetUsedHead(); c >= 0;) {
        AramBlock_Z& b = m_Alloc.GetBlock(c);
        // Read before the dropper runs, so the walk does not depend on this block's links after
        // that call.
        s32 next = b.next;
        // Locked at frame 100, a block is kept at frame 110 (age 10) and dropped at 111. A lock
        // frame ahead of the count gives a negative age and keeps the block.
        if (b.owner != NO_OWNER && b.lockFrame != -1 &&
            static_cast<s32>(frame - static_cast<u32>(b.lockFrame)) > EXPIRY_FRAMES) {
            // -1 takes the block out of later scans until it is locked again. If the dropper
            // returns 0 the frame stays, and the next Update asks again.
            if (g_DropResource(b.owner, 0x04)) b.lockFrame = -1;
        }
        c = next;
    }
}

void* AramManager_Z::AllocContiguous(u32 size) {
    s16 h = m_Alloc.AllocBlock(size, NO_OWNER, -1, AramBlock_Z::BLOCK_CONTIGUOUS);
    return h < 0 ? nullptr : m_Alloc.GetBlockPtr(h);
}

void AramManager_Z::FreeContiguous(void* p) { m_Alloc.FreeAddress(p); }

void* AramManager_Alloc(u32 size) {
    void* ptr = g_Current ? g_Current->AllocContiguous(size) : nullptr;
    if (!ptr) MemAssert_Z("ptr != 0", "ARAM_RV_Z", 106, "Plus de ARAM !!!");
    return ptr;
}

void AramManager_Free(void* address) {
    if (!address) return;
    if (g_Current)
        g_Current->FreeContiguous(address);
    else
        MemAssert_Z("FALSE", "ARamXAllocator_Z", 262, "ARAM Block Not Found : Moved or Released.");
}
