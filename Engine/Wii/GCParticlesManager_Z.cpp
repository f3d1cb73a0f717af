// The particle display-list pool's tie to the console renderer's deferred list.
#include "Engine/Wii/GCParticlesManager_Z.h"

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

bool GCParticlesManager_Z::DeferredDrawsPending() const {
    const GCRenderer_Z* r = dynamic_cast<const GCRenderer_Z*>(gData.MainRdr);
    return r && r->GetPendingDrawCount() > 0;
}
