// The console-specific start-up, frame end and shut-down.
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/ManagerSlots_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovie_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Engine/Wii/RVMcManager_Z.h"

// Creates the console's own managers in the gData slots, updates two of them near the end of a
// frame and deletes part of them at shut-down. The first guarded manager that fails ends start-up
// with false, which ProgramInit passes on.
bool LowLevelInitProgram() {
    if (!CreateGuarded<AramManager_Z>(gData.XRamMgr, "AramManager_Z", [](AramManager_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<GCRenderer_Z>(gData.MainRdr, "GCRenderer_Z", [](GCRenderer_Z& m) { return m.Init(640, 480); }))
        return false;
    if (!CreateGuarded<TextureManager_Z>(gData.TextureMgr, "TextureManager_Z", [](TextureManager_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<RVInput_Z>(gData.InputMgr, "RVInput_Z", [](RVInput_Z& m) { return m.Init(); })) return false;
    if (!CreateGuarded<GCSoundManager_Z>(gData.SoundMgr, "GCSoundManager_Z", [](GCSoundManager_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<GCMovie_Z>(gData.MovieMgr, "GCMovie_Z", [](GCMovie_Z& m) { return m.Init(); })) return false;
    if (!CreateGuarded<RVMcManager_Z>(gData.SavingMgr, "RVMcManager_Z", [](RVMcManager_Z& m) { return m.Init(); }))
        return false;
    // These last two are not guarded: a null cache just skips its Reset, and LowLevelUpdateProgram
    // tests both slots.
    if (SurfaceCache_Z* cache = CreateInto<SurfaceCache_Z>(gData.SurfaceCache, "SurfaceCache_Z")) cache->Reset();
    CreateInto<GCParticlesManager_Z>(gData.GCParticlesMgr, "GCParticlesManager_Z");
    return true;
}

void LowLevelUpdateProgram(f32 dt) {
    // Runs after the renderer's Draw, still with the dTime the frame started its updates with.
    if (gData.SurfaceCache) gData.SurfaceCache->AgeEntries();
    if (gData.GCParticlesMgr) gData.GCParticlesMgr->Update(dt);
}

void LowLevelCloseProgram() {
    // The renderer, input, sound and movie managers are missing here because CloseProgram has
    // already shut and deleted them; XRamMgr follows later. The console goes last, after its
    // CloseConsole.
    DeleteSlot(gData.SurfaceCache);
    DeleteSlot(gData.GCParticlesMgr);
    DeleteSlot(gData.TextureMgr);
    DeleteSlot(gData.SavingMgr);
    DeleteSlot(gData.Cons);
}
