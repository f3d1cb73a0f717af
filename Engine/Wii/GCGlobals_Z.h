// GCGlobals: the console's program globals, with the platform managers and the current directory.
#pragma once

#include "Engine/Core/Globals_Z.h"

class GCParticlesManager_Z;
class TextureManager_Z;

class GCGlobals : public Globals {
public:
    GCGlobals();
    ~GCGlobals() override;
    bool GetMgrSize(const Name_Z& manager, s32& first, s32& second) override;
    // Asks the particle display-list cache to shrink itself, when there is one.
    void Minimize() override;

    GCParticlesManager_Z* GCParticlesMgr = nullptr;
    TextureManager_Z* TextureMgr = nullptr;
};

extern GCGlobals gData;
