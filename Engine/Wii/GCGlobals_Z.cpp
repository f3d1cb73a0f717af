// The console's program globals and the one instance, gData.
#include "Engine/Wii/GCGlobals_Z.h"

#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Wii/CollectionHooks_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"

// Built by the static initialisers, before the program's entry runs.
GCGlobals gData;
Globals& gGlobals = gData;

// The handle table's collection reaches the managers of these globals through the program's hooks.
GCGlobals::GCGlobals() {
    HandleManager_Z::SetCollectionHooks(&EngineCollectionHooks);
    CoreConsole::SetHooks(&EngineConsoleHooks);
    MemoryManager_Z::SetContiguousBank(AramManager_Alloc, AramManager_Free);
    ClassManager_Z::SetBigFileOpener(StreamAgent_Z::OpenBigFileForRegistry);
}
GCGlobals::~GCGlobals() = default;

bool GCGlobals::GetMgrSize(const Name_Z& manager, s32& first, s32& second) {
    return Globals::GetMgrSize(manager, first, second);
}

void GCGlobals::Minimize() {
    if (GCParticlesMgr) GCParticlesMgr->Minimize();
}
