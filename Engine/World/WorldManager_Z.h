// WorldManager_Z: the list of loaded worlds.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class WorldManager_Z {
public:
    WorldManager_Z() = default;
    virtual ~WorldManager_Z() = default;
    // Marks every loaded world (a collection's marking).
    virtual void MarkHandles() {}
    // Takes a world out of the list of loaded worlds.
    virtual void RemoveWorld(const World_ZHdl&, bool checkHandles) { (void)checkHandles; }
};
