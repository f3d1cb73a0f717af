// WorldManager_Z: the list of loaded worlds.
#pragma once

class WorldManager_Z {
public:
    WorldManager_Z() = default;
    virtual ~WorldManager_Z() = default;
    // Marks every loaded world (a collection's marking).
    virtual void MarkHandles() {}
};
