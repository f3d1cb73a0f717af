// The sound manager's default host: sounds through their handles, blocks from the second bank.
#include "Engine/Runtime/SoundHost_Z.h"

#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/World_Z.h"

namespace {
SoundHost_Z g_DefaultHost;
SoundHost_Z* g_Host = &g_DefaultHost;
// The zone occluder of the world shown by a viewport of the main renderer; null when any link
// of the chain is missing.
Occluder_Z* ViewportOccluder(s32 viewport) {
    Renderer_Z* r = gGlobals.MainRdr;
    if (!r || viewport < 0 || viewport >= r->GetNbViewport() || viewport >= Renderer_Z::NbViewports) return nullptr;
    World_Z* world = r->Viewports[viewport].GetWorld();
    if (!world || !world->HasOccluders) return nullptr;
    return world->ZoneOccluder;
}

}  // namespace

s32 SoundHost_Z::GetListenerZone(s32 viewport, const Vec3f& camera) {
    Occluder_Z* occ = ViewportOccluder(viewport);
    s32 zone = -1;
    if (!occ || !occ->IsActive() || !occ->GetZone(camera, zone)) return -1;
    return zone;
}

bool SoundHost_Z::OccludeTrack(s32 viewport, const Vec3f& camera, const Vec3f& source, s32 zone, Track_Z& track,
                               s32 index) {
    Occluder_Z* occ = ViewportOccluder(viewport);
    return occ && occ->OccludeTrack(camera, source, zone, track, index);
}

Sound_Z* SoundHost_Z::GetSound(const Sound_ZHdl& sound) { return sound; }

// Sample blocks stay resident while their sound lives: they have no owner, so the bank never
// drops them.
s32 SoundHost_Z::AllocBlock(u32 size) {
    return gGlobals.XRamMgr ? gGlobals.XRamMgr->AllocBlock(size, XRamManager_Z::NO_OWNER, -1) : -1;
}

bool SoundHost_Z::WriteBlock(s32 block, const void* data, u32 size) {
    if (!gGlobals.XRamMgr || block < 0) return false;
    void* at = gGlobals.XRamMgr->GetBlockPtr(block);
    if (!at || gGlobals.XRamMgr->GetBlockSize(block) < size) return false;
    gGlobals.XRamMgr->Write(data, at, size, 0);
    return true;
}

u32 SoundHost_Z::GetBlockAddress(s32 block) {
    return gGlobals.XRamMgr && block >= 0 ? gGlobals.XRamMgr->GetBlockAddr(block) : 0;
}

void SoundHost_Z::FreeBlock(s32 block) {
    if (gGlobals.XRamMgr && block >= 0) gGlobals.XRamMgr->FreeBlock(block);
}

SoundHost_Z& GetSoundHost() { return *g_Host; }
void SetSoundHost(SoundHost_Z* host) { g_Host = host ? host : &g_DefaultHost; }
