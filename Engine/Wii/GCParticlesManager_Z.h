// GCParticlesManager_Z: the console's particle display-list cache ("GCParticlesManager_Z"), a
// DataManager_Z of display-list items made at start-up into the program globals
// (GCGlobals::GCParticlesMgr), aged every frame by the platform frame update and shrunk when the
// program reclaims memory (GCGlobals::Minimize).
//
// Each particle element drawn holds a one-item entry whose item owns the element's display list,
// stamped with the frame count of its last use. Minimize first deletes the lists that will be
// rebuilt at their next use, then runs the pool's Minimize; the trim deletes the lists of the items
// it removes. A display list pushed to the renderer's deferred list this frame is replayed at the
// transparent flush: while the renderer holds deferred draws, the lists stamped in the current
// frame stay (they go at a later Minimize). The destructor deletes every list. Main thread only.
#pragma once

#include "Engine/Wii/DataManager_Z.h"

class GCParticlesManager_Z : public DataManager_Z<ParticlesGDL_Z> {
public:
    GCParticlesManager_Z() : DataManager_Z<ParticlesGDL_Z>("GCParticlesManager_Z") {}
    ~GCParticlesManager_Z() override;

    // See the banner. Answers the pool's Minimize.
    s32 Minimize();
    // Whether the renderer still holds deferred draws to replay (their display lists must stay).
    virtual bool DeferredDrawsPending() const;

protected:
    bool TrimItem(Item& item) override;

private:
    // Set for the time of one Minimize: lists stamped in the current frame are kept.
    bool m_KeepCurrent = false;
};
