// The sound manager's default host: sounds through their handles, blocks from the second bank.
#include "Engine/Runtime/SoundHost_Z.h"

#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
SoundHost_Z g_DefaultHost;
SoundHost_Z* g_Host = &g_DefaultHost;
}  // namespace

Sound_Z* SoundHost_Z::GetSound(const Sound_ZHdl& sound) { return sound; }

// Sample blocks stay resident while their sound lives: they have no owner, so the bank never
// drops them.
s32 SoundHost_Z::AllocBlock(u32 size) {
    return gData.XRamMgr ? gData.XRamMgr->AllocBlock(size, XRamManager_Z::NO_OWNER, -1) : -1;
}

bool SoundHost_Z::WriteBlock(s32 block, const void* data, u32 size) {
    if (!gData.XRamMgr || block < 0) return false;
    void* at = gData.XRamMgr->GetBlockPtr(block);
    if (!at || gData.XRamMgr->GetBlockSize(block) < size) return false;
    gData.XRamMgr->Write(data, at, size, 0);
    return true;
}

u32 SoundHost_Z::GetBlockAddress(s32 block) {
    return gData.XRamMgr && block >= 0 ? gData.XRamMgr->GetBlockAddr(block) : 0;
}

void SoundHost_Z::FreeBlock(s32 block) {
    if (gData.XRamMgr && block >= 0) gData.XRamMgr->FreeBlock(block);
}

SoundHost_Z& GetSoundHost() { return *g_Host; }
void SetSoundHost(SoundHost_Z* host) { g_Host = host ? host : &g_DefaultHost; }
