// XRamManager_Z: the second memory bank's manager (the generic class; the console binds
// AramManager_Z).
#pragma once

#include "Engine/Includes/Types_Z.h"

class XRamManager_Z {
public:
    XRamManager_Z() = default;
    virtual ~XRamManager_Z() = default;
    virtual bool Init() { return true; }
    virtual void Update() {}
    virtual void Shut() {}
};
