// GCParticlesManager_Z: the console's particle display-list cache ("GCParticlesManager_Z").
#pragma once

class GCParticlesManager_Z {
public:
    GCParticlesManager_Z() = default;
    // Deletes every cached display list.
    virtual ~GCParticlesManager_Z() = default;
    void Minimize() { ++MinimizeCount; }
    const char* GetName() const { return "GCParticlesManager_Z"; }

    int MinimizeCount = 0;
};
