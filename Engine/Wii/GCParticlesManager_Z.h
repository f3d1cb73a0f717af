// GCParticlesManager_Z: the console's particle display-list pool ("GCParticlesManager_Z"), made at
// start-up into the program globals (GCGlobals::GCParticlesMgr), aged every frame by the platform
// frame update and shrunk when the program reclaims memory (GCGlobals::Minimize).
#pragma once

#include "Engine/Wii/DataManager_Z.h"

class GCParticlesManager_Z : public DataManager_Z<ParticlesGDL_Z> {
public:
    GCParticlesManager_Z() : DataManager_Z<ParticlesGDL_Z>("GCParticlesManager_Z") {}
    const char* GetName() const { return Name; }
    // While the console renderer's deferred list holds draws, the lists stamped this frame stay.
    bool DeferredDrawsPending() const override;
};
